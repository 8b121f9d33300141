// platform/web/serve.mjs against requests a browser would never send, and a site folder with
// things planted in it: it answers every request, ends on none, serves only the folder's own
// regular files, and sends its security headers with every reply; a file's precompressed copy
// goes only to a client that accepts its coding.
//
//   node serve_test.mjs        (KORVANE_SERVE: platform/web/serve.mjs)
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { mkdirSync, mkdtempSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { connect } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const serve = process.env.KORVANE_SERVE;
if (!serve) throw new Error('KORVANE_SERVE is not set');

const root = mkdtempSync(join(tmpdir(), 'korvane-serve-'));
const site = join(root, 'site');
const style = '\n  body { color: #000; }\n';
mkdirSync(site);
writeFileSync(join(site, 'index.html'), '<!DOCTYPE html><title>t</title><script src="start.js"></script>\n');
writeFileSync(join(site, 'help.htm'), `<!DOCTYPE html><title>h</title><style>${style}</style>\n`);
writeFileSync(join(site, 'start.js'), '// the page\n');
writeFileSync(join(root, 'secret.js'), 'outside the site\n');
symlinkSync('/etc/passwd', join(site, 'passwd.htm'));
symlinkSync(join(root, 'secret.js'), join(site, 'secret.js'));
symlinkSync(join(site, 'start.js'), join(site, 'again.js'));
mkdirSync(join(site, 'folder.js'));
execFileSync('mkfifo', [join(site, 'fifo.js')]);
// Precompressed copies, told apart by their bytes (what is in them is not the point here).
writeFileSync(join(site, 'start.js.br'), 'brotli bytes');
writeFileSync(join(site, 'start.js.gz'), 'gzip bytes');
writeFileSync(join(site, 'help.htm.gz'), 'gzip help');
symlinkSync(join(root, 'secret.js'), join(site, 'index.html.gz'));

const server = spawn(process.execPath, [serve, site, '0'], { stdio: ['ignore', 'pipe', 'inherit'] });
let ended = null;
server.on('exit', (code, signal) => { ended = `${code ?? signal}`; });
const [line] = await once(server.stdout, 'data');
const { port } = new URL(line.toString().trim());

// One raw request on its own connection: status, headers (lower-case names) and body.
function request(text) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1');
    const chunks = [];
    socket.on('data', (chunk) => chunks.push(chunk));
    socket.on('error', reject);
    socket.on('end', () => {
      const reply = Buffer.concat(chunks).toString('latin1');
      const [head, ...rest] = reply.split('\r\n\r\n');
      const [status, ...fields] = head.split('\r\n');
      const headers = Object.fromEntries(fields.map((field) => {
        const colon = field.indexOf(':');
        return [field.slice(0, colon).toLowerCase(), field.slice(colon + 1).trim()];
      }));
      resolve({ status: Number(status.split(' ')[1]), headers, body: rest.join('\r\n\r\n') });
    });
    socket.write(text);
  });
}

// A refused connection (the server has ended) is a reply with no status.
const get = (target, method = 'GET', fields = '') =>
  request(`${method} ${target} HTTP/1.1\r\nHost: 127.0.0.1\r\n${fields}Connection: close\r\n\r\n`)
    .catch((error) => ({ status: error.code, headers: {}, body: '' }));

const failures = [];
function check(condition, what) {
  if (!condition) failures.push(what);
}

const requests = [
  // Targets no address reads from, or that name no file of the site.
  ['http://[/x', 400], ['http://a:99999/', 400], ['http://%zz/', 400], ['ftp://host/index.html', 400],
  ['*', 400], ['//[x', 404], ['/%zz', 404], ['/../secret.js', 404], ['/%2e%2e/secret.js', 404],
  ['/nothing.js', 404], ['/start', 404], ['/start.js.gz', 404], ['/start.js.br', 404],
  // What is planted in the folder: links (out of it, and within it), a folder, a FIFO.
  ['/passwd.htm', 404], ['/secret.js', 404], ['/again.js', 404], ['/folder.js', 404], ['/fifo.js', 404],
  // The site's own files, by origin-form and absolute-form targets.
  ['/', 200], ['/start.js?v=1', 200], ['http://127.0.0.1/help.htm', 200],
];
for (const [target, status] of requests) {
  const reply = await get(target);
  check(reply.status === status, `GET ${target}: ${reply.status}, not ${status}`);
  const policy = reply.headers['content-security-policy'] ?? '';
  const directives = policy.split(';').map((d) => d.trim());
  check(directives.includes("default-src 'self'") && directives.includes("frame-ancestors 'none'") &&
    directives.includes("script-src 'self' 'wasm-unsafe-eval'") && !policy.includes('unsafe-inline'),
  `GET ${target}: Content-Security-Policy "${policy}"`);
  check(reply.headers['x-content-type-options'] === 'nosniff', `GET ${target}: no X-Content-Type-Options: nosniff`);
  check(reply.headers['referrer-policy'] === 'no-referrer', `GET ${target}: no Referrer-Policy`);
  check(status !== 200 || reply.headers['content-type'] !== undefined, `GET ${target}: no Content-Type`);
  check(status !== 404 || !reply.body.includes('root:'), `GET ${target}: served what the link points at`);
}

