// Sound for the web port: Web Audio playing the game's sounds by their names ("sounds/drop.wav").
// They are not in the preloaded package: the page fetches them after the first frame, each as an
// MP3 (sounds/drop.mp3, under the hashed name index.html gives), and decodes them as they arrive
// once there is a context. Browsers let a page start sound only after a touch or a key, so the
// context is made on the first of those; until then, and until its file has arrived, an effect
// is dropped, and the music asked for is remembered and starts once it can. MP3 starts with the
// encoder's silence: playing starts at a sound's first audible sample, so effects stay on time.
'use strict';

class VantorAudio {
  constructor(served) {
    this.served = served || {};       // file name -> the name it is served under
    this.files = new Map();           // file name -> ArrayBuffer, as fetched
    this.fetching = false;
    this.context = null;
    this.master = null;
    this.buffers = new Map();         // file name -> Promise<{ buffer, lead } | null>
    this.effects = new Map();         // id -> { path, loop, pitch, pan, gain, source, startedAt, offset, paused }
    this.music = null;                // { path, loop, source, gainNode }
    this.musicVolume = 1;
    this.suspendedByPage = false;
    this.reported = new Set();
    this.started = 0;                 // effects started, for tests
  }

  get state() { return this.context ? this.context.state : 'none'; }

