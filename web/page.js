// The page around the game: the loading bar, the module's set-up (its arguments from the query
// string, the store, sound, pointer input, page hide) and the hooks tests use:
//   window.vantor.run(scriptText) -> Promise<{status, message}>   runner commands on the page's clock
//   window.vantor.dump()          -> the runner's dump, as a JSON string
//   window.vantor.ready           -> Promise, resolved once the first frame is drawn
'use strict';

(function () {
  const canvas = document.getElementById('canvas');
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const bar = document.getElementById('progress-bar');
  const notice = document.getElementById('notice');

  // The query string's keys as the runner's options: lang and seed as they are, every other key
  // is a host setting (?lang=ar&splash=0&reward_ready=1). They reach the game as arguments only.
  // The device's reduce-motion and high-contrast settings are the browser's (its media queries),
  // unless the query string sets them.
  const deviceQueries = [
    ['reduce_motion', '(prefers-reduced-motion: reduce)'],
    ['high_contrast', '(prefers-contrast: more)'],
  ];
  function argumentsFromQuery(query) {
    const args = [];
    const params = new URLSearchParams(query);
    for (const [key, value] of params) {
      if (key === 'lang') args.push('--lang', value);
      else if (key === 'seed') args.push('--seed', value);
      else args.push('--host', key + '=' + value);
    }
    for (const [key, media] of deviceQueries) {
      if (!params.has(key) && window.matchMedia && window.matchMedia(media).matches) args.push('--host', key + '=1');
    }
    return args;
  }

  // A browser setting changed while the game runs reaches it as the host command would; one the
  // query string fixed stays fixed.
  function followDeviceQueries(query) {
    if (!window.matchMedia) return;
    const params = new URLSearchParams(query);
    for (const [key, media] of deviceQueries) {
      if (params.has(key)) continue;
      window.matchMedia(media).addEventListener('change', (event) => {
        Module.ccall('vantor_web_run', null, ['string', 'number'], ['host ' + key + '=' + (event.matches ? 1 : 0), 0]);
      });
    }
  }

  // The canvas's box. Before the game is built: a portrait page is filled (up to 3:4), a landscape
  // one gets a box of the shape of a phone (the desktop window's, 390 x 844), so that the game is
  // laid out as on a phone. Once built, the game keeps its layout: every later page size (a turned
  // phone, a resized window) shows a box of that same shape, as large as fits, in the middle, the
  // page's background around it. The game then never letterboxes inside the canvas.
  const PHONE_SHAPE = 390 / 844;
  const WIDEST_PORTRAIT = 3 / 4;
  let gameShape = 0;   // width / height of the running game's design; 0 until it is built
  function fitBox() {
    const w = window.innerWidth, h = window.innerHeight;
    if (w < 1 || h < 1) return;
    const shape = gameShape || (w > h ? PHONE_SHAPE : Math.min(w / h, WIDEST_PORTRAIT));
    // Whole backing-store pixels (at most 2 a CSS pixel, as the port sizes it), so that the
    // backing store keeps the shape to a pixel.
    const ratio = Math.min(window.devicePixelRatio || 1, 2);
    let bw = w, bh = h;
    if (w / h > shape) bw = Math.min(w, Math.round(h * shape * ratio) / ratio);
    else bh = Math.min(h, Math.round((w / shape) * ratio) / ratio);
    canvas.style.width = bw + 'px';
    canvas.style.height = bh + 'px';
  }
  fitBox();
  window.addEventListener('resize', fitBox);

  // The page's own notice is for a game that cannot run; what the player is told about the store
  // the game shows in its own style (Module.vantorStartNotice, the game's failed-save toast).
  function sayStopped(text) {
    notice.textContent = text;
    notice.hidden = false;
  }

  // A tab that waited for the store reloads once it is free, so that it plays on the progress the
  // other tab stored; this marks the reload for the notice.
  const TOOK_OVER = 'vantor-took-over';
  function tookOver() {
    try {
      const yes = window.sessionStorage.getItem(TOOK_OVER) === '1';
      window.sessionStorage.removeItem(TOOK_OVER);
      return yes;
    } catch (e) {
      return false;
    }
  }
  const reloadedToTakeOver = tookOver();

  // The fonts the package leaves out (web/later-fonts.txt). English texts need none of them, so
  // for English the page fetches them after the first frame; any other language, and the splash
  // (whose texts are Chinese), waits for them before the game starts, fetched beside the module's
  // own files, so that its first frame is drawn in its own font.
  const laterFonts = Object.keys(window.vantorFiles || {}).filter((f) => f.startsWith('fonts/')).sort();
  function startsInEnglish(query) {
    const params = new URLSearchParams(query);
    const splash = params.get('splash');
    if (splash !== null && !/^(0|false|off|no)$/i.test(splash)) return false;
    // The language as the engine reads it: the first subtag of the query's or the browser's.
    const m = /^([A-Za-z]{2,3})(?:$|[-_.@])/.exec(params.get('lang') || navigator.language || '');
    return !m || m[1].toLowerCase() === 'en';
  }
  const fontsFirst = !startsInEnglish(location.search);
  let fontsArrived = 0;
  function fetchFont(name, tries = 3) {
    return fetch(window.vantorFiles[name])
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
      .catch((e) => {
        if (tries > 1) return new Promise((again) => setTimeout(again, 1000)).then(() => fetchFont(name, tries - 1));
        console.warn('fonts: ' + name + ' cannot be fetched (' + e.message + '); texts in it are left out');
        return null;
      });
  }
  function putFont(name, bytes) {
    if (!bytes) return false;
    Module.FS.mkdirTree('/assets/fonts');
    Module.FS.writeFile('/assets/' + name, new Uint8Array(bytes));
    ++fontsArrived;
    return true;
  }
  const firstFonts = fontsFirst ? Promise.all(laterFonts.map((name) => fetchFont(name))) : null;
  function lateFonts() {
    return Promise.all(laterFonts.map((name) => fetchFont(name).then((bytes) => {
      if (putFont(name, bytes)) Module.ccall('vantor_web_font_arrived', null, ['string'], [name]);
    })));
  }

  const store = new VantorStore();
  let firstFrame;
  let firstFrameAt = null;
  const ready = new Promise((resolve) => { firstFrame = resolve; });
  const scripts = new Map();
  let nextScript = 1;

  const Module = {
    canvas,
    // The served files carry their content hash in their names (index.html lists them).
    locateFile: (name) => (window.vantorFiles && window.vantorFiles[name]) || name,
    arguments: argumentsFromQuery(location.search),
    print: (text) => console.log(text),
    // The engine's lines carry their level ("[vantor info] ..."): information reaches the console
    // as such, and only what is wrong as a warning or an error. Other lines are the C library's
    // complaints.
    printErr: (text) => {
      const m = /^\[vantor (debug|info|warning|error)\]/.exec(text);
      const level = m ? m[1] : 'warning';
      if (level === 'error') console.error(text);
      else if (level === 'warning') console.warn(text);
      else if (level === 'debug') console.debug(text);
      else console.info(text);
    },
    // The package loader reports "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) bar.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + '%';
      if (text && !m) loadingText.textContent = text.replace(/\.\.\.$/, '…');
    },
    preRun: [() => {
      Module.addRunDependency('store');
      store.open(Module.FS, '/data').then(() => {
        if (!store.owner) takeOverWhenFree();
        Module.removeRunDependency('store');
      });
      if (firstFonts) {
        Module.addRunDependency('fonts');
        firstFonts.then((all) => {
          all.forEach((bytes, i) => putFont(laterFonts[i], bytes));
          Module.removeRunDependency('fonts');
        });
      }
    }],
    onAbort: (what) => sayStopped('The game stopped: ' + what),
    // ---- called by the port ----
    vantorFitBox: fitBox,
    vantorGameBuilt: (width, height) => {
      gameShape = width / height;
      fitBox();
    },
    vantorFirstFrame: () => {
      firstFrameAt = performance.now();
      bar.style.width = '100%';
      loading.hidden = true;
      firstFrame();
      // What the first frame did not need: the whole pictures, the fonts not fetched yet, the sounds.
      Module.vantorPictures.fetchAll(Module)
        .then(() => (fontsFirst ? null : lateFonts()))
        .then(() => Module.vantorAudio.fetchAll());
      keepForOffline();
    },
    vantorStoreOwner: () => store.owner,
    // The name of the text the game shows as it starts, if any.
    vantorStartNotice: () => {
      if (!store.owner) return 'str_other_tab';
      if (!store.available) return 'str_browser_no_store';
      return reloadedToTakeOver ? 'str_tab_taken_over' : '';
    },
    vantorCommit: (token) => {
      store.commit().then((result) => {
        Module._vantor_web_store_answered(token, result === 'committed' ? 1 : result === 'not-owner' ? 2 : 0);
      });
    },
    vantorScriptDone: (id, status, message) => {
      const s = scripts.get(id);
      if (!s) return;
      scripts.delete(id);
      s({ status, message });
    },
    vantorAudio: new VantorAudio(window.vantorFiles),
    vantorPictures: new VantorPictures(window.vantorFiles),
    vantorFiles: {},   // what a script's "screenshot" and "dump" wrote, by file name
  };
  window.Module = Module;

  // The service worker keeps this build's files for play without the network (web/sw.js). It is
  // registered once the game draws, so that it does not compete with the first load. Where there
  // are none (plain http away from this machine, a browser that blocks them) the page plays as
  // it is, from the network.
  let offline = 'none';   // 'none', 'registered' or 'unavailable'
  function keepForOffline() {
    if (!('serviceWorker' in navigator) || !window.isSecureContext) {
      offline = 'unavailable';
      return;
    }
    navigator.serviceWorker.register('sw.js').then(() => { offline = 'registered'; }, (e) => {
      offline = 'unavailable';
      console.info('offline: no service worker here (' + (e && e.message ? e.message : e) + '); the page needs the network');
    });
  }

  // ---- input the port takes from the page ----
  const unlockAudio = () => Module.vantorAudio.unlock();
  window.addEventListener('pointerdown', unlockAudio, true);
  window.addEventListener('keydown', unlockAudio, true);

  // The tab that holds the store has gone: this one starts again on what it stored, and takes
  // the store over. What was played here meanwhile was never stored.
  function takeOverWhenFree() {
    store.whenFree().then(() => {
      try { window.sessionStorage.setItem(TOOK_OVER, '1'); } catch (e) { /* the notice is left out */ }
      console.info('store: the other tab has closed; this one starts again on its progress and stores from now on');
      location.reload();
    });
  }

  const kinds = { pointerdown: 0, pointermove: 1, pointerup: 2, pointercancel: 3 };
  function pointer(event) {
    if (!Module.calledRun) return;
    const rect = canvas.getBoundingClientRect();
    if (event.type === 'pointerdown') {
      if (event.pointerType === 'mouse' && event.button !== 0) return;   // the left button only
      canvas.focus();
      try { canvas.setPointerCapture(event.pointerId); } catch (e) { /* the pointer is gone already */ }
    }
    Module._vantor_web_pointer(kinds[event.type], event.pointerId,
                               event.clientX - rect.left, event.clientY - rect.top);
    event.preventDefault();
  }
  for (const type of Object.keys(kinds)) canvas.addEventListener(type, pointer);
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // The page may be thrown away after this: the game stores now, as when it is hidden.
  window.addEventListener('pagehide', () => {
    if (!Module.calledRun) return;
    Module._vantor_web_pagehide();
    store.writeJournal();
  });
  document.addEventListener('visibilitychange', () => Module.vantorAudio.setPageVisible(!document.hidden));
  ready.then(() => followDeviceQueries(location.search));

  window.vantor = {
    ready,
    run(scriptText) {
      return ready.then(() => new Promise((resolve) => {
        const id = nextScript++;
        scripts.set(id, resolve);
        Module.ccall('vantor_web_run', null, ['string', 'number'], [String(scriptText), id]);
      }));
    },
    dump() { return Module.ccall('vantor_web_dump', 'string', [], []); },
    get audioState() { return Module.vantorAudio.state; },
    get fonts() { return { first: fontsFirst, arrived: fontsArrived, expected: laterFonts.length }; },
    get pictures() { return { arrived: Module.vantorPictures.arrived, refused: Module.vantorPictures.refused, expected: Module.vantorPictures.expected }; },
    get sounds() { return { arrived: Module.vantorAudio.arrived, expected: Module.vantorAudio.expected, started: Module.vantorAudio.started }; },
    get firstFrameMs() { return firstFrameAt; },   // from the start of the navigation
    get files() { return Module.vantorFiles; },
    get storeOwner() { return store.owner; },
    get offline() { return offline; },
  };
})();
