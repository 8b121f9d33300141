// The page in a browser engine (chromium, firefox or webkit: browser.mjs), one case a run:
//
//   node page_test.mjs ENGINE CASE
//
// From the environment: KORVANE_SITE (the page's folder, build-web/site), KORVANE_SERVE
// (platform/web/serve.mjs), KORVANE_WEB_MODULES (where npm ci put puppeteer-core and pngjs),
// KORVANE_GOLDEN (tests/web/golden: the headless back end's pictures of the same records,
// written by tests/app/page_reference_test.cpp), KORVANE_SOUNDS (the native build's data
// folder, with the desktop's sound files), KORVANE_ACTUAL (where a picture that does not
// match is written). Each run has its own server on a free loopback port and its own
// browser profiles in a temporary folder, removed at the end. What only the browser itself
// can do (kill it, measure a heap, block site data, limit storage) is in browser.mjs, with
// what each engine can do of it; where an engine cannot, the case says so in a line of its
// output ("firefox: ...") and checks what that engine can.
//
// Every page of every case must log no console error, throw nothing and breach nothing of
// the Content-Security-Policy the server sends.
import { execFileSync, spawn } from 'node:child_process';
import { cpSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { dirname, join, resolve } from 'node:path';
import { once } from 'node:events';
import { heapAfterGC, installability, limitStorage, startEngine } from './browser.mjs';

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
// Where an older version of the page kept its files: localStorage, "korvane/<name>", base64.
const OLD = 'korvane/';
// The New Game button of the command bar, in device pixels.
const NEW_GAME = [90, 13];
// The board: 11 x 11 cells of 20 pixels from (9, 49).
const BOARD = { left: 9, top: 49, cell: 20, count: 11 };
// How long a wait on the page may take: long enough for a loaded machine that runs several
// browsers at once.
const TIMEOUT = 60000;

// --- the server, the browser, the page ----------------------------------------------------
// serve.mjs on `dir` (the site by default), on `port` (a free one by default).
async function startServer(dir = site, port = 0) {
  const server = spawn(process.execPath, [env('KORVANE_SERVE'), dir, String(port)], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await once(server.stdout, 'data');
  return { server, url: line.toString().trim() };
}

// Browser profiles, and a home and XDG folders of the browsers' own: nothing of whoever runs
// the tests is read or written.
const [engineName, caseName] = process.argv.slice(2);
const root = mkdtempSync(join(tmpdir(), `korvane-${engineName}-`));
const home = join(root, 'home');
const runtime = join(root, 'runtime');
mkdirSync(home);
mkdirSync(runtime, { mode: 0o700 });
const browserEnv = {
  ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), XDG_CACHE_HOME: join(home, '.cache'),
  XDG_DATA_HOME: join(home, '.local/share'), XDG_STATE_HOME: join(home, '.local/state'), XDG_RUNTIME_DIR: runtime,
};
let profiles = 0;
// A browser on a profile folder of its own (a new one unless `profile` names one).
function launch({ profile = join(root, `profile-${++profiles}`), blockSiteData = false } = {}) {
  return engine.launch({ profile, blockSiteData });
}

// What this engine cannot do that the case would have it do, and what it checks instead.
function say(line) {
  process.stdout.write(`${engine.name}: ${line}\n`);
}

// Whether the engine can do `what` (browser.mjs); if not, says why and what is done instead.
function can(what, instead) {
  if (engine.can[what] === true) return true;
  say(`${engine.can[what]}; ${instead}`);
  return false;
}

const started = await startServer();
let server = started.server;
const siteUrl = started.url;
const engine = await startEngine(engineName, { puppeteer, url: siteUrl, env: browserEnv });
const { url } = engine;

// The server gone, as when the player has no connection; or back, serving `dir`, at the same
// address.
async function stopServer() {
  const gone = once(server, 'exit');
  server.kill();
  await gone;
}
async function restartServer(dir) {
  await stopServer();
  server = (await startServer(dir, new URL(siteUrl).port)).server;
}
const browser = await launch();
const problems = [];

// A page of `owner` (the browser, or a browser context); every console error, page error and
// breach of the site's Content-Security-Policy on it is a problem of the run, unless the case
// brings the errors about itself (failing).
async function openPage({ width = 480, height = 640, ratio = 1, touch = false, failing = false } = {}, owner = browser) {
  const page = await owner.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
  page.on('console', (message) => {
    if (message.type() === 'error' && !failing) problems.push(`console error: ${message.text()} (${message.location().url})`);
  });
  page.on('pageerror', (error) => {
    if (!failing) problems.push(`page error: ${error.message}`);
  });
  await page.evaluateOnNewDocument(() => {
    document.addEventListener('securitypolicyviolation', (event) => {
      console.error(`Content-Security-Policy breached: ${event.violatedDirective} ${event.blockedURI}`);
    });
  });
  return page;
}

// --- the site's storage ------------------------------------------------------------------
// A stored value as the tests hand it to a page and back: { bytes: base64 } for a Uint8Array,
// { buffer: base64 } for an ArrayBuffer, { value } for anything JSON holds.
const bytesOf = (buffer) => ({ bytes: Buffer.from(buffer).toString('base64') });
const described = (value) => JSON.stringify(value);
// Two sets of stored files alike, whatever the order of their names.
const sameFiles = (a, b) => described(Object.entries(a ?? {}).sort()) === described(Object.entries(b ?? {}).sort());

// The database and localStorage of the site, set from a page of it that is not the game (the
// help), before the game loads: `files` (name -> stored value, as above) replace what the
// database holds, `old` (key -> text) what localStorage holds.
async function plant(page, { files = {}, old = {} } = {}) {
  await page.goto(url + 'korvane.htm');
  await page.evaluate(async (files, old) => {
    const decode = (text) => Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
    const valueOf = (v) => ('bytes' in v ? decode(v.bytes) : 'buffer' in v ? decode(v.buffer).buffer : v.value);
    localStorage.clear();
    for (const [key, text] of Object.entries(old)) localStorage.setItem(key, text);
    const db = await new Promise((resolve, reject) => {
      const request = indexedDB.open('korvane', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onsuccess = () => resolve(request.result);
      request.onerror = () => reject(request.error);
    });
    await new Promise((resolve, reject) => {
      const transaction = db.transaction('files', 'readwrite');
      const store = transaction.objectStore('files');
      store.clear();
      for (const [name, v] of Object.entries(files)) store.put(valueOf(v), name);
      transaction.oncomplete = resolve;
      transaction.onabort = () => reject(transaction.error);
    });
    db.close();
  }, files, old);
}

// What the site's database holds (name -> stored value, as above), read from any page of
// the site; null when it cannot be opened.
async function stored(page) {
  return page.evaluate(async () => {
    const encode = (bytes) => {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      return btoa(text);
    };
    let db;
    try {
      db = await new Promise((resolve, reject) => {
        const request = indexedDB.open('korvane', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('files');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    } catch {
      return null;
    }
    const files = await new Promise((resolve, reject) => {
      const transaction = db.transaction('files', 'readonly');
      const keys = transaction.objectStore('files').getAllKeys();
      const values = transaction.objectStore('files').getAll();
      transaction.oncomplete = () => resolve(Object.fromEntries(keys.result.map((key, i) => {
        const v = values.result[i];
        return [key, v instanceof Uint8Array ? { bytes: encode(v) } : v instanceof ArrayBuffer ? { buffer: encode(new Uint8Array(v)) } : { value: v }];
      })));
      transaction.onabort = () => reject(transaction.error);
    });
    db.close();
    return files;
  });
}

// Every address the page's document fetched, as it lists them itself.
function fetchedBy(page) {
  return page.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name));
}

async function oldStorage(page) {
  return page.evaluate(() => Object.fromEntries(Object.entries(localStorage)));
}

// Waits until the database holds what `test` accepts; the page saves as it waits for the
// player, and the write is committed a moment later.
async function waitForStored(page, what, test) {
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    const files = await stored(page);
    if (files !== null && test(files)) return files;
    if (Date.now() > deadline) throw new Error(`the database never held ${what}: ${described(Object.keys(files ?? {}))}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

const fixedDeal = readFileSync(join(golden, 'fixed_deal.dat'));
const [tapX, tapY] = readFileSync(join(golden, 'fixed_deal.tap'), 'utf8').trim().split(/\s+/).map(Number);
const SAVE = 'korvane.dat';
const SAVE_SIZE = 12988;
const isSave = (value) => value !== undefined && 'bytes' in value && Buffer.from(value.bytes, 'base64').length === SAVE_SIZE;

// What the page says: its note (in place of the game, or over it once ended) and the line
// under the screen (the game will not be kept); '' for one that does not show.
async function words(page) {
  return page.evaluate(() => ['note', 'warning'].map((id) => {
    const element = document.getElementById(id);
    return element.hidden ? '' : element.textContent;
  }));
}

// Waits until what the page says satisfies `test(note, warning)`.
async function waitForWords(page, what, test) {
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    const shown = await words(page);
    if (test(...shown)) return shown;
    if (Date.now() > deadline) throw new Error(`the page never said ${what}; it says ${described(shown)}`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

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
      const name = `${engineName}.${caseName}.actual.png`;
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

// A tap at a device pixel, by mouse or by touch (by mouse where the engine has no touch: the
// case says so).
async function tap(page, x, y, { touch = false } = {}) {
  const [px, py] = await pagePoint(page, x, y);
  if (touch && engine.can.touch === true) {
    await page.touchscreen.tap(px, py);
  } else {
    await page.mouse.click(px, py);
  }
}

// The contrast ratio of two CSS colours (rgb() or rgba() as computed), as WCAG reckons it.
function contrast(foreground, background) {
  const luminance = (color) => {
    const [r, g, b] = color.match(/[\d.]+/g).slice(0, 3).map((v) => {
      const c = Number(v) / 255;
      return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(foreground), luminance(background)].sort((a, b) => b - a);
  return (light + 0.05) / (dark + 0.05);
}

// Ctrl and a key, as a player presses them.
async function pressWithControl(page, code) {
  await page.keyboard.down('Control');
  await page.keyboard.press(code);
  await page.keyboard.up('Control');
}

// A tab that plays the fixed deal, and a second tab that waits for it.
async function playingAndWaiting() {
  const first = await openPage();
  await resumeFixedDeal(first);
  const second = await openPage();
  await second.goto(url);
  await waitForWords(second, 'that the game is open elsewhere', (note) => note === 'Korvane is open in another tab.');
  await first.bringToFront();
  return [first, second];
}

// Does `action` and waits until the page shows a new document, loaded whole. Seen from the
// page itself, the same in every engine.
async function newDocumentAfter(page, action) {
  await page.evaluate(() => { window.korvaneOldDocument = true; });
  await action();
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    // A page between two documents may refuse to run a script: not loaded yet.
    const loaded = await page.evaluate(() => !window.korvaneOldDocument && document.readyState === 'complete').catch(() => false);
    if (loaded) return;
    if (Date.now() > deadline) throw new Error('the page never loaded anew');
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// `run` for every item, `size` items at a time; the results in the items' order.
async function inBatches(items, size, run) {
  const results = [];
  for (let i = 0; i < items.length; i += size) results.push(...await Promise.all(items.slice(i, i + size).map(run)));
  return results;
}

function check(condition, what) {
  if (!condition) throw new Error(what);
}

// A browser (Chromium) whose site's quota is `bytes` once `prepare(page)` has stored what it
// stores from a page on the help: a quota set over the DevTools protocol before the site's
// storage is first opened. `lift()` gives the storage its room back.
async function limitedBrowser(bytes, prepare = async () => {}) {
  const owner = await launch();
  const page = await openPage({}, owner);
  await page.goto(url + 'korvane.htm');
  const lift = await limitStorage(page, bytes);
  await prepare(page);
  return { page, lift, close: () => owner.close() };
}

// The fixed deal in storage (changed by `change`, if given), resumed by the page.
async function resumeFixedDeal(page, change) {
  const bytes = Buffer.from(fixedDeal);
  if (change) change(bytes);
  await plant(page, { files: { [SAVE]: bytesOf(bytes) } });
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

// --- the service worker ------------------------------------------------------------------
// The site's files and their SHA-256, as the build wrote them into a site's sw.js, and the
// build's name.
function siteBuild(dir) {
  const worker = readFileSync(join(dir, 'sw.js'), 'utf8');
  return {
    files: JSON.parse(/^const FILES = (\{[\s\S]*?\});$/m.exec(worker)[1]),
    build: /^const BUILD = '([0-9a-f]+)';$/m.exec(worker)[1],
  };
}

// Waits until the page's service worker is active, with every file of the site in its cache,
// and serves the page.
async function keptForOffline(page) {
  await page.waitForFunction(async () => navigator.serviceWorker.controller !== null &&
    (await navigator.serviceWorker.getRegistration())?.active?.state === 'activated', { timeout: TIMEOUT, polling: 50 });
}

// The SHA-256 of every file `names` as the page gets it now (through its service worker).
async function filesSeen(page, names) {
  return page.evaluate(async (list) => {
    const seen = {};
    for (const name of list) {
      const bytes = await (await fetch(name)).arrayBuffer();
      seen[name] = Array.from(new Uint8Array(await crypto.subtle.digest('SHA-256', bytes)),
        (byte) => byte.toString(16).padStart(2, '0')).join('');
    }
    return seen;
  }, names);
}

// Another build of the site: a copy of it with a changed help page, finished by the build's
// own step (a new sw.js, new compressed copies).
function anotherBuild() {
  const dir = join(root, 'site-b');
  cpSync(site, dir, { recursive: true });
  const help = join(dir, 'korvane.htm');
  writeFileSync(help, readFileSync(help, 'utf8').replace('</body>', '<p id="build-b">A newer build.</p>\n</body>'));
  const web = dirname(env('KORVANE_SERVE'));
  execFileSync(process.execPath, [join(web, 'finish_site.mjs'), dir, join(web, 'sw.js'),
    ...Object.keys(siteBuild(site).files)], { stdio: 'ignore' });
  check(readdirSync(dir).includes('korvane.htm.br'), 'the other build has no compressed copies');
  return dir;
}

// Waits until the service worker of `build` is the site's active one.
async function workerActive(build) {
  const deadline = Date.now() + TIMEOUT;
  for (;;) {
    for (const target of browser.targets().filter((t) => t.type() === 'service_worker')) {
      // A worker the browser has stopped may never answer: it is asked again next time.
      const state = await Promise.race([
        target.worker().then((worker) => worker.evaluate(() => [BUILD, self.serviceWorker.state])).catch(() => null),
        new Promise((resolve) => setTimeout(() => resolve(null), 1000)),
      ]);
      if (state !== null && state[0] === build && state[1] === 'activated') return;
    }
    if (Date.now() > deadline) throw new Error(`the worker of build ${build} never became active`);
    await new Promise((resolve) => setTimeout(resolve, 25));
  }
}

// --- the cases ----------------------------------------------------------------------------
const cases = {
  // A first visit: the startup demo plays on the board, then the empty board says
  // "Welcome to Korvane!"; the first run is saved at once.
  async first_visit() {
    const page = await openPage();
    const response = await page.goto(url);
    check((await page.title()) === 'Korvane', 'the page is not titled "Korvane"');
    check(/default-src 'self'/.test(response.headers()['content-security-policy']),
      'the page came without its Content-Security-Policy');
    await waitForCanvas(page, 'the startup demo', boardHasBubbles);
    await waitForGolden(page, 'first_visit.png');
    const saved = await waitForStored(page, 'the first run\'s save', (files) => isSave(files[SAVE]));
    check(Object.keys(saved).join() === SAVE, `stored: ${Object.keys(saved)}`);
    check(described(await words(page)) === described(['', '']), `the page says ${described(await words(page))}`);
    const elsewhere = (await fetchedBy(page)).filter((address) => !address.startsWith(url));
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
    const touch = can('touch', 'the mouse button is held instead');
    const held = await pagePoint(page, ...NEW_GAME);
    if (touch) {
      await page.touchscreen.touchStart(...held);
    } else {
      await page.mouse.move(...held);
      await page.mouse.down();
    }
    await waitForCanvas(page, 'the tooltip of the held button', (pixels) => !infoLine(pixels).equals(infoLine(before)));
    await (touch ? page.touchscreen.touchEnd() : page.mouse.up());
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
    await pressWithControl(page, 'KeyZ');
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

  // A second tab neither loads the game nor touches the save, says why, and waits: once the
  // first tab has closed it takes over by itself, with what the first tab saved.
  async second_tab() {
    const first = await openPage();
    await resumeFixedDeal(first);
    const before = await waitForStored(first, 'the resumed save', (files) => isSave(files[SAVE]));
    const second = await openPage();
    await second.goto(url);
    await waitForWords(second, 'that the game is open elsewhere', (note) => note === 'Korvane is open in another tab.');
    const requested = await fetchedBy(second);
    check(!requested.some((address) => /korvane\.(js|wasm)$/.test(address)), `the second tab loaded ${requested}`);
    check(described(await stored(second)) === described(before), 'the second tab changed the storage');
    // The first tab plays on, and goes.
    await first.bringToFront();
    await playFixedDeal(first, 'popped');
    await first.close();
    await waitForGolden(second, 'popped_resumed.png');
    await waitForWords(second, 'nothing', (note, warning) => note === '' && warning === '');
  },

  // A waiting tab reloaded just as the playing tab closes in the middle of a pop: it is never
  // turned away, and resumes the pop.
  async reload_while_closing() {
    for (let round = 1; round <= 3; ++round) {
      const [first, second] = await playingAndWaiting();
      await playFixedDeal(first, 'tapped twice');
      await Promise.all([first.close(), second.reload()]);
      await waitForGolden(second, 'popped_resumed.png');
      await second.close();
    }
  },

  // Stored values that are not exactly one save file's bytes are damaged, and so are records
  // out of range: each is set aside under the first free name of korvane.dat.damaged,
  // korvane.dat.damaged.1, ... exactly as it was stored (a name taken by a value that is no
  // file is skipped), nothing is read from it (cut or lengthened, the deal would resume), and
  // the game starts as a first run and saves. Each in a browser context of its own, three at
  // once (a context is a whole browser in WebKit; more at once only crowd a loaded machine).
  async damaged_save() {
    const earlier = { value: 'set aside by an earlier visit' };
    const damaged = [
      { what: 'an empty value', value: bytesOf(Buffer.alloc(0)) },
      { what: 'the deal cut at a word', value: bytesOf(fixedDeal.subarray(0, SAVE_SIZE - 4)) },
      { what: 'the deal lengthened', value: bytesOf(Buffer.concat([fixedDeal, Buffer.alloc(4)])) },
      { what: 'the deal as text', value: { value: fixedDeal.toString('base64') } },
      { what: 'the deal as an ArrayBuffer', value: { buffer: fixedDeal.toString('base64') } },
      { what: 'a number', value: { value: SAVE_SIZE } },
      { what: 'records out of range', value: bytesOf(Buffer.alloc(SAVE_SIZE, 0xff)) },
      { what: 'the deal cut, a name taken', value: bytesOf(fixedDeal.subarray(0, 100)), taken: true },
      { what: 'records out of range, a name taken', value: bytesOf(Buffer.alloc(SAVE_SIZE, 0xff)), taken: true },
    ];
    const failures = (await inBatches(damaged, 3, async ({ what, value, taken }) => {
      const context = await browser.createBrowserContext();
      try {
        const page = await openPage({}, context);
        await plant(page, { files: taken ? { [SAVE]: value, [`${SAVE}.damaged`]: earlier } : { [SAVE]: value } });
        await page.goto(url);
        await waitForGolden(page, 'first_visit.png');
        const aside = taken ? `${SAVE}.damaged.1` : `${SAVE}.damaged`;
        const files = await waitForStored(page, `a first run's save beside ${aside}`, (f) => isSave(f[SAVE]) && f[aside] !== undefined);
        const expected = { [SAVE]: files[SAVE], [aside]: value, ...(taken ? { [`${SAVE}.damaged`]: earlier } : {}) };
        if (described(Object.keys(files).sort()) !== described(Object.keys(expected).sort())) return `${what}: stored ${Object.keys(files)}`;
        for (const name of Object.keys(expected)) {
          if (described(files[name]) !== described(expected[name])) return `${what}: ${name} is not what was stored`;
        }
        return null;
      } catch (error) {
        return `${what}: ${error.message}`;
      } finally {
        await context.close();
      }
    })).filter((failure) => failure !== null);
    check(failures.length === 0, failures.join('\n'));
  },

  // A damaged save with the site's storage full: the new game plays, the page says it will
  // not be kept, and the damaged save stays where it is, untouched. Room made, the next
  // visit sets it aside and saves. Damaged both ways: cut (the page finds it) and out of range
  // (the program does). Each in a browser of its own: storage on disk, whose use grows with
  // every write (a browser context's storage in memory has room set aside beforehand). With
  // every name to set it aside under taken, it stays where it is.
  async damaged_full() {
    const quota = can('quota', 'checks a damaged save with every name taken only');
    for (const damaged of quota ? [fixedDeal.subarray(0, SAVE_SIZE - 4), Buffer.alloc(SAVE_SIZE, 0xff)] : []) {
      // Room for the damaged save alone.
      const limited = await limitedBrowser(40000, (page) => plant(page, { files: { [SAVE]: bytesOf(damaged) } }));
      const { page } = limited;
      await page.goto(url);
      await waitForGolden(page, 'first_visit.png');
      await waitForWords(page, 'that the storage is full', (note, warning) =>
        warning === 'This game will not be kept: the browser\'s storage for this site is full.');
      await tap(page, ...NEW_GAME);
      await waitForCanvas(page, 'a dealt board', boardHasBubbles);
      check(described(await stored(page)) === described({ [SAVE]: bytesOf(damaged) }), 'the damaged save did not stay as it was');
      await limited.lift();
      await page.reload();
      const files = await waitForStored(page, 'the damaged save set aside', (f) => f[`${SAVE}.damaged`] !== undefined);
      check(described(files[`${SAVE}.damaged`]) === described(bytesOf(damaged)), 'the save set aside is not the damaged one');
      check(isSave(files[SAVE]), 'no save beside the one set aside');
      await waitForWords(page, 'nothing', (note, warning) => note === '' && warning === '');
      await limited.close();
    }

    // Every name to set it aside under taken: it stays where it is, for good.
    const context = await browser.createBrowserContext();
    const page = await openPage({}, context);
    const files = { [SAVE]: bytesOf(fixedDeal.subarray(0, 100)) };
    for (let number = 0; number <= 99; ++number) files[`${SAVE}.damaged${number ? `.${number}` : ''}`] = { value: number };
    await plant(page, { files });
    await page.goto(url);
    await waitForGolden(page, 'first_visit.png');
    await waitForWords(page, 'that the damaged save is in the way', (note, warning) =>
      warning === 'This game will not be kept: a damaged save is in its place and cannot be set aside.');
    check(sameFiles(await stored(page), files), 'the stored files changed');
    await context.close();
  },

  // The page's storage of an older visit (localStorage, base64) is taken over when the
  // database holds no save: a save resumes; a damaged value (emptied, cut at four characters,
  // not base64) is set aside unread. Each leaves localStorage once it is in the database, and
  // not before. A database that holds a save is never mixed with what localStorage holds.
  async takeover() {
    const page = await openPage();
    const deal = fixedDeal.toString('base64');
    await plant(page, { old: { [OLD + SAVE]: deal, [OLD + 'notes.txt']: 'not base64' } });
    await page.goto(url);
    await waitForGolden(page, 'resumed.png');
    const files = await waitForStored(page, 'the save taken over', (f) => isSave(f[SAVE]) && f['notes.txt'] !== undefined);
    check(described(files['notes.txt']) === described({ value: 'not base64' }), 'a value that is not base64 was changed');
    await page.waitForFunction(() => localStorage.length === 0, { timeout: TIMEOUT });
    // The database holds a save now: localStorage is not read again.
    await page.evaluate((key, value) => localStorage.setItem(key, value), OLD + SAVE, Buffer.alloc(SAVE_SIZE).toString('base64'));
    await page.reload();
    await waitForGolden(page, 'resumed.png');
    check(Object.keys(await oldStorage(page)).join() === OLD + SAVE, 'localStorage was taken over with a save in the database');

    for (const [what, value] of [['emptied', ''], ['cut at four characters', deal.slice(0, -8)], ['not base64', `${deal.slice(0, -8)}!`]]) {
      await plant(page, { old: { [OLD + SAVE]: value } });
      await page.goto(url);
      await waitForGolden(page, 'first_visit.png');
      const aside = (await waitForStored(page, `${what}: a save beside the damaged value`,
        (f) => isSave(f[SAVE]) && f[`${SAVE}.damaged`] !== undefined))[`${SAVE}.damaged`];
      const kept = 'bytes' in aside ? Buffer.from(aside.bytes, 'base64').toString('base64') : aside.value;
      check(kept === value, `${what}: set aside as ${described(aside)}`);
      await page.waitForFunction(() => localStorage.length === 0, { timeout: TIMEOUT });
    }

    // With the storage full, the older visit's save plays but stays where it is.
    if (!can('quota', 'no take-over into a full storage')) return;
    const full = await limitedBrowser(1, (page) => page.evaluate((key, value) => localStorage.setItem(key, value), OLD + SAVE, deal));
    try {
      const crowded = full.page;
      await crowded.goto(url);
      await waitForGolden(crowded, 'resumed.png');
      await waitForWords(crowded, 'that the storage is full', (note, warning) =>
        warning === 'This game will not be kept: the browser\'s storage for this site is full.');
      check(described(await oldStorage(crowded)) === described({ [OLD + SAVE]: deal }), 'the older visit\'s save left localStorage');
    } finally {
      await full.close();
    }
  },

  // The browser process killed 1 s after a pop settled (several times, each in a browser of
  // its own): started again on the same profile, the page resumes the pop.
  async crash() {
    for (let trial = 1; trial <= 5; ++trial) {
      const profile = join(root, `crash-${trial}`);
      const playing = await launch({ profile });
      const page = await openPage({}, playing);
      await resumeFixedDeal(page);
      await playFixedDeal(page, 'popped');
      await new Promise((resolve) => setTimeout(resolve, 1000));
      await engine.kill(playing);
      const again = await launch({ profile });
      try {
        const resumed = await openPage({}, again);
        await resumed.goto(url);
        await waitForGolden(resumed, 'popped_resumed.png');
      } catch (error) {
        throw new Error(`trial ${trial}: ${error.message}`);
      } finally {
        await again.close();
      }
    }
  },

  // A long session of taps and keys (some highlight a group and take the outline away again,
  // which the page saves; most change nothing) leaves nothing behind: after 10,000 events
  // the JavaScript heap's objects after garbage collection, the in-memory file system's
  // nodes, the program's memory and what the database holds are what they were after 100.
  // (The heap as a whole grows by some 200 KB of compiled code over the first few thousand
  // events, as the engine compiles the hot functions, and then stays.)
  async memory() {
    const page = await openPage();
    // Every write to the database, counted.
    await page.evaluateOnNewDocument(() => {
      window.writes = 0;
      const transaction = IDBDatabase.prototype.transaction;
      IDBDatabase.prototype.transaction = function (names, mode, ...rest) {
        if (mode === 'readwrite') window.writes += 1;
        return transaction.call(this, names, mode, ...rest);
      };
    });
    await resumeFixedDeal(page);
    // Below the board's 11 rows, above the status bar.
    const margin = await pagePoint(page, 120, 280);
    const group = await pagePoint(page, tapX, tapY);
    // Ten events: two arrow keys (down and up each; the cursor shows), a tap on the group and
    // one in the margin (both change the records; the cursor goes), and a tap in the margin
    // that changes nothing. Each cycle ends on the resumed picture.
    const cycle = async () => {
      await page.keyboard.press('ArrowRight');
      await page.keyboard.press('ArrowLeft');
      for (const point of [group, margin, margin]) {
        await page.mouse.move(...point);
        await page.mouse.down();
        await page.mouse.up();
      }
    };
    const measure = async () => {
      await waitForGolden(page, 'resumed.png');
      const [nodes, wasm, writes, renames] = await page.evaluate(() => {
        let count = 0;
        for (const head of FS.nameTable) {
          for (let node = head; node; node = node.name_next) ++count;
        }
        return [count, HEAP8.length, window.writes, window.renames];
      });
      const heap = engine.can.devtools === true ? await heapAfterGC(page) : null;
      return { heap, nodes, wasm, writes, renames, stored: described(await stored(page)) };
    };
    // Every save of the program: a new save file renamed over the old one.
    await page.evaluate(() => {
      window.renames = 0;
      const rename = FS.rename;
      FS.rename = function (...paths) {
        window.renames += 1;
        return rename.apply(this, paths);
      };
    });
    for (let i = 0; i < 10; ++i) await cycle();
    const early = await measure();
    for (let i = 10; i < 1000; ++i) await cycle();
    const late = await measure();
    const shown = ({ heap, nodes, wasm }) => described({ heap, nodes, wasm });
    process.stdout.write(`after 100 events: ${shown(early)}\nafter 10,000 events: ${shown(late)}\n`);
    check(late.nodes === early.nodes, `file nodes grew from ${early.nodes} to ${late.nodes}`);
    check(late.wasm === early.wasm, `the program's memory grew from ${early.wasm} to ${late.wasm}`);
    check(late.stored === early.stored, 'the database holds something else after the same cycle');
    // Two changes of the records a cycle, and a save and a write for each: no more.
    check(late.renames - early.renames === 2 * 990 && late.writes - early.writes === 2 * 990,
      `${late.renames - early.renames} saves and ${late.writes - early.writes} writes in 990 cycles`);
    // A few words either way: the engine's own numbers come and go.
    if (engine.can.devtools === true) {
      check(Math.abs(late.heap.objects - early.heap.objects) <= 4096,
        `the heap's objects went from ${early.heap.objects} to ${late.heap.objects} bytes`);
    } else {
      say(`${engine.can.devtools}: no heap snapshot; checks file nodes, the program's memory, the database and the writes only`);
    }
  },

  // Exit (Ctrl+Q, or Game > Exit from the menu): the game is saved, the screen stays as the
  // game left it (no menu), dimmed, under a readable note that says so and how to play
  // again; a key or a tap starts it again in the same tab. A tab waiting for the game takes
  // it over.
  async ended() {
    for (const how of ['Ctrl+Q', 'menu']) {
      const page = await openPage();
      await resumeFixedDeal(page);
      await playFixedDeal(page, 'highlighted');
      if (how === 'Ctrl+Q') {
        await pressWithControl(page, 'KeyQ');
      } else {
        await page.keyboard.press('F10');
        await page.keyboard.press('ArrowUp');  // round to the last item, Exit
        await page.keyboard.press('Enter');
      }
      await waitForWords(page, 'that the game has ended', (note) =>
        note === 'Korvane has ended. Your game is saved. Tap or press a key to play again.');
      await waitForGolden(page, 'highlighted.png');
      const files = await stored(page);
      check(isSave(files[SAVE]), `${how}: the game was not saved`);
      const look = await page.evaluate(() => {
        const style = getComputedStyle(document.getElementById('note'));
        return { color: style.color, background: style.backgroundColor, size: parseFloat(style.fontSize) };
      });
      check(contrast(look.color, look.background) >= 7 && look.size >= 16, `${how}: the note is hard to read: ${described(look)}`);
      // On the page as shown: the white of the board, dimmed.
      const [x, y] = await pagePoint(page, 20, 60);
      const shown = PNG.sync.read(Buffer.from(await page.screenshot({ type: 'png' })));
      const at = (Math.floor(y) * shown.width + Math.floor(x)) * 4;
      check(Math.max(shown.data[at], shown.data[at + 1], shown.data[at + 2]) < 128, `${how}: the screen is not dimmed`);
      await newDocumentAfter(page, () => (how === 'Ctrl+Q' ? page.keyboard.press(' ') : tap(page, 120, 160)));
      await waitForGolden(page, 'resumed.png');
      await waitForWords(page, 'nothing', (note, warning) => note === '' && warning === '');
      await page.close();
    }

    // A tab waiting for the game takes it over once it has ended here; this one, started
    // again, waits in turn.
    const [first, second] = await playingAndWaiting();
    await pressWithControl(first, 'KeyQ');
    await waitForGolden(second, 'resumed.png');
    await newDocumentAfter(first, () => first.keyboard.press('Enter'));
    await waitForWords(first, 'that the game is open elsewhere', (note) => note === 'Korvane is open in another tab.');
  },

  // Storage that cannot keep the game: blocked site data (the profile's "Block all cookies",
  // which refuses Web Locks as well), no IndexedDB, storage full, every write refused. The
  // game still plays, fitted above a readable line that says it will not be kept, and why.
  async storage_unavailable() {
    const kinds = [
      { what: 'site data blocked', why: 'this browser does not let this site store data', blocked: true },
      { what: 'no IndexedDB', why: 'this browser has no storage for it', script: () => { Object.defineProperty(window, 'indexedDB', { value: undefined }); } },
      { what: 'storage full', why: 'the browser\'s storage for this site is full', quota: 1 },
      { what: 'writes refused', why: 'the browser could not store it (UnknownError)',
        script: () => { IDBObjectStore.prototype.put = () => { throw new DOMException('Refused.', 'UnknownError'); }; } },
    ];
    for (const { what, why, blocked, script, quota } of kinds) {
      if ((blocked && !can('blockSiteData', `${what}: not checked here`)) || (quota && !can('quota', `${what}: not checked here`))) continue;
      const limited = quota ? await limitedBrowser(quota) : null;
      const owner = limited ?? (blocked ? await launch({ blockSiteData: true }) : await browser.createBrowserContext());
      try {
        const page = limited?.page ?? await openPage({}, owner);
        if (script) await page.evaluateOnNewDocument(script);
        await page.goto(url);
        await waitForGolden(page, 'first_visit.png');
        await waitForWords(page, why, (note, warning) => note === '' && warning === `This game will not be kept: ${why}.`);
        const look = await page.evaluate(() => {
          const line = document.getElementById('warning');
          const style = getComputedStyle(line);
          return {
            color: style.color, background: style.backgroundColor, size: parseFloat(style.fontSize),
            lineTop: line.getBoundingClientRect().top, screenBottom: document.getElementById('screen').getBoundingClientRect().bottom,
          };
        });
        check(contrast(look.color, look.background) >= 7 && look.size >= 14, `${what}: the line is hard to read: ${described(look)}`);
        check(look.screenBottom <= look.lineTop, `${what}: the line covers the screen: ${described(look)}`);
        await tap(page, ...NEW_GAME);
        await waitForCanvas(page, 'a dealt board', boardHasBubbles);
      } catch (error) {
        throw new Error(`${what}: ${error.message}`);
      } finally {
        await owner.close();
      }
    }
  },

  // The game's script or its WebAssembly not to be had: the page says so, never stays blank.
  async load_failure() {
    for (const [file, words] of [['korvane.js', 'Korvane could not be loaded. Reload the page to try again.'],
      ['korvane.wasm', 'Korvane stopped on an error. Reload the page to try again.']]) {
      const page = await openPage({ failing: true });
      await engine.refuse(page, file);
      await page.goto(url);
      await waitForWords(page, `why ${file} did not start`, (note) => note === words);
      await page.close();
    }
  },

  // A write the browser refuses keeps the save that was there and says the game will not be
  // kept; once writes go through again, the next change is kept and the line goes.
  async failed_write() {
    const page = await openPage();
    await resumeFixedDeal(page);
    const kept = await waitForStored(page, 'the resumed save', (files) => isSave(files[SAVE]));
    await page.evaluate(() => {
      window.put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function () { throw new DOMException('The quota has been exceeded.', 'QuotaExceededError'); };
    });
    await playFixedDeal(page, 'popped');
    await waitForWords(page, 'that the storage is full', (note, warning) =>
      warning === 'This game will not be kept: the browser\'s storage for this site is full.');
    check(described(await stored(page)) === described(kept), 'the save changed though its write was refused');
    await page.evaluate(() => { IDBObjectStore.prototype.put = window.put; });
    await pressWithControl(page, 'KeyZ');
    await waitForWords(page, 'nothing', (note, warning) => note === '' && warning === '');
    const board = (pixels) => regionOf(pixels, BOARD.top, BOARD.top + BOARD.cell * BOARD.count);
    const shown = board(await canvasPixels(page));
    await page.reload();
    await waitForCanvas(page, 'the board as it was kept', (pixels) => board(pixels).equals(shown));
  },

  // After 5 s without input the page runs no code of its own, and its main thread no task
  // longer than 1 ms. The renderer's main thread also runs Chromium's own tasks: page load
  // metrics, the memory monitor, the interactive-time detector that fires 5 s after load.
  // They run for any page, so they are not the page's; a task is the page's when it runs
  // any script, timer, event listener or animation frame of the page, and there must be
  // none. Chromium's tasks longer than 1 ms are listed, with where Chromium posted them.
  async idle() {
    if (!can('devtools', 'no trace of the renderer; the page\'s timer, frame, idle and event callbacks are counted instead')) return idleByCount();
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

  // The pop's cue plays through Web Audio once the first tap started it, and so does the
  // undo's: the samples of each are those of the desktop's sound file, made by the program
  // itself (the site has no sound files). With sounds off nothing plays.
  async sound() {
    const cuesWhenPopped = async (change) => {
      const page = await openPage();
      await page.evaluateOnNewDocument(() => {
        window.cuesStarted = [];
        const start = AudioBufferSourceNode.prototype.start;
        AudioBufferSourceNode.prototype.start = function (...args) {
          window.cuesStarted.push({
            rate: this.buffer.sampleRate,
            samples: Array.from(this.buffer.getChannelData(0), (v) => Math.round(v * 32768)),
          });
          return start.apply(this, args);
        };
      });
      await resumeFixedDeal(page, change);
      await playFixedDeal(page, 'popped');
      return page;
    };
    // The bytes of a sound file as the page played them.
    const asFile = ({ rate, samples }) => {
      const data = Buffer.alloc(samples.length * 2);
      samples.forEach((v, i) => data.writeInt16LE(v, i * 2));
      return { rate, data };
    };
    const fileData = (name) => {
      const bytes = readFileSync(join(env('KORVANE_SOUNDS'), name));
      return { rate: bytes.readUInt32LE(24), data: bytes.subarray(44) };
    };
    const loud = await cuesWhenPopped();
    await pressWithControl(loud, 'KeyZ');
    await loud.waitForFunction(() => window.cuesStarted.length === 2, { timeout: TIMEOUT });
    const played = (await loud.evaluate(() => window.cuesStarted)).map(asFile);
    for (const [cue, name] of [[played[0], 'kvrn_pop.wav'], [played[1], 'kvrn_undo.wav']]) {
      const file = fileData(name);
      check(cue.rate === file.rate && cue.data.equals(file.data),
        `the page played ${cue.data.length} bytes at ${cue.rate} Hz, not those of ${name} (${file.data.length} at ${file.rate})`);
    }
    check(!(await loud.evaluate(() => performance.getEntriesByType('resource').map((r) => r.name)))
      .some((name) => name.endsWith('.wav')), 'the page loaded a sound file');
    await loud.close();
    // playSounds is the first word of the preferences, at byte 12,132.
    const quiet = await cuesWhenPopped((bytes) => bytes.writeInt32LE(0, 12132));
    await pressWithControl(quiet, 'KeyZ');
    const popped = goldenPixels('popped.png');
    await waitForCanvas(quiet, 'the pop undone', (pixels) => !samePicture(pixels, popped));
    check((await quiet.evaluate(() => window.cuesStarted.length)) === 0, 'a cue played with sounds off');
  },

  // Chromium offers to install the page: its manifest and icons hold, and the service
  // worker serves it. The icons are the program's picture enlarged by whole factors.
  async installable() {
    const page = await openPage();
    await resumeFixedDeal(page);
    await keptForOffline(page);
    const found = await installability(page);
    check(found.manifestUrl === url + 'manifest.webmanifest', `the manifest Chromium found: ${found.manifestUrl}`);
    check(found.manifestErrors.length === 0, `errors in the manifest: ${described(found.manifestErrors)}`);
    check(found.installabilityErrors.length === 0, `installability errors: ${described(found.installabilityErrors)}`);
    const picture = (name) => PNG.sync.read(readFileSync(join(site, name)));
    const small = picture('icon-192.png');
    const large = picture('icon-512.png');
    const maskable = picture('icon-maskable.png');
    check(small.width === 192 && large.width === 512 && maskable.width === 512 && maskable.height === 512,
      `icon sizes ${small.width}, ${large.width}, ${maskable.width}`);
    // 192 = 32 x 6 and 512 = 32 x 16: each pixel of the picture a square of the same colour.
    for (let y = 0; y < 512; ++y) {
      for (let x = 0; x < 512; ++x) {
        const at = (image, scale) => image.data.readUInt32BE((Math.floor(y / 16 * scale) * image.width + Math.floor(x / 16 * scale)) * 4);
        if (at(large, 16) !== at(small, 6)) throw new Error(`the icons differ at (${x}, ${y}) of 512`);
      }
    }
    // A home screen may cut the maskable one to any shape: it has no transparent pixel, and
    // outside the circle that is always kept, only the page's background.
    for (let y = 0; y < 512; ++y) {
      for (let x = 0; x < 512; ++x) {
        const pixel = maskable.data.readUInt32BE((y * 512 + x) * 4);
        check((pixel & 0xff) === 0xff, `the maskable icon is transparent at (${x}, ${y})`);
        if (Math.hypot(x - 255.5, y - 255.5) > 0.4 * 512) check(pixel === 0x202020ff, `the maskable icon has ${pixel.toString(16)} outside its safe zone at (${x}, ${y})`);
      }
    }
  },

  // After one visit the page opens and plays with the server gone, from the service
  // worker's cache; the game is kept where it always is, and resumed with the pop.
  async offline() {
    const page = await openPage();
    await resumeFixedDeal(page);
    await keptForOffline(page);
    await stopServer();
    await page.reload();
    await waitForGolden(page, 'resumed.png');
    await playFixedDeal(page, 'popped');
    await page.reload();
    await waitForGolden(page, 'popped_resumed.png');
    // The help, too, though it was never opened.
    const help = await openPage();
    await help.goto(url + 'korvane.htm');
    check((await help.title()).length > 0, 'the help did not open without the server');
  },

  // A new build on the server: the visit it is found on is still the old build's, whole; at
  // the next visit every file is the new build's, and only its cache is left.
  async update() {
    const [a, b] = [site, anotherBuild()].map(siteBuild);
    const names = Object.keys(a.files);
    check(a.build !== b.build && a.files['korvane.htm'] !== b.files['korvane.htm'], 'the two builds are alike');
    const first = await openPage();
    await resumeFixedDeal(first);
    await keptForOffline(first);
    await first.close();
    await restartServer(join(root, 'site-b'));
    const found = await openPage();
    await found.goto(url);
    await waitForGolden(found, 'resumed.png');
    check(described(await filesSeen(found, names)) === described(a.files), 'the visit that found the new build mixed the two');
    await found.waitForFunction(async () => (await navigator.serviceWorker.getRegistration())?.waiting != null,
      { timeout: TIMEOUT, polling: 50 });
    await found.close();
    await workerActive(b.build);
    const next = await openPage();
    await next.goto(url);
    await waitForGolden(next, 'resumed.png');
    check(described(await filesSeen(next, names)) === described(b.files), 'the next visit did not have every file of the new build');
    const caches = await next.evaluate(() => caches.keys());
    check(described(caches) === described([`korvane-${b.build}`]), `the caches left: ${described(caches)}`);
    await next.goto(url + 'korvane.htm');
    check(await next.$('#build-b') !== null, 'the help is not the new build\'s');
  },

  // Everything the page loads to play, sounds included (they are made, not loaded), is at
  // most 150,000 bytes as the server sends it; the help is loaded only when asked for.
  async size() {
    const page = await openPage();
    const sent = new Map();
    page.on('response', (response) => {
      const length = Number(response.headers()['content-length']);
      sent.set(new URL(response.url()).pathname, { length, coding: response.headers()['content-encoding'] });
    });
    await plant(page, { files: { [SAVE]: bytesOf(fixedDeal) } });
    sent.clear();
    await page.goto(url);
    await waitForGolden(page, 'resumed.png');
    await playFixedDeal(page, 'popped');
    const loaded = [...sent.entries()].filter(([name]) => name !== '/korvane.htm');
    const total = loaded.reduce((sum, [, file]) => sum + file.length, 0);
    process.stdout.write(`loaded: ${loaded.map(([name, file]) => `${name} ${file.length}${file.coding ? ` (${file.coding})` : ''}`).join(', ')}; total ${total}\n`);
    check(['/', '/start.js', '/page.css', '/korvane.js', '/korvane.wasm'].every((name) => sent.get(name)?.coding === 'br'),
      'the page, its script, its look and the program did not come compressed');
    check(total <= 150000, `the page loads ${total} bytes, more than 150,000`);
    check(!sent.has('/korvane.htm'), 'the help was loaded without being asked for');
  },

  // On a phone (390 x 844 at 3 device pixels per CSS pixel) the screen is scaled by the
  // largest whole factor that fits, centred, pixelated; touch taps play; a resize fits again.
  async phone() {
    if (!can('pixelRatio', 'a 500 x 900 window at the engine\'s own ratio, then 900 x 500; taps by mouse')) return phoneByWindow();
    const touch = can('touch', 'taps by mouse');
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
    await playFixedDeal(page, 'highlighted', { touch });
    await page.setViewport({ width: 844, height: 390, deviceScaleFactor: 3, hasTouch: true, isMobile: true });
    // 2532 x 1170: scale 3, 720 x 960, at (906, 105).
    await page.waitForFunction(() => Math.round(document.getElementById('screen').getBoundingClientRect().width * devicePixelRatio) === 720, { timeout: TIMEOUT });
    placed = await fit();
    check(JSON.stringify(placed) === JSON.stringify([906, 105, 720, 960, 'pixelated', true]), `placed at ${placed}`);
  },
};

