// Figures of the web page in headless Chromium (make web-bench), served as `make web-serve` serves
// it, on a phone-sized page (390x844 CSS pixels at a device pixel ratio of 3), every load a cold
// first visit (a fresh browser context: empty cache, no service worker):
//   - every file the page loads, as sent (compressed) and unpacked, and when it arrived; the
//     bytes sent before the first drawn frame and in all;
//   - navigation to the first drawn frame, locally and with the network throttled to 10 Mbit/s
//     with 40 ms latency (DevTools network emulation);
//   - the browser's own floor: a bare page of its own (served by this script, nothing of the
//     game) moving a small box at 30 frames a second for 10 s, the box a plain element and then
//     the same box drawn in a WebGL canvas made as the game makes its own: the GPU process's CPU
//     and the frames it moved in;
//   - the menu idle for 10 s and 10 s of play: the CPU time of the GPU process (the browser's
//     process list) and of the page's main thread (the page's own metrics), and the GPU process's
//     time a frame above the floor's (what the game's own drawing costs it);
//   - the CPU time of a drawn game-screen frame as the port counts it.
'use strict';

const http = require('node:http');
const os = require('node:os');
const { Site, dump, run } = require('./support.js');

const LOADS = 5;
const PHONE = { viewport: { width: 390, height: 844 }, deviceScaleFactor: 3 };
const THROTTLED = { offline: false, latency: 40, downloadThroughput: 10e6 / 8, uploadThroughput: 10e6 / 8 };
const SECONDS = 10;

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : NaN;
}
function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(v.length * p))] : NaN;
}
const kb = (n) => (n / 1024).toFixed(1).padStart(8) + ' KiB';
const mb = (n) => (n / 1e6).toFixed(2) + ' MB';
const spread = (v, unit = 'ms') => `median ${median(v).toFixed(0)} ${unit} (min ${Math.min(...v).toFixed(0)}, max ${Math.max(...v).toFixed(0)})`;

// The floor: what any page that changes what it shows 30 times a second costs the GPU process
// in this browser. A 20 px box is moved a pixel a frame, on the game's clock (a frame due every
// 1/30 s, as the port's runner steps), either as an element or as a rectangle cleared in a WebGL
// canvas of the game's size a CSS pixel (at most 2 device pixels each) with its context's
// attributes (opaque, a stencil, the drawing buffer preserved).
const FLOOR_PAGE = `<!doctype html><html><head><meta name="viewport" content="width=device-width,initial-scale=1">
<style>html,body{margin:0;height:100%;overflow:hidden;background:#1b1530}
#box{position:fixed;left:0;top:100px;width:20px;height:20px;background:#ffcf40}
canvas{position:fixed;inset:0;width:100vw;height:100vh;display:block}</style></head>
<body><div id="box"></div><script>
const box = document.getElementById('box');
let gl = null;
if (location.search.includes('webgl')) {
  box.remove();
  const canvas = document.createElement('canvas');
  const ratio = Math.min(window.devicePixelRatio || 1, 2);
  canvas.width = Math.round(innerWidth * ratio);
  canvas.height = Math.round(innerHeight * ratio);
  document.body.appendChild(canvas);
  gl = canvas.getContext('webgl', { alpha: false, antialias: false, stencil: true, preserveDrawingBuffer: true });
  gl.clearColor(0.11, 0.08, 0.19, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.enable(gl.SCISSOR_TEST);
}
window.framesMoved = 0;
let due = 0, x = 0, last = 0;
function frame(ms) {
  requestAnimationFrame(frame);
  const now = ms / 1000;
  if (now < due) return;
  due += 1 / 30;
  if (due <= now) due = now + 1 / 30;
  last = x;
  x = (x + 1) % 300;
  if (gl) {
    gl.scissor(2 * last, 200, 42, 40);
    gl.clearColor(0.11, 0.08, 0.19, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
    gl.scissor(2 * x, 200, 40, 40);
    gl.clearColor(1, 0.81, 0.25, 1);
    gl.clear(gl.COLOR_BUFFER_BIT);
  } else {
    box.style.transform = 'translateX(' + x + 'px)';
  }
  ++window.framesMoved;
}
requestAnimationFrame(frame);
</script></body></html>`;

