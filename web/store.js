// The game's writable folder in the browser: a folder in the module's memory file system, filled
// from IndexedDB before the game starts and written back to it after every flush. A flush counts
// as done only when IndexedDB has committed its transaction. When the page goes away (pagehide)
// there is no time left for a transaction, so the folder is also written at once to a journal in
// localStorage; the newer of the two wins at the next start. One tab at a time owns the store (a
// Web Lock); a second tab plays without writing anything.
//
// What is read is checked first: a stored name must be a plain file name, a stored value bytes of
// a sane size, and a journal is taken only when it holds a whole settings file and a sequence
// number that is a sane integer above IndexedDB's; anything else is left out with a log line (a
// journal is kept aside under its own key), and IndexedDB's copy stands. A lock or IndexedDB
// request that never answers is given up after a few seconds: the game plays without saving, as
// when the browser refuses to store.
'use strict';

class VantorStore {
  constructor() {
    this.db = null;
    this.owner = true;         // false: another tab holds the store
    this.unsure = false;       // the lock never answered: whether another tab holds it is not known
    this.available = true;     // false: the browser refuses to store (private mode, quota, policy)
    this.chain = Promise.resolve();
    this.FS = null;
    this.folder = '';
    this.seq = 0;              // the number of the newest state written (IndexedDB or journal)
  }

  static get DB_NAME() { return 'vantor'; }
  static get STORE_NAME() { return 'files'; }
  static get META_NAME() { return 'meta'; }
  static get JOURNAL() { return 'vantor-journal'; }
  static get JOURNAL_ASIDE() { return 'vantor-journal.corrupt'; }
  // Above this a sequence number is no count of flushes (one a second for 35,000 years).
  static get MAX_SEQ() { return 2 ** 40; }
  static get MAX_FILE_BYTES() { return 16 << 20; }   // the game's reader reads no more of a file
  static get SETTINGS() { return 'settings.plist'; }
  // How long a lock or IndexedDB request may take before the store gives it up.
  static get GIVE_UP_MS() { return 5000; }

  // A file of the folder: a plain name (no folder, no "." or ".."), as the game's store makes them.
  static isFileName(name) {
    return typeof name === 'string' && name.length > 0 && name.length <= 255 && name !== '.' && name !== '..' &&
      /^[A-Za-z0-9._-]+$/.test(name);
  }

  static isSequence(seq) {
    return Number.isSafeInteger(seq) && seq >= 0 && seq <= VantorStore.MAX_SEQ;
  }

  // A whole settings file: UTF-8 text that is one property list whose value is a dict, ending
  // where the list ends (a file cut short, junk, or an empty one is not).
  static isSettingsFile(bytes) {
    let text;
    try {
      text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
    } catch (e) {
      return false;
    }
    if (text.indexOf('\0') >= 0) return false;
    const shape = /^\uFEFF?\s*(<\?xml[^>]*\?>\s*)?(<!DOCTYPE[^>]*>\s*)?<plist(\s[^>]*)?>\s*<dict(\/>|>[\s\S]*<\/dict>)\s*<\/plist>\s*$/;
    if (!shape.test(text)) return false;
    if (typeof DOMParser === 'undefined') return true;
    const doc = new DOMParser().parseFromString(text, 'application/xml');
    const root = doc.documentElement;
    return !!root && root.nodeName === 'plist' && doc.getElementsByTagName('parsererror').length === 0;
  }

  // A promise that settles as `promise` does, or rejects after `ms` with `what`.
  static withinTime(promise, ms, what) {
    let timer;
    const late = new Promise((resolve, reject) => {
      timer = setTimeout(() => reject(new Error(what + ' did not answer in ' + ms / 1000 + ' s')), ms);
    });
    return Promise.race([promise, late]).finally(() => clearTimeout(timer));
  }

  // Before the game starts: who owns the store, then the stored files into the folder.
  async open(FS, folder) {
    this.FS = FS;
    this.folder = folder;
    FS.mkdirTree(folder);
    try {
      this.owner = await VantorStore.withinTime(this.takeLock(), VantorStore.GIVE_UP_MS, 'the lock');
    } catch (e) {
      // Unknown whether another tab holds it: this one writes nothing, and says so as for a refusal.
      this.unsure = true;
      this.available = false;
      console.warn('store: ' + e.message + '; the game plays without saving');
    }
    let files = [];
    if (this.available) {
      try {
        this.db = await VantorStore.withinTime(this.openDb(), VantorStore.GIVE_UP_MS, 'IndexedDB');
        const stored = await VantorStore.withinTime(this.readAll(), VantorStore.GIVE_UP_MS, 'IndexedDB');
        files = stored.files;
        this.seq = stored.seq;
      } catch (e) {
        this.available = false;
        this.db = null;
        console.warn('store: the browser does not keep data for this page: ' + (e && e.message ? e.message : e));
      }
    }
    const journal = this.readJournal();
    const fromJournal = journal !== null && journal.seq > this.seq;
    if (journal !== null && !fromJournal) console.warn('store: the journal is older than the stored files; it is left out');
    if (fromJournal) {
      files = journal.files;
      this.seq = journal.seq;
    }
    for (const [name, bytes] of files) FS.writeFile(folder + '/' + name, bytes);
    // What only the journal held goes to IndexedDB now (by the tab that owns the store only).
    if (fromJournal && this.owner && this.available) this.commit();
  }