// Without a trace of the renderer: every timer, animation frame, idle callback and event
// listener of the page counted as it is called, and none may be in 5 s without input.
async function idleByCount() {
  const page = await openPage();
  await page.evaluateOnNewDocument(() => {
    window.korvaneCalls = [];
    const counted = (what, fn) => (typeof fn !== 'function' ? fn : function (...args) {
      window.korvaneCalls.push(what);
      return fn.apply(this, args);
    });
    for (const name of ['setTimeout', 'setInterval', 'requestAnimationFrame', 'requestIdleCallback', 'queueMicrotask']) {
      const original = window[name];
      if (original) window[name] = function (fn, ...rest) { return original.call(this, counted(name, fn), ...rest); };
    }
    const wrapped = new WeakMap();
    const add = EventTarget.prototype.addEventListener;
    const remove = EventTarget.prototype.removeEventListener;
    EventTarget.prototype.addEventListener = function (type, listener, options) {
      if (typeof listener === 'function' && !wrapped.has(listener)) wrapped.set(listener, counted(type, listener));
      return add.call(this, type, wrapped.get(listener) ?? listener, options);
    };
    EventTarget.prototype.removeEventListener = function (type, listener, options) {
      return remove.call(this, type, wrapped.get(listener) ?? listener, options);
    };
  });
  await resumeFixedDeal(page);
  await playFixedDeal(page, 'highlighted');
  const before = await page.evaluate(() => window.korvaneCalls.length);
  check(before > 0, 'no call of the page counted at all: the count shows nothing');
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const calls = await page.evaluate((from) => window.korvaneCalls.slice(from), before);
  process.stdout.write(`calls before: ${before}; in 5 s idle: ${calls.length}\n`);
  check(calls.length === 0, `the page ran code while idle: ${calls.join(', ')}`);
}

