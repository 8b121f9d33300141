// A loopback proxy in front of serve.mjs for a browser driven over W3C WebDriver classic, which
// can neither run a script before a page's own scripts nor report what a page logs. Every
// HTML page that passes through gets one script first in its <head>, from this same origin
// (so the site's Content-Security-Policy allows it): it reports the page's console errors,
// uncaught errors and rejections to the proxy, and then runs the scripts the tests added
// (addPreload). Everything else passes unchanged, headers and all; a path the tests refuse
// (refuse) gets 404.
import { createServer, request as forward } from 'node:http';
import { once } from 'node:events';
import { brotliDecompressSync, gunzipSync, inflateSync } from 'node:zlib';

const PRELOAD = '/.korvane-test/preload.js';
const PROBLEM = '/.korvane-test/problem';

// Runs in the page: whatever it reports goes to the proxy as a beacon, which outlives a page
// that is going away.
function reporter(problemPath) {
  const send = (kind, text) => {
    try {
      navigator.sendBeacon(problemPath, JSON.stringify({ kind, text, url: location.href }));
    } catch {
      // A page being torn down sends nothing more.
    }
  };
  const error = console.error;
  console.error = function (...parts) {
    send('console', parts.map(String).join(' '));
    return error.apply(this, parts);
  };
  window.addEventListener('error', (event) => send('pageerror', event.message));
  window.addEventListener('unhandledrejection', (event) => send('pageerror', String(event.reason?.message ?? event.reason)));
}

export async function startPreloadProxy(target) {
  const upstream = new URL(target);
  const preloads = [];  // { owner, source }
  const refused = [];  // { owner, path }
  const documents = new Map();  // path -> the headers of its last HTML response
  const listeners = new Set();  // (problem) => void

  const script = () => [`(${reporter})(${JSON.stringify(PROBLEM)});`,
    ...preloads.map(({ source }) => `try { ${source} } catch (e) { console.error('preload: ' + e.message); }`)].join('\n');

  const server = createServer((request, response) => {
    response.on('error', () => {});
    const path = new URL(request.url, upstream).pathname;
    if (path === PRELOAD) {
      response.writeHead(200, { 'Content-Type': 'text/javascript; charset=utf-8', 'Cache-Control': 'no-store' });
      response.end(script());
      return;
    }
    if (path === PROBLEM && request.method === 'POST') {
      const chunks = [];
      request.on('data', (chunk) => chunks.push(chunk));
      request.on('end', () => {
        response.writeHead(204).end();
        try {
          const problem = JSON.parse(Buffer.concat(chunks).toString('utf8'));
          for (const listener of listeners) listener(problem);
        } catch {
          // not one of ours
        }
      });
      return;
    }
    if (refused.some((r) => r.path === path)) {
      response.writeHead(404, { 'Content-Type': 'text/plain' }).end('Not found.\n');
      return;
    }
    const outgoing = forward({
      host: upstream.hostname, port: upstream.port, method: request.method, path: request.url,
      headers: request.headers,
    }, (answer) => {
      const headers = { ...answer.headers };
      if (!/^text\/html/.test(headers['content-type'] ?? '')) {
        response.writeHead(answer.statusCode, headers);
        answer.pipe(response);
        return;
      }
      const chunks = [];
      answer.on('data', (chunk) => chunks.push(chunk));
      answer.on('end', () => {
        let body = Buffer.concat(chunks);
        const coding = headers['content-encoding'];
        if (coding === 'gzip') body = gunzipSync(body);
        else if (coding === 'br') body = brotliDecompressSync(body);
        else if (coding === 'deflate') body = inflateSync(body);
        delete headers['content-encoding'];
        const html = body.toString('utf8').replace(/<head>/i, `$&<script src="${PRELOAD}"></script>`);
        body = Buffer.from(html, 'utf8');
        headers['content-length'] = String(body.length);
        documents.set(path, headers);
        response.writeHead(answer.statusCode, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
      });
    });
    outgoing.on('error', () => response.destroy());
    request.pipe(outgoing);
  });
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    addPreload(owner, source) {
      preloads.push({ owner, source });
    },
    refuse(owner, path) {
      refused.push({ owner, path });
    },
    // Drops what `owner` added, once its page or browser is gone.
    forget(owner) {
      for (const list of [preloads, refused]) {
        for (let i = list.length - 1; i >= 0; --i) if (list[i].owner === owner) list.splice(i, 1);
      }
    },
    headersOf: (path) => documents.get(path) ?? {},
    onProblem(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    close: () => new Promise((resolve) => {
      server.closeAllConnections();
      server.close(resolve);
    }),
  };
}
