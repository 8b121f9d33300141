// WebKitGTK's MiniBrowser driven by WebKitWebDriver over W3C WebDriver classic (plain HTTP
// requests), behind the few puppeteer calls the page tests make of a browser and a page, so
// that the cases read the same in every engine. One MiniBrowser a browser (and a browser
// context: a MiniBrowser has one store of site data, kept in memory for as long as it runs),
// one window a page, all on one Xvfb screen of this run's own.
//
// What classic WebDriver lacks is made up as far as it can be: scripts before a page's own and
// the page's console errors come through the preload proxy (preload_proxy.mjs); a new document
// the cases see from the page itself. Whatever cannot be (device pixel ratio, touch), the
// cases ask of `capabilities` in browser.mjs.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { createServer } from 'node:net';

// Whatever this run started, ended when it ends, however it ends short of SIGKILL.
const started = new Set();
process.on('exit', () => {
  for (const child of started) {
    try {
      process.kill(child.detached ? -child.pid : child.pid, 'SIGKILL');
    } catch {
      // gone already
    }
  }
});
function track(child, detached) {
  const entry = { pid: child.pid, detached };
  started.add(entry);
  child.once('exit', () => started.delete(entry));
  return child;
}

const miniBrowser = process.env.KORVANE_MINIBROWSER || '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';
const TIMEOUT = 30000;

// puppeteer's key names, as WebDriver's key codes (its table of normalized keys).
const KEYS = {
  Enter: '\uE007', Escape: '\uE00C', Space: ' ', Tab: '\uE004', Backspace: '\uE003',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015',
  Control: '\uE009', Shift: '\uE008', Alt: '\uE00A',
  F1: '\uE031', F2: '\uE032', F3: '\uE033', F4: '\uE034', F5: '\uE035', F6: '\uE036',
  F7: '\uE037', F8: '\uE038', F9: '\uE039', F10: '\uE03A', F11: '\uE03B', F12: '\uE03C',
};
function keyOf(name) {
  if (KEYS[name] !== undefined) return KEYS[name];
  const letter = /^Key([A-Z])$/.exec(name);
  if (letter) return letter[1].toLowerCase();
  const digit = /^Digit([0-9])$/.exec(name);
  if (digit) return digit[1];
  if (name.length === 1) return name;
  throw new Error(`webkit: no WebDriver key for "${name}"`);
}

