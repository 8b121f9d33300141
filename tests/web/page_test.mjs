// The page in Debian's Chromium, headless, driven through puppeteer-core: one case a run.
//
//   node page_test.mjs CASE
//
// From the environment: KORVANE_SITE (the page's folder, build-web/site), KORVANE_SERVE
// (platform/web/serve.mjs), KORVANE_WEB_MODULES (where npm ci put puppeteer-core and pngjs),
// KORVANE_GOLDEN (tests/web/golden: the headless back end's pictures of the same records,
// written by tests/app/page_reference_test.cpp), KORVANE_ACTUAL (where a picture that does
// not match is written). Each run has its own server on a free loopback port and its own
// browser profile in a temporary folder, removed at the end.
//
// Every page of every case must log no console error and throw nothing.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { once } from 'node:events';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const require = createRequire(join(resolve(env('KORVANE_WEB_MODULES')), 'package.json'));
const puppeteer = require('puppeteer-core');
const { PNG } = require('pngjs');

const site = env('KORVANE_SITE');
const golden = env('KORVANE_GOLDEN');
const actualDir = env('KORVANE_ACTUAL');
const WIDTH = 240;
const HEIGHT = 320;
const STORAGE = 'korvane/';
// The New Game button of the command bar, in device pixels.
const NEW_GAME = [90, 13];
// The board: 11 x 11 cells of 20 pixels from (9, 49).
const BOARD = { left: 9, top: 49, cell: 20, count: 11 };
const TIMEOUT = 30000;

// --- the server, the browser, the page ----------------------------------------------------
async function startServer() {
  const server = spawn(process.execPath, [env('KORVANE_SERVE'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await once(server.stdout, 'data');
  return { server, url: line.toString().trim() };
}

// The browser's profile, and a home and XDG folders of its own: nothing of whoever runs the
// tests is read or written.
const root = mkdtempSync(join(tmpdir(), 'korvane-chromium-'));
const home = join(root, 'home');
const runtime = join(root, 'runtime');
mkdirSync(home);
mkdirSync(runtime, { mode: 0o700 });
const { server, url } = await startServer();
const browser = await puppeteer.launch({
  executablePath: process.env.KORVANE_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  userDataDir: join(root, 'profile'),
  env: {
    ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), XDG_CACHE_HOME: join(home, '.cache'),
    XDG_DATA_HOME: join(home, '.local/share'), XDG_STATE_HOME: join(home, '.local/state'), XDG_RUNTIME_DIR: runtime,
  },
  args: [
    '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions',
  ],
});
const problems = [];

async function openPage({ width = 480, height = 640, ratio = 1, touch = false } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(`console error: ${message.text()} (${message.location().url})`);
  });
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  return page;
}

// The origin's storage before the game first loads: set from a page of the same origin that
// is not the game, the help.
async function plant(page, entries) {
  await page.goto(url + 'korvane.htm');
  await page.evaluate((values) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
  }, entries);
}

async function stored(page) {
  return page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
}

const fixedDeal = readFileSync(join(golden, 'fixed_deal.dat'));
const [tapX, tapY] = readFileSync(join(golden, 'fixed_deal.tap'), 'utf8').trim().split(/\s+/).map(Number);

// --- the canvas -------------------------------------------------------------------------
async function canvasPixels(page) {
  const base64 = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    let text = '';
    for (let i = 0; i < data.length; i += 0x8000) text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
    return btoa(text);
  });
  return Buffer.from(base64, 'base64');
}

function goldenPixels(name) {
  return PNG.sync.read(readFileSync(join(golden, name))).data;
}

function samePicture(a, b) {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 4) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) return false;
  }
  return true;
}

function savePicture(pixels, name) {
  mkdirSync(actualDir, { recursive: true });
  const png = new PNG({ width: WIDTH, height: HEIGHT });
  pixels.copy(png.data);
  writeFileSync(join(actualDir, name), PNG.sync.write(png));
}

