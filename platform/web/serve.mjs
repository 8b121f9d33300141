// Serves the page's folder on the loopback address until stopped:
//   node serve.mjs SITE_DIR [PORT]     (PORT 8080 by default; 0 picks a free one)
// Prints "http://127.0.0.1:PORT/" once it listens. Only the folder's own files are served,
// by plain name; nothing else on the machine can be reached through it.
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { join, resolve } from 'node:path';

const site = resolve(process.argv[2] ?? '.');
const port = Number(process.argv[3] ?? 8080);
const types = {
  '.html': 'text/html; charset=utf-8',
  '.htm': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.wav': 'audio/wav',
  '.ico': 'image/vnd.microsoft.icon',
};

function reply(response, status, type, body) {
  response.writeHead(status, { 'Content-Type': type, 'Cache-Control': 'no-cache' });
  response.end(body);
}

const server = createServer(async (request, response) => {
  if (request.method !== 'GET' && request.method !== 'HEAD') {
    reply(response, 405, 'text/plain', 'Only GET and HEAD.\n');
    return;
  }
  let name = new URL(request.url, 'http://localhost').pathname.slice(1);
  if (name === '') name = 'index.html';
  const dot = name.lastIndexOf('.');
  const type = dot > 0 ? types[name.slice(dot)] : undefined;
  // A plain file name of a known kind, or nothing.
  if (type === undefined || !/^[A-Za-z0-9_-][A-Za-z0-9._-]*$/.test(name)) {
    reply(response, 404, 'text/plain', 'Not found.\n');
    return;
  }
  try {
    const body = await readFile(join(site, name));
    reply(response, 200, type, request.method === 'HEAD' ? undefined : body);
  } catch {
    reply(response, 404, 'text/plain', 'Not found.\n');
  }
});

server.listen(port, '127.0.0.1', () => {
  console.log(`http://127.0.0.1:${server.address().port}/`);
});
for (const signal of ['SIGINT', 'SIGTERM']) {
  process.on(signal, () => server.close(() => process.exit(0)));
}
