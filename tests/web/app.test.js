// The page as an app: installable (its manifest and icons, the browser's own check), played
// offline after one visit with its sounds and saved progress, a new build taking over only at the
// next launch and keeping the progress, and the page as before where there is no service worker.
'use strict';

const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { after, before, describe, test } = require('node:test');
const { Site, serve, launchWithProfile, dist, dump, run, boardText, nodes } = require('./support.js');

const PLAY = [562, 1098];
const CLOSE_HELP = [1047, 2155];
const BOARD = [562, 1900];
const GOLD = 'm8ubr3dhdjjdfdx1qscngdcou2';
const START_AND_DROP = `wait 1\ntap ${PLAY.join(' ')}\nwait 1.5\ntap ${CLOSE_HELP.join(' ')}\nwait 1\n` +
  `swipe ${BOARD.join(' ')} 562 1500 0.2\nwait 2.5\n`;

const site = new Site();
before(() => site.start());
after(() => site.stop());

// Runs body(copy, context) on a copy of the built page of its own, served until stopped (and
// changed at will), in a context of its own; both go afterwards.
async function withServedCopy(body) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'vantor-page-'));
  fs.cpSync(dist, root, { recursive: true });
  const server = await serve(root);
  const copy = { root, server, origin: `http://127.0.0.1:${server.address().port}` };
  const context = await site.browser.newContext({ viewport: { width: 390, height: 844 }, deviceScaleFactor: 2 });
  try {
    await body(copy, context);
  } finally {
    await context.close();
    await server.stop().catch(() => {});
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// Resolves once the service worker controls the page: every file of the build is kept by then.
function whenKept(page) {
  return page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    if (!navigator.serviceWorker.controller) {
      await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
    }
    return true;
  });
}

// The sounds a dump says were started, each decoded in the page (from the network or the kept set).
async function decodedSounds(page, doc) {
  return page.evaluate(async (names) => {
    const out = {};
    for (const name of names) out[name] = (await window.Module.vantorAudio.buffer(name)) !== null;
    return out;
  }, [...new Set(doc.sounds)]);
}

function warnings(page) {
  return page.messages.filter((m) => m.type === 'warning' || m.type === 'error');
}

