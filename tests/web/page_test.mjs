// The simulator's web page in headless Chromium: the picture, clicks and
// keys on the canvas, a finger's taps and zoom on phones, the Help screen,
// the exit, an idle page's CPU, the trainer kit beside the picture, and the
// program files kept in the browser and moved in and out (screenshots of
// the phones and the kit in build-web/tests/web/shots).
//   node page_test.mjs PAGE_DIR
// Buttons are clicked by caption: the page reports where a caption was drawn.
import {chromium} from 'playwright-core';
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {quietestCpuShare} from './chromium_cpu.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const pageDir = path.resolve(process.argv[2] || path.join(here, '../../build-web/page'));
// The step run's page: build-web/tests/web beside build-web/page.
const probeDir = path.join(pageDir, '../tests/web');
const golden = path.join(here, '../golden');
// The desktop build's Save of MVI A,05H and HLT as WEBTEST.COD (its own
// test checks that Save writes exactly these bytes).
const desktopListing = path.join(here, 'desktop/WEBTEST.COD');

const SCREEN_W = 640, SCREEN_H = 480;
const PALETTE = [0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF];
const CLOCK_BOX = {left: 560, top: 450, right: 639, bottom: 479};
const IDLE_SECONDS = 10, IDLE_SPANS = 5, IDLE_LIMIT = 0.01;
// Past what the last action set going: the end beep, then the speaker's sleep.
const SETTLE_MS = 2500;
// Where keypads sit, to tell the register A from the digit A.
const REGISTER_KEYPAD = [520, 100, 639, 134];
const INSTRUCTION_KEYPAD = [340, 100, 492, 394];
const HEX_KEYPAD = [520, 200, 639, 274];
const EXECUTED_BOX = {left: 340, top: 424, right: 492, bottom: 474};
const SHELL_BOX = {left: 169, top: 207, right: 469, bottom: 289};
const BLACK = 0, LIGHTGRAY = 7, WHITE = 15;
// The entry field of the file-name window, where the cursor blinks.
const NAME_FIELD = {left: 276, top: 229, right: 390, bottom: 244};
// The file dialog's list of stored programs, beside the name field.
const FILE_LIST = [404, 217, 529, 327];

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('which', [name], {encoding: 'utf8'}).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no Chromium on PATH; set CHROMIUM to its full path');
}

const types = {'.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.txt': 'text/plain',
               '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml', '.png': 'image/png'};