// Waits until what the canvas shows satisfies `test`; fails with the last picture kept.
async function waitForCanvas(page, what, test) {
  const deadline = Date.now() + TIMEOUT;
  let pixels;
  for (;;) {
    pixels = await canvasPixels(page);
    if (pixels.length === WIDTH * HEIGHT * 4 && test(pixels)) return pixels;
    if (Date.now() > deadline) {
      const name = `${caseName}.actual.png`;
      if (pixels.length === WIDTH * HEIGHT * 4) savePicture(pixels, name);
      throw new Error(`the canvas never showed ${what} (last picture: ${join(actualDir, name)})`);
    }
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

function waitForGolden(page, name) {
  const expected = goldenPixels(name);
  return waitForCanvas(page, name, (pixels) => samePicture(pixels, expected));
}

function pixelAt(pixels, x, y) {
  const i = (y * WIDTH + x) * 4;
  return (pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2];
}

function cellBlock(pixels, column, row) {
  const values = [];
  for (let y = 0; y < BOARD.cell; ++y) {
    for (let x = 0; x < BOARD.cell; ++x) {
      values.push(pixelAt(pixels, BOARD.left + column * BOARD.cell + x, BOARD.top + row * BOARD.cell + y));
    }
  }
  return values;
}

function boardHasBubbles(pixels) {
  for (let y = BOARD.top; y < BOARD.top + BOARD.cell * BOARD.count; ++y) {
    for (let x = BOARD.left; x < BOARD.left + BOARD.cell * BOARD.count; ++x) {
      if (pixelAt(pixels, x, y) !== 0xffffff) return true;
    }
  }
  return false;
}

// Black pixels on the outermost ring of a cell: only an outline puts them there.
function outlinePixels(pixels, column, row) {
  const left = BOARD.left + column * BOARD.cell;
  const top = BOARD.top + row * BOARD.cell;
  let count = 0;
  for (let k = 0; k < BOARD.cell; ++k) {
    for (const [x, y] of [[left + k, top], [left + k, top + 19], [left, top + k], [left + 19, top + k]]) {
      if (pixelAt(pixels, x, y) === 0) ++count;
    }
  }
  return count;
}

function regionOf(pixels, top, bottom) {
  return pixels.subarray(top * WIDTH * 4, bottom * WIDTH * 4);
}

// The page point in the middle of a device pixel, wherever the canvas sits.
async function pagePoint(page, x, y) {
  const rect = await page.evaluate(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 240 };
  });
  return [rect.left + (x + 0.5) * rect.scale, rect.top + (y + 0.5) * rect.scale];
}

