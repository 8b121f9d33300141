// The page's service worker: every file of the site kept in one cache per build and answered
// from there first, so that after one visit the page opens and plays without a connection.
//
// The build writes FILES (every file of the site, with the SHA-256 of its bytes) and BUILD (a
// hash over all of them) into this file, so a new build changes it. The browser then installs
// the new worker beside the running one, and the new worker fetches the new build's files
// whole, each checked against its hash: a file of another build (a server updated part way
// through) fails the install, which the browser tries again at a later visit. The running
// worker and its cache stay until no page of the site uses them, so a page is served by one
// worker from one cache for its whole life; then the new worker takes over and removes the
// caches of the builds before it. Anything that is no file of the site goes to the network.
'use strict';

const FILES = {};
const BUILD = '';
const CACHE = 'korvane-' + BUILD;
const PREFIX = 'korvane-';

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (byte) => byte.toString(16).padStart(2, '0')).join('');
}

// The file from the server, if it is this build's.
async function fetchChecked(name) {
  const response = await fetch(name, { cache: 'no-store' });
  if (!response.ok) throw new Error(`${name}: ${response.status}`);
  const digest = await crypto.subtle.digest('SHA-256', await response.clone().arrayBuffer());
  if (hex(digest) !== FILES[name]) throw new Error(`${name} is not the file of build ${BUILD}`);
  return response;
}

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const names = Object.keys(FILES);
    const responses = await Promise.all(names.map(fetchChecked));
    // What a failed install of this same build may have left is no part of it.
    await caches.delete(CACHE);
    const cache = await caches.open(CACHE);
    await Promise.all(names.map((name, i) => cache.put(name, responses[i])));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The file of the site a request names ('' is the page), or null.
function siteFile(request) {
  if (request.method !== 'GET') return null;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return Object.prototype.hasOwnProperty.call(FILES, name) ? name : null;
}

self.addEventListener('fetch', (event) => {
  const name = siteFile(event.request);
  if (name === null) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // Missing only if the browser cleared the cache: then from the server, as without a worker.
    return (await cache.match(name)) ?? fetch(event.request);
  })());
});