  // The journal, when it is one to take: null when there is none, and when it is damaged (then it
  // is kept aside, once, for a look, and the stored files stand).
  readJournal() {
    let text;
    try {
      text = window.localStorage.getItem(VantorStore.JOURNAL);
    } catch (e) {
      return null;
    }
    if (!text) return null;
    const journal = VantorStore.parseJournal(text);
    if (journal.problem) {
      console.warn('store: the journal is damaged (' + journal.problem + '); it is kept aside and left out');
      if (this.owner && !this.unsure) {
        try {
          window.localStorage.setItem(VantorStore.JOURNAL_ASIDE, text);
          window.localStorage.removeItem(VantorStore.JOURNAL);
        } catch (e) { /* a full localStorage keeps it where it is; it is read and left out again */ }
      }
      return null;
    }
    return journal;
  }

  // {seq, files} of a journal's text, or {problem} saying why it is none to take.
  static parseJournal(text) {
    let j;
    try {
      j = JSON.parse(text);
    } catch (e) {
      return { problem: 'not JSON' };
    }
    if (!j || typeof j !== 'object') return { problem: 'not an object' };
    if (!VantorStore.isSequence(j.seq) || j.seq < 1) return { problem: 'its sequence number is ' + String(j.seq).slice(0, 40) };
    if (!j.files || typeof j.files !== 'object' || Array.isArray(j.files)) return { problem: 'no files' };
    const files = [];
    for (const [name, b64] of Object.entries(j.files)) {
      if (!VantorStore.isFileName(name)) return { problem: 'a file named ' + JSON.stringify(name.slice(0, 60)) };
      if (typeof b64 !== 'string' || b64.length > VantorStore.MAX_FILE_BYTES * 4 / 3 + 4) return { problem: name + ' is no text' };
      let bytes;
      try {
        bytes = Uint8Array.from(atob(b64), (c) => c.charCodeAt(0));
      } catch (e) {
        return { problem: name + ' is not base64' };
      }
      files.push([name, bytes]);
    }
    const settings = files.find(([name]) => name === VantorStore.SETTINGS);
    if (!settings) return { problem: 'no ' + VantorStore.SETTINGS };
    if (!VantorStore.isSettingsFile(settings[1])) return { problem: VantorStore.SETTINGS + ' is no whole settings file' };
    return { seq: j.seq, files };
  }

  // The page is going away: the folder as it is now, written at once.
  writeJournal() {
    if (!this.owner || this.unsure || !this.FS) return;
    const files = {};
    for (const [name, bytes] of this.localFiles()) {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
      files[name] = btoa(text);
    }
    try {
      window.localStorage.setItem(VantorStore.JOURNAL, JSON.stringify({ seq: ++this.seq, files }));
    } catch (e) {
      console.warn('store: the journal cannot be written: ' + (e && e.name ? e.name : e));
    }
  }

  dropJournalUpTo(seq) {
    try {
      const text = window.localStorage.getItem(VantorStore.JOURNAL);
      const j = text ? VantorStore.parseJournal(text) : null;
      if (j && !j.problem && j.seq <= seq) window.localStorage.removeItem(VantorStore.JOURNAL);
    } catch (e) { /* it stays, and loses to the newer IndexedDB copy at the next start */ }
  }

  // The lock is held for the life of the page; a second tab does not get it.
  takeLock() {
    if (!navigator.locks || !navigator.locks.request) return Promise.resolve(true);
    return new Promise((resolve) => {
      navigator.locks.request('vantor-store', { ifAvailable: true }, (lock) => {
        resolve(lock !== null);
        return lock ? new Promise(() => {}) : undefined;
      }).catch(() => resolve(true));
    });
  }

  // For a tab without the store: resolves once the tab that holds it has gone. The lock is let go
  // again at once, so that this page can start afresh and take it as the first tab does.
  whenFree() {
    if (!navigator.locks || !navigator.locks.request) return new Promise(() => {});
    return navigator.locks.request('vantor-store', () => undefined).catch(() => new Promise(() => {}));
  }

