// The browser's side of the page's back end (web_backend.cpp): the queue of input the
// program takes, its waits and pauses, the canvas, sounds, the help, and the device folder
// kept in the browser's storage. Runs inside korvane.js, beside the program.
//
// The program runs on the page's one thread. When it waits for the player or pauses, it is
// suspended (Asyncify) and the browser has its turn; an event, or the end of a pause, resumes
// it. Nothing else runs meanwhile: no animation frames, no polling timers.
var Korvane = (function () {
  'use strict';

  // The host events of web_backend.cpp, by the same numbers.
  const POINTER_DOWN = 1, POINTER_MOVE = 2, POINTER_UP = 3, POINTER_CANCEL = 4, KEY = 5,
    VIEWPORT = 6, FOCUS = 7, POINTER_LEAVE = 8;

  // One key per file of the device folder.
  const storagePrefix = 'korvane/';
  // The program's sound files, on the site beside the page.
  const soundNames = [@KORVANE_PAGE_SOUNDS@];

  const queue = [];
  const keys = new Map();
  let resumeWait = null;  // the program waits for an event
  let waitTimer = 0;
  let resumePause = null;  // the program pauses
  let pauseTimer = 0;
  // The page is hidden or going: the program gets no more pauses, so it reaches its next
  // wait, and with it its save, before the browser may stop it.
  let hurry = false;
  let penPointer = null;  // the pointer that holds the pen down
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });

  function storage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;
    }
  }

  function report(line) {
    console.warn('korvane: ' + line);
  }

  function push(kind, x, y, value) {
    queue.push([kind, x, y, value]);
    if (resumeWait !== null) {
      const resume = resumeWait;
      resumeWait = null;
      clearTimeout(waitTimer);
      resume();
    }
  }

  // Pauses end at once while the page is hidden: nobody sees them, and a hidden page may be
  // stopped at any moment. A pause under way ends now.
  function hurryUp() {
    hurry = document.visibilityState === 'hidden';
    if (hurry && resumePause !== null) {
      const resume = resumePause;
      resumePause = null;
      clearTimeout(pauseTimer);
      resume();
    }
  }

  // A point of the viewport in device pixels.
  function deviceX(event) {
    return Math.floor(event.clientX * window.devicePixelRatio);
  }
  function deviceY(event) {
    return Math.floor(event.clientY * window.devicePixelRatio);
  }

  function pushViewport() {
    const ratio = window.devicePixelRatio;
    push(VIEWPORT, Math.floor(window.innerWidth * ratio), Math.floor(window.innerHeight * ratio), 0);
  }

  // A change of devicePixelRatio (zoom, another screen) need not resize the viewport.
  function watchPixelRatio() {
    const query = window.matchMedia('(resolution: ' + window.devicePixelRatio + 'dppx)');
    query.addEventListener('change', function () {
      pushViewport();
      watchPixelRatio();
    }, { once: true });
  }

  // --- sound: Web Audio, started by the first tap or key -------------------------------
  let audio = null;
  let playing = null;
  const sounds = new Map();  // name -> { buffer, missing, wanted }
  for (const name of soundNames) sounds.set(name, { buffer: null, missing: false, wanted: 0 });

  function start(buffer) {
    if (playing !== null) {
      try { playing.stop(); } catch (e) { /* already over */ }
    }
    playing = audio.createBufferSource();
    playing.buffer = buffer;
    playing.connect(audio.destination);
    playing.start();
  }

  function startAudio() {
    if (audio !== null) {
      if (audio.state === 'suspended') audio.resume();
      return;
    }
    const AudioContext = window.AudioContext || window.webkitAudioContext;
    if (!AudioContext) return;
    audio = new AudioContext();
    sounds.forEach(function (sound, name) {
      fetch(name)
        .then(function (response) {
          if (!response.ok) throw new Error(name + ': ' + response.status);
          return response.arrayBuffer();
        })
        .then(function (bytes) { return audio.decodeAudioData(bytes); })
        .then(function (buffer) {
          sound.buffer = buffer;
          // Asked for while it was still loading: played if that was just now.
          if (sound.wanted !== 0 && performance.now() - sound.wanted < 250) start(buffer);
        })
        .catch(function (e) {
          sound.missing = true;
          report('cannot play ' + name + ': ' + e.message);
        });
    });
  }

  // --- the page's events ---------------------------------------------------------------
  const page = document.documentElement;
  page.addEventListener('pointerdown', function (event) {
    startAudio();
    event.preventDefault();
    if (!event.isPrimary || event.button !== 0 || penPointer !== null) {
      push(POINTER_LEAVE, 0, 0, 0);
      return;
    }
    penPointer = event.pointerId;
    try { page.setPointerCapture(event.pointerId); } catch (e) { /* gone already */ }
    push(POINTER_DOWN, deviceX(event), deviceY(event), 0);
  });
  page.addEventListener('pointermove', function (event) {
    if (event.pointerId === penPointer) {
      push(POINTER_MOVE, deviceX(event), deviceY(event), 1);
    } else if (event.isPrimary && event.pointerType !== 'touch' && event.buttons === 0) {
      push(POINTER_MOVE, deviceX(event), deviceY(event), 0);  // a pointer resting for a tooltip
    }
  });
  page.addEventListener('pointerup', function (event) {
    if (event.pointerId !== penPointer) return;
    penPointer = null;
    push(POINTER_UP, deviceX(event), deviceY(event), 0);
  });
  page.addEventListener('pointercancel', function (event) {
    if (event.pointerId !== penPointer) return;
    penPointer = null;
    push(POINTER_CANCEL, 0, 0, 0);
  });
  page.addEventListener('pointerleave', function (event) {
    if (event.pointerId !== penPointer) push(POINTER_LEAVE, 0, 0, 0);
  });
  // No menu, selection or drag of the page's own under a long press or a fast tap.
  for (const type of ['contextmenu', 'selectstart', 'dragstart', 'dblclick']) {
    page.addEventListener(type, function (event) { event.preventDefault(); });
  }
  // A key goes to the program only as the program's choice of keys says (keys, filled by
  // addKey); every other key, and every key held with Meta, is the browser's.
  window.addEventListener('keydown', function (event) {
    const key = keys.get(event.code);
    if (key === undefined || event.metaKey) return;
    const held = (event.shiftKey ? 1 : 0) | (event.ctrlKey ? 2 : 0) | (event.altKey ? 4 : 0);
    if ((key.reaches & (1 << held)) === 0) return;
    event.preventDefault();
    if (event.repeat && (key.repeats & (1 << held)) === 0) return;
    startAudio();
    push(KEY, held, event.repeat ? 1 : 0, key.virtualKey);
  });
  window.addEventListener('resize', pushViewport);
  window.addEventListener('focus', function () { push(FOCUS, 0, 0, 1); });
  window.addEventListener('blur', function () {
    penPointer = null;
    push(FOCUS, 0, 0, 0);
  });
  document.addEventListener('visibilitychange', hurryUp);
  window.addEventListener('pagehide', hurryUp);
  watchPixelRatio();

  // Base64 of a file's bytes, and back; a stored value that is not base64 becomes the
  // bytes of its text, which the program then reads as the damaged file it is.
  function encode(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text);
  }
  function decode(value) {
    try {
      const text = atob(value);
      const bytes = new Uint8Array(text.length);
      for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
      return bytes;
    } catch (e) {
      return new TextEncoder().encode(value);
    }
  }

  function isFileName(name) {
    return name.length > 0 && name[0] !== '.' && name.indexOf('/') < 0;
  }

  function storedNames(store) {
    const names = [];
    for (let i = 0; i < store.length; ++i) {
      const key = store.key(i);
      if (key !== null && key.startsWith(storagePrefix)) names.push(key.slice(storagePrefix.length));
    }
    return names;
  }

  return {
    addKey: function (code, virtualKey, reaches, repeats) {
      keys.set(code, { virtualKey: virtualKey, reaches: reaches, repeats: repeats });
    },

    viewport: function (at) {
      const ratio = window.devicePixelRatio;
      HEAP32[at + 1] = Math.floor(window.innerWidth * ratio);
      HEAP32[at + 2] = Math.floor(window.innerHeight * ratio);
    },

    place: function (width, height, scale, left, top) {
      const ratio = window.devicePixelRatio;
      canvas.style.left = left / ratio + 'px';
      canvas.style.top = top / ratio + 'px';
      canvas.style.width = width * scale / ratio + 'px';
      canvas.style.height = height * scale / ratio + 'px';
    },

    present: function (rgba, width, height) {
      if (canvas.width !== width || canvas.height !== height) {
        canvas.width = width;
        canvas.height = height;
      }
      const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0);
    },

    wait: function (timeout, resume) {
      if (queue.length > 0) {
        resume();
        return;
      }
      resumeWait = resume;
      if (timeout >= 0) {
        waitTimer = setTimeout(function () {
          if (resumeWait !== resume) return;
          resumeWait = null;
          resume();
        }, timeout);
      }
    },

    pause: function (milliseconds, resume) {
      if (hurry) {
        resume();
        return;
      }
      resumePause = resume;
      pauseTimer = setTimeout(function () {
        if (resumePause !== resume) return;
        resumePause = null;
        resume();
      }, milliseconds);
    },

    // Writes one event into the program's HostEvent at HEAP32[at]; 0 when none is queued.
    takeEvent: function (at) {
      const event = queue.shift();
      if (event === undefined) return 0;
      HEAP32[at] = event[0];
      HEAP32[at + 1] = event[1];
      HEAP32[at + 2] = event[2];
      HEAP32[at + 3] = event[3];
      return 1;
    },

    playSound: function (name) {
      const sound = sounds.get(name);
      if (sound === undefined || sound.missing) return false;
      // Before the first tap the browser allows no sound: the cue passes unheard.
      if (audio === null) return true;
      if (sound.buffer !== null) {
        start(sound.buffer);
      } else {
        sound.wanted = performance.now();
      }
      return true;
    },

    openDocument: function (name) {
      window.open(name, '_blank', 'noopener');
      return true;
    },

    report: report,

    // The device folder's files from the browser's storage, before the program reads them.
    restore: function (folder) {
      FS.mkdirTree(folder);
      const store = storage();
      if (store === null) {
        report('the browser keeps no storage for this page: the game will not be kept');
        return;
      }
      for (const name of storedNames(store)) {
        if (!isFileName(name)) continue;
        FS.writeFile(folder + '/' + name, decode(store.getItem(storagePrefix + name)));
      }
    },

    // The device folder's files into the browser's storage. Storage keeps each file whole:
    // a write the browser refuses (no room) leaves the stored file as it was, and then no
    // stored file is removed either, so what was set aside is never lost before it is kept.
    persist: function (folder) {
      const store = storage();
      if (store === null) return;
      const names = FS.readdir(folder).filter(function (name) {
        return isFileName(name) && FS.isFile(FS.stat(folder + '/' + name).mode);
      });
      let failed = false;
      for (const name of names) {
        const value = encode(FS.readFile(folder + '/' + name));
        if (store.getItem(storagePrefix + name) === value) continue;
        try {
          store.setItem(storagePrefix + name, value);
        } catch (e) {
          failed = true;
          report('cannot keep ' + name + ' in the browser\'s storage: ' + e.message);
        }
      }
      if (failed) return;
      for (const name of storedNames(store)) {
        if (names.indexOf(name) < 0) store.removeItem(storagePrefix + name);
      }
    },

    ended: function () {
      const note = document.getElementById('note');
      note.textContent = 'Korvane has ended. Reload the page to play again.';
      note.hidden = false;
    },
  };
})();