// The page, and under /probe/ the same page with the step run's program.
function serve(dir) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://x').pathname), root = dir;
    if (name === '/probe/') {
      const html = fs.readFileSync(path.join(dir, 'index.html'), 'utf8').replace('sim8085.js', 'sim8085-step-probe.js');
      res.writeHead(200, {'Content-Type': 'text/html'});
      res.end(html);
      return;
    }
    if (name.startsWith('/probe/')) {
      root = probeDir;
      name = name.slice('/probe'.length);
    }
    const file = path.join(root, name === '/' ? 'index.html' : name);
    if (!file.startsWith(root) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    res.writeHead(200, {'Content-Type': types[path.extname(file)] || 'application/octet-stream'});
    res.end(fs.readFileSync(file));
  });
  return new Promise(resolve => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// --- a small runner: each step passes or fails.
const results = [];
async function step(name, body) {
  const start = Date.now();
  try {
    await body();
    results.push(['ok', name]);
    console.log(`ok    ${name} (${Date.now() - start} ms)`);
  } catch (e) {
    results.push(['FAIL', name]);
    console.log(`FAIL  ${name}: ${e.stack || e}`);
  }
}
function check(condition, message) {
  if (!condition) throw new Error(message);
}

// --- the page as the tests see it.
async function openPage(context, server, where = '/') {
  const page = await context.newPage();
  // The program's end unwinds the page's call into it with ExitStatus.
  page.on('pageerror', e => { if (!String(e).includes('ExitStatus')) console.log('page error: ' + e); });
  await page.goto(`http://127.0.0.1:${server.address().port}${where}`);
  await page.waitForFunction(() => window.Module && Module.sim && Module.sim.canvas, null, {timeout: 30000});
  return page;
}

const findText = (page, text, area) => page.evaluate(([t, a]) => Module.sim.findText(t, a), [text, area]);

async function waitForText(page, text, area, timeout = 10000) {
  await page.waitForFunction(([t, a]) => Module.sim.findText(t, a), [text, area], {timeout});
  return findText(page, text, area);
}

// The page point at the middle of a screen pixel.
async function pagePoint(page, x, y) {
  const r = await page.locator('#screen').boundingBox();
  return [r.x + (x + 0.5) * r.width / SCREEN_W, r.y + (y + 0.5) * r.height / SCREEN_H];
}

async function moveTo(page, x, y) {
  const [px, py] = await pagePoint(page, x, y);
  await page.mouse.move(px, py);
}

// As a hand clicks: the program's loops see the pointer arrive, then the press.
const HAND_MS = 80;
async function clickAt(page, x, y) {
  await moveTo(page, x, y);
  await page.waitForTimeout(HAND_MS);
  await page.mouse.down();
  await page.waitForTimeout(HAND_MS);
  await page.mouse.up();
  await page.waitForTimeout(HAND_MS);
}

async function clickCaption(page, text, area) {
  const box = await waitForText(page, text, area);
  await clickAt(page, (box.left + box.right) >> 1, (box.top + box.bottom) >> 1);
}

// Colour indices, row by row, of the canvas or of a PNG (decoded by the
// browser itself), passed back as one binary string.
async function indices(page, png) {
  const packed = await page.evaluate(async ([palette, src]) => {
    let c = document.getElementById('screen');
    if (src) {
      const img = new Image();
      img.src = 'data:image/png;base64,' + src;
      await img.decode();
      c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      c.getContext('2d').drawImage(img, 0, 0);
    }
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    let s = '';
    for (let i = 0; i < d.length; i += 4) s += String.fromCharCode(palette.indexOf(d[i] << 16 | d[i + 1] << 8 | d[i + 2]) + 1);
    return s;
  }, [PALETTE, png || null]);
  const out = new Int8Array(SCREEN_W * SCREEN_H);
  for (let i = 0; i < out.length; i++) out[i] = packed.charCodeAt(i) - 1;
  return out;
}

const picture = page => indices(page);
const goldenPicture = (page, name) => indices(page, fs.readFileSync(path.join(golden, name + '.png')).toString('base64'));

const inside = (b, x, y) => x >= b.left && x <= b.right && y >= b.top && y <= b.bottom;

// Pixels of the area that differ, leaving out the boxes given (the clock,
// the pointer).
function differences(a, b, area, ignored) {
  let n = 0;
  for (let y = area.top; y <= area.bottom; y++) {
    for (let x = area.left; x <= area.right; x++) {
      if (ignored.some(box => inside(box, x, y))) continue;
      if (a[y * SCREEN_W + x] !== b[y * SCREEN_W + x]) n++;
    }
  }
  return n;
}

async function waitForPicture(page, expected, area, ignored, what) {
  const deadline = Date.now() + 10000;
  let n;
  do {
    n = differences(await picture(page), expected, area, ignored);
    if (n === 0) return;
    await page.waitForTimeout(100);
  } while (Date.now() < deadline);
  throw new Error(`${what}: ${n} pixels differ`);
}

// The page presents the pointer's move at its next frame, after the move's
// event has returned: a picture that must show the pointer in its new place
// waits for the arrow's tip (outline, then fill below it) to be drawn there.
async function movePointerShown(page, x, y) {
  await moveTo(page, x, y);
  const deadline = Date.now() + 10000;
  for (;;) {
    const p = await picture(page);
    if (p[y * SCREEN_W + x] === BLACK && p[(y + 2) * SCREEN_W + x + 1] === WHITE) return p;
    check(Date.now() < deadline, `the pointer was not drawn at ${x},${y}`);
    await page.waitForTimeout(20);
  }
}

const pointerBox = (x, y) => ({left: x, top: y, right: x + 10, bottom: y + 16});
const WHOLE = {left: 0, top: 0, right: SCREEN_W - 1, bottom: SCREEN_H - 1};

async function ended(page) {
  await page.waitForFunction(() => document.body.classList.contains('ended'), null, {timeout: 10000});
  return page.locator('#status').textContent();
}

async function stats(page) {
  return page.evaluate(() => Module.sim.stats());
}

// The storage is saved asynchronously after each save: wait for it.
async function waitSynced(page, before) {
  await page.waitForFunction(n => Module.sim.stats().synced > n && !Module.sim.stats().syncing, before,
                             {timeout: 10000});
}

// F9, then "Program Executed" newly in its box.
async function runAndSeeExecuted(page) {
  const before = await movePointerShown(page, 600, 300);
  await page.keyboard.press('F9');
  const deadline = Date.now() + 10000;
  for (;;) {
    const now = await picture(page);
    if (differences(before, now, EXECUTED_BOX, []) > 0 && await findText(page, 'Program Executed')) {
      check(now[(EXECUTED_BOX.top + 25) * SCREEN_W + EXECUTED_BOX.left + 5] === LIGHTGRAY,
            'no message box at the place of "Program Executed"');
      return {before, after: now};
    }
    check(Date.now() < deadline, '"Program Executed" did not appear');
    await page.waitForTimeout(100);
  }
}

// The share of a core that all of Chromium's processes use while the page
// waits with the pointer resting over the canvas: the quietest of a few spans.
async function idleShare(page, what) {
  await moveTo(page, 300, 300);
  await page.waitForTimeout(SETTLE_MS);
  const share = await quietestCpuShare(IDLE_SECONDS, IDLE_SPANS);
  console.log(`      idle, ${what}: ${(share * 100).toFixed(2)}% of a core, all processes, quietest ${IDLE_SECONDS} s of ${IDLE_SPANS}`);
  check(share < IDLE_LIMIT, `the page used ${(share * 100).toFixed(2)}% of a core ${what}`);
}

// How often the area's picture changed, sampled every 100 ms for ms.
async function changesIn(page, area, ms) {
  let last = await picture(page), changes = 0;
  for (const end = Date.now() + ms; Date.now() < end;) {
    await page.waitForTimeout(100);
    const now = await picture(page);
    if (differences(last, now, area, []) > 0) changes++;
    last = now;
  }
  return changes;
}

// Waits until leaving the page would (or would not) make the browser ask:
// the page's beforeunload listener cancels the event.
async function awaitLeavingAsks(page, asks) {
  await page.waitForFunction(want => {
    const e = new Event('beforeunload', {cancelable: true});
    window.dispatchEvent(e);
    return e.defaultPrevented === want;
  }, asks, {timeout: 10000}).catch(() => { throw new Error(`leaving the page ${asks ? 'does not ask' : 'asks'}`); });
}

async function typeName(page, name) {
  for (const c of name) await page.keyboard.press(c);
  await page.keyboard.press('Enter');
}

// --- a finger on a touch screen, through the browser's own touch events.
const PHONES = [[360, 640, 3], [390, 844, 3], [412, 915, 2.625], [768, 1024, 2]];
const CYAN = 3;
// A tap's wait for a second one, which would make it a double tap.
const DOUBLE_TAP_MS = 300;
const FINGER_PX = 40;

const rectOf = (page, sel) => page.evaluate(q => {
  const r = document.querySelector(q).getBoundingClientRect();
  return {left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height};
}, sel);

async function touch(cdp, type, points) {
  await cdp.send('Input.dispatchTouchEvent', {type, touchPoints: points.map(([x, y], id) => ({x, y, id}))});
}

async function fingerTap(cdp, x, y) {
  await touch(cdp, 'touchStart', [[x, y]]);
  await touch(cdp, 'touchEnd', []);
}

// One finger from a to b in a few moves.
async function drag(cdp, [ax, ay], [bx, by]) {
  await touch(cdp, 'touchStart', [[ax, ay]]);
  for (let k = 1; k <= 5; k++) await touch(cdp, 'touchMove', [[ax + (bx - ax) * k / 5, ay + (by - ay) * k / 5]]);
  await touch(cdp, 'touchEnd', []);
}

// Two fingers about (x, y), from d apart to d * by.
async function pinch(cdp, x, y, d, by) {
  await touch(cdp, 'touchStart', [[x - d / 2, y], [x + d / 2, y]]);
  for (let k = 1; k <= 5; k++) {
    const e = d * (1 + (by - 1) * k / 5) / 2;
    await touch(cdp, 'touchMove', [[x - e, y], [x + e, y]]);
  }
  await touch(cdp, 'touchEnd', []);
}

// Where the picture pixel (x, y) lies on the page.
async function pointOf(page, x, y) {
  const r = await rectOf(page, '#screen');
  return [r.left + (x + 0.5) * r.width / SCREEN_W, r.top + (y + 0.5) * r.height / SCREEN_H];
}

// A tap on the picture pixel, the picture first dragged under the frame's
// middle when the pixel lies outside the frame; the tap reaches the
// program after the double tap's wait.
async function tapPixel(page, cdp, x, y) {
  const frame = await rectOf(page, '#view');
  let [px, py] = await pointOf(page, x, y);
  const margin = 12;
  if (px < frame.left + margin || px > frame.right - margin || py < frame.top + margin || py > frame.bottom - margin) {
    const mid = [(frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2];
    await drag(cdp, mid, [mid[0] - (px - mid[0]), mid[1] - (py - mid[1])]);
    [px, py] = await pointOf(page, x, y);
  }
  check(px >= frame.left && px <= frame.right && py >= frame.top && py <= frame.bottom,
        `the pixel ${x},${y} could not be brought into the frame`);
  await fingerTap(cdp, px, py);
  await page.waitForTimeout(DOUBLE_TAP_MS + 150);
}

async function tapCaption(page, cdp, text, area) {
  const box = await waitForText(page, text, area);
  await tapPixel(page, cdp, (box.left + box.right) >> 1, (box.top + box.bottom) >> 1);
}

// The height of the button around the pixel, up and down to the background.
function buttonHeight(p, x, y) {
  let top = y, bottom = y;
  while (top > 0 && p[(top - 1) * SCREEN_W + x] !== CYAN) top--;
  while (bottom < SCREEN_H - 1 && p[(bottom + 1) * SCREEN_W + x] !== CYAN) bottom++;
  return bottom - top + 1;
}

// The program's pointer drawn with its tip at the pixel.
async function pointerShownAt(page, x, y, what) {
  await page.waitForFunction(([x, y, w]) => {
    const d = document.getElementById('screen').getContext('2d').getImageData(x, y, 2, 3).data;
    return d[0] === 0 && d[1] === 0 && d[2] === 0 && d[20] === 255 && d[21] === 255 && d[22] === 255;
  }, [x, y], {timeout: 10000}).catch(() => { throw new Error(`${what}: the tap did not reach the pixel ${x},${y}`); });
}

// The frame inside the window, the page no wider than it, the picture
// filling the frame, at one device pixel or more a picture pixel.
async function fitted(page, what) {
  const got = await page.evaluate(() => ({width: document.documentElement.clientWidth, wide: document.documentElement.scrollWidth,
                                          ratio: devicePixelRatio}));
  const frame = await rectOf(page, '#view'), canvas = await rectOf(page, '#screen');
  check(frame.left >= 0 && frame.right <= got.width, `${what}: the picture lies at ${frame.left}..${frame.right} in ${got.width} px`);
  check(got.wide <= got.width, `${what}: the page is ${got.wide} px wide in ${got.width}`);
  check(['left', 'top', 'width', 'height'].every(k => Math.abs(canvas[k] - frame[k]) < 0.5), `${what}: the picture does not fill its frame`);
  check(frame.width * got.ratio >= SCREEN_W, `${what}: ${frame.width * got.ratio} device pixels for 640 picture pixels`);
  return frame;
}

const shots = path.join(pageDir, '../tests/web/shots');

// --- the trainer kit's page, in the picture beside the screen (320x480).
const KIT_PROGRAMS = path.join(here, '../desktop/kit');
const SEGMENTS = [0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F];  // 0-9, bit 0 segment a
const LIGHTRED = 0xFF5555;

// A tap on the picture beside at (x, y): press and release at once.
async function tapBeside(page, x, y) {
  const r = await page.locator('#bench').boundingBox();
  await page.mouse.move(r.x + (x + 0.5) * r.width / 320, r.y + (y + 0.5) * r.height / 480);
  await page.mouse.down();
  await page.mouse.up();
  await page.waitForTimeout(HAND_MS);
}

async function tapBesideCaption(page, caption) {
  const at = await page.waitForFunction(c => Module.sim.findText(c, null, true), caption, {timeout: 10000})
    .then(h => h.jsonValue());
  await tapBeside(page, (at.left + at.right) >> 1, (at.top + at.bottom) >> 1);
}

// The kit page's switch of a bit, bit 7 on the left.
const tapSwitch = (page, bit) => tapBeside(page, 40 + (7 - bit) * 32 + 10, 40);

// Whether each point of the picture beside is lit (light red).
const litBeside = (page, points) => page.evaluate(([pts, red]) => {
  const g = document.getElementById('bench').getContext('2d');
  return pts.map(([x, y]) => {
    const d = g.getImageData(x, y, 1, 1).data;
    return (d[0] << 16 | d[1] << 8 | d[2]) === red;
  });
}, [points, LIGHTRED]);

// The segments lit on digit i (0 on the left), read off the picture.
async function digitShown(page, i) {
  const x = 28 + i * 46, y = 164;
  const middles = [[11, 1], [21, 10], [21, 30], [11, 39], [1, 30], [1, 10], [11, 20], [26, 39]];
  const lit = await litBeside(page, middles.map(([dx, dy]) => [x + dx, y + dy]));
  return lit.reduce((v, on, bit) => v | (on ? 1 << bit : 0), 0);
}

// The LEDs lit, bit 7 on the left, as a byte.
async function ledsShown(page) {
  const lit = await litBeside(page, [7, 6, 5, 4, 3, 2, 1, 0].map(bit => [40 + (7 - bit) * 32 + 10, 112]));
  return lit.reduce((v, on, k) => v | (on ? 1 << (7 - k) : 0), 0);
}

async function waitForDigit(page, i, segments, what) {
  const deadline = Date.now() + 10000;
  for (;;) {
    const shown = await digitShown(page, i);
    if (shown === segments) return;
    check(Date.now() < deadline, `${what}: the digit shows segments ${shown.toString(16)}H, not ${segments.toString(16)}H`);
    await page.waitForTimeout(50);
  }
}

// A kit program's source uploaded, assembled by the page, and opened with F3.
async function openKitProgram(page, file, dir = KIT_PROGRAMS) {
  const name = path.basename(file, '.asm');
  await page.evaluate(() => { document.getElementById('status').textContent = ''; });
  await page.setInputFiles('#upload-file', {name: file, mimeType: 'text/plain', buffer: fs.readFileSync(path.join(dir, file))});
  await page.waitForFunction(n => document.getElementById('status').textContent.startsWith(`Stored as ${n}.COD`), name,
                             {timeout: 10000});
  await page.locator('#screen').focus();
  await page.keyboard.press('F3');
  await waitForText(page, 'Opening A File');
  await typeName(page, name);
  await waitForText(page, `${name}.COD`);
}

// --- the steps.
const server = await serve(pageDir);
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});
let peak = 0, peakSize = 0;