// The help's own <style> is allowed by its hash, and nothing else inline.
const hash = `'sha256-${createHash('sha256').update(style).digest('base64')}'`;
const help = await get('/help.htm');
check((help.headers['content-security-policy'] ?? '').includes(`style-src 'self' ${hash}`), `the help's policy: ${help.headers['content-security-policy']}`);
const page = await get('/');
check((page.headers['content-security-policy'] ?? '').includes("style-src 'self';"), `the page's policy: ${page.headers['content-security-policy']}`);
check(page.body.includes('start.js'), 'GET / did not serve index.html');

const head = await get('/start.js', 'HEAD');
check(head.status === 200 && head.body === '' && head.headers['content-length'] === '12', `HEAD: ${head.status} ${JSON.stringify(head)}`);
const post = await get('/start.js', 'POST');
check(post.status === 405 && post.headers.allow === 'GET, HEAD', `POST: ${post.status}`);
// A request line that is no HTTP at all.
const garbage = await request('\x00\x01 nonsense\r\n\r\n').catch((error) => ({ status: error.code }));
check(garbage.status === 400, `a request that is no HTTP: ${garbage.status}`);

// Precompressed copies, by what the request accepts: [target, Accept-Encoding (null: none
// sent), the body expected, its Content-Encoding (undefined: none)].
const plain = '// the page\n';
const encodings = [
  ['/start.js', null, plain, undefined],
  ['/start.js', 'identity', plain, undefined],
  ['/start.js', 'gzip, deflate, br', 'brotli bytes', 'br'],
  ['/start.js', 'gzip', 'gzip bytes', 'gzip'],
  ['/start.js', 'br;q=0, gzip;q=0.5', 'gzip bytes', 'gzip'],
  ['/start.js', 'GZIP;Q=1', 'gzip bytes', 'gzip'],
  ['/start.js', 'br;q=0, gzip;q=0', plain, undefined],
  ['/start.js', '*', 'brotli bytes', 'br'],
  ['/start.js', '*, br;q=0', 'gzip bytes', 'gzip'],
  ['/help.htm', 'br, gzip', 'gzip help', 'gzip'],  // it has no brotli copy
  ['/', 'gzip', '<!DOCTYPE html>', undefined],  // its copy is a link: not served
];
for (const [target, accepted, body, coding] of encodings) {
  const reply = await get(target, 'GET', accepted === null ? '' : `Accept-Encoding: ${accepted}\r\n`);
  const what = `GET ${target} accepting ${accepted}`;
  check(reply.status === 200 && reply.body.startsWith(body), `${what}: ${reply.status} "${reply.body}"`);
  check(reply.headers['content-encoding'] === coding, `${what}: Content-Encoding ${reply.headers['content-encoding']}`);
  check(reply.headers.vary === 'Accept-Encoding', `${what}: Vary ${reply.headers.vary}`);
  check(Number(reply.headers['content-length']) === Buffer.byteLength(reply.body), `${what}: Content-Length ${reply.headers['content-length']}`);
}
// The help's policy comes from the help itself, whichever bytes are sent.
const packedHelp = await get('/help.htm', 'GET', 'Accept-Encoding: gzip\r\n');
check((packedHelp.headers['content-security-policy'] ?? '').includes(hash), `the compressed help's policy: ${packedHelp.headers['content-security-policy']}`);
const packedHead = await get('/start.js', 'HEAD', 'Accept-Encoding: br\r\n');
check(packedHead.body === '' && packedHead.headers['content-length'] === '12' && packedHead.headers['content-encoding'] === 'br',
  `HEAD accepting br: ${JSON.stringify(packedHead.headers)}`);

// After all of that, it still serves.
const last = await get('/start.js');
check(last.status === 200 && last.body === '// the page\n', 'the server no longer serves after the bad requests');
check(ended === null, `the server ended (${ended})`);

server.kill();
rmSync(root, { recursive: true, force: true });
if (failures.length > 0) {
  console.error(`serve: FAILED:\n${failures.join('\n')}`);
  process.exit(1);
}
console.log('serve: passed');
