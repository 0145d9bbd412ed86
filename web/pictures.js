// The atlases' whole pictures. The package the first frame waits for holds each atlas cut to the
// frames the menu draws (the rest transparent, of the same size); after the first frame the page
// fetches the whole ones (res/NAME.png, under the hashed name index.html gives) and hands each to
// the engine, which takes its pixels into the same texture: a screen reached before then shows
// its pictures as they arrive. A fetch that fails is said once and tried again a few times; a
// picture that never arrives leaves the part the package holds.
'use strict';

class VantorPictures {
  constructor(served, retrySeconds) {
    this.served = served || {};       // file name -> the name it is served under
    this.retrySeconds = retrySeconds || [2, 5, 10, 20];
    this.arrived = 0;
    this.refused = 0;
    this.module = null;
  }

  get names() { return Object.keys(this.served).filter((f) => f.startsWith('res/') && f.endsWith('.png')).sort(); }
  get expected() { return this.names.length; }

  // After the first frame: every picture at once. Resolves once each has arrived or failed its
  // first try (what comes next, the sounds, need not wait for the retries).
  fetchAll(module) {
    this.module = module;
    return Promise.all(this.names.map((name) => new Promise((settled) => this.fetchOne(name, 0, settled))));
  }

  fetchOne(name, tries, settled) {
    fetch(this.served[name])
      .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
      .then((bytes) => {
        this.hand(name, bytes);
        settled();
      }, (e) => {
        settled();
        if (tries === 0) console.warn('pictures: ' + name + ' cannot be fetched (' + e.message + '); trying again, the screens show its first part meanwhile');
        if (tries < this.retrySeconds.length) {
          setTimeout(() => this.fetchOne(name, tries + 1, () => {}), this.retrySeconds[tries] * 1000);
        } else {
          console.warn('pictures: ' + name + ' could not be fetched in ' + (tries + 1) + ' tries; the screens keep its first part');
        }
      });
  }

  // Into the module's file system beside the package, then the engine puts it in place.
  hand(name, bytes) {
    const FS = this.module.FS;
    const path = '/arrived/' + name;
    FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
    FS.writeFile(path, new Uint8Array(bytes));
    if (this.module.ccall('vantor_web_picture_arrived', 'number', ['string'], [name])) this.arrived++;
    else this.refused++;
  }
}
