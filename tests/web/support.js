// What the browser tests share: a static server for the built page on this machine, Debian's
// Chromium driven by playwright-core (no browser of its own), the native runner for comparisons,
// and picture arithmetic done in the page.
'use strict';

const { chromium } = require('playwright-core');
const childProcess = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

const repo = path.resolve(__dirname, '..', '..');
const dist = path.resolve(process.env.VANTOR_WEB_DIST || path.join(repo, 'build', 'web', 'dist'));
const nativeRunner = path.resolve(process.env.VANTOR_NATIVE || path.join(repo, 'build', 'debug', 'vantor'));

// The phone-shaped page every test uses, and the design size it gives (1125 points wide).
const viewport = { width: 390, height: 844 };
const pixelRatio = 2;
const screenPixels = `${viewport.width * pixelRatio}x${viewport.height * pixelRatio}`;

// The page served as `make web-serve` serves it (scripts/web-serve, on a free port of this
// machine); `stop()` ends it with its open connections, as a server that went away.
function serve(root) {
  return new Promise((resolve, reject) => {
    const server = childProcess.spawn('python3', [path.join(repo, 'scripts', 'web-serve'), '--port', '0', root],
      { stdio: ['ignore', 'pipe', 'inherit'] });
    let out = '';
    server.on('error', reject);
    server.on('exit', (code) => reject(new Error(`scripts/web-serve stopped (${code}): ${out}`)));
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /http:\/\/([\d.]+):(\d+)\//.exec(out);
      if (m) {
        server.removeAllListeners('exit');
        server.origin = `http://${m[1]}:${m[2]}`;
        server.address = () => ({ address: m[1], port: Number(m[2]) });
        server.stop = () => new Promise((done) => {
          if (server.exitCode !== null || server.signalCode !== null) return done();
          server.on('exit', () => done());
          server.kill();
        });
        resolve(server);
      }
    });
  });
}

// Chromium from PATH (or $CHROMIUM), headless, WebGL on SwiftShader, no calls out of the machine.
function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = path.join(dir, name);
      try {
        fs.accessSync(candidate, fs.constants.X_OK);
        return candidate;
      } catch (e) { /* not here */ }
    }
  }
  throw new Error('chromium is not on PATH (scripts/install-deps browser installs it)');
}

const browserArgs = ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
                     '--disable-component-update', '--disable-sync', '--no-first-run', '--disable-quic',
                     '--autoplay-policy=user-gesture-required'];

function launch() {
  return chromium.launch({ executablePath: findChromium(), headless: true, args: browserArgs });
}

// A browser with a profile of its own on disk (not an off-the-record one, in which no page is
// installable), as one context.
function launchWithProfile(profileDir, options = {}) {
  return chromium.launchPersistentContext(profileDir, {
    executablePath: findChromium(), headless: true, args: browserArgs,
    viewport, deviceScaleFactor: pixelRatio, ...options,
  });
}

class Site {
  async start() {
    if (!fs.existsSync(path.join(dist, 'index.html'))) throw new Error(`${dist} has no page: make web builds it`);
    this.server = await serve(dist);
    this.browser = await launch();
    this.origin = this.server.origin;
  }

  async stop() {
    if (this.browser) await this.browser.close();
    if (this.server) await this.server.stop();
  }

  newContext(options = {}) {
    return this.browser.newContext({ viewport, deviceScaleFactor: pixelRatio, ...options });
  }

  // Opens the page in a context and waits for its first frame. `problems` collects console errors
  // and uncaught exceptions, `messages` every console line.
  async open(context, query = '', origin = this.origin) {
    const page = await context.newPage();
    page.problems = [];
    page.messages = [];   // every console line: {type, text}
    page.on('console', (m) => {
      page.messages.push({ type: m.type(), text: m.text() });
      if (m.type() === 'error') page.problems.push('console: ' + m.text());
    });
    page.on('pageerror', (e) => page.problems.push('page: ' + e.message));
    await page.goto(`${origin}/${query ? '?' + query : ''}`);
    await page.evaluate(() => window.vantor.ready);
    return page;
  }
}

async function dump(page) {
  return JSON.parse(await page.evaluate(() => window.vantor.dump()));
}

// Runs runner commands in the page on its real clock.
async function run(page, script) {
  const result = await page.evaluate((text) => window.vantor.run(text), script);
  if (result.status !== 0) throw new Error(`page script failed (${result.status}): ${result.message}`);
}

// Plays a script on the native headless runner; answers the files it wrote, by name.
function runNative(script, { args = [], files = [] } = {}) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vantor-native-'));
  const text = script.replace(/@DIR@/g, dir);
  fs.writeFileSync(path.join(dir, 'run.script'), text);
  const result = childProcess.spawnSync(nativeRunner, ['--headless', '--script', path.join(dir, 'run.script'),
    '--screen', screenPixels, '--data-dir', path.join(dir, 'data'), ...args], {
    env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy', ASAN_OPTIONS: 'detect_leaks=0' },
    encoding: 'utf8',
  });
  if (result.status !== 0) throw new Error(`native runner failed (${result.status}): ${result.stderr}`);
  const out = {};
  for (const name of files) out[name] = fs.readFileSync(path.join(dir, name));
  fs.rmSync(dir, { recursive: true, force: true });
  return out;
}