try {
  const context = await browser.newContext({viewport: {width: 1600, height: 1100}});

  await step('a step run waits in its program counter box, each F7 one instruction', async () => {
    const p = await openPage(context, server, '/probe/');
    await p.locator('#screen').focus();
    await waitForText(p, ' PC = 2000');
    await p.keyboard.press('F7');
    await waitForText(p, ' PC = 2002');
    check(await findText(p, '05', [15, 442, 230, 479]), 'the register panel does not show A = 05 after MVI');
    await p.keyboard.press('F7');  // INR A, then HLT ends the run before a box of its own
    await ended(p);
    const s = await stats(p);
    peak = s.asyncifyPeak;
    peakSize = s.asyncifySize;
    console.log(`      Asyncify buffer in the step run's box: ${peak} bytes`);
    await p.close();
  });

  const page = await openPage(context, server);
  await waitForText(page, 'File', undefined, 30000);

  await step(`idle at the start screen: under ${IDLE_LIMIT * 100}% of a core over ${IDLE_SECONDS} s`, async () => {
    await idleShare(page, 'at the start screen');
  });

  await step('a sleeping page still shows each second on the clock and blinks the name field\'s cursor', async () => {
    await moveTo(page, 300, 300);
    const ticks = await changesIn(page, CLOCK_BOX, 3500);
    check(ticks >= 3, `the clock changed ${ticks} times in 3.5 s`);
    await page.locator('#screen').focus();
    await page.keyboard.press('F3');
    await waitForText(page, 'Opening A File');
    const blinks = await changesIn(page, NAME_FIELD, 2500);
    await page.keyboard.press('Escape');
    check(blinks >= 4, `the cursor changed ${blinks} times in 2.5 s`);
  });

  await step('the picture is shown at a whole scale and the pointer maps back to its pixels', async () => {
    const size = await page.evaluate(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {w: r.width * devicePixelRatio, h: r.height * devicePixelRatio};
    });
    check(size.w % SCREEN_W === 0 && size.w / SCREEN_W === size.h / SCREEN_H && size.w >= 2 * SCREEN_W,
          `canvas is ${size.w}x${size.h} device pixels`);
    // The driver's pointer is drawn into the picture where the page's pointer is.
    await moveTo(page, 300, 300);
    await page.waitForTimeout(200);
    const before = await picture(page);
    await moveTo(page, 301, 301);
    await page.waitForTimeout(200);
    const after = await picture(page);
    const at = (p, x, y) => p[y * SCREEN_W + x];
    check(at(after, 301, 301) === 0 && at(before, 300, 300) === 0, 'the pointer outline is not at the pointer');
  });

  await step('Help, About Simulator: the help window as the desktop draws it, closed by its X', async () => {
    const start = await movePointerShown(page, 600, 300);
    await clickCaption(page, 'Help');
    await clickCaption(page, 'About Simulator');
    // Highlighting a menu item sounds 1850 Hz, through Web Audio once the user has clicked.
    const s = await stats(page);
    check(s.tones.includes(1850) && s.tone === 0, `the tones asked for were ${s.tones.join(', ')}`);
    check(s.audio !== 'none', 'Web Audio did not start after the first click');
    await moveTo(page, 600, 300);
    const help = await goldenPicture(page, 'help_simulator');
    await waitForPicture(page, help, {left: 50, top: 50, right: 589, bottom: 421}, [], 'help window');
    await clickCaption(page, 'X', [560, 45, 600, 70]);
    await moveTo(page, 600, 300);
    await waitForPicture(page, start, WHOLE, [CLOCK_BOX], 'the screen after the help window');
  });

  const listing = fs.readFileSync(desktopListing);
  const sample = fs.readFileSync(path.join(here, '../../samples/ADDITION.COD'));

  await step('an upload is stored for good before the page says so, under a DOS name, its read-only mark too', async () => {
    await page.setInputFiles('#upload-file', {name: 'my-first.cod', mimeType: 'text/plain', buffer: listing});
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Stored as MYFIRST.COD'));
    // No wait for anything else: what the page said must survive a reload at once.
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.sim && Module.sim.findText('File'), null, {timeout: 30000});
    check((await stats(page)).files.includes('MYFIRST.COD'), 'MYFIRST.COD was lost by a reload right after it was stored');
    // The attribute calls of the platform come down to chmod and stat.
    const synced = (await stats(page)).synced;
    await page.evaluate(() => { FS.chmod('MYFIRST.COD', 0o444); Module.sim.sync(); });
    await waitSynced(page, synced);
    peak = Math.max(peak, (await stats(page)).asyncifyPeak);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.sim && Module.sim.findText('File'), null, {timeout: 30000});
    check(await page.evaluate(() => (FS.stat('MYFIRST.COD').mode & 0o222) === 0), 'the read-only mark was lost');
  });

  // Uploads whose DOS name is taken, and the answer given when asked.
  await step('an upload under a taken name asks first: the same name replaces, another stores beside, Cancel stores nothing', async () => {
    const cases = [
      {name: 'MyFirst.COD', answer: null, stored: 'MYFIRST.COD', holds: listing},
      {name: 'MyFirst.COD', answer: 'other', stored: 'OTHER.COD', holds: sample},
      {name: 'my_first.cod', answer: 'MYFIRST', stored: 'MYFIRST.COD', holds: sample},
      // Two long names that shorten to the same eight letters.
      {name: 'longname1.cod', answer: 'x', stored: 'LONGNAME.COD', holds: listing, first: true},
      {name: 'longname2.cod', answer: null, stored: 'LONGNAME.COD', holds: listing},
    ];
    for (const c of cases) {
      let asked = null;
      const answer = d => { asked = d.message(); return c.answer === null ? d.dismiss() : d.accept(c.answer); };
      page.once('dialog', answer);
      await page.setInputFiles('#upload-file', {name: c.name, mimeType: 'text/plain', buffer: c.holds === listing && c.answer === null && !c.first ? sample : c.holds});
      await page.waitForFunction(() => /^(Stored as|.* was not stored)/.test(document.getElementById('status').textContent));
      page.off('dialog', answer);
      check(c.first ? asked === null : asked !== null, `${c.name}: asked ${asked}`);
      const bytes = Buffer.from(await page.evaluate(n => Array.from(FS.readFile(n)), c.stored));
      check(Buffer.compare(bytes, c.holds) === 0, `${c.name}: ${c.stored} does not hold what it should`);
      await page.evaluate(() => { document.getElementById('status').textContent = ''; });
    }
  });

  await step('a malformed upload is refused with the reader\'s reason shown whole, and nothing is stored', async () => {
    const cases = [
      {name: 'short.cod', bytes: Buffer.from('one\r\n')},
      {name: 'lf.cod', bytes: Buffer.from(listing.toString('latin1').replace(/\r\n/g, '\n'), 'latin1')},
      {name: 'bad.cod', bytes: Buffer.from(listing.toString('latin1').replace(' 3E', ' 3G'), 'latin1')},
    ];
    const before = (await stats(page)).files;
    for (const c of cases) {
      await page.setInputFiles('#upload-file', {name: c.name, mimeType: 'text/plain', buffer: c.bytes});
      const lead = `${c.name} is not a program listing the simulator can open: `;
      await page.waitForFunction(l => document.getElementById('status').textContent.startsWith(l), lead);
      const reason = (await page.locator('#status').textContent()).slice(lead.length);
      check(reason.length > 10 && !reason.endsWith('...'), `${c.name}: the reason is "${reason}"`);
      check(JSON.stringify((await stats(page)).files) === JSON.stringify(before), `${c.name} was stored`);
    }
  });

  await step('an uploaded source is assembled: errors by line and column, a good one stored as the assembler\'s listing', async () => {
    await page.setInputFiles('#upload-file', {name: 'wrong.asm', mimeType: 'text/plain', buffer: Buffer.from('MVI A,05H\n  MVI Q,1\nHLT\n')});
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('wrong.asm does not assemble:'));
    check(/line 2, column \d+: /.test(await page.locator('#status').textContent()), 'no line and column in the error');
    check(!(await stats(page)).files.includes('WRONG.COD'), 'a source with errors was stored');
    // The source of the program the desktop saved as WEBTEST.COD.
    await page.setInputFiles('#upload-file', {name: 'first.asm', mimeType: 'text/plain', buffer: Buffer.from('; the first program\r\n\tMVI A,05H\r\n\tHLT\r\n')});
    await page.waitForFunction(() => document.getElementById('status').textContent.startsWith('Stored as FIRST.COD'));
    const bytes = Buffer.from(await page.evaluate(() => Array.from(FS.readFile('FIRST.COD'))));
    check(Buffer.compare(bytes, listing) === 0, 'FIRST.COD is not the listing of the source');
  });

  await step('a 3 MB and a 20 MB source are refused with a reason and the unsaved program stays on the sheet; ' +
             'Quit then N ends the program and leaving the page no longer asks', async () => {
    const own = await browser.newContext({viewport: {width: 1600, height: 1100}});
    const p = await openPage(own, server);
    await waitForText(p, 'File', undefined, 30000);
    for (const [caption, area] of [['MVI', INSTRUCTION_KEYPAD], ['A', REGISTER_KEYPAD], ['0', HEX_KEYPAD],
                                   ['5', HEX_KEYPAD], ['HLT', INSTRUCTION_KEYPAD]]) {
      await clickCaption(p, caption, area);
    }
    await waitForText(p, 'A,05H', [0, 95, 330, 400]);
    const cases = [
      // Every line an error: the assembler's bookkeeping for it once ran out of the page's memory.
      {name: 'errors.asm', bytes: Buffer.from('XYZ Q\n'.repeat(500000)), reason: /^line 1, column 1: .*\n[^]*and \d+ more errors\n$/},
      {name: 'huge.asm', bytes: Buffer.from('\tMVI A,05H\n'.repeat(2000000)), reason: /larger than 4 MB/},
    ];
    for (const c of cases) {
      await p.setInputFiles('#upload-file', {name: c.name, mimeType: 'text/plain', buffer: c.bytes});
      const lead = `${c.name} does not assemble:\n`;
      await p.waitForFunction(l => document.getElementById('status').textContent.startsWith(l) ||
                                   document.body.classList.contains('ended'), lead, {timeout: 30000});
      const status = await p.locator('#status').textContent();
      check(status.startsWith(lead) && c.reason.test(status.slice(lead.length)), `${c.name}: the page says ${status.slice(0, 200)}`);
      check(await p.evaluate(() => Module.sim.findText('A,05H', [0, 95, 330, 400]) && _web_sheet_unsaved()),
            `${c.name}: the unsaved program is gone`);
    }
    await p.locator('#screen').focus();
    await awaitLeavingAsks(p, true);
    await p.keyboard.press('Alt+x');
    await waitForText(p, 'Save The Changed Program?');
    await p.keyboard.press('n');
    await ended(p);
    await awaitLeavingAsks(p, false);
    await own.close();
  });

  await step('a stored file can be deleted from the page; the open one only after asking', async () => {
    await page.getByRole('button', {name: 'Delete OTHER.COD'}).click();
    await page.waitForFunction(() => !Module.sim.stats().files.includes('OTHER.COD') && !Module.sim.stats().syncing);
    check(await page.locator('#files').textContent().then(t => !t.includes('OTHER.COD')), 'the list still shows OTHER.COD');
    // Open FIRST.COD, then delete it: asked, and kept when the answer is no.
    await page.locator('#screen').focus();
    await page.keyboard.press('F3');
    await typeName(page, 'FIRST');
    await waitForText(page, 'FIRST');
    let asked = false;
    page.once('dialog', d => { asked = true; d.dismiss(); });
    await page.getByRole('button', {name: 'Delete FIRST.COD'}).click();
    await page.waitForTimeout(300);
    check(asked && (await stats(page)).files.includes('FIRST.COD'), 'the open file was deleted without asking');
    await clickCaption(page, 'File');
    await clickCaption(page, 'New');
    await waitForText(page, 'Noname');
  });

  await step('keyboard focus stays with the simulator after a click on the page around the canvas', async () => {
    for (const where of ['#status', 'main', '#files']) {
      await page.locator(where).click({position: {x: 2, y: 2}, force: true});
      check(await page.evaluate(() => document.activeElement.id) === 'screen', `focus left the canvas after a click on ${where}`);
    }
  });

  await step('a program written by clicks, saved with F2, survives a reload and runs after F3 and F9; ' +
             'leaving the page asks only while it is not saved', async () => {
    await clickCaption(page, 'MVI');
    await clickCaption(page, 'A', REGISTER_KEYPAD);
    await clickCaption(page, '0', HEX_KEYPAD);
    await clickCaption(page, '5', HEX_KEYPAD);
    await clickCaption(page, 'HLT');
    // Download before any Save: what Save would write, under the sheet's name.
    const [unsaved] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    check(unsaved.suggestedFilename() === 'NONAME.COD', `the download is named ${unsaved.suggestedFilename()}`);
    check(Buffer.compare(fs.readFileSync(await unsaved.path()), listing) === 0, 'the unsaved download differs from the desktop\'s Save');
    await page.locator('#screen').focus();
    await awaitLeavingAsks(page, true);
    const synced = (await stats(page)).synced;
    await page.keyboard.press('F2');
    await typeName(page, 'WEBTEST');
    await waitForText(page, 'File Saved Successfully');
    await page.keyboard.press('Escape');
    await waitSynced(page, synced);
    await awaitLeavingAsks(page, false);

    peak = Math.max(peak, (await stats(page)).asyncifyPeak);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.sim && Module.sim.findText('File'), null, {timeout: 30000});
    check((await stats(page)).files.includes('WEBTEST.COD'), 'WEBTEST.COD is not in the browser storage after a reload');
    await page.locator('#screen').focus();
    await page.keyboard.press('F3');
    await typeName(page, 'WEBTEST');
    const {before, after} = await runAndSeeExecuted(page);
    check(differences(before, after, {left: 0, top: 400, right: 330, bottom: 479}, [CLOCK_BOX]) > 0,
          'the register panel did not change');
  });

  await step(`idle after a run: under ${IDLE_LIMIT * 100}% of a core over ${IDLE_SECONDS} s`, async () => {
    await idleShare(page, 'after a run');
  });

  await step('step mode with its program counter box (the deepest nesting of waits)', async () => {
    await page.keyboard.press('Escape');
    await page.keyboard.press('F7');
    await waitForText(page, 'Press F7 to execute. ESC to abort.');
    await page.keyboard.press('F7');
    await waitForText(page, ' PC = 2000');
    peak = Math.max(peak, (await stats(page)).asyncifyPeak);
    await page.keyboard.press('F7');  // MVI; then HLT ends the run
    await page.waitForTimeout(300);
  });

  await step('the downloaded listing is byte for byte what the desktop build writes', async () => {
    const desktop = fs.readFileSync(desktopListing);
    const [download] = await Promise.all([page.waitForEvent('download'), page.click('#download')]);
    const bytes = fs.readFileSync(await download.path());
    check(download.suggestedFilename() === 'WEBTEST.COD', `the download is named ${download.suggestedFilename()}`);
    check(Buffer.compare(bytes, desktop) === 0, 'the listing differs from the desktop\'s');
  });

  await step('an uploaded sample opens with F3 and runs', async () => {
    const samples = fs.readdirSync(path.join(here, '../../samples')).filter(n => n.endsWith('.COD'));
    check(samples.length > 0, 'no samples/*.COD');
    const file = path.join(here, '../../samples', samples[0]);
    await page.setInputFiles('#upload-file', file);
    await page.waitForFunction(n => Module.sim.stats().files.includes(n), samples[0]);
    await page.locator('#screen').focus();
    await page.keyboard.press('Escape');
    await page.keyboard.press('F3');
    await typeName(page, samples[0].replace(/\.COD$/, ''));
    await runAndSeeExecuted(page);
  });

  await step('F3 lists the stored programs beside the name field, and a click on one opens it', async () => {
    // The list's first row: the first of the stored names the field takes.
    const stored = (await stats(page)).files.filter(n => /^[A-Za-z0-9]{1,8}\.cod$/i.test(n));
    const first = stored.map(n => n.toUpperCase()).sort()[0];
    await page.keyboard.press('Escape');
    await page.keyboard.press('F3');
    await waitForText(page, 'Opening A File');
    await clickCaption(page, first, FILE_LIST);
    await page.waitForFunction(n => Module.sim.stats().current.toUpperCase().endsWith('/' + n), first,
                               {timeout: 10000});
    await runAndSeeExecuted(page);
  });

  await step('Print opens the print dialog on the saved listing', async () => {
    await page.evaluate(() => {
      const frame = document.getElementById('printout');
      frame.contentWindow.print = () => { window.printed = frame.contentDocument.body.textContent; };
    });
    await page.keyboard.press('Escape');
    await clickCaption(page, 'File');
    await clickCaption(page, 'Print');
    await page.waitForFunction(() => window.printed, null, {timeout: 10000});
    const printed = await page.evaluate(() => window.printed);
    const current = (await stats(page)).current;
    const saved = await page.evaluate(p => new TextDecoder().decode(Module.sim.readFile(p)), current);
    // The printer gets the listing as text: each CR LF a line end.
    check(printed === saved.replace(/\r\n/g, '\n'), 'the printout is not the saved listing');
  });

  await step('MS-DOS Prompt says there is no command prompt in the browser, and the program carries on', async () => {
    await page.locator('#screen').focus();
    await page.keyboard.press('Escape');
    await clickCaption(page, 'Exit');
    await clickCaption(page, 'MS-DOS Prompt');
    await moveTo(page, 600, 300);
    await waitForText(page, 'No Command Prompt In A Browser');
    check(!(await page.evaluate(() => document.body.classList.contains('ended'))), 'the program ended');
    const now = await picture(page);
    check(now[(SHELL_BOX.top + 40) * SCREEN_W + SHELL_BOX.left + 5] === LIGHTGRAY, 'no message box at its place');
    await page.keyboard.press('Escape');
    await waitForText(page, 'File');
  });

  await step('the Bench control shows the bench beside the canvas, a tap on a listed instruction sets a ' +
             'breakpoint, a tap on its Run button stops there and another runs on to HLT, its Bus button ' +
             'draws the timing diagram of that HLT, and the bench is there again after a reload', async () => {
    const own = await browser.newContext({viewport: {width: 1600, height: 1100}});
    const p = await openPage(own, server);
    await waitForText(p, 'File', undefined, 30000);
    check(await p.locator('#bench').isHidden(), 'the bench shows before it was asked for');
    await p.locator('#bench-toggle').click();
    await p.waitForFunction(() => !document.getElementById('bench').hidden, null, {timeout: 10000});
    for (const [caption, area] of [['MVI', INSTRUCTION_KEYPAD], ['A', REGISTER_KEYPAD], ['0', HEX_KEYPAD],
                                   ['5', HEX_KEYPAD], ['MVI', INSTRUCTION_KEYPAD], ['B', REGISTER_KEYPAD],
                                   ['0', HEX_KEYPAD], ['7', HEX_KEYPAD], ['HLT', INSTRUCTION_KEYPAD]]) {
      await clickCaption(p, caption, area);
    }
    // Taps on the bench: press and release at once, as a touch screen gives.
    const tapBench = async caption => {
      const at = await p.waitForFunction(c => Module.sim.findText(c, null, true), caption, {timeout: 10000})
        .then(h => h.jsonValue());
      const r = await p.locator('#bench').boundingBox();
      await p.mouse.move(r.x + ((at.left + at.right) / 2 + 0.5) * r.width / 320,
                         r.y + ((at.top + at.bottom) / 2 + 0.5) * r.height / 480);
      await p.mouse.down();
      await p.mouse.up();
      await p.waitForTimeout(HAND_MS);
    };
    await tapBench('2002 MVI B,07H');
    await tapBench('Run F9');
    await waitForText(p, 'Breakpoint at 2002H');
    await tapBench('Run F9');
    await waitForText(p, 'Program Executed');
    await tapBench('Bus');
    await p.waitForFunction(() => Module.sim.findText('Timing: HLT at 2004H', null, true), null, {timeout: 10000});
    await tapBench('Bench');
    // The program was never saved: the browser asks before the reload.
    const asked = [];
    p.on('dialog', d => { asked.push(d.type()); d.accept(); });
    await p.reload();
    check(asked.includes('beforeunload'), `the reload asked nothing (dialogs: ${asked.join(', ') || 'none'})`);
    await p.waitForFunction(() => window.Module && Module.sim && Module.sim.canvas, null, {timeout: 30000});
    await waitForText(p, 'File', undefined, 30000);
    await p.waitForFunction(() => !document.getElementById('bench').hidden, null, {timeout: 10000});
    await own.close();
  });

  await step('the Kit button turns the kit on beside the picture; switches clicked there are read by ECHO, which ' +
             'lights them on the LEDs while it runs, and waits halted when all are down; the mode is remembered', async () => {
    const own = await browser.newContext({viewport: {width: 1600, height: 1100}});
    const p = await openPage(own, server);
    await waitForText(p, 'File', undefined, 30000);
    check(await p.locator('#bench').isHidden(), 'the picture beside shows before the kit was asked for');
    await p.locator('#kit-toggle').click();
    await p.waitForFunction(() => !document.getElementById('bench').hidden &&
                            document.getElementById('kit-toggle').getAttribute('aria-pressed') === 'true', null, {timeout: 10000});
    await p.waitForFunction(() => Module.sim.findText('Switches: IN 00H = 00H', null, true), null, {timeout: 10000});
    await openKitProgram(p, 'ECHO.asm', path.join(here, '../../samples/kit'));
    await tapSwitch(p, 0);
    await tapSwitch(p, 7);
    await p.waitForFunction(() => Module.sim.findText('Switches: IN 00H = 81H', null, true), null, {timeout: 10000});
    check(await ledsShown(p) === 0, 'LEDs are lit before the run');
    await p.locator('#screen').focus();
    await p.keyboard.press('F9');
    await p.waitForFunction(() => Module.sim.findText('LEDs: OUT 01H, now 81H', null, true), null, {timeout: 10000});
    check(await ledsShown(p) === 0x81, `the LEDs show ${(await ledsShown(p)).toString(16)}H for switches 81H`);
    // The program goes on reading: a switch flipped during the run shows at once.
    await tapSwitch(p, 7);
    await tapSwitch(p, 2);
    await p.waitForFunction(() => Module.sim.findText('LEDs: OUT 01H, now 05H', null, true), null, {timeout: 10000});
    check(await ledsShown(p) === 0x05, `the LEDs show ${(await ledsShown(p)).toString(16)}H for switches 05H`);
    fs.mkdirSync(shots, {recursive: true});
    await p.screenshot({path: path.join(shots, 'kit-echo.png')});
    await tapSwitch(p, 0);
    await tapSwitch(p, 2);
    await waitForText(p, 'Halted ... ESC Stops');
    await p.screenshot({path: path.join(shots, 'kit-echo-halted.png')});
    await p.keyboard.press('Escape');
    await p.reload();
    await p.waitForFunction(() => window.Module && Module.sim && Module.sim.canvas, null, {timeout: 30000});
    await waitForText(p, 'File', undefined, 30000);
    await p.waitForFunction(() => Module.sim.findText('Switches: IN 00H = 00H', null, true), null, {timeout: 10000});
    check(await p.evaluate(() => document.getElementById('kit-toggle').getAttribute('aria-pressed')) === 'true',
          'the kit is not on after a reload');

    // A counter on the rightmost digit, a step every half second: looks at
    // different times see the digits go on in their order.
    await openKitProgram(p, 'COUNT.asm');
    await p.locator('#screen').focus();
    await p.keyboard.press('F9');
    await waitForDigit(p, 5, SEGMENTS[0], 'the counter at its start');
    const seen = [0];
    for (const end = Date.now() + 2200; Date.now() < end;) {
      const n = SEGMENTS.indexOf(await digitShown(p, 5));
      check(n >= 0, 'the digit shows no figure during the count');
      if (n !== seen[seen.length - 1]) seen.push(n);
      await p.waitForTimeout(100);
    }
    console.log(`      the counter showed ${seen.join(' ')} in 2.2 s`);
    check(seen.length >= 3 && seen.length <= 6 && seen.every((n, k) => n === k),
          `in 2.2 s of kit time the digit went ${seen.join(' ')}`);
    await p.screenshot({path: path.join(shots, 'kit-counter.png')});
    await p.keyboard.press('Escape');

    // RST 7.5 pressed on the Lines page: the handler counts one a press.
    await openKitProgram(p, 'RSTCOUNT.asm');
    await p.locator('#screen').focus();
    await p.keyboard.press('F9');
    await waitForDigit(p, 5, SEGMENTS[0], 'before any press');
    for (let n = 1; n <= 3; n++) {
      await tapBesideCaption(p, 'Lines');
      await tapBesideCaption(p, 'RST 7.5');
      await p.waitForTimeout(200);
      if (n === 3) {
        await p.waitForFunction(() => Module.sim.findText('Vectors: what the program put there', null, true));
        await p.screenshot({path: path.join(shots, 'kit-lines.png')});
      }
      await tapBesideCaption(p, 'Devices');
      await waitForDigit(p, 5, SEGMENTS[n], `after press ${n}`);
    }
    await p.keyboard.press('Escape');
    await own.close();
  });

  await step('on a 360 px phone the kit\'s page goes below the picture, neither shrunk', async () => {
    const phone = await browser.newContext({viewport: {width: 360, height: 640}, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    const p = await openPage(phone, server);
    await waitForText(p, 'File', undefined, 30000);
    const alone = await fitted(p, 'without the kit');
    await p.getByRole('button', {name: 'Kit', exact: true}).tap();
    await p.waitForFunction(() => !document.getElementById('bench').hidden, null, {timeout: 10000});
    await p.waitForFunction(() => Module.sim.findText('Switches: IN 00H = 00H', null, true), null, {timeout: 10000});
    await p.waitForTimeout(300);
    const frame = await fitted(p, 'with the kit');
    const kit = await rectOf(p, '#bench');
    check(frame.width === alone.width, `the picture shrank from ${alone.width} to ${frame.width} px beside the kit`);
    check(kit.top >= frame.bottom && kit.left >= 0 && kit.right <= 360,
          `the kit lies at ${kit.left},${kit.top}..${kit.right} with the picture ending at ${frame.bottom}`);
    check(kit.width * 3 >= 320, `the kit's page has ${kit.width * 3} device pixels for 320`);
    await p.screenshot({path: path.join(shots, '360x640-kit.png'), fullPage: true});
    await phone.close();
  });

  await step('after one visit the page starts offline and runs the first sample; it can be installed', async () => {
    const fresh = await browser.newContext();
    const p = await openPage(fresh, server);
    await waitForText(p, 'File', undefined, 30000);
    await p.evaluate(() => navigator.serviceWorker.ready);
    const cdp = await fresh.newCDPSession(p);
    // The test's contexts are off the record, which alone bars installing.
    const errors = (await cdp.send('Page.getInstallabilityErrors')).installabilityErrors
      .filter(e => e.errorId !== 'in-incognito');
    check(errors.length === 0, `not installable: ${JSON.stringify(errors)}`);
    const manifest = await cdp.send('Page.getAppManifest');
    check(manifest.errors.length === 0, `the manifest has errors: ${JSON.stringify(manifest.errors)}`);
    await fresh.setOffline(true);
    await p.reload();
    await p.waitForFunction(() => window.Module && Module.sim && Module.sim.findText('File'), null, {timeout: 30000});
    const first = fs.readFileSync(path.join(pageDir, 'samples/list.txt'), 'utf8').split('\n')[0].trim();
    await p.locator('#screen').focus();
    await p.keyboard.press('F3');
    await typeName(p, first.replace(/\.COD$/, ''));
    await runAndSeeExecuted(p);
    await fresh.close();
  });

  await step('the samples are in the browser on a first visit', async () => {
    const list = fs.readFileSync(path.join(pageDir, 'samples/list.txt'), 'utf8').split('\n').filter(Boolean);
    check(list.length > 0, 'no samples in the page');
    const fresh = await browser.newContext();
    const p = await openPage(fresh, server);
    await waitForText(p, 'File', undefined, 30000);
    const files = (await stats(p)).files;
    await fresh.close();
    check(list.every(n => files.includes(n)), `the browser holds ${files.join(', ')}`);
  });

  const s = await stats(page);
  peak = Math.max(peak, s.asyncifyPeak);
  peakSize = s.asyncifySize;

  // The README's first program (MVI A,05H, HLT) is on the sheet: WEBTEST.
  let link = null;
  await step('Share puts the program in the link; opened in a fresh browser it runs to the same result', async () => {
    await page.locator('#screen').focus();
    await page.keyboard.press('Escape');
    await page.keyboard.press('F3');
    await typeName(page, 'WEBTEST');
    await page.click('#share');
    link = await page.evaluate(() => location.href);
    check(link.includes('#p=') && link.length < 200, `the link is ${link.length} characters: ${link}`);
    const {after} = await runAndSeeExecuted(page);
    const fresh = await browser.newContext({viewport: {width: 1600, height: 1100}});
    const p = await openPage(fresh, server, link.slice(link.indexOf('/', 8)));
    await waitForText(p, 'File', undefined, 30000);
    await p.waitForFunction(() => document.getElementById('status').textContent.includes('not saved yet'));
    check(await p.evaluate(() => !location.hash), 'the link stays in the address bar after it was opened');
    await p.locator('#screen').focus();
    const {after: there} = await runAndSeeExecuted(p);
    // The Coding Sheet's rows alike (the title aside: Noname there), and A = 05
    // in both panels (the other registers keep what earlier runs left here).
    const rows = {left: 40, top: 95, right: 330, bottom: 400};
    check(differences(after, there, rows, []) === 0, 'the Coding Sheet differs');
    for (const q of [page, p]) check(await findText(q, '05', [15, 442, 230, 479]), 'the panel does not show A = 05');
    check((await stats(p)).files.every(n => n !== 'NONAME.COD'), 'the linked program was stored');
    await fresh.close();
  });

  await step('a malformed or hostile link is refused with a message and changes nothing', async () => {
    // The last but one holds no instruction, only a byte of data.
    const fragments = ['#p=<img src=x onerror=alert(1)>', '#p=%3Cscript%3Ealert(1)%3C/script%3E', '#p=IAAAAQ', '#p=IAAAAgg',
                       '#p=IAAAAAAAAQU', '#p=' + 'A'.repeat(30000)];
    const fresh = await browser.newContext();
    for (const f of fragments) {
      const p = await fresh.newPage();
      let dialog = null;
      p.on('dialog', d => { dialog = d.message(); d.dismiss(); });
      await p.goto(`http://127.0.0.1:${server.address().port}/${f}`);
      await p.waitForFunction(() => document.getElementById('status').textContent.startsWith('This link holds no program'),
                              null, {timeout: 30000});
      check(dialog === null, `${f.slice(0, 40)}: a dialog came up: ${dialog}`);
      check(await p.evaluate(() => !Module.sim.findText('Noname') || !document.querySelector('img')), `${f.slice(0, 40)}: markup got in`);
      check(await p.evaluate(() => Module.sim.findText('MVI', [0, 95, 330, 400]) === null), `${f.slice(0, 40)}: the sheet changed`);
      // A link pasted into the running page is checked before anything happens.
      await p.evaluate(() => { location.hash = 'p=IAAAAXZ'; });
      await p.waitForFunction(() => document.getElementById('status').textContent.startsWith('This link holds no program') && !location.hash);
      // Nor does Share give a link to the empty sheet.
      await p.click('#share');
      await p.waitForFunction(() => document.getElementById('status').textContent.startsWith('This program cannot be shared: ') && !location.hash);
      await p.close();
    }
    await fresh.close();
  });

  await step('on a phone: keys beside the canvas step a program with F7 and save it under a typed name', async () => {
    const phone = await browser.newContext({viewport: {width: 360, height: 640}, deviceScaleFactor: 2, isMobile: true, hasTouch: true});
    const p = await openPage(phone, server, link.slice(link.indexOf('/', 8)));
    await waitForText(p, 'File', undefined, 30000);
    const layout = await p.evaluate(() => {
      const c = document.getElementById('screen').getBoundingClientRect();
      const keys = [...document.querySelectorAll('button')].filter(b => b.offsetParent).map(b => b.getBoundingClientRect());
      return {canvas: [c.left, c.top, c.right, c.bottom], keys: keys.map(k => [k.left, k.top, k.width, k.height]),
              wide: document.documentElement.scrollWidth, width: innerWidth};
    });
    check(layout.wide <= layout.width, `the page is ${layout.wide} px wide in a ${layout.width} px window`);
    check(layout.canvas[2] <= layout.width, 'the canvas does not fit the phone');
    for (const [l, t, w, h] of layout.keys) {
      check(w >= 40 && h >= 40, `a control is ${w}x${h} CSS px`);
      check(t >= layout.canvas[3] || l >= layout.canvas[2], 'a control lies over the canvas');
    }
    const tap = key => p.getByRole('button', {name: key, exact: true}).tap();
    await tap('F7');
    await waitForText(p, 'Press F7 to execute. ESC to abort.');
    await tap('F7');
    await waitForText(p, ' PC = 2000');
    await tap('F7');
    await p.waitForTimeout(300);
    check(await findText(p, '05', [15, 442, 230, 479]), 'the register panel does not show A = 05 after a step');
    await tap('ESC');
    await tap('F2');
    await waitForText(p, 'Saving a File');
    check(await p.evaluate(() => document.activeElement.id) === 'typing', 'the device keyboard\'s field is not focused');
    check(await p.getByRole('button', {name: 'Enter', exact: true}).isVisible(), 'no Enter key while the name is typed');
    await p.keyboard.type('phonx');
    await tap('Backspace');
    await p.keyboard.type('e');
    await tap('Enter');
    await waitForText(p, 'File Saved Successfully');
    check((await stats(p)).files.includes('PHONE.COD'), `the phone saved ${(await stats(p)).files.join(', ')}`);
    check(!(await p.getByRole('button', {name: 'Enter', exact: true}).isVisible()), 'Enter stays after the dialog closed');
    await phone.close();
  });

  for (const [width, height, ratio] of PHONES) {
    await step(`touch at ${width}x${height}@${ratio}: the picture fits after load and after rotating twice; a double ` +
               'tap zooms the keypad for a finger; the first program built by taps while zoomed runs; pinch and ' +
               'drag zoom and pan, taps reach their pixel at every zoom, the keys stay uncovered', async () => {
      const phone = await browser.newContext({viewport: {width, height}, deviceScaleFactor: ratio, isMobile: true, hasTouch: true});
      const p = await openPage(phone, server);
      const cdp = await phone.newCDPSession(p);
      await waitForText(p, 'File', undefined, 30000);
      const name = `${width}x${height}`;
      fs.mkdirSync(shots, {recursive: true});
      const first = await fitted(p, 'after load');
      await p.screenshot({path: path.join(shots, `${name}-load.png`)});
      for (const size of [{width: height, height: width}, {width, height}]) {
        await p.setViewportSize(size);
        await p.waitForTimeout(300);
        await fitted(p, `at ${size.width}x${size.height}`);
      }
      const again = await fitted(p, 'after rotating twice');
      check(again.width === first.width, `the picture is ${again.width} px wide after rotating twice, ${first.width} at first`);

      // A tap at the fitted scale reaches its pixel, on the background.
      await tapPixel(p, cdp, 420, 440);
      await pointerShownAt(p, 420, 440, 'fitted');
      const mvi = await waitForText(p, 'MVI', INSTRUCTION_KEYPAD);
      const mx = (mvi.left + mvi.right) >> 1, my = (mvi.top + mvi.bottom) >> 1;
      const at = await pointOf(p, mx, my);
      await fingerTap(cdp, ...at);
      await fingerTap(cdp, ...at);
      await p.waitForFunction(w => document.getElementById('screen').getBoundingClientRect().width > w, first.width);
      const zoomed = await rectOf(p, '#screen');
      const tall = buttonHeight(await picture(p), mx, my) * zoomed.height / SCREEN_H;
      console.log(`      MVI is ${tall.toFixed(1)} CSS px tall after a double tap`);
      check(tall >= FINGER_PX, `MVI is ${tall} CSS px tall after a double tap`);
      const [zx, zy] = await pointOf(p, mx, my);
      check(Math.hypot(zx - at[0], zy - at[1]) < 2, 'the double tap did not zoom onto the tapped place');
      check(await p.evaluate(() => !Module.sim.findText('MVI', [0, 95, 330, 400])), 'the double tap reached the program');
      // The keys beside or below the frame are not covered by the picture.
      const covered = await p.evaluate(() => [...document.querySelectorAll('#controls button')].filter(b => b.offsetParent)
        .filter(b => {
          const r = b.getBoundingClientRect();
          const x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
          return y >= 0 && y < innerHeight && document.elementFromPoint(x, y) !== b;
        }).map(b => b.textContent));
      check(covered.length === 0, `the zoomed picture covers ${covered.join(', ')}`);
      await p.screenshot({path: path.join(shots, `${name}-zoomed.png`)});

      for (const [caption, area] of [['MVI', INSTRUCTION_KEYPAD], ['A', REGISTER_KEYPAD], ['0', HEX_KEYPAD],
                                     ['5', HEX_KEYPAD], ['HLT', INSTRUCTION_KEYPAD]]) {
        await tapCaption(p, cdp, caption, area);
      }
      await waitForText(p, 'A,05H', [0, 95, 330, 400]);
      await p.getByRole('button', {name: 'F9', exact: true}).tap();
      await waitForText(p, 'Program Executed');
      await p.getByRole('button', {name: 'ESC', exact: true}).tap();
      await tapPixel(p, cdp, 421, 441);
      await pointerShownAt(p, 421, 441, 'zoomed by a double tap');

      // Spread two fingers: larger still; a tap still reaches its pixel.
      const before = (await rectOf(p, '#screen')).width;
      const frame = await rectOf(p, '#view');
      await pinch(cdp, (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2, 60, 1.6);
      const after = (await rectOf(p, '#screen')).width;
      check(after > before * 1.2, `a pinch took the picture from ${before} to ${after} px`);
      await tapPixel(p, cdp, 422, 442);
      await pointerShownAt(p, 422, 442, 'zoomed by a pinch');
      // Two fingers closing: back to the fitted picture, and so does a double tap.
      await pinch(cdp, (frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2, 200, 0.1);
      await fitted(p, 'after pinching in');
      await fingerTap(cdp, ...await pointOf(p, 420, 300));
      await fingerTap(cdp, ...await pointOf(p, 420, 300));
      await p.waitForFunction(w => document.getElementById('screen').getBoundingClientRect().width > w, first.width);
      const [dx, dy] = await pointOf(p, 420, 300);
      await fingerTap(cdp, dx, dy);
      await fingerTap(cdp, dx, dy);
      await p.waitForFunction(w => document.getElementById('screen').getBoundingClientRect().width === w, first.width);
      await fitted(p, 'after a second double tap');
      await p.screenshot({path: path.join(shots, `${name}-run.png`)});
      await phone.close();
    });
  }

  await step('on a 360 px phone the bench goes below the picture, neither shrunk, and the typing keys\' labels fit', async () => {
    const phone = await browser.newContext({viewport: {width: 360, height: 640}, deviceScaleFactor: 3, isMobile: true, hasTouch: true});
    const p = await openPage(phone, server);
    await waitForText(p, 'File', undefined, 30000);
    const alone = await fitted(p, 'without the bench');
    await p.getByRole('button', {name: 'Bench (F8)'}).tap();
    await p.waitForFunction(() => !document.getElementById('bench').hidden, null, {timeout: 10000});
    await p.waitForTimeout(300);
    const frame = await fitted(p, 'with the bench');
    const bench = await rectOf(p, '#bench');
    check(frame.width === alone.width, `the picture shrank from ${alone.width} to ${frame.width} px beside the bench`);
    check(bench.top >= frame.bottom && bench.left >= 0 && bench.right <= 360,
          `the bench lies at ${bench.left},${bench.top}..${bench.right} with the picture ending at ${frame.bottom}`);
    check(bench.width * 3 >= 320, `the bench has ${bench.width * 3} device pixels for 320`);
    await p.screenshot({path: path.join(shots, '360x640-bench.png'), fullPage: true});
    await p.getByRole('button', {name: 'F3', exact: true}).tap();
    await waitForText(p, 'Opening A File');
    const cut = await p.evaluate(() => [...document.querySelectorAll('#keys button')].filter(b => b.offsetParent)
      .filter(b => b.scrollWidth > b.clientWidth).map(b => b.textContent));
    await p.screenshot({path: path.join(shots, '360x640-typing.png')});
    check(cut.length === 0, `the labels of ${cut.join(', ')} do not fit their keys`);
    await phone.close();
  });

  await step('the exit button ends the program', async () => {
    await clickCaption(page, 'X', [600, 0, 639, 16]);
    const status = await ended(page);
    check(status.includes('exit status 0'), `the page says: ${status}`);
  });

  await step('Alt-X ends the program with status 1', async () => {
    const p = await openPage(context, server);
    await waitForText(p, 'File', undefined, 30000);
    await p.locator('#screen').focus();
    await p.keyboard.press('Alt+x');
    const status = await ended(p);
    check(status.includes('exit status 1'), `the page says: ${status}`);
  });

  await step('Asyncify\'s buffer holds the deepest nesting of waits with room to spare', async () => {
    console.log(`      Asyncify buffer: ${peak} of ${peakSize} bytes at the deepest wait seen`);
    check(peak > 0 && peak < peakSize / 2, `the waits took ${peak} of ${peakSize} bytes`);
  });
} finally {
  await browser.close();
  server.close();
}

const failed = results.filter(r => r[0] === 'FAIL').length;
console.log(`browser: ${results.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
