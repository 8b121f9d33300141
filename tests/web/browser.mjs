// The three browser engines the page is tested in, behind one small interface, and what the
// page tests ask of a browser beyond what a page can do: start it with a profile of its own,
// kill it as a crash would, measure a page's JavaScript heap, block site data, limit a site's
// storage.
//
//   chromium  Debian's Chromium, headless, through puppeteer-core over the DevTools protocol.
//   firefox   Debian's Firefox ESR, headless, through puppeteer-core over WebDriver BiDi.
//   webkit    WebKitGTK's MiniBrowser under Xvfb, through WebKitWebDriver (webkit.mjs), its
//             pages reached through the preload proxy (preload_proxy.mjs).
//
// What an engine cannot do is said by `capabilities`; a case that needs it says so in its
// output and checks what the engine can instead.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { startPreloadProxy } from './preload_proxy.mjs';
import { Browser as WebKitBrowser, startScreen, startSessionBus } from './webkit.mjs';

const chromium = process.env.KORVANE_CHROMIUM || '/usr/bin/chromium';
const firefox = process.env.KORVANE_FIREFOX || '/usr/bin/firefox-esr';

export const engines = ['chromium', 'firefox', 'webkit'];

// What each engine can be made to do from the tests: true, or why not.
const noDevTools = 'no DevTools protocol';
const classic = 'over WebDriver classic';
const capabilities = {
  // The DevTools protocol: heap snapshots, a site's quota, the renderer's trace.
  chromium: { devtools: true, pixelRatio: true, touch: true, quota: true, blockSiteData: true },
  // Blocked site data as a profile preference, set when the browser starts. Its one storage
  // limit (dom.quotaManager.temporaryStorage.fixedLimit) holds for the whole profile, the
  // site's localStorage and the database's own pages included: no setting of it was found
  // that leaves room for a damaged save alone.
  firefox: {
    devtools: noDevTools, pixelRatio: true, blockSiteData: true,
    quota: 'no storage limit of a site alone (the profile-wide one holds localStorage and the database\'s own pages too)',
    touch: 'headless Firefox ESR refuses touch actions over WebDriver BiDi (NS_ERROR_ILLEGAL_VALUE)',
  },
  webkit: {
    devtools: noDevTools, pixelRatio: `no device pixel ratio to emulate ${classic}`,
    touch: `WebKitWebDriver sends touch actions as mouse ones`, quota: `no storage limit to set ${classic}`,
    blockSiteData: 'MiniBrowser under automation has no setting that blocks site data',
  },
};

// Firefox's preferences for a test profile: nothing fetched from elsewhere, no first-run pages,
// touch events on (as on a phone), and the options a case asks for.
function firefoxPrefs({ blockSiteData }) {
  return {
    'dom.w3c_touch_events.enabled': 1,
    'browser.shell.checkDefaultBrowser': false,
    'datareporting.policy.dataSubmissionEnabled': false,
    'toolkit.telemetry.reportingpolicy.firstRun': false,
    'app.update.enabled': false,
    'network.captive-portal-service.enabled': false,
    'network.connectivity-service.enabled': false,
    // "Block all cookies": no site may keep data.
    ...(blockSiteData ? { 'network.cookie.cookieBehavior': 2 } : {}),
  };
}