function freePort() {
  return new Promise((resolve, reject) => {
    const probe = createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

// An Xvfb screen of its own for this run's MiniBrowsers; its number comes back through -displayfd.
export async function startScreen() {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  track(xvfb, false);
  let text = '';
  for await (const chunk of xvfb.stdio[3]) {
    text += chunk;
    if (text.includes('\n')) break;
  }
  const number = parseInt(text, 10);
  if (!Number.isInteger(number)) throw new Error('Xvfb gave no display number');
  return { display: `:${number}`, close: () => xvfb.kill() };
}

// A D-Bus session bus of this run's own, which WebKit's processes look for at start (without
// one they try to start one through dbus-launch, and warn).
export async function startSessionBus() {
  const bus = spawn('dbus-daemon', ['--session', '--nofork', '--nopidfile', '--print-address=1'],
    { stdio: ['ignore', 'pipe', 'ignore'] });
  track(bus, false);
  let text = '';
  for await (const chunk of bus.stdout) {
    text += chunk;
    if (text.includes('\n')) break;
  }
  const address = text.trim();
  if (address === '') throw new Error('dbus-daemon gave no address');
  return { address, close: () => bus.kill() };
}

class Session {
  constructor(base, id, driver) {
    this.base = base;
    this.id = id;
    this.driver = driver;
    this.current = null;  // the window commands go to
    this.home = null;  // the blank window that keeps the session: where a command of no page goes
    this.queue = Promise.resolve();
  }

  async raw(method, path, body) {
    if (process.env.KORVANE_WEBDRIVER_LOG) process.stderr.write(`webdriver: ${method} ${path} ${body === undefined ? '' : JSON.stringify(body).slice(0, 200)}\n`);
    const response = await fetch(`${this.base}/session/${this.id}${path}`, {
      method, headers: { 'Content-Type': 'application/json; charset=utf-8' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const { value } = await response.json();
    if (!response.ok) throw new Error(`webkit: ${method} ${path}: ${value?.error}: ${value?.message}`);
    return value;
  }

  // A command to the window `handle` (null: the home window), after every command before it:
  // one window at a time.
  command(handle, method, path, body) {
    const run = async () => {
      handle = handle ?? this.home;
      if (handle !== null && this.current !== handle) {
        await this.raw('POST', '/window', { handle });
        this.current = handle;
      }
      return this.raw(method, path, body);
    };
    const result = this.queue.then(run, run);
    this.queue = result.catch(() => {});
    return result;
  }
}

class Keyboard {
  constructor(page) {
    this.page = page;
  }

  send(actions) {
    return this.page.actions([{ type: 'key', id: 'keyboard', actions }]);
  }

  down(name) {
    return this.send([{ type: 'keyDown', value: keyOf(name) }]);
  }

  up(name) {
    return this.send([{ type: 'keyUp', value: keyOf(name) }]);
  }

  press(name) {
    const value = keyOf(name);
    return this.send([{ type: 'keyDown', value }, { type: 'keyUp', value }]);
  }
}

// Points are whole CSS pixels in WebDriver: a point inside a device pixel is taken down to the
// pixel's own corner, still inside it.
class Pointer {
  constructor(page, pointerType) {
    this.page = page;
    this.pointerType = pointerType;
    this.at = [0, 0];
  }

  send(actions) {
    return this.page.actions([{ type: 'pointer', id: this.pointerType, parameters: { pointerType: this.pointerType }, actions }]);
  }

  moveTo(x, y) {
    this.at = [Math.floor(x), Math.floor(y)];
    return { type: 'pointerMove', duration: 0, origin: 'viewport', x: this.at[0], y: this.at[1] };
  }

  move(x, y) {
    return this.send([this.moveTo(x, y)]);
  }

  down() {
    return this.send([this.moveTo(...this.at), { type: 'pointerDown', button: 0 }]);
  }

  up() {
    return this.send([{ type: 'pointerUp', button: 0 }]);
  }

  click(x, y) {
    return this.send([this.moveTo(x, y), { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }]);
  }
}

class Page {
  constructor(browser, handle) {
    this.browser = browser;
    this.session = browser.session;
    this.handle = handle;
    this.address = 'about:blank';
    this.listeners = { console: [], pageerror: [] };
    this.keyboard = new Keyboard(this);
    // No touchscreen: WebKitWebDriver sends touch actions as mouse ones (browser.mjs says so).
    this.mouse = new Pointer(this, 'mouse');
    this.closed = false;
  }

  command(method, path, body) {
    return this.session.command(this.handle, method, path, body);
  }

  actions(actions) {
    return this.command('POST', '/actions', { actions });
  }

  on(type, listener) {
    if (!this.listeners[type]) throw new Error(`webkit: no "${type}" events from a page`);
    this.listeners[type].push(listener);
  }

  problem({ kind, text, url }) {
    if (kind === 'console') {
      const message = { type: () => 'error', text: () => text, location: () => ({ url }) };
      for (const listener of this.listeners.console) listener(message);
    } else {
      for (const listener of this.listeners.pageerror) listener(new Error(text));
    }
  }

  // Before every document of the site from now on, for as long as this page is open (the
  // proxy cannot tell one window's documents from another's).
  async evaluateOnNewDocument(fn, ...args) {
    this.browser.proxy.addPreload(this, `(${fn})(...${JSON.stringify(args)});`);
  }

  // Answers 404 for the site's `file` while this page is open.
  refuse(file) {
    this.browser.proxy.refuse(this, new URL(file, this.browser.proxy.url).pathname);
  }

  async goto(url) {
    await this.command('POST', '/url', { url });
    this.address = url;
    const headers = this.browser.proxy.headersOf(new URL(url).pathname);
    return { headers: () => headers };
  }

  async reload() {
    await this.command('POST', '/refresh', {});
  }

  url() {
    return this.address;
  }

  title() {
    return this.command('GET', '/title');
  }

  async evaluate(fn, ...args) {
    return this.command('POST', '/execute/sync', { script: `return (${fn}).apply(null, arguments);`, args });
  }

  async waitForFunction(fn, { timeout = TIMEOUT } = {}, ...args) {
    const deadline = Date.now() + timeout;
    while (!(await this.evaluate(fn, ...args))) {
      if (Date.now() > deadline) throw new Error(`webkit: waited ${timeout} ms in vain for ${fn}`);
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  }

  async setViewport({ width, height }) {
    // The window's frame (MiniBrowser's toolbar) is what the window has beyond its viewport.
    const [innerWidth, innerHeight] = await this.evaluate(() => [window.innerWidth, window.innerHeight]);
    const rect = await this.command('GET', '/window/rect');
    await this.command('POST', '/window/rect', {
      width: width + rect.width - innerWidth, height: height + rect.height - innerHeight,
    });
    await this.waitForFunction((w, h) => window.innerWidth === w && window.innerHeight === h, { timeout: TIMEOUT }, width, height);
  }

  async bringToFront() {
    await this.session.command(this.handle, 'GET', '/window');
  }

  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }

  async close() {
    if (this.closed) return;
    this.closed = true;
    this.browser.pages.delete(this);
    this.browser.proxy.forget(this);
    await this.command('DELETE', '/window');
    this.session.current = null;
  }
}

// One MiniBrowser. Its first window stays open and blank, so that closing every page never
// ends the session (and with it the browser and its site data).
export class Browser {
  static async launch({ env, display, proxy, args = [] }) {
    const port = await freePort();
    // Painted by the CPU on the program's own thread: Xvfb has no GPU, and WebKitGTK 2.50's
    // painting threads now and then failed to load one of Skia's shader modules ("integer is
    // too large: 1") and crashed the page's web process.
    const painting = { WEBKIT_SKIA_ENABLE_CPU_RENDERING: '1', WEBKIT_SKIA_CPU_PAINTING_THREADS: '0' };
    const driver = spawn('WebKitWebDriver', [`--port=${port}`], {
      env: { ...env, ...painting, DISPLAY: display }, stdio: ['ignore', 'ignore', 'inherit'], detached: true,
    });
    track(driver, true);
    const base = `http://127.0.0.1:${port}`;
    let created;
    for (const deadline = Date.now() + TIMEOUT; ;) {
      try {
        const response = await fetch(`${base}/session`, {
          method: 'POST', headers: { 'Content-Type': 'application/json' },
          body: JSON.stringify({
            capabilities: {
              alwaysMatch: {
                'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation', ...args] },
                timeouts: { script: 120000, pageLoad: 120000 },
              },
            },
          }),
        });
        created = (await response.json()).value;
        break;
      } catch (error) {
        // The driver is not listening yet.
        if (Date.now() > deadline || driver.exitCode !== null) throw new Error(`webkit: no WebKitWebDriver: ${error.message}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    }
    if (!created?.sessionId) throw new Error(`webkit: no session: ${JSON.stringify(created)}`);
    const browser = new Browser(new Session(base, created.sessionId, driver), proxy, { env, display, args });
    browser.blank = await browser.session.command(null, 'GET', '/window');
    browser.session.current = browser.blank;
    browser.session.home = browser.blank;
    return browser;
  }

  constructor(session, proxy, options) {
    this.session = session;
    this.proxy = proxy;
    this.options = options;
    this.pages = new Set();
    this.contexts = new Set();
    this.stopProblems = proxy.onProblem((problem) => {
      for (const page of this.pages) page.problem(problem);
    });
  }

  async newPage() {
    const { handle } = await this.session.command(null, 'POST', '/window/new', { type: 'window' });
    const page = new Page(this, handle);
    this.pages.add(page);
    await page.setViewport({ width: 480, height: 640 });
    return page;
  }

  // Site data of its own: a MiniBrowser of its own.
  async createBrowserContext() {
    const context = await Browser.launch({ ...this.options, proxy: this.proxy });
    this.contexts.add(context);
    return context;
  }

  // The page of a window that `test` accepts: one a page of this browser opened, say.
  async waitForTarget(test, { timeout = TIMEOUT } = {}) {
    const known = new Set([this.blank, ...[...this.pages].map((page) => page.handle)]);
    const deadline = Date.now() + timeout;
    for (;;) {
      for (const handle of await this.session.command(null, 'GET', '/window/handles')) {
        if (known.has(handle)) continue;
        const url = await this.session.command(handle, 'GET', '/url');
        const page = new Page(this, handle);
        page.address = url;
        const target = { url: () => url, page: async () => { this.pages.add(page); return page; } };
        if (test(target)) return target;
      }
      if (Date.now() > deadline) throw new Error('webkit: no such window opened');
      await new Promise((resolve) => setTimeout(resolve, 25));
    }
  }

  async close() {
    for (const context of this.contexts) await context.close();
    for (const page of this.pages) this.proxy.forget(page);
    this.pages.clear();
    this.stopProblems();
    const { driver } = this.session;
    if (driver.exitCode === null && driver.signalCode === null) {
      await this.session.raw('DELETE', '').catch(() => {});
      const gone = once(driver, 'exit');
      try {
        process.kill(-driver.pid, 'SIGKILL');
      } catch {
        driver.kill('SIGKILL');
      }
      await gone;
    }
  }
}
