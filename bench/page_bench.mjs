// The page's share of bench/run: load to first picture in headless Chromium, Korvane's page
// against the floor page (bench/web), taking turns, each load in a fresh browser context
// (an empty cache, an empty storage); and what Korvane's page loads, gzipped.
//
// From the environment: BENCH_MODULES (puppeteer-core, as tests/web installs it),
// BENCH_SERVE (platform/web/serve.mjs), BENCH_SITE and BENCH_FLOOR_SITE (the two folders),
// BENCH_SAVE (the save file every Korvane load starts from), BENCH_RUNS, BENCH_OUT (a folder:
// page.start and pagefloor.start get one figure a run, in ms; page.files one line a file
// loaded: name, bytes, gzipped bytes).
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, appendFileSync, mkdirSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { basename, join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';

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

// One load: from the start of the navigation to the first contentful paint, which for
// both pages is their canvas's first picture on the screen. Returns the page as well.
async function load(target) {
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
  const loaded = [];
  page.on('response', (response) => loaded.push(response.url()));
  await page.goto(target.url);
  const ms = await page.evaluate(() => new Promise((resolve) => {
    new PerformanceObserver((list) => {
      const paint = list.getEntriesByName('first-contentful-paint')[0];
      if (paint) resolve(paint.startTime);
    }).observe({ type: 'paint', buffered: true });
  }));
  return { context, page, ms, loaded };
}

for (let run = 1; run <= runs; ++run) {
  const order = run % 2 ? [korvane, floor] : [floor, korvane];
  for (const target of order) {
    const { context, ms } = await load(target);
    appendFileSync(join(out, `${target.name}.start`), `${ms.toFixed(1)}\n`);
    await context.close();
  }
}

// Everything the page loads: at start, and what the first tap fetches (the sounds). The
// help is opened only on request and is left out.
const { context, page, loaded } = await load(korvane);
const wavs = () => page.evaluate(() => performance.getEntriesByType('resource').filter((r) => r.name.endsWith('.wav')).length);
await page.mouse.click(240, 320);
for (let i = 0; i < 400 && (await wavs()) < 6; ++i) await new Promise((resolve) => setTimeout(resolve, 25));
await new Promise((resolve) => setTimeout(resolve, 200));
const files = [...new Set(loaded.map((address) => basename(new URL(address).pathname) || 'index.html'))]
  .filter((name) => name !== 'korvane.htm').sort();
writeFileSync(join(out, 'page.files'), files.map((name) => {
  const bytes = readFileSync(join(korvane.site, name));
  return `${name} ${bytes.length} ${gzipSync(bytes, { level: 9 }).length}\n`;
}).join(''));
await context.close();

await browser.close();
korvane.server.kill();
floor.server.kill();
rmSync(root, { recursive: true, force: true });
