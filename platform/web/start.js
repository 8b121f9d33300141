// Starts the game in one tab per browser profile. The tab that holds the Web Lock "korvane"
// runs it; any other says that Korvane is open in another tab and waits for the lock, so it
// takes over by itself as soon as that tab closes or its game ends. The game's script is
// loaded only by the tab that holds the lock: a waiting tab neither reads nor writes the save.
// Once the game's first picture is up, the service worker (sw.js) is registered, which keeps
// the site for visits without a connection; its downloads never hold the first picture up.
(function () {
  'use strict';
  const note = document.getElementById('note');
  let started = false;

  function say(text) {
    note.textContent = text;
    note.hidden = text === '';
  }

  function run() {
    if (started) return;
    started = true;
    say('');
    const script = document.createElement('script');
    script.src = 'korvane.js';
    script.onerror = function () {
      say('Korvane could not be loaded. Reload the page to try again.');
    };
    document.body.appendChild(script);
    // The program itself is fetched at once, beside its script, not once the script runs: a
    // round trip less before the first picture on a slow network.
    const program = document.createElement('link');
    program.rel = 'preload';
    program.as = 'fetch';
    program.crossOrigin = 'anonymous';
    program.href = 'korvane.wasm';
    document.head.appendChild(program);
  }

  // Held until the game ends (korvane.js tells), or for as long as the page lives.
  function hold() {
    run();
    return new Promise(function (resolve) {
      document.addEventListener('korvane-ended', resolve, { once: true });
    });
  }

  // Locks refused (a browser that blocks this site's data refuses them too): the game runs
  // all the same, and says itself whether it can be kept.
  function refused(error) {
    console.warn('korvane: no lock to keep other tabs away: ' + (error && error.name ? error.name : error));
    run();
  }

  function keepForOffline(event) {
    if (!('serviceWorker' in navigator) || !event.detail.storage) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('korvane: the page is not kept for visits without a connection: ' +
        (error && error.name ? error.name : error));
    });
  }
  document.addEventListener('korvane-shown', keepForOffline, { once: true });

  if (!navigator.locks) {
    run();
    return;
  }
  navigator.locks.request('korvane', { ifAvailable: true }, function (lock) {
    if (lock !== null) return hold();
    say('Korvane is open in another tab.');
    navigator.locks.request('korvane', hold).catch(refused);
    return undefined;
  }).catch(refused);
})();