function serveFloor() {
  return new Promise((resolve) => {
    const server = http.createServer((req, res) => {
      res.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8', 'Cache-Control': 'no-store' });
      res.end(FLOOR_PAGE);
    });
    server.listen(0, '127.0.0.1', () => resolve(server));
  });
}

// A cold visit: a new context, the network throttled or not, the page opened with its query and
// its first frame waited for.
async function visit(site, query, network) {
  const context = await site.browser.newContext(PHONE);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  await cdp.send('Network.enable');
  await cdp.send('Performance.enable');
  if (network) await cdp.send('Network.emulateNetworkConditions', network);
  await page.goto(`${site.origin}/?${query}`);
  await page.evaluate(() => window.vantor.ready);
  return { context, page, cdp };
}

// What the page fetched, from its resource timing: name, bytes sent (body as compressed on the
// wire), bytes unpacked, start and end in ms from navigation.
function fetched(page) {
  return page.evaluate(() => {
    const nav = performance.getEntriesByType('navigation')[0];
    return [nav, ...performance.getEntriesByType('resource')].map((e) => ({
      name: new URL(e.name).pathname.replace(/^\//, '') || 'index.html',
      sent: e.encodedBodySize, unpacked: e.decodedBodySize, start: e.startTime, end: e.responseEnd,
    }));
  });
}

async function files(site) {
  const { context, page } = await visit(site, 'splash=0&lang=en', null);
  const first = await page.evaluate(() => window.vantor.firstFrameMs);
  await page.waitForTimeout(3000);   // what is fetched after the first frame
  const list = await fetched(page);
  await context.close();
  return { first, list };
}

async function firstFrames(site, network) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    const { context, page } = await visit(site, 'splash=0&lang=en', network);
    times.push(await page.evaluate(() => window.vantor.firstFrameMs));
    await context.close();
  }
  return times;
}

// CPU seconds so far of the GPU process (all its threads) and of the page's main thread.
async function cpuNow(browserCdp, cdp) {
  const { processInfo } = await browserCdp.send('SystemInfo.getProcessInfo');
  const gpu = processInfo.filter((p) => p.type === 'GPU').reduce((t, p) => t + p.cpuTime, 0);
  const { metrics } = await cdp.send('Performance.getMetrics');
  const thread = metrics.find((m) => m.name === 'ThreadTime');
  return { gpu, main: thread ? thread.value : NaN };
}

async function cpuOver(site, cdp, what) {
  const browserCdp = await site.browser.newBrowserCDPSession();
  const framesNow = what.frames || (async () => (await dump(what.page)).frame.framesDrawn);
  const a = await cpuNow(browserCdp, cdp);
  const frames0 = await framesNow();
  await what.during();
  const b = await cpuNow(browserCdp, cdp);
  const frames1 = await framesNow();
  await browserCdp.detach();
  return { gpu: (b.gpu - a.gpu) * 1000, main: (b.main - a.main) * 1000, frames: frames1 - frames0 };
}

// The bare page for 10 s after a second to settle, as the menu is measured.
async function floor(site, kind) {
  const server = await serveFloor();
  try {
    const context = await site.browser.newContext(PHONE);
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    await page.goto(`http://127.0.0.1:${server.address().port}/?${kind}`);
    await page.waitForTimeout(1000);
    const r = await cpuOver(site, cdp, {
      page,
      frames: () => page.evaluate(() => window.framesMoved),
      during: () => page.waitForTimeout(SECONDS * 1000),
    });
    await context.close();
    return r;
  } finally {
    server.close();
  }
}

async function menuIdle(site) {
  const { context, page, cdp } = await visit(site, 'splash=0&lang=en', null);
  await page.waitForTimeout(1000);
  const r = await cpuOver(site, cdp, { page, during: () => page.waitForTimeout(SECONDS * 1000) });
  await context.close();
  return r;
}

