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
  let running = true;  // until the program ends
  let shown = false;  // the first picture is on the canvas
  const canvas = document.getElementById('screen');
  const context = canvas.getContext('2d', { alpha: false });
  const note = document.getElementById('note');
  // The line under the screen that says the game will not be kept, and why.
  const warning = document.getElementById('warning');

  function report(line) {
    console.warn('korvane: ' + line);
  }

  function push(kind, x, y, value) {
    if (!running) return;
    queue.push([kind, x, y, value]);
    if (resumeWait !== null) {
      const resume = resumeWait;
      resumeWait = null;
      clearTimeout(waitTimer);
      resume();
    }
  }

  // Pauses end at once while the page is hidden or going: nobody sees them, and such a page
  // may be stopped at any moment. A pause under way ends now. A page that is going says so
  // first by pagehide, which WebKit sends while the page still counts as visible (it says
  // "hidden" only after); a page that comes back from the back-forward cache says so by
  // pageshow.
  function hurryUp(event) {
    hurry = event.type === 'pagehide' || document.visibilityState === 'hidden';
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

  // The viewport in device pixels, less the line under the screen while it shows.
  function viewportSize() {
    const ratio = window.devicePixelRatio;
    const height = window.innerHeight - (warning.hidden ? 0 : warning.offsetHeight);
    return [Math.floor(window.innerWidth * ratio), Math.max(0, Math.floor(height * ratio))];
  }

  function pushViewport() {
    const size = viewportSize();
    push(VIEWPORT, size[0], size[1], 0);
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
  // The program makes each sound the first time it plays it (addSound); the page keeps its
  // samples, and the buffer Web Audio plays them from once the first tap allowed sound.
  let audio = null;
  let playing = null;
  const sounds = new Map();  // name -> { samples: Int16Array, rate, buffer }

  function bufferOf(sound) {
    if (sound.buffer === null) {
      sound.buffer = audio.createBuffer(1, sound.samples.length, sound.rate);
      const channel = sound.buffer.getChannelData(0);
      for (let i = 0; i < sound.samples.length; ++i) channel[i] = sound.samples[i] / 32768;
    }
    return sound.buffer;
  }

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
    if (AudioContext) audio = new AudioContext();
  }

  // --- the page's events ---------------------------------------------------------------
  const page = document.documentElement;
  page.addEventListener('pointerdown', function (event) {
    if (!running) return;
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
    if (key === undefined || event.metaKey || !running) return;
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
  window.addEventListener('pageshow', hurryUp);
  watchPixelRatio();

  // --- the device folder in the browser's storage --------------------------------------
  // IndexedDB, database "korvane", object store "files": one record a file of the device
  // folder, keyed by the file's name, its value the file's bytes (a Uint8Array). It is read
  // once, before the program starts. After that every save writes what changed in one
  // transaction, so the stored folder is always one the program wrote whole, and the save
  // before it stays until the new one is committed.
  const databaseName = 'korvane';
  const storeName = 'files';
  // Where the page kept the folder before: localStorage, one key a file ("korvane/<name>"),
  // the bytes in base64. Taken over when the database holds no save.
  const oldPrefix = 'korvane/';

  let database = null;  // null: nothing can be kept
  let stored = new Map();  // name -> value, as the database held it at start
  const storedNames = new Set();  // every name the database holds, as far as this page knows
  const committed = new Map();  // name -> the bytes the database holds for a file of the folder
  // name -> the bytes the last write sent for it (or null: it deleted it), which the database
  // holds once the writes still under way are committed.
  const sent = new Map();
  const pending = new Map();  // name -> a value that is no file, to be stored as it is
  // A damaged save in the save file's place, until it is set aside: { value, key } (key: its
  // localStorage key when it was taken over from there).
  let held = null;
  let saveName = '';
  const takenOver = new Map();  // name -> its localStorage key, removed once it is committed
  let writing = Promise.resolve();  // the last write, settled once it is committed or not
  let writeFailed = false;

  let keptNever = false;  // storage cannot be used at all in this page

  function cannotKeep(why, forGood) {
    keptNever = keptNever || forGood;
    const line = 'This game will not be kept: ' + why + '.';
    if (warning.textContent !== line || warning.hidden) {
      report(line);
      warning.textContent = line;
      warning.hidden = false;
      pushViewport();
    }
  }

  function keptAgain() {
    if (keptNever || warning.hidden) return;
    warning.hidden = true;
    pushViewport();
  }

  function oldStorage() {
    try {
      return window.localStorage;
    } catch (e) {
      return null;
    }
  }

  // A browser told to keep no data for this site refuses localStorage with a SecurityError,
  // whatever it says when IndexedDB is opened.
  function siteDataBlocked() {
    try {
      void window.localStorage;
      return false;
    } catch (e) {
      return e.name === 'SecurityError';
    }
  }

  // Why a failure of the browser's storage means the game will not be kept, in words.
  function failureWords(error) {
    const name = error && error.name ? error.name : String(error);
    if (name === 'SecurityError') return 'this browser does not let this site store data';
    if (name === 'QuotaExceededError') return 'the browser\'s storage for this site is full';
    if (name === 'NotSupportedError') return 'this browser has no storage for it';
    if (name === 'InvalidStateError') return 'the browser keeps no storage for this site here';
    return 'the browser could not store it (' + name + ')';
  }

  function isFileName(name) {
    return typeof name === 'string' && name.length > 0 && name[0] !== '.' && name.indexOf('/') < 0;
  }

  function isBytes(value) {
    return value instanceof Uint8Array;
  }

  function sameBytes(a, b) {
    if (a.length !== b.length) return false;
    for (let i = 0; i < a.length; ++i) {
      if (a[i] !== b[i]) return false;
    }
    return true;
  }

  function openDatabase() {
    return new Promise(function (resolve, reject) {
      if (!window.indexedDB) {
        reject(new DOMException('There is no IndexedDB.', 'NotSupportedError'));
        return;
      }
      const request = window.indexedDB.open(databaseName, 1);
      request.onupgradeneeded = function () {
        request.result.createObjectStore(storeName);
      };
      request.onsuccess = function () {
        resolve(request.result);
      };
      request.onerror = function () {
        reject(request.error);
      };
    });
  }

  function readAll(db) {
    return new Promise(function (resolve, reject) {
      const transaction = db.transaction(storeName, 'readonly');
      const store = transaction.objectStore(storeName);
      const keys = store.getAllKeys();
      const values = store.getAll();
      transaction.oncomplete = function () {
        const files = new Map();
        keys.result.forEach(function (key, i) {
          files.set(key, values.result[i]);
        });
        resolve(files);
      };
      transaction.onabort = function () {
        reject(transaction.error);
      };
    });
  }

  // The database and what it holds; a database that cannot be read is never written.
  const reading = openDatabase()
    .then(function (db) {
      return readAll(db).then(function (files) {
        db.onversionchange = function () {
          db.close();
        };
        database = db;
        stored = files;
        files.forEach(function (value, name) {
          storedNames.add(name);
        });
      }, function (error) {
        db.close();
        throw error;
      });
    })
    .catch(function (error) {
      cannotKeep(siteDataBlocked() ? failureWords({ name: 'SecurityError' }) : failureWords(error), true);
    });

  // The program could not start (its .wasm did not load) or stopped on an error: the page
  // says so rather than stay blank.
  Module['onAbort'] = function () {
    running = false;
    canvas.hidden = true;
    note.textContent = 'Korvane stopped on an error. Reload the page to try again.';
    note.hidden = false;
  };

  // The program starts once the storage has been read.
  Module['preRun'] = [function () {
    addRunDependency('korvane-storage');
    reading.then(function () {
      removeRunDependency('korvane-storage');
    });
  }];


  // Base64 as the page wrote it, exactly: anything else is no file's bytes, and is kept as
  // the text it is.
  function fromBase64(value) {
    let text;
    try {
      text = atob(value);
    } catch (e) {
      return value;
    }
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    let again = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      again += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(again) === value ? bytes : value;
  }

  // An older visit's folder from localStorage, for files the database does not hold. They
  // reach the database with the first save, and leave localStorage only once they are there.
  function takeOver(entries) {
    const old = oldStorage();
    if (old === null) return;
    const keys = [];
    try {
      for (let i = 0; i < old.length; ++i) {
        const key = old.key(i);
        if (key !== null && key.startsWith(oldPrefix)) keys.push(key);
      }
      for (const key of keys) {
        const name = key.slice(oldPrefix.length);
        if (!isFileName(name) || entries.has(name)) continue;
        entries.set(name, fromBase64(old.getItem(key)));
        if (database !== null) takenOver.set(name, key);
      }
    } catch (e) {
      report('cannot read the older storage: ' + e.message);
    }
  }

  // emscripten's in-memory file system keeps a file that a rename replaces in its table of
  // names for good, bytes and all, so every save would leave a copy behind. The replaced
  // node is dropped from the table here, as an unlink would.
  function dropReplacedFiles() {
    const rename = FS.rename;
    FS.rename = function (oldPath, newPath) {
      let replaced = null;
      try {
        replaced = FS.lookupPath(newPath).node;
      } catch (e) {
        // nothing there
      }
      rename(oldPath, newPath);
      if (replaced !== null && replaced !== FS.lookupPath(newPath).node) FS.destroyNode(replaced);
    };
  }

  // The first free name to set a damaged save aside under, as the program names them.
  function asideName(folder) {
    for (let number = 0; number <= 99; ++number) {
      const name = saveName + '.damaged' + (number === 0 ? '' : '.' + number);
      if (!storedNames.has(name) && !pending.has(name) && !FS.analyzePath(folder + '/' + name).exists) {
        return name;
      }
    }
    return null;
  }

  // One transaction: puts (name -> value) and deletes; settles when it is committed.
  function write(puts, deletes) {
    return new Promise(function (resolve, reject) {
      let transaction;
      try {
        transaction = database.transaction(storeName, 'readwrite', { durability: 'strict' });
        const store = transaction.objectStore(storeName);
        puts.forEach(function (value, name) {
          store.put(value, name);
        });
        for (const name of deletes) store.delete(name);
      } catch (error) {
        if (transaction) {
          try {
            transaction.abort();
          } catch (e) {
            // no longer active
          }
        }
        reject(error);
        return;
      }
      transaction.oncomplete = function () {
        resolve();
      };
      transaction.onabort = function () {
        reject(transaction.error);
      };
      // Sent now: a page that is going may not get back to its event loop.
      if (transaction.commit) transaction.commit();
    });
  }

  function committedWhole(puts, deletes, aside) {
    const old = oldStorage();
    puts.forEach(function (value, name) {
      storedNames.add(name);
      if (pending.get(name) === value) {
        pending.delete(name);
      } else if (name !== aside) {
        committed.set(name, value);
      }
      // What localStorage held under this name is in the database now, or set aside there
      // by the program in this same transaction.
      const key = takenOver.get(name);
      if (key !== undefined) {
        takenOver.delete(name);
        old.removeItem(key);
      }
    });
    for (const name of deletes) {
      storedNames.delete(name);
      committed.delete(name);
    }
    if (aside !== null) {
      if (held.key !== undefined) old.removeItem(held.key);
      held = null;
    }
    writeFailed = false;
    keptAgain();
  }

  return {
    addKey: function (code, virtualKey, reaches, repeats) {
      keys.set(code, { virtualKey: virtualKey, reaches: reaches, repeats: repeats });
    },

    viewport: function (at) {
      const size = viewportSize();
      HEAP32[at + 1] = size[0];
      HEAP32[at + 2] = size[1];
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
      if (!shown) {
        shown = true;
        // The page's files are kept for offline visits only where the site may keep data
        // at all; where it may not, the browser would refuse the worker with an error.
        document.dispatchEvent(new CustomEvent('korvane-shown', { detail: { storage: database !== null } }));
      }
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

    hasSound: function (name) {
      return sounds.has(name);
    },

    addSound: function (name, samples, rate) {
      sounds.set(name, { samples: samples, rate: rate, buffer: null });
    },

    playSound: function (name) {
      const sound = sounds.get(name);
      if (sound === undefined) return false;
      // Before the first tap the browser allows no sound: the cue passes unheard.
      if (audio !== null) start(bufferOf(sound));
      return true;
    },

    openDocument: function (name) {
      window.open(name, '_blank', 'noopener');
      return true;
    },

    report: report,

    // The device folder's files from the browser's storage, before the program reads them.
    // The save file's stored value must be exactly a save file's bytes (size bytes): any
    // other value is damaged, is not read, and is set aside with the first save. A value
    // under another name that is no file's bytes is kept as it is, and its name is taken in
    // the folder (by an empty folder), so the program never saves or sets aside over it.
    restore: function (folder, name, size) {
      dropReplacedFiles();
      FS.mkdirTree(folder);
      saveName = name;
      const entries = new Map(stored);
      if (!isBytes(entries.get(saveName))) takeOver(entries);
      entries.forEach(function (value, file) {
        if (!isFileName(file)) return;
        const path = folder + '/' + file;
        const fromDatabase = stored.has(file);
        if (isBytes(value) && (file !== saveName || value.length === size)) {
          FS.writeFile(path, value);
          if (fromDatabase) committed.set(file, value);
        } else if (file === saveName) {
          held = { value: value, key: takenOver.get(file) };
          takenOver.delete(file);
          report('the stored ' + file + ' is damaged: it is set aside with the next save');
        } else {
          FS.mkdir(path);
          if (!fromDatabase) pending.set(file, value);
        }
      });
      stored = null;
    },

    // The device folder into the browser's storage: every file whose bytes changed, and
    // what is still to be set aside or taken over, in one transaction. A transaction the
    // browser refuses changes nothing stored; it is tried again with the next save.
    persist: function (folder) {
      if (database === null) return;
      const files = new Map();
      for (const file of FS.readdir(folder)) {
        const path = folder + '/' + file;
        if (isFileName(file) && FS.isFile(FS.stat(path).mode)) files.set(file, FS.readFile(path));
      }
      // What differs from the database, or from what a write under way will leave in it.
      // Each write holds everything not yet committed, so it is whole even if one before it
      // is refused.
      const differs = function (known, bytes) {
        return known !== undefined && (known === null || !sameBytes(known, bytes));
      };
      const puts = new Map(pending);
      files.forEach(function (bytes, file) {
        const kept = committed.get(file);
        if (kept === undefined || differs(kept, bytes) || differs(sent.get(file), bytes)) puts.set(file, bytes);
      });
      let aside = null;
      if (held !== null && puts.has(saveName)) {
        aside = asideName(folder);
        if (aside === null) {
          // Every name is taken: the damaged save stays where it is, and no save replaces it.
          puts.delete(saveName);
          cannotKeep('a damaged save is in its place and cannot be set aside', true);
        } else {
          puts.set(aside, held.value);
        }
      }
      const deletes = [];
      committed.forEach(function (bytes, file) {
        if (!files.has(file)) deletes.push(file);
      });
      sent.forEach(function (bytes, file) {
        if (bytes !== null && !files.has(file) && !committed.has(file)) deletes.push(file);
      });
      if (puts.size === 0 && deletes.length === 0) {
        // The database holds the folder as it is: the game is kept after all.
        if (writeFailed) {
          writeFailed = false;
          keptAgain();
        }
        return;
      }
      puts.forEach(function (value, file) {
        if (files.has(file)) sent.set(file, value);
      });
      for (const file of deletes) sent.set(file, null);
      writing = write(puts, deletes).then(function () {
        committedWhole(puts, deletes, aside);
      }, function (error) {
        writeFailed = true;
        cannotKeep(failureWords(error), false);
      });
    },

    ended: function () {
      running = false;
      writing.then(function () {
        const kept = database !== null && !writeFailed && held === null;
        document.documentElement.classList.add('ended');
        note.textContent = (kept ? 'Korvane has ended. Your game is saved.' : 'Korvane has ended.') +
          ' Tap or press a key to play again.';
        note.hidden = false;
        // The next tab of this site may play now; this one plays again by loading anew.
        document.dispatchEvent(new Event('korvane-ended'));
        page.addEventListener('pointerdown', function () {
          location.reload();
        });
        window.addEventListener('keydown', function (event) {
          if (!event.ctrlKey && !event.altKey && !event.metaKey &&
              ['Shift', 'Control', 'Alt', 'Meta', 'AltGraph', 'CapsLock'].indexOf(event.key) < 0) {
            location.reload();
          }
        });
      });
    },
  };
})();