describe('the page as an app', () => {
  test('is installable by the browser\'s own check, with a valid manifest whose icons load', async () => {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vantor-profile-'));
    const context = await launchWithProfile(profile);
    try {
      const page = await site.open(context, 'splash=0');
      await whenKept(page);
      const cdp = await context.newCDPSession(page);
      const manifest = await cdp.send('Page.getAppManifest');
      assert.deepEqual(manifest.errors, []);
      const data = JSON.parse(manifest.data);
      assert.equal(data.display, 'standalone');
      assert.equal(data.orientation, 'portrait');
      assert.equal(data.background_color, data.theme_color);
      const { installabilityErrors } = await cdp.send('Page.getInstallabilityErrors');
      assert.deepEqual(installabilityErrors, []);
      const sizes = data.icons.map((i) => i.sizes);
      for (const wanted of ['192x192', '512x512']) assert.ok(sizes.includes(wanted), `an icon of ${wanted}`);
      for (const icon of data.icons) {
        const shown = await page.evaluate((src) => new Promise((resolve) => {
          const img = new Image();
          img.onload = () => resolve(`${img.naturalWidth}x${img.naturalHeight}`);
          img.onerror = () => resolve('not loaded');
          img.src = src;
        }), icon.src);
        assert.equal(shown, icon.sizes, icon.src);
      }
      assert.deepEqual(page.problems, []);
    } finally {
      await context.close();
      fs.rmSync(profile, { recursive: true, force: true });
    }
  });

  test('after one visit it plays offline: a seeded game with its sounds and its saved progress', () => withServedCopy(async (copy, context) => {
    let page = await site.open(context, 'seed=4&splash=0', copy.origin);
    await whenKept(page);
    await run(page, START_AND_DROP + 'background\nwait 0.3\nforeground\nwait 0.3');
    const played = await dump(page);
    assert.ok(boardText(played).length > 0, 'a piece is on the board');

    await copy.server.stop();
    await page.reload();
    await page.evaluate(() => window.vantor.ready);
    const menu = await dump(page);
    assert.equal(menu.scene.type, 'MenuScene');
    assert.equal(menu.store.isHaveSaveData, true, 'the saved game is there');
    assert.equal(menu.store[GOLD], played.store[GOLD]);
    await page.mouse.click(195, 422);   // a touch for sound (away from the buttons)
    await run(page, `tap ${PLAY.join(' ')}\nwait 1.5`);
    const resumed = await dump(page);
    assert.equal(resumed.scene.type, 'GameScene');
    assert.equal(boardText(resumed), boardText(played), 'the saved board came back');
    await run(page, `swipe ${BOARD.join(' ')} 562 1500 0.2\nwait 2.5`);
    const after = await dump(page);
    assert.ok(after.sounds.length > 0, 'sounds were started');
    assert.deepEqual(Object.values(await decodedSounds(page, after)).filter((ok) => !ok), [], 'every sound plays');
    assert.equal(await page.evaluate(() => window.vantor.audioState), 'running');
    assert.deepEqual(warnings(page), []);

    // A fresh seeded game offline plays as it does online.
    page = await site.open(context, 'seed=9&splash=0', copy.origin);
    assert.equal((await dump(page)).scene.type, 'MenuScene');
    assert.deepEqual(page.problems, []);
  }));

  test('a new build waits while a tab is open and takes over at the next launch, keeping gold and the saved game', () => withServedCopy(async (copy, context) => {
    const thePage = () => fetch('./').then((r) => r.text());
    let page = await site.open(context, 'seed=4&splash=0', copy.origin);
    await whenKept(page);
    await run(page, START_AND_DROP + 'background\nwait 0.3\nforeground\nwait 0.3');
    const played = await dump(page);

    // Another build on the server: its worker has another version stamp, its page a mark.
    const worker = path.join(copy.root, 'sw.js');
    fs.writeFileSync(worker, fs.readFileSync(worker, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next-build'"));
    fs.appendFileSync(path.join(copy.root, 'index.html'), '\n<!-- the next build -->\n');

    await page.reload();
    await page.evaluate(() => window.vantor.ready);
    await page.evaluate(async () => {
      const reg = await navigator.serviceWorker.getRegistration();
      await reg.update();
      while (!reg.waiting) await new Promise((resolve) => setTimeout(resolve, 100));
    });
    assert.doesNotMatch(await page.evaluate(thePage), /the next build/, 'not under an open tab');
    await page.close();

    page = await site.open(context, 'splash=0', copy.origin);
    assert.match(await page.evaluate(thePage), /the next build/, 'the next launch is the new build');
    const menu = await dump(page);
    assert.equal(menu.store[GOLD], played.store[GOLD]);
    assert.equal(menu.store.isHaveSaveData, true);
    await run(page, `tap ${PLAY.join(' ')}\nwait 1.5`);
    assert.equal(boardText(await dump(page)), boardText(played), 'the saved game goes on');
    const caches = await page.evaluate(() => caches.keys());
    assert.deepEqual(caches, ['vantor-next-build'], 'the last build\'s set is gone');
    assert.deepEqual(page.problems, []);
  }));

  test('with no service worker (plain http away from this machine) the page plays and keeps progress as before', async () => {
    const context = await site.newContext();
    await context.addInitScript(() => { delete Navigator.prototype.serviceWorker; });
    try {
      let page = await site.open(context, 'seed=4&splash=0');
      assert.equal(await page.evaluate(() => window.vantor.offline), 'unavailable');
      await run(page, START_AND_DROP + 'background\nwait 0.3\nforeground\nwait 0.3');
      const played = await dump(page);
      await page.reload();
      await page.evaluate(() => window.vantor.ready);
      await run(page, `tap ${PLAY.join(' ')}\nwait 1.5`);
      assert.equal(boardText(await dump(page)), boardText(played));
      assert.deepEqual(warnings(page), []);
      assert.deepEqual(page.problems, []);
    } finally {
      await context.close();
    }
  });
});
