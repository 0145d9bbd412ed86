// The game's web page in Debian's headless Chromium: it loads cleanly, plays the same seeded game
// as the native runner, draws what the native build draws (in the browser's contrast setting too),
// keeps progress across a reload, draws Arabic and Chinese, takes the keyboard, and starts sound on
// the first tap.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const {
  Site, dump, run, runNative, nodes, shownNodes, boardText, labelTexts, toPage, tap, swipe, comparePictures, inkShare,
  viewport, pixelRatio,
} = require('./support.js');

const site = new Site();
before(() => site.start());
after(() => site.stop());

// Design points of the screens this suite touches (1125 points wide).
const PLAY = [562, 1098];        // the menu's play button
const CLOSE_HELP = [1047, 2155]; // the first game's help panel closes here
const BOARD = [562, 1900];       // where a gesture on the board starts
// The store's key of the gold.
const GOLD = 'm8ubr3dhdjjdfdx1qscngdcou2';

// The first game of a fresh store: the menu, play, the help closed.
const START_GAME = [
  { wait: 1 }, { tap: PLAY }, { wait: 1.5 }, { tap: CLOSE_HELP }, { wait: 1 },
];
// A few pieces turned, moved and dropped, with time for every fall and merge to end.
const MOVES = [
  { swipe: [...BOARD, 562, 1500, 0.2] }, { wait: 2.5 },
  { swipe: [...BOARD, 900, 1900, 0.2] }, { wait: 0.5 },
  { tap: BOARD }, { wait: 0.5 },
  { swipe: [...BOARD, 562, 1500, 0.2] }, { wait: 2.5 },
  { swipe: [...BOARD, 200, 1900, 0.2] }, { wait: 0.5 },
  { swipe: [...BOARD, 562, 1500, 0.2] }, { wait: 3 },
];

function nativeScript(steps) {
  return steps.map((s) => {
    if (s.wait !== undefined) return `wait ${s.wait}`;
    if (s.tap) return `tap ${s.tap.join(' ')}`;
    return `swipe ${s.swipe.join(' ')}`;
  }).join('\n') + '\n';
}

// The same steps through the page's pointer (mouse events, as a player's).
async function playWithPointer(page, steps) {
  const doc = await dump(page);
  for (const s of steps) {
    if (s.wait !== undefined) await page.waitForTimeout(s.wait * 1000);
    else if (s.tap) await tap(page, doc, ...s.tap);
    else await swipe(page, doc, ...s.swipe);
  }
}

// The falling piece's tiles stand in one column once it is turned.
function pieceIsUpright(doc) {
  const piece = nodes(doc.scene, 'BlockGroup').find((g) => Math.max(g.w, g.h) >= 300);
  const tiles = nodes(piece, 'ColorBlock');
  return tiles.length === 2 && tiles[0].gridX === tiles[1].gridX;
}