// ---- reading the dump ----
function nodes(node, type, out = []) {
  if (node.type === type) out.push(node);
  for (const child of node.children || []) nodes(child, type, out);
  return out;
}

// Nodes of a type that show: they and all their parents are visible.
function shownNodes(node, type, out = []) {
  if (!node.visible) return out;
  if (node.type === type) out.push(node);
  for (const child of node.children || []) shownNodes(child, type, out);
  return out;
}

// The board as text: every tile on the grid, its level and cell, in a fixed order.
function boardText(doc) {
  const grid = nodes(doc.scene, 'GridPanel')[0];
  if (!grid) return null;
  return nodes(grid, 'ColorBlock').map((b) => `${b.level}@${b.gridX},${b.gridY}`).sort().join(' ');
}

function labelTexts(node) {
  return nodes(node, 'Label').map((l) => l.text);
}

// ---- gestures in design points (origin bottom-left) as the page's pointer sees them ----
function toPage(doc, x, y) {
  return { x: (x / doc.window.width) * viewport.width, y: viewport.height - (y / doc.window.height) * viewport.height };
}

async function tap(page, doc, x, y) {
  const p = toPage(doc, x, y);
  await page.mouse.click(p.x, p.y);
}

async function swipe(page, doc, x1, y1, x2, y2, seconds) {
  const steps = Math.max(1, Math.round(seconds * 30));
  const from = toPage(doc, x1, y1), to = toPage(doc, x2, y2);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  for (let i = 1; i <= steps; ++i) {
    await page.waitForTimeout((seconds * 1000) / steps);
    await page.mouse.move(from.x + ((to.x - from.x) * i) / steps, from.y + ((to.y - from.y) * i) / steps);
  }
  await page.mouse.up();
}

// Pictures compared in the page: the share of pixels whose colour differs by more than
// `tolerance` in any channel, and the mean difference per channel; within `region` ({x, y, w, h}
// in pixels from the top-left corner) when given.
async function comparePictures(page, dataUrlA, dataUrlB, tolerance, region = null) {
  return page.evaluate(async ({ a, b, tolerance, region }) => {
    const load = (url) => new Promise((resolve, reject) => {
      const img = new Image();
      img.onload = () => resolve(img);
      img.onerror = reject;
      img.src = url;
    });
    const [ia, ib] = await Promise.all([load(a), load(b)]);
    if (ia.width !== ib.width || ia.height !== ib.height) return { sizeA: [ia.width, ia.height], sizeB: [ib.width, ib.height] };
    const pixels = (img) => {
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const r = region || { x: 0, y: 0, w: img.width, h: img.height };
      return g.getImageData(r.x, r.y, r.w, r.h).data;
    };
    const pa = pixels(ia), pb = pixels(ib);
    let differing = 0, total = 0;
    for (let i = 0; i < pa.length; i += 4) {
      let worst = 0;
      for (let c = 0; c < 3; ++c) {
        const d = Math.abs(pa[i + c] - pb[i + c]);
        total += d;
        worst = Math.max(worst, d);
      }
      if (worst > tolerance) ++differing;
    }
    const count = pa.length / 4;
    return { differing: differing / count, mean: total / (count * 3) };
  }, { a: dataUrlA, b: dataUrlB, tolerance, region });
}

// The share of a region's pixels far (more than 64 in a channel) from the region's most common
// colour: text drawn on a plain or slowly shaded panel.
async function inkShare(page, dataUrl, region) {
  return page.evaluate(async ({ url, region }) => {
    const img = await new Promise((resolve, reject) => {
      const i = new Image();
      i.onload = () => resolve(i);
      i.onerror = reject;
      i.src = url;
    });
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const d = g.getImageData(region.x, region.y, region.w, region.h).data;
    const counts = new Map();
    for (let i = 0; i < d.length; i += 4) {
      const key = (d[i] >> 4) << 8 | (d[i + 1] >> 4) << 4 | (d[i + 2] >> 4);
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    let best = 0, bestCount = -1;
    for (const [key, n] of counts) if (n > bestCount) { best = key; bestCount = n; }
    const base = [(best >> 8) * 16 + 8, ((best >> 4) & 15) * 16 + 8, (best & 15) * 16 + 8];
    let far = 0;
    for (let i = 0; i < d.length; i += 4) {
      if (Math.max(Math.abs(d[i] - base[0]), Math.abs(d[i + 1] - base[1]), Math.abs(d[i + 2] - base[2])) > 64) ++far;
    }
    return far / (d.length / 4);
  }, { url: dataUrl, region });
}

module.exports = {
  Site, serve, launchWithProfile, dist, dump, run, runNative, nodes, shownNodes, boardText, labelTexts, toPage, tap, swipe, comparePictures, inkShare,
  viewport, pixelRatio, screenPixels,
};
