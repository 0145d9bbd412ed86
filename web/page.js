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
    get firstFrameMs() { return firstFrameAt; },   // from the start of the navigation
    get files() { return Module.vantorFiles; },
    get storeOwner() { return store.owner; },
  };
})();