describe('the web page', () => {
  test('loads, shows the splash and then the menu, with no console error', async () => {
    const context = await site.newContext();
    const page = await site.open(context, 'splash=1');
    assert.equal((await dump(page)).scene.type, 'SplashScene');
    await page.waitForFunction(() => JSON.parse(window.vantor.dump()).scene.type === 'MenuScene', null,
      { timeout: 15000 });
    const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    assert.deepEqual(size, [viewport.width * pixelRatio, viewport.height * pixelRatio], 'the canvas is at the pixel ratio');
    assert.equal(await page.isHidden('#loading'), true, 'the loading bar is gone once the game draws');
    assert.equal(await page.evaluate(() => document.getElementById('progress-bar').style.width), '100%');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('is served compressed, its hashed files kept for good and index.html revalidated', async () => {
    const get = (name) => fetch(site.origin + name, { headers: { 'Accept-Encoding': 'gzip' } });
    const index = await get('/');
    assert.equal(index.headers.get('cache-control'), 'no-cache');
    assert.equal(index.headers.get('content-encoding'), 'gzip');
    const html = await index.text();
    const files = JSON.parse(/window\.vantorFiles = (\{.*?\});/.exec(html)[1]);
    for (const plain of ['vantor.js', 'vantor.wasm', 'vantor.data', 'page.js']) {
      const name = files[plain];
      assert.match(name, /\.[0-9a-f]{10}\./, plain);
      const response = await get('/' + name);
      assert.equal(response.status, 200, name);
      assert.equal(response.headers.get('cache-control'), 'public, max-age=31536000, immutable', name);
      assert.equal(response.headers.get('content-encoding'), 'gzip', name);
    }
    // Brotli where the browser takes it (what Chromium asks for), the same bytes once unpacked;
    // a coding refused with q=0 is not sent.
    const wasm = '/' + files['vantor.wasm'];
    const viaBrotli = await fetch(site.origin + wasm, { headers: { 'Accept-Encoding': 'gzip, deflate, br, zstd' } });
    assert.equal(viaBrotli.headers.get('content-encoding'), 'br');
    const plain = await fetch(site.origin + wasm, { headers: { 'Accept-Encoding': 'br;q=0, gzip;q=0' } });
    assert.equal(plain.headers.get('content-encoding'), null);
    assert.deepEqual(Buffer.from(await viaBrotli.arrayBuffer()), Buffer.from(await plain.arrayBuffer()));
    const again = await fetch(site.origin + '/', { headers: { 'If-None-Match': index.headers.get('etag') } });
    assert.equal(again.status, 304);
    assert.equal((await get('/vantor.wasm')).status, 404, 'only the hashed names are served');
  });

  test('the console hears information as information, and warnings only for what is wrong', async () => {
    const context = await site.newContext();
    const page = await site.open(context, 'splash=0&reward_ready=1&interstitial_ready=1');
    await page.keyboard.press('Escape');   // the Back key
    await run(page, `wait 0.5\nhost banner=1\ntap ${PLAY.join(' ')}\nwait 1.5\nkey escape\nwait 0.5`);
    const worse = page.messages.filter((m) => m.type === 'warning' || m.type === 'error');
    assert.deepEqual(worse, [], 'a routine run warns of nothing');
    assert.ok(page.messages.some((m) => m.type === 'info' && /\[vantor info\]/.test(m.text)), 'the engine\'s lines arrive');
    // A query string the game cannot take is the page's mistake: a warning.
    const wrong = await site.open(context, 'splash=0&no_such_setting=1');
    assert.ok(wrong.messages.some((m) => m.type === 'warning' && /no_such_setting/.test(m.text)));
    await context.close();
  });

  test('a seeded game played by pointer ends as the native runner ends it', async () => {
    const steps = [...START_GAME, ...MOVES];
    const native = JSON.parse(runNative(nativeScript(steps) + 'dump @DIR@/end.json\n',
      { args: ['--seed', '7', '--host', 'splash=0'], files: ['end.json'] })['end.json']);
    const context = await site.newContext();
    const page = await site.open(context, 'seed=7&splash=0');
    await playWithPointer(page, steps);
    const web = await dump(page);
    assert.equal(web.scene.type, 'GameScene');
    assert.ok(boardText(native).split(' ').length >= 3, 'the pieces landed: ' + boardText(native));
    assert.equal(boardText(web), boardText(native));
    assert.deepEqual(labelTexts(web.scene), labelTexts(native.scene), 'score, gold and the pieces shown');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  // The menu's animated stars move differently; everything else matches closely.
  for (const lang of ['en', 'ar', 'zh']) {
    test(`the ${lang} menu looks as the native build draws it`, async (t) => {
      const native = runNative('wait 1\nscreenshot @DIR@/menu.png\n',
        { args: ['--host', 'splash=0', '--lang', lang], files: ['menu.png'] });
      const nativeUrl = 'data:image/png;base64,' + native['menu.png'].toString('base64');
      const context = await site.newContext();
      const page = await site.open(context, `splash=0&lang=${lang}`);
      await run(page, 'wait 1\nscreenshot menu.png');
      const webUrl = await page.evaluate(() => window.vantor.files['menu.png']);
      const diff = await comparePictures(page, webUrl, nativeUrl, 48);
      assert.ok(diff.differing !== undefined, 'same size: ' + JSON.stringify(diff));
      t.diagnostic(`${(diff.differing * 100).toFixed(3)} % of the pixels differ, mean ${diff.mean.toFixed(3)}`);
      assert.ok(diff.differing < 0.005, `${(diff.differing * 100).toFixed(2)} % of the pixels differ`);
      assert.ok(diff.mean < 1, `mean difference ${diff.mean.toFixed(2)}`);
      await context.close();
    });
  }

  // The browser's "more contrast" is the device's high contrast, and a change of it while the page
  // is open reaches the game: the menu (its record tile darker with high contrast) is nearer the
  // native build's menu with the same high_contrast than with the other.
  test('the browser\'s contrast setting is the game\'s high contrast, followed while the page is open', async (t) => {
    const nativeUrl = {};
    for (const value of [0, 1]) {
      const native = runNative('wait 1\nscreenshot @DIR@/menu.png\n',
        { args: ['--host', 'splash=0', '--lang', 'en', '--host', `high_contrast=${value}`], files: ['menu.png'] });
      nativeUrl[value] = 'data:image/png;base64,' + native['menu.png'].toString('base64');
    }
    const context = await site.newContext({ contrast: 'more' });
    const page = await site.open(context, 'splash=0&lang=en');
    for (const [contrast, value] of [['more', 1], ['no-preference', 0]]) {
      await page.emulateMedia({ contrast });
      await page.waitForTimeout(300);   // the browser tells the page of the change on a later task
      await run(page, `wait 1\nscreenshot menu-${value}.png`);
      const webUrl = await page.evaluate((name) => window.vantor.files[name], `menu-${value}.png`);
      const same = await comparePictures(page, webUrl, nativeUrl[value], 16);
      const other = await comparePictures(page, webUrl, nativeUrl[1 - value], 16);
      t.diagnostic(`contrast ${contrast}: ${(same.differing * 100).toFixed(2)} % of the pixels differ from ` +
                   `high_contrast=${value}, ${(other.differing * 100).toFixed(2)} % from high_contrast=${1 - value}`);
      assert.ok(other.differing > same.differing + 0.01, `contrast ${contrast} draws high_contrast=${value}`);
    }
    await context.close();
  });

  test('a reload keeps the gold and the saved game', async () => {
    const context = await site.newContext();
    let page = await site.open(context, 'seed=11&splash=0');
    await playWithPointer(page, [...START_GAME, ...MOVES.slice(0, 2)]);
    const before = await dump(page);
    const board = boardText(before);
    assert.ok(board.length > 0, 'a piece is on the board');
    await page.reload();
    await page.evaluate(() => window.vantor.ready);
    const menu = await dump(page);
    assert.equal(menu.scene.type, 'MenuScene');
    assert.equal(menu.store.isHaveSaveData, true);
    for (const [key, value] of Object.entries(before.store)) {
      if (typeof value === 'number' && key === GOLD) assert.equal(menu.store[key], value, 'gold');
    }
    await run(page, `tap ${PLAY.join(' ')}\nwait 1.5`);
    const resumed = await dump(page);
    assert.equal(resumed.scene.type, 'GameScene');
    assert.equal(boardText(resumed), board, 'the saved board came back');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  for (const [lang, script] of [['ar', /[\u0600-\u06ff]/], ['zh', /[\u4e00-\u9fff]/]]) {
    test(`${lang} text is drawn`, async () => {
      const context = await site.newContext();
      const page = await site.open(context, `lang=${lang}&splash=0`);
      await run(page, 'wait 0.5\nscreenshot text.png');
      const doc = await dump(page);
      const url = await page.evaluate(() => window.vantor.files['text.png']);
      const labels = shownNodes(doc.scene, 'Label').filter((l) => script.test(l.text) && l.w > 40);
      assert.ok(labels.length > 0, 'the menu has text in that script');
      const scale = (viewport.width * pixelRatio) / doc.window.width;
      for (const l of labels) {
        const region = {
          x: Math.round((l.x - l.w / 2) * scale), y: Math.round((doc.window.height - l.y - l.h / 2) * scale),
          w: Math.round(l.w * scale), h: Math.round(l.h * scale),
        };
        const ink = await inkShare(page, url, region);
        assert.ok(ink > 0.01, `"${l.text}" left ink on ${(ink * 100).toFixed(1)} % of its box`);
      }
      assert.deepEqual(page.problems, []);
      await context.close();
    });
  }

  test('the keyboard moves, turns and drops the piece', async () => {
    const context = await site.newContext();
    const page = await site.open(context, 'seed=3&splash=0');
    await playWithPointer(page, START_GAME);
    const start = await dump(page);
    assert.equal(start.scene.children[0].curGroupPosX, 2);
    await page.keyboard.press('ArrowRight');
    await page.waitForTimeout(300);
    assert.equal((await dump(page)).scene.children[0].curGroupPosX, 3);
    assert.equal(pieceIsUpright(await dump(page)), false, 'the piece lies flat');
    await page.keyboard.press('ArrowUp');
    await page.waitForTimeout(300);
    assert.equal(pieceIsUpright(await dump(page)), true, 'the piece stands upright');
    assert.equal(boardText(await dump(page)), '');
    await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(2500);
    assert.equal(boardText(await dump(page)).split(' ').length, 2, 'the piece fell onto the board');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  // The canvas's box in CSS pixels and its backing store.
  function canvasBox(page) {
    return page.evaluate(() => {
      const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
      return { width: c.width, height: c.height, left: r.left, cssWidth: r.width, cssHeight: r.height, cssTop: r.top };
    });
  }

  // A box of the design's shape to a pixel: the screens fill it, the page's background around it
  // is the only bar.
  function assertDesignShape(box, doc) {
    const designHeightInPixels = (box.width * doc.window.height) / doc.window.width;
    assert.ok(Math.abs(designHeightInPixels - box.height) <= 1,
      `the canvas is ${box.width} x ${box.height}, the design ${doc.window.width} x ${doc.window.height}`);
  }

  test('a resized page shows the game in its own shape, as large as fits, in the middle', async () => {
    const context = await site.newContext();
    const page = await site.open(context, 'splash=0');
    const before = await dump(page);
    const tall = { width: viewport.width, height: viewport.height + 100 };
    await page.setViewportSize(tall);
    await page.waitForTimeout(300);
    const doc = await dump(page);
    // The screens keep the layout they were made for; the box keeps their shape.
    assert.equal(doc.window.width, 1125);
    assert.equal(doc.window.height, before.window.height);
    const box = await canvasBox(page);
    assert.deepEqual([box.width, box.height], [viewport.width * pixelRatio, viewport.height * pixelRatio]);
    assert.equal(box.cssTop, (tall.height - box.cssHeight) / 2);
    assertDesignShape(box, doc);
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('a landscape desktop page (1440 x 900) plays on the phone\'s 7 x 10 board in a phone-shaped box', async () => {
    const desktop = { width: 1440, height: 900 };
    const context = await site.newContext({ viewport: desktop, deviceScaleFactor: 1 });
    const page = await site.open(context, 'seed=4&splash=0');
    const doc = await dump(page);
    const box = await canvasBox(page);
    assert.equal(box.cssHeight, desktop.height);
    assert.ok(Math.abs(box.cssWidth - (desktop.height * 390) / 844) <= 1, `the box is ${box.cssWidth} wide`);
    assert.ok(Math.abs(box.left - (desktop.width - box.cssWidth) / 2) <= 0.5);
    assertDesignShape(box, doc);
    const at = ([x, y]) => [box.left + (x / doc.window.width) * box.cssWidth, desktop.height - (y / doc.window.height) * box.cssHeight];
    await page.mouse.click(...at(PLAY));
    await page.waitForFunction(() => JSON.parse(window.vantor.dump()).scene.type === 'GameScene', null, { timeout: 5000 });
    await page.waitForTimeout(1500);
    await page.mouse.click(...at(CLOSE_HELP));
    await page.waitForTimeout(1000);
    const game = await dump(page);
    const grid = nodes(game.scene, 'GridPanel')[0];
    assert.deepEqual([grid.gridCountX, grid.gridCountY], [7, 10]);
    // A drop lands on that board.
    await page.keyboard.press('ArrowDown');
    await page.waitForTimeout(2500);
    assert.ok(nodes(nodes((await dump(page)).scene, 'GridPanel')[0], 'ColorBlock').length >= 2, 'the piece is on the board');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('a phone turned mid-game keeps the game, its layout and one kind of bar, and turned back fills again', async () => {
    const context = await site.newContext({ hasTouch: true, isMobile: true });
    const page = await site.open(context, 'seed=4&splash=0');
    await playWithPointer(page, START_GAME);
    const before = await dump(page);
    assert.equal(before.scene.type, 'GameScene');
    const turned = { width: viewport.height, height: viewport.width };
    await page.setViewportSize(turned);
    await page.waitForTimeout(500);
    const doc = await dump(page);
    assert.equal(doc.scene.type, 'GameScene');
    assert.deepEqual(doc.window, before.window);
    assert.equal(boardText(doc), boardText(before));
    const box = await canvasBox(page);
    assert.equal(box.cssHeight, turned.height);
    assert.ok(Math.abs(box.left - (turned.width - box.cssWidth) / 2) <= 0.5);
    assertDesignShape(box, doc);
    // Beside the box: the page's background, nothing else.
    const page1 = await page.screenshot();
    const beside = await page.evaluate(async (png) => {
      const img = await new Promise((resolve) => { const i = new Image(); i.onload = () => resolve(i); i.src = png; });
      const c = document.createElement('canvas');
      c.width = img.width;
      c.height = img.height;
      const g = c.getContext('2d');
      g.drawImage(img, 0, 0);
      const d = g.getImageData(0, 0, 10, img.height).data;
      const colours = new Set();
      for (let i = 0; i < d.length; i += 4) colours.add(`${d[i]},${d[i + 1]},${d[i + 2]}`);
      return [...colours];
    }, 'data:image/png;base64,' + page1.toString('base64'));
    assert.deepEqual(beside, ['27,21,48']);
    // The turned game plays on.
    await run(page, `swipe ${BOARD.join(' ')} 562 1500 0.2\nwait 2.5`);
    assert.notEqual(boardText(await dump(page)), boardText(before));
    await page.setViewportSize(viewport);
    await page.waitForTimeout(500);
    const back = await canvasBox(page);
    assert.deepEqual([back.width, back.height], [viewport.width * pixelRatio, viewport.height * pixelRatio]);
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('a lost WebGL context comes back without losing the game', async () => {
    const context = await site.newContext();
    const page = await site.open(context, 'seed=4&splash=0');
    await playWithPointer(page, START_GAME);
    await run(page, 'screenshot before.png');
    const before = await dump(page);
    await page.evaluate(() => {
      window.lostGl = document.getElementById('canvas').getContext('webgl').getExtension('WEBGL_lose_context');
      window.lostGl.loseContext();
    });
    await page.waitForTimeout(500);
    await page.evaluate(() => window.lostGl.restoreContext());
    await page.waitForTimeout(1000);
    await run(page, 'screenshot after.png');
    const after = await dump(page);
    assert.equal(after.scene.type, 'GameScene');
    assert.equal(boardText(after), boardText(before));
    assert.deepEqual(labelTexts(after.scene), labelTexts(before.scene));
    const files = await page.evaluate(() => [window.vantor.files['before.png'], window.vantor.files['after.png']]);
    const diff = await comparePictures(page, files[0], files[1], 48);
    assert.ok(diff.differing < 0.01, `after the loss ${(diff.differing * 100).toFixed(2)} % of the pixels differ`);
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('a touch plays as the mouse does', async () => {
    const context = await site.newContext({ hasTouch: true });
    const page = await site.open(context, 'splash=0');
    const doc = await dump(page);
    const p = toPage(doc, ...PLAY);
    await page.touchscreen.tap(p.x, p.y);
    await page.waitForFunction(() => JSON.parse(window.vantor.dump()).scene.type === 'GameScene', null, { timeout: 5000 });
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  // The texts the game shows now (its toasts among them), one string.
  async function shownTexts(page) {
    return labelTexts((await dump(page)).scene).join(' | ');
  }

  test('a second tab plays but stores nothing and says what to do; it takes over once the first closes', async () => {
    const context = await site.newContext();
    const first = await site.open(context, 'seed=4&splash=0');
    await playWithPointer(first, START_GAME);
    const second = await site.open(context, 'splash=0');
    assert.equal(await first.evaluate(() => window.vantor.storeOwner), true);
    assert.equal(await second.evaluate(() => window.vantor.storeOwner), false);
    await second.waitForTimeout(500);
    assert.match(await shownTexts(second), /open in another tab.*Close the other tab/);
    assert.doesNotMatch(await shownTexts(first), /another tab/);
    assert.equal(await second.isHidden('#notice'), true, 'no notice of the page\'s own over the game');
    const stored = (await dump(second)).store;
    await run(second, `tap ${PLAY.join(' ')}\nwait 1.5\nbackground\nwait 0.3\nforeground\nwait 0.3`);
    assert.deepEqual((await dump(second)).store, stored, 'nothing of the second tab was committed');
    // The toast leaves.
    await second.waitForTimeout(4500);
    assert.doesNotMatch(await shownTexts(second), /another tab/);
    assert.deepEqual(second.problems, []);

    // The first tab plays on and is closed: the second starts again on what it stored. The player
    // is back in the first tab (a tab behind another gets few frames from the browser).
    await first.bringToFront();
    await run(first, `swipe ${BOARD.join(' ')} 562 1500 0.2\nwait 2.5`);
    const last = await dump(first);
    const reloaded = second.waitForEvent('load');
    await first.close();
    await reloaded;
    await second.evaluate(() => window.vantor.ready);
    assert.equal(await second.evaluate(() => window.vantor.storeOwner), true);
    await second.waitForTimeout(500);
    assert.match(await shownTexts(second), /other tab was closed.*not kept/);
    const taken = await dump(second);
    assert.equal(taken.store.isHaveSaveData, true);
    assert.equal(taken.store[GOLD], last.store[GOLD], 'the gold');
    await run(second, `tap ${PLAY.join(' ')}\nwait 1.5`);
    const resumed = await dump(second);
    assert.equal(resumed.scene.type, 'GameScene');
    assert.equal(boardText(resumed), boardText(last), 'the first tab\'s game goes on here');
    assert.deepEqual(second.problems, []);
    await context.close();
  });

  test('a browser that refuses to store lets the game play and says so once, in the game', async () => {
    const context = await site.newContext();
    await context.addInitScript(() => {
      const refuse = () => {
        const req = {};
        setTimeout(() => { req.error = new DOMException('storing is not allowed', 'SecurityError'); if (req.onerror) req.onerror(); });
        return req;
      };
      Object.defineProperty(window, 'indexedDB', { get: () => ({ open: refuse }) });
    });
    const page = await site.open(context, 'splash=0');
    await page.waitForTimeout(500);
    assert.match(await shownTexts(page), /does not keep/);
    await run(page, `tap ${PLAY.join(' ')}\nwait 1.5\nbackground\nwait 0.3\nforeground\nwait 0.5`);
    assert.equal((await dump(page)).scene.type, 'GameScene');
    await page.waitForTimeout(4000);
    // Gone, and no second notice for the flushes that failed since.
    assert.doesNotMatch(await shownTexts(page), /does not keep|cannot be saved/);
    assert.equal(await page.isHidden('#notice'), true);
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('the canvas holds at most two device pixels a CSS pixel', async () => {
    const context = await site.newContext({ deviceScaleFactor: 3 });
    const page = await site.open(context, 'splash=0');
    const size = await page.evaluate(() => [window.Module.canvas.width, window.Module.canvas.height]);
    assert.deepEqual(size, [viewport.width * 2, viewport.height * 2]);
    assert.equal((await dump(page)).window.width, 1125, 'the design width stays');
    await context.close();
  });

  test('the sounds come after the first frame; one asked for before its file is there is reported and sounds once it is', async () => {
    const context = await site.newContext();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route('**/sounds/**', async (route) => { await held; await route.continue(); });
    const page = await site.open(context, 'splash=0');
    const early = await page.evaluate(() => ({
      inPackage: window.Module.FS.analyzePath('/assets/sounds').exists &&
        window.Module.FS.readdir('/assets/sounds').filter((n) => n !== '.' && n !== '..').length,
      sounds: window.vantor.sounds,
    }));
    assert.equal(early.inPackage || 0, 0, 'no sound in the preloaded package');
    assert.equal(early.sounds.arrived, 0);
    assert.ok(early.sounds.expected >= 28, 'every sound is served: ' + early.sounds.expected);
    await tap(page, await dump(page), ...PLAY);
    await page.waitForFunction(() => window.vantor.audioState === 'running', null, { timeout: 5000 });
    await page.waitForTimeout(300);
    const before = (await dump(page)).sounds;
    assert.ok(before.some((s) => s.endsWith('.wav')), 'the tap is reported as played: ' + before.join(' '));
    assert.equal(await page.evaluate(() => window.vantor.sounds.started), 0, 'and not heard: its file is not there');
    release();
    await page.waitForFunction(() => window.vantor.sounds.arrived === window.vantor.sounds.expected, null, { timeout: 20000 });
    await page.waitForTimeout(1200);
    await tap(page, await dump(page), ...CLOSE_HELP);
    await page.waitForFunction(() => window.vantor.sounds.started > 0, null, { timeout: 5000 });
    const after = (await dump(page)).sounds;
    assert.ok(after.some((s) => s.endsWith('.wav')), 'the names stay the game\'s: ' + after.join(' '));
    const requests = await page.evaluate(() => ({
      first: window.vantor.firstFrameMs,
      sounds: performance.getEntriesByType('resource').filter((e) => e.name.includes('/sounds/')).map((e) => e.startTime),
    }));
    assert.ok(requests.sounds.length >= 28 && requests.sounds.every((t) => t >= requests.first), 'fetched after the first frame');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('sound starts with the first tap', async () => {
    const context = await site.newContext();
    const page = await site.open(context, 'splash=0');
    assert.equal(await page.evaluate(() => window.vantor.audioState), 'none', 'no sound before a touch');
    await tap(page, await dump(page), ...PLAY);
    await page.waitForFunction(() => window.vantor.audioState === 'running', null, { timeout: 5000 });
    await page.waitForTimeout(500);
    const sounds = (await dump(page)).sounds;
    assert.ok(sounds.some((s) => s.endsWith('.wav')), 'the tap played an effect: ' + sounds.join(' '));
    assert.deepEqual(page.problems, []);
    await context.close();
  });
});