  openDb() {
    return new Promise((resolve, reject) => {
      if (!window.indexedDB) {
        reject(new Error('no IndexedDB'));
        return;
      }
      const req = indexedDB.open(VantorStore.DB_NAME, 1);
      req.onupgradeneeded = () => {
        req.result.createObjectStore(VantorStore.STORE_NAME);
        req.result.createObjectStore(VantorStore.META_NAME);
      };
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => reject(req.error);
      req.onblocked = () => reject(new Error('the store is blocked by another page'));
    });
  }

  // The stored files whose names and values are sane; each one left out is logged.
  readAll() {
    return new Promise((resolve, reject) => {
      const tx = this.db.transaction([VantorStore.STORE_NAME, VantorStore.META_NAME], 'readonly');
      const store = tx.objectStore(VantorStore.STORE_NAME);
      const out = { files: [], seq: 0 };
      const req = store.openCursor();
      req.onsuccess = () => {
        const cursor = req.result;
        if (!cursor) return;
        const file = VantorStore.storedFile(cursor.key, cursor.value);
        if (file) out.files.push(file);
        cursor.continue();
      };
      const seq = tx.objectStore(VantorStore.META_NAME).get('seq');
      seq.onsuccess = () => {
        if (seq.result === undefined) return;
        if (VantorStore.isSequence(seq.result)) out.seq = seq.result;
        else console.warn('store: the stored sequence number ' + String(seq.result).slice(0, 40) + ' is no count; 0 is taken');
      };
      tx.oncomplete = () => resolve(out);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new Error('aborted'));
    });
  }

  // [name, bytes] of one stored file, or null (logged) when its name or value is not a file's.
  static storedFile(key, value) {
    const name = String(key);
    if (typeof key !== 'string' || !VantorStore.isFileName(name)) {
      console.warn('store: a stored file named ' + JSON.stringify(name.slice(0, 60)) + ' is left out');
      return null;
    }
    const bytes = value instanceof ArrayBuffer ? new Uint8Array(value)
      : ArrayBuffer.isView(value) ? new Uint8Array(value.buffer, value.byteOffset, value.byteLength) : null;
    if (!bytes || bytes.length > VantorStore.MAX_FILE_BYTES) {
      console.warn('store: the stored ' + name + ' is ' + (bytes ? bytes.length + ' bytes' : 'no bytes') + '; it is left out');
      return null;
    }
    return [name, new Uint8Array(bytes)];
  }

  // Every file of the folder, by its name.
  localFiles() {
    const out = new Map();
    for (const name of this.FS.readdir(this.folder)) {
      if (!VantorStore.isFileName(name)) continue;
      const path = this.folder + '/' + name;
      if (this.FS.isFile(this.FS.stat(path).mode)) out.set(name, this.FS.readFile(path));
    }
    return out;
  }

  // Resolves 'committed', 'not-owner' or 'refused'. Commits run one after another.
  commit() {
    const run = () => this.commitNow();
    this.chain = this.chain.then(run, run);
    return this.chain;
  }

  commitNow() {
    if (!this.owner) return Promise.resolve('not-owner');
    if (!this.available || !this.db) return Promise.resolve('refused');
    return new Promise((resolve) => {
      let tx;
      try {
        tx = this.db.transaction([VantorStore.STORE_NAME, VantorStore.META_NAME], 'readwrite', { durability: 'strict' });
        const store = tx.objectStore(VantorStore.STORE_NAME);
        const seq = ++this.seq;
        tx.objectStore(VantorStore.META_NAME).put(seq, 'seq');
        tx.addEventListener('complete', () => this.dropJournalUpTo(seq));
        const files = this.localFiles();
        const keys = store.getAllKeys();
        keys.onsuccess = () => {
          for (const key of keys.result) if (!files.has(String(key))) store.delete(key);   // a file the game removed
        };
        for (const [name, bytes] of files) store.put(bytes, name);
      } catch (e) {
        console.warn('store: cannot write: ' + (e && e.message ? e.message : e));
        resolve('refused');
        return;
      }
      tx.oncomplete = () => resolve('committed');
      tx.onabort = () => {
        console.warn('store: the browser refused the write: ' + (tx.error ? tx.error.name : 'aborted'));
        resolve('refused');
      };
      tx.onerror = (event) => event.preventDefault();   // onabort follows and answers
    });
  }
}

if (typeof window !== 'undefined') window.VantorStore = VantorStore;
if (typeof module !== 'undefined') module.exports = VantorStore;   // for the tests under Node
