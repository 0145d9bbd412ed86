// Sound for the web port: Web Audio playing the app package's MP3 and WAV files, whose bytes the
// port hands over once each (provide) and which are decoded on first use. Browsers let a page
// start sound only after a touch or a key, so the context is made on the first of those; until
// then effects are dropped and the music asked for is remembered and starts with the context.
'use strict';

class VantorAudio {
  constructor() {
    this.files = new Map();           // name -> Uint8Array, as the port handed them over
    this.context = null;
    this.master = null;
    this.buffers = new Map();         // path -> Promise<AudioBuffer | null>
    this.effects = new Map();         // id -> { path, loop, pitch, pan, gain, source, startedAt, offset, paused }
    this.music = null;                // { path, loop, source, gainNode }
    this.musicVolume = 1;
    this.suspendedByPage = false;
    this.reported = new Set();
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

  provide(name, bytes) { this.files.set(name, bytes); }

  buffer(path) {
    let p = this.buffers.get(path);
    if (p) return p;
    const bytes = this.files.get(path);
    if (!bytes) {
      p = Promise.resolve(null);
    } else {
      // decodeAudioData takes the buffer over, so it gets a copy of the file's bytes.
      p = this.context.decodeAudioData(bytes.slice().buffer).catch(() => {
        this.reportOnce(path, 'cannot be decoded');
        return null;
      });
    }
    this.buffers.set(path, p);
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
    this.buffer(m.path).then((buffer) => {
      if (this.music !== m || !buffer) return;
      const source = this.context.createBufferSource();
      source.buffer = buffer;
      source.loop = m.loop;
      const gainNode = this.context.createGain();
      gainNode.gain.value = this.musicVolume;
      source.connect(gainNode).connect(this.master);
      source.onended = () => { if (this.music === m && !m.loop) this.music = null; };
      source.start();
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
    this.buffer(e.path).then((buffer) => {
      if (this.effects.get(id) !== e || e.paused || !buffer) {
        if (!buffer) this.effects.delete(id);
        return;
      }
      const ctx = this.context;
      const source = ctx.createBufferSource();
      source.buffer = buffer;
      source.loop = e.loop;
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
      const offset = buffer.duration > 0 ? e.offset % buffer.duration : 0;
      source.start(0, offset);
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

window.VantorAudio = VantorAudio;
