// How long a delay loop of 1,500,024 T-states (bench/kit_time.asm, between
// its two OUTs to the LEDs) takes in the page's kit mode, in kit time at
// 3.072 MHz (488.3 ms on an 8085) and at full speed, as the kit's page
// beside the picture shows it. Each run is timed from F9 to the second
// lamp, and in kit time also from the first lamp to the second as the
// page's frames show them.
//   node bench/kit_time.mjs [PAGE_DIR] [RUNS]   (build-web/page, 5)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(process.argv[2] || path.join(here, '../build-web/page'));
const runs = Number(process.argv[3] || 5);
const require = createRequire(path.join(here, '../tests/web/package.json'));
const {chromium} = require('playwright-core');
const TSTATES = 1500041 - 17, CLOCK = 3072000;

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.json': 'application/json',
               '.svg': 'image/svg+xml', '.png': 'image/png'};
const server = http.createServer((req, res) => {
  const name = decodeURIComponent(new URL(req.url, 'http://x').pathname);
  const file = path.join(dir, name === '/' ? 'index.html' : name);
  if (!file.startsWith(dir) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) return res.writeHead(404).end();
  res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
  res.end(fs.readFileSync(file));
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const executablePath = process.env.CHROMIUM || execFileSync('which', ['chromium'], {encoding: 'utf8'}).trim();
const browser = await chromium.launch({executablePath, args: ['--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync']});
const tab = await browser.newPage({viewport: {width: 1600, height: 1100}});
await tab.goto(`http://127.0.0.1:${server.address().port}/`);
await tab.waitForFunction(() => window.Module && Module.sim && Module.sim.findText('File'), null, {timeout: 30000});

await tab.locator('#kit-toggle').click();
await tab.setInputFiles('#upload-file', {name: 'KITTIME.asm', mimeType: 'text/plain',
                                         buffer: fs.readFileSync(path.join(here, 'kit_time.asm'))});
await tab.waitForFunction(() => document.getElementById('status').textContent.startsWith('Stored as KITTIME.COD'));
await tab.locator('#screen').focus();
await tab.keyboard.press('F3');
await tab.waitForFunction(() => Module.sim.findText('Opening A File'));
for (const c of 'KITTIME') await tab.keyboard.press(c);
await tab.keyboard.press('Enter');
await tab.waitForFunction(() => Module.sim.findText('KITTIME.COD'));

// Watches the LEDs beside at each frame: when LED 0 alone, then LED 1
// alone, were first seen lit.
const watch = () => tab.evaluate(() => {
  const g = document.getElementById('bench').getContext('2d');
  const lit = x => { const d = g.getImageData(x, 112, 1, 1).data; return d[0] === 255 && d[1] === 0x55; };
  window.lamps = {};
  const look = () => {
    const now = performance.now(), first = lit(274), second = lit(242);
    if (first && !second && !window.lamps.first) window.lamps.first = now;
    if (second && !first && window.lamps.first) window.lamps.second = now;
    if (!window.lamps.second) requestAnimationFrame(look);
  };
  requestAnimationFrame(look);
});

async function timedRun() {
  await watch();
  const start = Date.now();
  await tab.keyboard.press('F9');
  await tab.waitForFunction(() => window.lamps.second, null, {timeout: 30000, polling: 'raf'});
  const total = Date.now() - start;
  const between = await tab.evaluate(() => window.lamps.second - window.lamps.first);
  // The program waits halted after its HLT: ESC ends that, then its box.
  await tab.waitForFunction(() => Module.sim.findText('Halted ... ESC Stops'));
  await tab.keyboard.press('Escape');
  await tab.keyboard.press('Escape');
  await tab.waitForTimeout(300);
  return {total, between};
}

const median = xs => [...xs].sort((a, b) => a - b)[xs.length >> 1];
async function measure(what) {
  const got = [];
  for (let i = 0; i < runs; i++) got.push(await timedRun());
  const total = median(got.map(g => g.total)), between = median(got.map(g => g.between));
  console.log(`kit_time=${what} tstates=${TSTATES} clock_hz=${CLOCK} chip_ms=${(TSTATES * 1000 / CLOCK).toFixed(1)} ` +
              `f9_to_second_lamp_ms_median=${total} first_to_second_lamp_ms_median=${between.toFixed(1)} ` +
              `runs=${got.map(g => `${g.total}/${g.between.toFixed(0)}`).join(',')}`);
}

await measure('kit_time');
const at = await tab.evaluate(() => Module.sim.findText('Full speed', null, true));
const r = await tab.locator('#bench').boundingBox();
await tab.mouse.click(r.x + ((at.left + at.right) / 2 + 0.5) * r.width / 320, r.y + ((at.top + at.bottom) / 2 + 0.5) * r.height / 480);
await tab.waitForFunction(() => Module.sim.findText('Kit time', null, true));
await measure('full_speed');
await browser.close();
server.close();
