// What the page tests ask of the browser itself, beyond what a page can do: start it with a
// profile of its own, kill it as a crash would, measure a page's JavaScript heap, block site
// data, limit a site's storage. Debian's Chromium here, through puppeteer-core; what only the
// DevTools protocol offers is kept to these few functions.
import { mkdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const chromium = process.env.KORVANE_CHROMIUM || '/usr/bin/chromium';

// A browser on the profile folder `profile`, with `env` as its environment. blockSiteData:
// the profile blocks every site's cookies and data, as the setting "Block all cookies" does.
export async function launchBrowser(puppeteer, { profile, env, blockSiteData = false }) {
  if (blockSiteData) {
    mkdirSync(join(profile, 'Default'), { recursive: true });
    writeFileSync(join(profile, 'Default', 'Preferences'),
      JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  }
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    userDataDir: profile,
    env,
    args: [
      '--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
      '--disable-sync', '--no-first-run', '--disable-default-apps', '--disable-extensions',
    ],
  });
}

// SIGKILL to the browser and every process it started (puppeteer starts it in a process group
// of its own), as a crash or a power cut of the browser alone would end them; returns once
// the browser's process is gone.
export async function killBrowser(browser) {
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
}

// The page's JavaScript heap after a full garbage collection: `used`, every byte of it, and
// `objects`, the bytes of its objects (everything but compiled code, which grows for a while
// as the engine compiles hot functions better, and the browser's own native objects).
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

// Limits the storage of the page's site to `bytes` (with 1, every write is refused as storage
// full); returns a function that gives the browser's own quota back. Chromium holds to the
// limit only while this DevTools session lasts, and only if the site's storage was not yet
// opened in this browser context: call it before the site's first page uses its storage.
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
