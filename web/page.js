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
  // The device's reduce-motion setting is the browser's, unless the query string sets it.
  function argumentsFromQuery(query) {
    const args = [];
    const params = new URLSearchParams(query);
    for (const [key, value] of params) {
      if (key === 'lang') args.push('--lang', value);
      else if (key === 'seed') args.push('--seed', value);
      else args.push('--host', key + '=' + value);
    }
    if (!params.has('reduce_motion') && window.matchMedia && window.matchMedia('(prefers-reduced-motion: reduce)').matches)
      args.push('--host', 'reduce_motion=1');
    return args;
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
    // Whole device pixels, so that the backing store keeps the shape to a pixel.
    const ratio = window.devicePixelRatio || 1;
    let bw = w, bh = h;
    if (w / h > shape) bw = Math.min(w, Math.round(h * shape * ratio) / ratio);
    else bh = Math.min(h, Math.round((w / shape) * ratio) / ratio);
    canvas.style.width = bw + 'px';
    canvas.style.height = bh + 'px';
  }
  fitBox();
  window.addEventListener('resize', fitBox);

  const said = new Set();
  function sayOnce(kind, text) {
    if (said.has(kind)) return;
    said.add(kind);
    notice.textContent = text;
    notice.hidden = false;
  }

  const store = new VantorStore();
  let firstFrame;
  let firstFrameAt = null;
  const ready = new Promise((resolve) => { firstFrame = resolve; });
  const scripts = new Map();
  let nextScript = 1;

  const Module = {
    canvas,
    arguments: argumentsFromQuery(location.search),
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
    // The package loader reports "Downloading data... (loaded/total)".
    setStatus: (text) => {
      const m = /\((\d+(?:\.\d+)?)\/(\d+(?:\.\d+)?)\)/.exec(text || '');
      if (m && Number(m[2]) > 0) bar.style.width = Math.min(100, (100 * Number(m[1])) / Number(m[2])) + '%';
      if (text && !m) loadingText.textContent = text.replace(/\.\.\.$/, '…');
    },
    preRun: [() => {
      Module.addRunDependency('store');
      store.open(Module.FS, '/data').then(() => {
        if (!store.owner) sayOnce('owner', 'The game is open in another tab. Progress made here is not saved.');
        else if (!store.available) sayOnce('refused', 'This browser does not keep the game\'s progress. Playing on without saving.');
        Module.removeRunDependency('store');
      });
    }],
    onAbort: (what) => sayOnce('abort', 'The game stopped: ' + what),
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
    },
    vantorStoreOwner: () => store.owner,
    vantorCommit: (token) => {
      store.commit().then((result) => {
        if (result === 'refused') sayOnce('refused', 'This browser does not keep the game\'s progress. Playing on without saving.');
        Module._vantor_web_store_answered(token, result === 'committed' ? 1 : result === 'not-owner' ? 2 : 0);
      });
    },
    vantorScriptDone: (id, status, message) => {
      const s = scripts.get(id);
      if (!s) return;
      scripts.delete(id);
      s({ status, message });
    },
    vantorAudio: new VantorAudio(),
    vantorFiles: {},   // what a script's "screenshot" and "dump" wrote, by file name
  };
  window.Module = Module;

  // ---- input the port takes from the page ----
  const unlockAudio = () => Module.vantorAudio.unlock();
  window.addEventListener('pointerdown', unlockAudio, true);
  window.addEventListener('keydown', unlockAudio, true);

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
    get firstFrameMs() { return firstFrameAt; },   // from the start of the navigation
    get files() { return Module.vantorFiles; },
    get storeOwner() { return store.owner; },
  };
})();
