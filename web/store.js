// The game's writable folder in the browser: a folder in the module's memory file system, filled
// from IndexedDB before the game starts and written back to it after every flush. A flush counts
// as done only when IndexedDB has committed its transaction. When the page goes away (pagehide)
// there is no time left for a transaction, so the folder is also written at once to a journal in
// localStorage; the newer of the two wins at the next start. One tab at a time owns the store (a
// Web Lock); a second tab plays without writing anything.
'use strict';

class VantorStore {
  constructor() {
    this.db = null;
    this.owner = true;         // false: another tab holds the store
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

  // Before the game starts: who owns the store, then the stored files into the folder.
  async open(FS, folder) {
    this.FS = FS;
    this.folder = folder;
    FS.mkdirTree(folder);
    this.owner = await this.takeLock();
    let files = [];
    try {
      this.db = await this.openDb();
      const stored = await this.readAll();
      files = stored.files;
      this.seq = stored.seq;
    } catch (e) {
      this.available = false;
      console.warn('store: the browser does not keep data for this page: ' + (e && e.message ? e.message : e));
    }
    const journal = this.readJournal();
    const fromJournal = journal && journal.seq > this.seq;
    if (fromJournal) {
      files = journal.files;
      this.seq = journal.seq;
    }
    for (const [name, bytes] of files) {
      const path = folder + '/' + name;
      FS.mkdirTree(path.substring(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
    }
    // What only the journal held goes to IndexedDB now.
    if (fromJournal && this.owner) this.commit();
  }

  readJournal() {
    try {
      const text = window.localStorage.getItem(VantorStore.JOURNAL);
      if (!text) return null;
      const j = JSON.parse(text);
      const files = Object.entries(j.files).map(([name, b64]) => [name, Uint8Array.from(atob(b64), (c) => c.charCodeAt(0))]);
      return { seq: Number(j.seq) || 0, files };
    } catch (e) {
      console.warn('store: the journal cannot be read; it is left out');
      return null;
    }
  }

  // The page is going away: the folder as it is now, written at once.
  writeJournal() {
    if (!this.owner || !this.FS) return;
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
    const j = this.readJournal();
    if (j && j.seq <= seq) window.localStorage.removeItem(VantorStore.JOURNAL);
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

  readAll() {
    return new Promise((resolve, reject) => {
      const tx = this.db.transaction([VantorStore.STORE_NAME, VantorStore.META_NAME], 'readonly');
      const store = tx.objectStore(VantorStore.STORE_NAME);
      const out = { files: [], seq: 0 };
      const req = store.openCursor();
      req.onsuccess = () => {
        const cursor = req.result;
        if (!cursor) return;
        out.files.push([String(cursor.key), new Uint8Array(cursor.value)]);
        cursor.continue();
      };
      const seq = tx.objectStore(VantorStore.META_NAME).get('seq');
      seq.onsuccess = () => { out.seq = Number(seq.result) || 0; };
      tx.oncomplete = () => resolve(out);
      tx.onerror = () => reject(tx.error);
      tx.onabort = () => reject(tx.error || new Error('aborted'));
    });
  }

  // Every file of the folder, by its path inside the folder.
  localFiles() {
    const out = new Map();
    const walk = (dir, prefix) => {
      for (const name of this.FS.readdir(dir)) {
        if (name === '.' || name === '..') continue;
        const path = dir + '/' + name;
        const stat = this.FS.stat(path);
        if (this.FS.isDir(stat.mode)) walk(path, prefix + name + '/');
        else out.set(prefix + name, this.FS.readFile(path));
      }
    };
    walk(this.folder, '');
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
          for (const key of keys.result) if (!files.has(String(key))) store.delete(key);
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

window.VantorStore = VantorStore;