// Without a device pixel ratio or touch to emulate: the window made 500 x 900 CSS pixels at
// the engine's own ratio (scale 2 at ratio 1), then 900 x 500 (scale 1); the screen is placed by the largest whole scale
// that fits, centred, pixelated, wherever the viewport ends up; taps by mouse play.
async function phoneByWindow() {
  const page = await openPage({ width: 500, height: 900 });
  await resumeFixedDeal(page);
  const placement = () => page.evaluate(() => {
    const canvas = document.getElementById('screen');
    const r = canvas.getBoundingClientRect();
    const width = Math.floor(innerWidth * devicePixelRatio);
    const height = Math.floor(innerHeight * devicePixelRatio);
    return {
      placed: [r.left, r.top, r.width, r.height].map((v) => Math.round(v * devicePixelRatio))
        .concat(getComputedStyle(canvas).imageRendering, document.scrollingElement.scrollHeight <= innerHeight),
      width, height,
    };
  });
  const expected = (width, height) => {
    const scale = Math.max(1, Math.min(Math.floor(width / WIDTH), Math.floor(height / HEIGHT)));
    return [Math.trunc((width - WIDTH * scale) / 2), Math.trunc((height - HEIGHT * scale) / 2), WIDTH * scale, HEIGHT * scale, 'pixelated', true];
  };
  let { placed, width, height } = await placement();
  check(described(placed) === described(expected(width, height)), `placed at ${placed} in ${width} x ${height}`);
  await playFixedDeal(page, 'highlighted');
  await page.setViewport({ width: 900, height: 500 });
  ({ width, height } = await placement());
  await page.waitForFunction((w) => Math.round(document.getElementById('screen').getBoundingClientRect().width * devicePixelRatio) === w,
    { timeout: TIMEOUT }, expected(width, height)[2]);
  ({ placed, width, height } = await placement());
  check(described(placed) === described(expected(width, height)), `placed at ${placed} in ${width} x ${height}`);
}

let failure = null;
try {
  if (!cases[caseName]) throw new Error(`no case "${caseName}"; cases: ${Object.keys(cases).join(' ')}`);
  await cases[caseName]();
} catch (error) {
  failure = error;
} finally {
  await browser.close().catch(() => {});
  await engine.close();
  server.kill();
  rmSync(root, { recursive: true, force: true });
}
if (failure === null && problems.length > 0) failure = new Error(problems.join('\n'));
if (failure !== null) {
  console.error(`${caseName}: FAILED: ${failure.stack ?? failure}`);
  process.exit(1);
}
console.log(`${caseName}: passed`);
