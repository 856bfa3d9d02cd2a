// Run-mode speed of the browser build: the processor bench compiled with
// Emscripten and linked with the browser backend (its key polls hand
// control back to the host as on the page), run in Node and in headless
// Chromium, after the desktop build's bench when DESKTOP_BENCH names it, so
// that one run compares them. Prints the bench's own lines after each host.
//   node bench/web_bench.mjs [BUILD_DIR]   (BUILD_DIR: build-web)
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {createRequire} from 'node:module';
import {fileURLToPath} from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const dir = path.resolve(process.argv[2] || path.join(here, '../build-web'), 'bench');
const require = createRequire(path.join(here, '../tests/web/package.json'));
const {chromium} = require('playwright-core');

if (process.env.DESKTOP_BENCH) {
  console.log('host=desktop');
  process.stdout.write(execFileSync(process.env.DESKTOP_BENCH, {encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore']}));
}

// This Emscripten's loader takes Node's fetch for a browser's; without it,
// it reads the module from the file.
console.log('host=node ' + process.version);
process.stdout.write(execFileSync(process.execPath, ['--no-experimental-fetch', path.join(dir, 'sim8085-bench.js')],
                                  {encoding: 'utf8'}));

const page = `<!doctype html><meta charset="utf-8"><title>bench</title><pre id="out"></pre>
<script>var Module = {print: function(line) { document.getElementById('out').textContent += line + '\\n'; }};</script>
<script src="sim8085-bench.js"></script>`;
const server = http.createServer((req, res) => {
  const name = new URL(req.url, 'http://x').pathname.slice(1);
  if (!name) return res.end(page);
  const file = path.join(dir, name);
  if (!file.startsWith(dir) || !fs.existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, {'Content-Type': file.endsWith('.wasm') ? 'application/wasm' : 'text/javascript'});
  res.end(fs.readFileSync(file));
});
await new Promise(r => server.listen(0, '127.0.0.1', r));
const executablePath = process.env.CHROMIUM || execFileSync('which', ['chromium'], {encoding: 'utf8'}).trim();
const browser = await chromium.launch({executablePath, args: ['--disable-gpu', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync']});
const tab = await browser.newPage();
await tab.goto(`http://127.0.0.1:${server.address().port}/`);
console.log('host=chromium ' + browser.version());
await tab.waitForFunction(() => (document.getElementById('out').textContent.match(/workload=/g) || []).length >= 8,
                          null, {timeout: 300000});
process.stdout.write(await tab.locator('#out').textContent());
await browser.close();
server.close();
