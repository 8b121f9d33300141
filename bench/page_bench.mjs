// The page's share of bench/run: load to first picture in headless Chromium, Korvane's page
// against the floor page (bench/web), taking turns, each first visit in a fresh browser
// context (an empty cache, an empty storage): on the machine's own loopback, and on a slow
// phone's network as Chromium emulates it, then a second visit in that context, served by the
// site's service worker; and what Korvane's page loads, as the server sends it.
//
// From the environment: BENCH_MODULES (puppeteer-core, as tests/web installs it),
// BENCH_SERVE (platform/web/serve.mjs), BENCH_SITE and BENCH_FLOOR_SITE (the two folders),
// BENCH_SAVE (the save file every Korvane load starts from), BENCH_RUNS, BENCH_OUT (a folder:
// page.start, page.slow, page.second and the same for pagefloor get one figure a run, in ms;
// page.files one line a file loaded: name, bytes, bytes as sent, gzipped bytes).
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, appendFileSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { existsSync } from 'node:fs';

const env = (name) => {
  const value = process.env[name];
  if (!value) throw new Error(`${name} is not set`);
  return value;
};
const require = createRequire(join(resolve(env('BENCH_MODULES')), 'package.json'));
const puppeteer = require('puppeteer-core');
const out = env('BENCH_OUT');
const runs = Number(env('BENCH_RUNS'));
const save = readFileSync(env('BENCH_SAVE')).toString('base64');

async function serve(site) {
  const server = spawn(process.execPath, [env('BENCH_SERVE'), site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const [line] = await once(server.stdout, 'data');
  return { server, url: line.toString().trim() };
}

const korvane = { name: 'page', ...(await serve(env('BENCH_SITE'))), site: env('BENCH_SITE') };
const floor = { name: 'pagefloor', ...(await serve(env('BENCH_FLOOR_SITE'))), site: env('BENCH_FLOOR_SITE') };
const root = mkdtempSync(join(tmpdir(), 'korvane-bench-chromium-'));
const home = join(root, 'home');
mkdirSync(home);
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  userDataDir: join(root, 'profile'),
  env: { ...process.env, HOME: home, XDG_CONFIG_HOME: join(home, '.config'), XDG_CACHE_HOME: join(home, '.cache') },
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions'],
});

// A slow phone's network: 1.6 Mbit/s down, 0.75 Mbit/s up, 150 ms round trip.
const SLOW = { offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 0.75e6 / 8 };

async function emulateSlowNetwork(page) {
  const client = await page.createCDPSession();
  await client.send('Network.enable');
  await client.send('Network.emulateNetworkConditions', SLOW);
}

// From the start of the navigation to the first contentful paint, which for both pages is
// their canvas's first picture on the screen.
async function firstPicture(page, url) {
  await page.goto(url);
  return page.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list) => {
      const paint = list.getEntriesByName('first-contentful-paint')[0];
      if (paint) resolve(paint.startTime);
    }).observe({ type: 'paint', buffered: true });
  }));
}

// One first visit in a fresh context, on the slow network if `slow`. Returns the page as well.
async function load(target, { slow = false } = {}) {
  const context = await browser.createBrowserContext();
  const page = await context.newPage();
  await page.setViewport({ width: 480, height: 640, deviceScaleFactor: 1 });
  // The same first visit for both: the origin's storage set from another of its pages.
  await page.goto(target.url + 'favicon.ico');
  // The page keeps its files in IndexedDB: database korvane, store files, one record a file.
  if (target === korvane) {
    await page.evaluate((value) => new Promise((resolve, reject) => {
      const request = indexedDB.open('korvane', 1);
      request.onupgradeneeded = () => request.result.createObjectStore('files');
      request.onerror = () => reject(request.error);
      request.onsuccess = () => {
        const transaction = request.result.transaction('files', 'readwrite');
        transaction.objectStore('files').put(Uint8Array.from(atob(value), (c) => c.charCodeAt(0)), 'korvane.dat');
        transaction.oncomplete = () => {
          request.result.close();
          resolve();
        };
        transaction.onabort = () => reject(transaction.error);
      };
    }), save);
  }
  if (slow) await emulateSlowNetwork(page);
  const loaded = [];
  page.on('response', (response) => loaded.push(response.url()));
  const ms = await firstPicture(page, target.url);
  return { context, page, ms, loaded };
}

// The second visit, on the slow network: once the first one's service worker keeps the site,
// the first page goes and a new one opens the site in the same context.
async function secondVisit(context, page, target) {
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
  await page.close();
  const again = await context.newPage();
  await again.setViewport({ width: 480, height: 640, deviceScaleFactor: 1 });
  await emulateSlowNetwork(again);
  return firstPicture(again, target.url);
}

for (let run = 1; run <= runs; ++run) {
  const order = run % 2 ? [korvane, floor] : [floor, korvane];
  for (const target of order) {
    const { context, ms } = await load(target);
    appendFileSync(join(out, `${target.name}.start`), `${ms.toFixed(1)}\n`);
    await context.close();
  }
  for (const target of order.reverse()) {
    const { context, page, ms } = await load(target, { slow: true });
    appendFileSync(join(out, `${target.name}.slow`), `${ms.toFixed(1)}\n`);
    const second = await secondVisit(context, page, target);
    appendFileSync(join(out, `${target.name}.second`), `${second.toFixed(1)}\n`);
    await context.close();
  }
}

// Everything the page loads to play: at start, and at the first taps (a pop and its sound).
// The help is opened only on request and is left out; the service worker's own downloads
// come after the first picture, from the worker, and are left out too. Each file as the
// server sends it to Chromium (its brotli copy where it has one), and gzipped, for comparison.
const { context, page, loaded } = await load(korvane);
await page.mouse.click(240, 320);
await page.mouse.click(240, 320);
await new Promise((resolve) => setTimeout(resolve, 500));
const files = [...new Set(loaded.map((address) => basename(new URL(address).pathname) || 'index.html'))]
  .filter((name) => name !== 'korvane.htm').sort();
writeFileSync(join(out, 'page.files'), files.map((name) => {
  const bytes = readFileSync(join(korvane.site, name));
  const copy = join(korvane.site, `${name}.br`);
  const sent = existsSync(copy) ? readFileSync(copy).length : bytes.length;
  return `${name} ${bytes.length} ${sent} ${gzipSync(bytes, { level: 9 }).length}\n`;
}).join(''));
await context.close();

await browser.close();
korvane.server.kill();
floor.server.kill();
rmSync(root, { recursive: true, force: true });
