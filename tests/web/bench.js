// Figures of the web page in headless Chromium (make web-bench): the size of every file the page
// loads and the total, as sent and gzip-compressed; the time from navigation to the first drawn
// frame; and the CPU time of a drawn frame of the game screen while pieces fall.
'use strict';

const zlib = require('node:zlib');
const { Site, dump, run } = require('./support.js');

const LOADS = 5;

function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.floor(v.length / 2)] : NaN;
}
function percentile(values, p) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.min(v.length - 1, Math.floor(v.length * p))] : NaN;
}
const kb = (n) => (n / 1024).toFixed(1).padStart(9) + ' KiB';

async function sizes(site) {
  const context = await site.newContext();
  const page = await context.newPage();
  const files = [];
  page.on('response', async (response) => {
    try {
      const body = await response.body();
      files.push({ name: new URL(response.url()).pathname, bytes: body.length, gzip: zlib.gzipSync(body, { level: 9 }).length });
    } catch (e) { /* a response without a body */ }
  });
  await page.goto(site.origin + '/?splash=0');
  await page.evaluate(() => window.vantor.ready);
  await page.waitForTimeout(500);
  await context.close();
  return files;
}

async function firstFrames(site) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    const context = await site.newContext();
    const page = await site.open(context, 'splash=0');
    times.push(await page.evaluate(() => window.vantor.firstFrameMs));
    await context.close();
  }
  return times;
}

async function gameFrames(site) {
  const context = await site.newContext();
  const page = await site.open(context, 'seed=5&splash=0');
  await run(page, 'wait 1\ntap 562 1098\nwait 1.5\ntap 1047 2155\nwait 1');
  const cpu = [];
  let last = (await dump(page)).frame.framesDrawn;
  const moves = run(page, Array.from({ length: 6 }, (_, i) =>
    `swipe 562 1900 ${i % 2 ? 900 : 200} 1900 0.2\nwait 0.3\nswipe 562 1900 562 1500 0.2\nwait 1.5`).join('\n'));
  let done = false;
  moves.then(() => { done = true; });
  while (!done) {
    const f = (await dump(page)).frame;
    if (f.framesDrawn !== last) cpu.push(f.cpuMs);
    last = f.framesDrawn;
    await page.waitForTimeout(20);
  }
  await context.close();
  return cpu;
}

(async () => {
  const site = new Site();
  await site.start();
  try {
    const files = await sizes(site);
    console.log('== files the page loads');
    let bytes = 0, gzip = 0;
    for (const f of files) {
      console.log(`${f.name.padEnd(16)} ${kb(f.bytes)}  gzip ${kb(f.gzip)}`);
      bytes += f.bytes;
      gzip += f.gzip;
    }
    console.log(`${'total'.padEnd(16)} ${kb(bytes)}  gzip ${kb(gzip)}   (${(bytes / 1048576).toFixed(2)} MiB, gzip ${(gzip / 1048576).toFixed(2)} MiB)`);
    const ff = await firstFrames(site);
    console.log(`== navigation to first drawn frame (${LOADS} loads): median ${median(ff).toFixed(0)} ms, ` +
      `min ${Math.min(...ff).toFixed(0)} ms, max ${Math.max(...ff).toFixed(0)} ms`);
    const cpu = await gameFrames(site);
    console.log(`== game screen, CPU of a drawn frame (${cpu.length} frames sampled while pieces move and fall): ` +
      `median ${median(cpu).toFixed(2)} ms, p95 ${percentile(cpu, 0.95).toFixed(2)} ms`);
  } finally {
    await site.stop();
  }
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