  // Called on the first touch or key (and again on later ones, in case the browser suspended us).
  unlock() {
    if (!this.context) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      this.context = new Context();
      this.master = this.context.createGain();
      this.master.connect(this.context.destination);
      for (const file of this.files.keys()) this.buffer(file);
      if (this.music && !this.music.source) this.startMusic();
    }
    if (this.context.state === 'suspended' && !this.suspendedByPage) this.context.resume().catch(() => {});
  }

  // The page is hidden: the game stops sounding; it comes back with the page.
  setPageVisible(visible) {
    this.suspendedByPage = !visible;
    if (!this.context) return;
    (visible ? this.context.resume() : this.context.suspend()).catch(() => {});
  }

  // The file a sound name is served as: every sound is MP3 in the page.
  fileOf(path) { return String(path).replace(/\.[^./]*$/, '.mp3'); }
  serves(path) { return Object.prototype.hasOwnProperty.call(this.served, this.fileOf(path)); }
  get arrived() { return this.files.size; }
  get expected() { return Object.keys(this.served).filter((f) => f.startsWith('sounds/')).length; }

  // After the first frame: every sound file, four at a time.
  fetchAll() {
    if (this.fetching) return;
    this.fetching = true;
    const files = Object.keys(this.served).filter((f) => f.startsWith('sounds/')).sort();
    let next = 0;
    const one = () => {
      if (next >= files.length) return Promise.resolve();
      const file = files[next++];
      return fetch(this.served[file])
        .then((r) => (r.ok ? r.arrayBuffer() : Promise.reject(new Error('HTTP ' + r.status))))
        .then((bytes) => this.arrive(file, bytes), (e) => this.reportOnce(file, 'cannot be fetched (' + e.message + '); it plays silently'))
        .then(one);
    };
    for (let i = 0; i < 4; ++i) one();
  }

  arrive(file, bytes) {
    this.files.set(file, bytes);
    if (!this.context) return;
    this.buffer(file);
    if (this.music && !this.music.source && this.fileOf(this.music.path) === file) this.startMusic();
  }

  // The decoded sound and where it becomes audible; null while its file has not arrived.
  buffer(path) {
    const file = this.fileOf(path);
    let p = this.buffers.get(file);
    if (p) return p;
    const bytes = this.files.get(file);
    if (!bytes) return Promise.resolve(null);
    // decodeAudioData takes the buffer over, so it gets a copy of the file's bytes.
    p = this.context.decodeAudioData(bytes.slice(0)).then((buffer) => ({ buffer, lead: leadingSilence(buffer) }), () => {
      this.reportOnce(file, 'cannot be decoded');
      return null;
    });
    this.buffers.set(file, p);
    return p;
  }

  reportOnce(path, what) {
    if (this.reported.has(path)) return;
    this.reported.add(path);
    console.warn('audio: ' + path + ' ' + what);
  }

  // ---- music ----
  playMusic(path, loop) {
    this.stopMusic();
    this.music = { path, loop, source: null, gainNode: null };
    if (this.context) this.startMusic();
  }

  startMusic() {
    const m = this.music;
    this.buffer(m.path).then((sound) => {
      if (this.music !== m || !sound || m.source) return;
      const source = this.context.createBufferSource();
      source.buffer = sound.buffer;
      source.loop = m.loop;
      source.loopStart = sound.lead;
      const gainNode = this.context.createGain();
      gainNode.gain.value = this.musicVolume;
      source.connect(gainNode).connect(this.master);
      source.onended = () => { if (this.music === m && !m.loop) this.music = null; };
      source.start(0, sound.lead);
      m.source = source;
      m.gainNode = gainNode;
    });
  }

  stopMusic() {
    const m = this.music;
    this.music = null;
    if (m && m.source) {
      m.source.onended = null;
      m.source.stop();
    }
  }

  isMusicPlaying() { return this.music !== null; }

  setMusicVolume(volume) {
    this.musicVolume = volume;
    if (this.music && this.music.gainNode) this.music.gainNode.gain.value = volume;
  }

  // ---- effects ----
  playEffect(id, path, loop, pitch, pan, gain) {
    if (!this.context) return;   // before the first touch: silence, as the browser wants
    const e = { path, loop, pitch, pan, gain, source: null, startedAt: 0, offset: 0, paused: false };
    this.effects.set(id, e);
    this.startEffect(id, e);
  }

  startEffect(id, e) {
    this.buffer(e.path).then((sound) => {
      if (this.effects.get(id) !== e || e.paused || !sound) {
        if (!sound) this.effects.delete(id);
        return;
      }
      const ctx = this.context;
      const buffer = sound.buffer;
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = e.loop;
      source.loopStart = sound.lead;
      source.playbackRate.value = e.pitch > 0 ? e.pitch : 1;
      const gainNode = ctx.createGain();
      gainNode.gain.value = e.gain;
      let node = source.connect(gainNode);
      if (ctx.createStereoPanner) {
        const panner = ctx.createStereoPanner();
        panner.pan.value = Math.max(-1, Math.min(1, e.pan));
        node = node.connect(panner);
      }
      node.connect(this.master);
      source.onended = () => { if (this.effects.get(id) === e && !e.paused) this.effects.delete(id); };
      const length = buffer.duration - sound.lead;
      const offset = length > 0 ? e.offset % length : 0;
      source.start(0, sound.lead + offset);
      ++this.started;
      e.source = source;
      e.startedAt = ctx.currentTime - offset / source.playbackRate.value;
    });
  }

  pauseEffect(id) {
    const e = this.effects.get(id);
    if (!e || e.paused) return;
    e.paused = true;
    if (e.source) {
      e.offset = (this.context.currentTime - e.startedAt) * e.source.playbackRate.value;
      e.source.onended = null;
      e.source.stop();
      e.source = null;
    }
  }

  resumeEffect(id) {
    const e = this.effects.get(id);
    if (!e || !e.paused) return;
    e.paused = false;
    this.startEffect(id, e);
  }

  stopEffect(id) {
    const e = this.effects.get(id);
    if (!e) return;
    this.effects.delete(id);
    if (e.source) {
      e.source.onended = null;
      e.source.stop();
    }
  }

  stopAllEffects() {
    for (const id of Array.from(this.effects.keys())) this.stopEffect(id);
  }
}

// Seconds before a sound's first sample above -70 dBFS (the level the effects were trimmed at):
// the encoder's delay and padding, which the WAV the effect was made as did not have.
function leadingSilence(buffer) {
  const threshold = 0.0003;
  const limit = Math.min(buffer.length, Math.round(buffer.sampleRate * 0.25));
  let first = limit;
  for (let c = 0; c < buffer.numberOfChannels; ++c) {
    const data = buffer.getChannelData(c);
    for (let i = 0; i < first; ++i) {
      if (Math.abs(data[i]) > threshold) {
        first = i;
        break;
      }
    }
  }
  return first >= limit ? 0 : first / buffer.sampleRate;
}

window.VantorAudio = VantorAudio;