// Pieces moved, turned and dropped for 10 s, with the frames' own CPU as the port counts it.
async function play(site) {
  const { context, page, cdp } = await visit(site, 'seed=5&splash=0&lang=en', null);
  await run(page, 'wait 1\ntap 562 1098\nwait 1.5\ntap 1047 2155\nwait 1');
  const frameCpu = [];
  const r = await cpuOver(site, cdp, {
    page,
    during: async () => {
      const moves = run(page, Array.from({ length: 20 }, (_, i) =>
        `swipe 562 1900 ${i % 2 ? 900 : 200} 1900 0.2\nwait 0.2\nswipe 562 1900 562 1500 0.2\nwait 0.9`).join('\n'));
      let last = (await dump(page)).frame.framesDrawn;
      const end = Date.now() + SECONDS * 1000;
      while (Date.now() < end) {
        const f = (await dump(page)).frame;
        if (f.framesDrawn !== last) frameCpu.push(f.cpuMs);
        last = f.framesDrawn;
        await page.waitForTimeout(50);
      }
      moves.catch(() => {});
    },
  });
  await context.close();
  return { ...r, frameCpu };
}

(async () => {
  const site = new Site();
  await site.start();
  try {
    const { first, list } = await files(site);
    console.log('== files of a cold visit (lang=en): bytes as sent (compressed) and unpacked, arrival');
    let before = 0, all = 0, unpacked = 0;
    for (const f of list) {
      const early = f.start < first;
      console.log(`${f.name.padEnd(34)} ${kb(f.sent)} ${kb(f.unpacked)}  ${f.end.toFixed(0).padStart(6)} ms${early ? '' : '  (after the first frame)'}`);
      all += f.sent;
      unpacked += f.unpacked;
      if (early) before += f.sent;
    }
    console.log(`bytes before the first frame: ${mb(before)} compressed; all bytes: ${mb(all)} compressed (${mb(unpacked)} unpacked)`);
    console.log(`== first drawn frame, local (${LOADS} cold loads): ${spread(await firstFrames(site, null))}`);
    console.log(`== first drawn frame at 10 Mbit/s + 40 ms (${LOADS} cold loads): ${spread(await firstFrames(site, THROTTLED))}`);
    // The GPU process's figures follow the machine's load (its rasteriser's threads spin while
    // they wait for work, and yield to other processes), so the floor is measured in the same run.
    const load = os.loadavg().map((l) => l.toFixed(2)).join(', ');
    console.log(`== the GPU process's CPU, 10 s each (load average ${load})`);
    const msPerFrame = (r) => (r.frames ? r.gpu / r.frames : NaN);
    const perFrame = (r) => (r.frames ? `, ${msPerFrame(r).toFixed(1)} ms of GPU process a frame` : '');
    const box = await floor(site, 'element');
    console.log(`== floor, a bare page moving a 20 px box at 30 frames a second for ${SECONDS} s: GPU process ${box.gpu.toFixed(0)} ms CPU, ${box.frames} frames moved${perFrame(box)}`);
    const glBox = await floor(site, 'webgl');
    console.log(`== floor, the same box cleared in a WebGL canvas of the game's size and attributes: GPU process ${glBox.gpu.toFixed(0)} ms CPU, ${glBox.frames} frames moved${perFrame(glBox)}`);
    const share = (r) => (r.frames ? `; ours above the floor ${(msPerFrame(r) - msPerFrame(box)).toFixed(1)} ms a frame` : '');
    const idle = await menuIdle(site);
    console.log(`== menu idle ${SECONDS} s: GPU process ${idle.gpu.toFixed(0)} ms CPU, main thread ${idle.main.toFixed(0)} ms, ${idle.frames} frames drawn${perFrame(idle)}${share(idle)}`);
    const p = await play(site);
    console.log(`== play ${SECONDS} s: GPU process ${p.gpu.toFixed(0)} ms CPU, main thread ${p.main.toFixed(0)} ms, ${p.frames} frames drawn${perFrame(p)}${share(p)}`);
    console.log(`== game screen, CPU of a drawn frame (${p.frameCpu.length} sampled in play): ` +
      `median ${median(p.frameCpu).toFixed(2)} ms, p95 ${percentile(p.frameCpu, 0.95).toFixed(2)} ms`);
  } finally {
    await site.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