// The engine `name`, serving the site at `url` (webkit: through a proxy of its own), its
// browsers run with `env`. `close` ends what it started.
export async function startEngine(name, { puppeteer, url, env }) {
  const can = capabilities[name];
  if (!can) throw new Error(`no engine "${name}"; engines: ${engines.join(' ')}`);

  if (name === 'webkit') {
    const proxy = await startPreloadProxy(url);
    const screen = await startScreen();
    const bus = await startSessionBus();
    const busEnv = { ...env, DBUS_SESSION_BUS_ADDRESS: bus.address };
    return {
      name, can, url: proxy.url,
      launch: () => WebKitBrowser.launch({ env: busEnv, display: screen.display, proxy }),
      refuse: async (page, file) => page.refuse(file),
      async close() {
        await proxy.close();
        screen.close();
        bus.close();
      },
    };
  }

  const launch = async ({ profile, blockSiteData = false } = {}) => {
    if (name === 'firefox') {
      return puppeteer.launch({
        browser: 'firefox', executablePath: firefox, headless: true, userDataDir: profile, env,
        extraPrefsFirefox: firefoxPrefs({ blockSiteData }),
      });
    }
    if (blockSiteData) {
      mkdirSync(join(profile, 'Default'), { recursive: true });
      writeFileSync(join(profile, 'Default', 'Preferences'),
        JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
    }
    return puppeteer.launch({
      executablePath: chromium, headless: true, userDataDir: profile, env,
      args: [
        '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
        '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions',
      ],
    });
  };
  return {
    name, can, url, launch,
    // SIGKILL to the browser and every process it started (puppeteer starts it in a process
    // group of its own), as a crash or a power cut of the browser alone would end them;
    // returns once the browser's process is gone.
    async kill(browser) {
      const child = browser.process();
      const gone = new Promise((resolve) => {
        if (child.exitCode !== null || child.signalCode !== null) resolve();
        child.once('exit', resolve);
      });
      try {
        process.kill(-child.pid, 'SIGKILL');
      } catch {
        child.kill('SIGKILL');
      }
      await gone;
      browser.disconnect().catch(() => {});
      return 1;
    },
    // Answers 404 for the site's `file` on this page from now on.
    async refuse(page, file) {
      const address = new URL(file, url).href;
      await page.setRequestInterception(true);
      page.on('request', (request) => {
        if (request.url() === address) {
          request.respond({ status: 404, contentType: 'text/plain', body: 'Not found.\n' });
        } else {
          request.continue();
        }
      });
    },
    async close() {},
  };
}

// The page's JavaScript heap after a full garbage collection (Chromium): `used`, every byte of
// it, and `objects`, the bytes of its objects (everything but compiled code, which grows for a
// while as the engine compiles hot functions better, and the browser's own native objects).
export async function heapAfterGC(page) {
  const client = await page.createCDPSession();
  await client.send('HeapProfiler.collectGarbage');
  const { usedSize } = await client.send('Runtime.getHeapUsage');
  const chunks = [];
  client.on('HeapProfiler.addHeapSnapshotChunk', ({ chunk }) => chunks.push(chunk));
  await client.send('HeapProfiler.takeHeapSnapshot', { reportProgress: false });
  await client.detach();
  const { snapshot: { meta }, nodes } = JSON.parse(chunks.join(''));
  const fields = meta.node_fields.length;
  const typeAt = meta.node_fields.indexOf('type');
  const sizeAt = meta.node_fields.indexOf('self_size');
  const notObjects = ['code', 'native', 'synthetic'].map((type) => meta.node_types[0].indexOf(type));
  let objects = 0;
  for (let i = 0; i < nodes.length; i += fields) {
    if (!notObjects.includes(nodes[i + typeAt])) objects += nodes[i + sizeAt];
  }
  return { used: usedSize, objects };
}

// Limits the storage of the page's site to `bytes` (Chromium; with 1, every write is refused
// as storage full); returns a function that gives the browser's own quota back. Chromium holds
// to the limit only while this DevTools session lasts, and only if the site's storage was not
// yet opened in this browser context: call it before the site's first page uses its storage.
export async function limitStorage(page, bytes) {
  const client = await page.createCDPSession();
  const origin = new URL(page.url()).origin;
  await client.send('Storage.overrideQuotaForOrigin', { origin, quotaSize: bytes });
  return async () => {
    await client.send('Storage.overrideQuotaForOrigin', { origin });
    await client.detach();
  };
}

// Chromium only (the DevTools protocol): why Chromium would not offer to install the page
// (installabilityErrors, [] when it would), the manifest it found and the errors in it.
export async function installability(page) {
  const client = await page.createCDPSession();
  const { installabilityErrors } = await client.send('Page.getInstallabilityErrors');
  const { url, errors } = await client.send('Page.getAppManifest');
  await client.detach();
  return {
    installabilityErrors: installabilityErrors.map((e) => `${e.errorId} ${JSON.stringify(e.errorArguments)}`),
    manifestUrl: url,
    manifestErrors: errors,
  };
}
