// The browser page's CPU while it waits, all of Chromium's processes
// together, with the pointer resting over the canvas: at the start screen,
// and after a run with "Program Executed" showing. A page with a canvas
// that does nothing is measured first, as the floor. Each over three spans.
//   node bench/web_idle.mjs [PAGE_DIR] [SECONDS]   (build-web/page, 10)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';
import {browserCpuShare} from '../tests/web/chromium_cpu.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(process.argv[2] || path.join(here, '../build-web/page'));
const seconds = Number(process.argv[3] || 10);
const SPANS = 3;  // a shared machine only adds: the lowest is the page's own
const require = createRequire(path.join(here, '../tests/web/package.json'));
const {chromium} = require('playwright-core');

const still = '<!doctype html><canvas width="640" height="480"></canvas>';
const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
               '.svg': 'image/svg+xml', '.png': 'image/png'};
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  if (name === '/still') return res.writeHead(200, {'Content-Type': 'text/html'}).end(still);
  const file = path.join(dir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) return res.writeHead(404).end();
  res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  res.end(fs.readFileSync(file));
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const base = `http://127.0.0.1:${server.address().port}`;
const executablePath = process.env.CHROMIUM || execFileSync('which', ['chromium'], {encoding: 'utf8'}).trim();
const browser = await chromium.launch({executablePath, args: ['--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync']});
const floor = await browser.newPage();

async function measure(what, tab) {
  await tab.waitForTimeout(2500);  // past what the last action set going (the end beep and the speaker's sleep)
  const spans = [];
  for (let i = 0; i < SPANS; i++) spans.push(await browserCpuShare(seconds) * 100);
  console.log(`idle=${what} seconds=${seconds} cpu_percent_lowest=${Math.min(...spans).toFixed(2)} ` +
              `spans=${spans.map(x => x.toFixed(2)).join(',')}`);
}

async function pointerOverCanvas(x, y) {
  const r = await tab.locator('#screen').boundingBox();
  await tab.mouse.move(r.x + x * r.width / 640, r.y + y * r.height / 480);
}

await floor.goto(base + '/still');
await measure('still_canvas', floor);
await floor.close();

const tab = await browser.newPage({viewport: {width: 1600, height: 1100}});
await tab.goto(base + '/');
await tab.waitForFunction(() => window.Module && Module.sim && Module.sim.findText('File'), null, {timeout: 30000});
await pointerOverCanvas(300, 300);
await measure('start_screen', tab);

// The first sample, opened with F3 and run with F9.
const sample = fs.readFileSync(path.join(dir, 'samples/list.txt'), 'utf8').split('\n')[0].trim();
await tab.locator('#screen').focus();
await tab.keyboard.press('F3');
await tab.waitForTimeout(300);
for (const c of sample.replace(/\.COD$/i, '')) await tab.keyboard.press(c);
await tab.keyboard.press('Enter');
await tab.waitForTimeout(300);
await tab.keyboard.press('F9');
await tab.waitForFunction(() => Module.sim.findText('Program Executed'), null, {timeout: 30000});
await pointerOverCanvas(300, 300);
await measure('after_run', tab);

await browser.close();
server.close();
