// Serves the page's folder on the loopback address until stopped:
//   node serve.mjs SITE_DIR [PORT]     (PORT 8080 by default; 0 picks a free one)
// Prints "http://127.0.0.1:PORT/" once it listens. Only regular files directly in the folder
// are served, by plain name and never through a symbolic link, so nothing else on the machine
// can be reached through it. No request ends it: a target it cannot read gets 400. A file's
// precompressed copy beside it (NAME.br, NAME.gz: the build writes them) is sent instead, with
// its Content-Encoding, to a client whose Accept-Encoding accepts that coding; the copies are
// never served under their own names.
import { createServer } from 'node:http';
import { constants } from 'node:fs';
import { open, realpath } from 'node:fs/promises';
import { createHash } from 'node:crypto';
import { join } from 'node:path';

const site = await realpath(process.argv[2] ?? '.');
const port = Number(process.argv[3] ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.htm': 'text/html; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.ico': 'image/vnd.microsoft.icon',
};
// The precompressed copies a file may have, the smaller kind first.
const copies = [['br', '.br'], ['gzip', '.gz']];

// What the browser may do with what it gets: load from this site alone, compile the game's
// WebAssembly ('wasm-unsafe-eval', without which browsers refuse to compile it; it allows no
// eval of script text), run no inline script, and show the site in no frame. A document's
// own <style> blocks are allowed by their hashes (the help is one file, for the desktop too).
function policy(styles) {
  return [
    "default-src 'self'",
    "script-src 'self' 'wasm-unsafe-eval'",
    ["style-src 'self'", ...styles].join(' '),
    "object-src 'none'",
    "base-uri 'none'",
    "form-action 'none'",
    "frame-ancestors 'none'",
  ].join('; ');
}

function styleHashes(html) {
  const hashes = [];
  for (const match of html.matchAll(/<style>([\s\S]*?)<\/style>/g)) {
    hashes.push(`'sha256-${createHash('sha256').update(match[1]).digest('base64')}'`);
  }
  return hashes;
}

const commonHeaders = {
  'Cache-Control': 'no-cache',
  'X-Content-Type-Options': 'nosniff',
  'Referrer-Policy': 'no-referrer',
};

function reply(response, status, headers, body) {
  response.writeHead(status, { ...commonHeaders, 'Content-Security-Policy': policy([]), ...headers });
  response.end(body);
}

function replyText(response, status, text, headers = {}) {
  reply(response, status, { 'Content-Type': 'text/plain; charset=utf-8', ...headers }, text);
}

// The path a request target names: an origin-form target ("/name?query") or an absolute-form
// one ("http://host/name"); null for anything else, or a target no address reads from.
function targetPath(target) {
  if (target.startsWith('/')) return target.replace(/[?#][\s\S]*$/, '');
  try {
    const address = new URL(target);
    return address.protocol === 'http:' ? address.pathname : null;
  } catch {
    return null;
  }
}

// The bytes of a regular file directly in the site folder, or null. O_NOFOLLOW refuses a
// symbolic link in the file's place, O_NONBLOCK keeps a FIFO from holding the reply up.
async function readSiteFile(name) {
  let file;
  try {
    file = await open(join(site, name), constants.O_RDONLY | constants.O_NOFOLLOW | constants.O_NONBLOCK);
    return (await file.stat()).isFile() ? await file.readFile() : null;
  } catch {
    return null;
  } finally {
    await file?.close();
  }
}

// Whether an Accept-Encoding header accepts `coding`: named with a q above 0, or not named
// while "*" is accepted.
function accepts(header, coding) {
  let any = false;
  for (const part of (header ?? '').split(',')) {
    const [token, ...parameters] = part.split(';').map((item) => item.trim().toLowerCase());
    const weight = parameters.map((p) => /^q=([0-9.]+)$/.exec(p)).find((m) => m !== null);
    const accepted = weight === undefined || Number(weight[1]) > 0;
    if (token === coding) return accepted;
    if (token === '*') any = accepted;
  }
  return any;
}

// The file's best precompressed copy the request accepts: { coding, body }, or null.
async function copyFor(request, name) {
  for (const [coding, suffix] of copies) {
    if (!accepts(request.headers['accept-encoding'], coding)) continue;
    const body = await readSiteFile(name + suffix);
    if (body !== null) return { coding, body };
  }
  return null;
}

async function serve(request, response) {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    replyText(response, 405, 'Only GET and HEAD.\n', { Allow: 'GET, HEAD' });
    return;
  }
  const path = targetPath(request.url);
  if (path === null) {
    replyText(response, 400, 'Bad request.\n');
    return;
  }
  const name = path === '/' ? 'index.html' : path.slice(1);
  const dot = name.lastIndexOf('.');
  const type = dot > 0 ? types[name.slice(dot)] : undefined;
  // A plain file name of a known kind, or nothing.
  const body = type !== undefined && /^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name) ? await readSiteFile(name) : null;
  if (body === null) {
    replyText(response, 404, 'Not found.\n');
    return;
  }
  const styles = type.startsWith('text/html') ? styleHashes(body.toString('utf8')) : [];
  const copy = await copyFor(request, name);
  const sent = copy?.body ?? body;
  reply(response, 200, {
    'Content-Type': type,
    'Content-Length': sent.length,
    ...(copy !== null ? { 'Content-Encoding': copy.coding } : {}),
    Vary: 'Accept-Encoding',
    'Content-Security-Policy': policy(styles),
  }, request.method === 'HEAD' ? undefined : sent);
}

const server = createServer((request, response) => {
  // A reply the client no longer waits for is nothing to stop for.
  response.on('error', () => {});
  serve(request, response).catch((error) => {
    console.error(`serve.mjs: ${request.method} ${request.url}: ${error.message}`);
    if (!response.headersSent) {
      replyText(response, 500, 'Server error.\n');
    } else {
      response.destroy();
    }
  });
});

server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => server.close(() => process.exit(0)));
}