// A tap at a device pixel, by mouse or by touch.
async function tap(page, x, y, { touch = false } = {}) {
  const [px, py] = await pagePoint(page, x, y);
  if (touch) {
    await page.touchscreen.tap(px, py);
  } else {
    await page.mouse.click(px, py);
  }
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// The fixed deal in storage (changed by `change`, if given), resumed by the page.
async function resumeFixedDeal(page, change) {
  const bytes = Buffer.from(fixedDeal);
  if (change) change(bytes);
  await plant(page, { [STORAGE + 'korvane.dat']: bytes.toString('base64') });
  await page.goto(url);
  await waitForGolden(page, 'resumed.png');
}

// From the resumed deal: one tap outlines the group ('highlighted'); a second pops it
// ('popped', once its picture shows; 'tapped twice', at once).
async function playFixedDeal(page, until, options = {}) {
  await tap(page, tapX, tapY, options);
  await waitForGolden(page, 'highlighted.png');
  if (until === 'highlighted') return;
  await tap(page, tapX, tapY, options);
  if (until === 'popped') await waitForGolden(page, 'popped.png');
}

// --- the cases ----------------------------------------------------------------------------
const cases = {
  // A first visit: the startup demo plays on the board, then the empty board says
  // "Welcome to Korvane!"; the first run is saved at once.
  async first_visit() {
    const page = await openPage();
    const requested = [];
    page.on('request', (request) => requested.push(request.url()));
    await page.goto(url);
    check((await page.title()) === 'Korvane', 'the page is not titled "Korvane"');
    await waitForCanvas(page, 'the startup demo', boardHasBubbles);
    await waitForGolden(page, 'first_visit.png');
    const saved = await stored(page);
    check(Object.keys(saved).join() === STORAGE + 'korvane.dat', `stored: ${Object.keys(saved)}`);
    check(Buffer.from(saved[STORAGE + 'korvane.dat'], 'base64').length === 12988, 'the stored save is not 12,988 bytes');
    const elsewhere = requested.filter((address) => !address.startsWith(url));
    check(elsewhere.length === 0, `the page fetched from elsewhere: ${elsewhere}`);
  },

  // A touch held still on a command bar button shows its tooltip; lifted, the tooltip goes
  // and the button does its work (New Game deals a board).
  async hold_tooltip() {
    const page = await openPage({ touch: true });
    await page.goto(url);
    const before = await waitForGolden(page, 'first_visit.png');
    // The tooltip comes up below the button, over the info line.
    const infoLine = (pixels) => regionOf(pixels, 26, 46);
    await page.touchscreen.touchStart(...(await pagePoint(page, ...NEW_GAME)));
    await waitForCanvas(page, 'the tooltip of the held button', (pixels) => !infoLine(pixels).equals(infoLine(before)));
    await page.touchscreen.touchEnd();
    await waitForCanvas(page, 'the tooltip gone and a dealt board', (pixels) =>
      infoLine(pixels).equals(infoLine(before)) && boardHasBubbles(pixels));
  },

  // New Game deals a board; a tap outlines a group, a second tap pops it and the score
  // line changes.
  async new_game() {
    const page = await openPage();
    await page.goto(url);
    await waitForGolden(page, 'first_visit.png');
    const empty = await canvasPixels(page);
    await tap(page, ...NEW_GAME);
    const dealt = await waitForCanvas(page, 'a dealt board', (pixels) => boardHasBubbles(pixels) &&
      cellBlock(pixels, 0, BOARD.count - 1).some((value) => value !== 0xffffff));
    let group = null;
    for (let column = 0; column < BOARD.count && group === null; ++column) {
      for (let row = 0; row + 1 < BOARD.count && group === null; ++row) {
        const block = cellBlock(dealt, column, row).join();
        if (block === cellBlock(dealt, column, row + 1).join()) group = [column, row];
      }
    }
    check(group !== null, 'no two cells of one kind above each other on the dealt board');
    const [column, row] = group;
    const centre = [BOARD.left + column * BOARD.cell + 10, BOARD.top + row * BOARD.cell + 10];
    await tap(page, ...centre);
    const outlined = await waitForCanvas(page, 'an outline', (pixels) => outlinePixels(pixels, column, row) > 0);
    check(outlinePixels(dealt, column, row) === 0, 'an outline before the tap');
    await tap(page, ...centre);
    await waitForCanvas(page, 'the group popped and the score changed', (pixels) =>
      outlinePixels(pixels, column, row) === 0 && !regionOf(pixels, 29, 45).equals(regionOf(outlined, 29, 45)) &&
      !regionOf(pixels, 29, 45).equals(regionOf(empty, 29, 45)));
  },

  // A fixed deal from storage, highlighted and popped, pixel for pixel as the headless
  // back end draws the same records.
  async golden() {
    const page = await openPage();
    await resumeFixedDeal(page);
    await playFixedDeal(page, 'popped');
  },

  // The fixed deal played from the keyboard, as the headless back end plays it with the same
  // keys: arrows to the cell, Enter twice, Ctrl+Z; keys the program does not take stay the
  // browser's.
  async keys() {
    const page = await openPage();
    await resumeFixedDeal(page);
    const column = Math.floor((tapX - BOARD.left) / BOARD.cell);
    for (let i = 0; i <= column; ++i) await page.keyboard.press('ArrowRight');
    await page.keyboard.press('Enter');
    await waitForGolden(page, 'keys_highlighted.png');
    await page.keyboard.press('Enter');
    await waitForGolden(page, 'keys_popped.png');
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyZ');
    await page.keyboard.up('Control');
    await waitForGolden(page, 'keys_undone.png');
    const taken = await page.evaluate(() => {
      const press = (code, init) => !window.dispatchEvent(new KeyboardEvent('keydown', { code, cancelable: true, ...init }));
      return {
        enter: press('Enter'), altLeft: press('ArrowLeft', { altKey: true }), metaZ: press('KeyZ', { metaKey: true }),
        plainZ: press('KeyZ'), f11: press('F11'), repeatedEnter: press('Enter', { repeat: true }),
      };
    });
    check(taken.enter && !taken.altLeft && !taken.metaZ && !taken.plainZ && !taken.f11,
      `keys taken from the browser: ${JSON.stringify(taken)}`);
    check(taken.repeatedEnter, 'a held Enter went on to the browser');
  },

  // A reload resumes the same board with "Welcome back!".
  async reload() {
    const page = await openPage();
    await resumeFixedDeal(page);
    await playFixedDeal(page, 'popped');
    await page.reload();
    await waitForGolden(page, 'popped_resumed.png');
  },

  // The tab closed while the pop still settles on the screen: opened again, the pop is there.
  async close_tab() {
    const page = await openPage();
    await resumeFixedDeal(page);
    await playFixedDeal(page, 'tapped twice');
    await page.close();
    const again = await openPage();
    await again.goto(url);
    await waitForGolden(again, 'popped_resumed.png');
  },

  // A second tab neither loads the game nor touches the save, and says why.
  async second_tab() {
    const first = await openPage();
    await resumeFixedDeal(first);
    const before = await stored(first);
    const second = await openPage();
    const requested = [];
    second.on('request', (request) => requested.push(request.url()));
    await second.goto(url);
    await second.waitForFunction(() => !document.getElementById('note').hidden, { timeout: TIMEOUT });
    const note = await second.evaluate(() => document.getElementById('note').textContent);
    check(note === 'Korvane is open in another tab.', `the second tab says "${note}"`);
    check(!requested.some((address) => /korvane\.(js|wasm)$/.test(address)), `the second tab loaded ${requested}`);
    check(JSON.stringify(await stored(second)) === JSON.stringify(before), 'the second tab changed the storage');
    // The first tab plays on.
    await first.bringToFront();
    await playFixedDeal(first, 'highlighted');
  },

  // A damaged save in storage is set aside under the desktop's name and the game starts as
  // a first run.
  async damaged_save() {
    const page = await openPage();
    const damaged = Buffer.alloc(12988, 0xff).toString('base64');
    await plant(page, { [STORAGE + 'korvane.dat']: damaged });
    await page.goto(url);
    await waitForCanvas(page, 'the startup demo', boardHasBubbles);
    await waitForGolden(page, 'first_visit.png');
    const saved = await stored(page);
    check(saved[STORAGE + 'korvane.dat.damaged'] === damaged, 'the damaged save was not kept aside');
    check(saved[STORAGE + 'korvane.dat'] !== undefined && saved[STORAGE + 'korvane.dat'] !== damaged,
      'no first-run save in place of the damaged one');
  },

  // A write the browser refuses keeps the save that was there.
  async failed_write() {
    const page = await openPage();
    await resumeFixedDeal(page);
    const warnings = [];
    page.on('console', (message) => { if (message.type() === 'warn') warnings.push(message.text()); });
    await page.evaluate(() => {
      Storage.prototype.setItem = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    });
    await playFixedDeal(page, 'popped');
    check(warnings.some((line) => line.includes('cannot keep korvane.dat')), `warnings: ${warnings}`);
    await page.reload();
    await waitForGolden(page, 'resumed.png');
  },

  // After 5 s without input the page runs no code of its own, and its main thread no task
  // longer than 1 ms. The renderer's main thread also runs Chromium's own tasks: page load
  // metrics, the memory monitor, the interactive-time detector that fires 5 s after load.
  // They run for any page, so they are not the page's; a task is the page's when it runs
  // any script, timer, event listener or animation frame of the page, and there must be
  // none. Chromium's tasks longer than 1 ms are listed, with where Chromium posted them.
  async idle() {
    const page = await openPage();
    await resumeFixedDeal(page);
    await playFixedDeal(page, 'highlighted');
    const client = await page.createCDPSession();
    const events = [];
    client.on('Tracing.dataCollected', (message) => events.push(...message.value));
    const complete = new Promise((resolve) => client.once('Tracing.tracingComplete', resolve));
    await client.send('Tracing.start', {
      transferMode: 'ReportEvents',
      traceConfig: {
        includedCategories: ['__metadata', 'toplevel', 'devtools.timeline', 'disabled-by-default-devtools.timeline', 'v8.execute'],
      },
    });
    await new Promise((resolve) => setTimeout(resolve, 5000));
    await client.send('Tracing.end');
    await complete;
    // The page's renderer: the process of its frame, as the trace's start names it.
    const started = events.find((e) => e.name === 'TracingStartedInBrowser');
    const frame = started?.args?.data?.frames?.find((f) => f.url === url);
    check(frame !== undefined, 'the trace does not name the page\'s frame');
    const main = events.find((e) => e.name === 'thread_name' && e.pid === frame.processId && e.args.name === 'CrRendererMain');
    check(main !== undefined, 'the trace names no main thread of the page\'s renderer');
    const onMain = events.filter((e) => e.pid === main.pid && e.tid === main.tid && e.ph === 'X');
    const pageCode = onMain.filter((e) => ['FunctionCall', 'TimerFire', 'FireAnimationFrame', 'EventDispatch',
      'EvaluateScript', 'FireIdleCallback', 'V8.Execute'].includes(e.name));
    const tasks = onMain.filter((e) => e.name === 'RunTask');
    const postedBy = (task) => {
      const inner = onMain.find((e) => e.name === 'ThreadControllerImpl::RunTask' && e.ts >= task.ts && e.ts <= task.ts + task.dur);
      return inner?.args?.src_file ? `${inner.args.src_file} ${inner.args.src_func}` : 'unknown';
    };
    const long = tasks.filter((e) => e.dur > 1000);
    process.stdout.write(`main-thread tasks in 5 s: ${tasks.length}; longer than 1 ms: ` +
      `${long.map((e) => `${e.dur} µs (${postedBy(e)})`).join(', ') || 'none'}\n`);
    check(tasks.length > 0, 'no main-thread task traced at all: the trace shows nothing');
    check(pageCode.length === 0, `the page ran code while idle: ${pageCode.map((e) => `${e.name} ${JSON.stringify(e.args.data ?? {})}`).join('; ')}`);
    const pageLong = long.filter((task) => pageCode.some((e) => e.ts >= task.ts && e.ts <= task.ts + task.dur) ||
      postedBy(task) === 'unknown');
    check(pageLong.length === 0, `main-thread tasks longer than 1 ms that are not Chromium's own: ${pageLong.map((e) => e.dur).join(', ')}`);
  },

  // F1 opens the help in a new tab.
  async help() {
    const page = await openPage();
    await resumeFixedDeal(page);
    const opened = browser.waitForTarget((target) => target.url() === url + 'korvane.htm', { timeout: TIMEOUT });
    await page.keyboard.press('F1');
    const target = await opened;
    const help = await target.page();
    check((await help.title()).length > 0, 'the help has no title');
  },

  // The pop's cue plays through Web Audio once the first tap started it; with sounds off
  // nothing plays.
  async sound() {
    const cuesWhenPopped = async (change) => {
      const page = await openPage();
      await page.evaluateOnNewDocument(() => {
        window.cuesStarted = 0;
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...args) {
          window.cuesStarted += 1;
          return start.apply(this, args);
        };
      });
      await resumeFixedDeal(page, change);
      await playFixedDeal(page, 'highlighted');
      // The sounds load once the first tap allowed them.
      await page.waitForFunction(() => performance.getEntriesByType('resource').filter((r) => r.name.endsWith('.wav')).length === 6, { timeout: TIMEOUT });
      await tap(page, tapX, tapY);
      await waitForGolden(page, 'popped.png');
      return page;
    };
    const loud = await cuesWhenPopped();
    await loud.waitForFunction(() => window.cuesStarted > 0, { timeout: TIMEOUT });
    await loud.close();
    // playSounds is the first word of the preferences, at byte 12,132.
    const quiet = await cuesWhenPopped((bytes) => bytes.writeInt32LE(0, 12132));
    check((await quiet.evaluate(() => window.cuesStarted)) === 0, 'a cue played with sounds off');
  },

  // On a phone (390 x 844 at 3 device pixels per CSS pixel) the screen is scaled by the
  // largest whole factor that fits, centred, pixelated; touch taps play; a resize fits again.
  async phone() {
    const page = await openPage({ width: 390, height: 844, ratio: 3, touch: true });
    await resumeFixedDeal(page);
    const fit = () => page.evaluate(() => {
      const canvas = document.getElementById('screen');
      const r = canvas.getBoundingClientRect();
      return [r.left, r.top, r.width, r.height].map((v) => Math.round(v * devicePixelRatio))
        .concat(getComputedStyle(canvas).imageRendering, document.scrollingElement.scrollHeight <= innerHeight);
    });
    // 1170 x 2532 device pixels: scale 4, 960 x 1280, at (105, 626).
    let placed = await fit();
    check(JSON.stringify(placed) === JSON.stringify([105, 626, 960, 1280, 'pixelated', true]), `placed at ${placed}`);
    await playFixedDeal(page, 'highlighted', { touch: true });
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    // 2532 x 1170: scale 3, 720 x 960, at (906, 105).
    await page.waitForFunction(() => Math.round(document.getElementById('screen').getBoundingClientRect().width * devicePixelRatio) === 720, { timeout: TIMEOUT });
    placed = await fit();
    check(JSON.stringify(placed) === JSON.stringify([906, 105, 720, 960, 'pixelated', true]), `placed at ${placed}`);
  },
};

const caseName = process.argv[2];
let failure = null;
try {
  if (!cases[caseName]) throw new Error(`no case "${caseName}"; cases: ${Object.keys(cases).join(' ')}`);
  await cases[caseName]();
} catch (error) {
  failure = error;
} finally {
  await browser.close().catch(() => {});
  server.kill();
  rmSync(root, { recursive: true, force: true });
}
if (failure === null && problems.length > 0) failure = new Error(problems.join('\n'));
if (failure !== null) {
  console.error(`${caseName}: FAILED: ${failure.stack ?? failure}`);
  process.exit(1);
}
console.log(`${caseName}: passed`);
