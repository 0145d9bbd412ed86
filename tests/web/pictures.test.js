// What the first frame does not need comes after it. The atlases' whole pictures: the package the
// first frame waits for holds each atlas cut to what the menu draws. Held back, the game starts
// and plays; a screen reached meanwhile draws its pictures once they arrive, exactly as a page
// that had them at once draws it. A fetch that fails is said once and tried again; bytes that are
// no picture are refused and the first part stays. The fonts English does not use: after the
// first frame for English, before the menu for another language.
'use strict';

const assert = require('node:assert/strict');
const { after, before, describe, test } = require('node:test');
const { Site, dump, run, nodes, comparePictures } = require('./support.js');

const site = new Site();
before(() => site.start());
after(() => site.stop());

const WHEEL_BUTTON = [990, 1940];   // the menu's lucky wheel, in design points
// The wheel as the canvas shows it (780 x 1688 pixels): a square inside its rim.
const WHEEL = { x: 210, y: 495, w: 360, h: 360 };
const PICTURES = '**/res/*.png';

// The canvas as the player sees it: what the frames drawn so far left there (nothing is drawn
// anew for the picture, so a frame drawn over the last one is seen as it is).
async function canvasShot(page) {
  const png = await page.locator('#canvas').screenshot();
  return 'data:image/png;base64,' + png.toString('base64');
}

async function openWheel(page) {
  await run(page, `tap ${WHEEL_BUTTON.join(' ')}\nwait 1.5`);
  assert.equal(nodes((await dump(page)).scene, 'WheelPanel').length, 1, 'the wheel panel is open');
}

function arrived(page, count) {
  return page.waitForFunction((n) => window.vantor.pictures.arrived + window.vantor.pictures.refused === n, count,
    { timeout: 20000 });
}

describe('what the first frame does not need comes after it', () => {
  test('held back, the game starts and plays; once they arrive, a screen reached meanwhile draws them as a page that had them at once', async () => {
    // The finished look: the wheel on a page whose pictures all came.
    const whole = await site.newContext();
    const wholePage = await site.open(whole, 'splash=0');
    await arrived(wholePage, 2);
    await openWheel(wholePage);
    const finished = await canvasShot(wholePage);
    await whole.close();

    const context = await site.newContext();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route(PICTURES, async (route) => { await held; await route.continue(); });
    const page = await site.open(context, 'splash=0');
    const early = await page.evaluate(() => ({
      pictures: window.vantor.pictures,
      firstParts: ['tilefuse', 'game_res'].map((n) => window.Module.FS.stat(`/assets/res/${n}.png`).size),
    }));
    assert.deepEqual(early.pictures, { arrived: 0, refused: 0, expected: 2 });
    assert.ok(early.firstParts.every((bytes) => bytes < 100000), 'the package holds the first parts: ' + early.firstParts);
    assert.equal((await dump(page)).scene.type, 'MenuScene');
    await openWheel(page);
    const meanwhile = await comparePictures(page, await canvasShot(page), finished, 0, WHEEL);
    assert.ok(meanwhile.differing > 0.5, 'no wheel before its picture: ' + JSON.stringify(meanwhile));

    release();
    await arrived(page, 2);
    assert.equal(await page.evaluate(() => window.vantor.pictures.arrived), 2);
    await page.waitForTimeout(500);
    const drawn = await comparePictures(page, await canvasShot(page), finished, 0, WHEEL);
    assert.equal(drawn.differing, 0, 'the wheel as on the finished page: ' + JSON.stringify(drawn));
    // A frame drawn whole afterwards shows the same: the package's file is the whole picture now.
    await run(page, 'screenshot after.png');
    const redrawn = await page.evaluate(() => window.vantor.files['after.png']);
    assert.equal((await comparePictures(page, redrawn, finished, 0, WHEEL)).differing, 0);

    const requests = await page.evaluate(() => ({
      first: window.vantor.firstFrameMs,
      pictures: performance.getEntriesByType('resource').filter((e) => /\/res\/.*\.png$/.test(e.name)).map((e) => e.startTime),
    }));
    assert.equal(requests.pictures.length, 2);
    assert.ok(requests.pictures.every((t) => t >= requests.first), 'fetched after the first frame');
    assert.deepEqual(page.problems, []);
    await context.close();
  });

  test('a fetch that fails is said once and tried again; bytes that are no picture are refused and the first part stays', async () => {
    const context = await site.newContext();
    let failures = 1;
    await context.route('**/res/tilefuse.*.png', (route) => (failures-- > 0
      ? route.fulfill({ status: 503, body: 'busy' }) : route.continue()));
    await context.route('**/res/game_res.*.png', (route) => route.fulfill({ status: 200, contentType: 'image/png', body: 'no picture' }));
    const page = await site.open(context, 'splash=0');
    await arrived(page, 2);
    assert.deepEqual(await page.evaluate(() => window.vantor.pictures), { arrived: 1, refused: 1, expected: 2 });
    const lines = page.messages.filter((m) => m.type === 'warning').map((m) => m.text);
    assert.equal(lines.filter((l) => l.includes('res/tilefuse.png cannot be fetched (HTTP 503)')).length, 1, lines.join('\n'));
    assert.equal(lines.filter((l) => l.includes("'res/game_res.png'") && l.includes('refused')).length, 1, lines.join('\n'));
    assert.ok(page.messages.every((m) => !/res\/tilefuse.png could not be fetched/.test(m.text)), 'no giving up');
    // The refused picture's first part stays in the package, and the game plays on.
    assert.ok(await page.evaluate(() => window.Module.FS.stat('/assets/res/game_res.png').size < 100000));
    await openWheel(page);
    await run(page, 'back\nwait 1\ntap 562 1098\nwait 1.5');
    assert.equal((await dump(page)).scene.type, 'GameScene');
    // The browser's own line for the answer that failed is the only error.
    assert.deepEqual(page.problems.filter((p) => !/Failed to load resource.* 503/.test(p)), []);
    await context.close();
  });

  test('the fonts English does not use come after its first frame and change nothing; another language has them before its menu', async () => {
    const context = await site.newContext();
    let release;
    const held = new Promise((resolve) => { release = resolve; });
    await context.route('**/fonts/*.ttf', async (route) => { await held; await route.continue(); });
    const page = await site.open(context, 'splash=0&lang=en&reduce_motion=1');
    const present = () => page.evaluate(() => ['arial', 'font_fzcyt', 'font_dosis']
      .map((n) => window.Module.FS.analyzePath(`/assets/fonts/${n}.ttf`).exists));
    assert.deepEqual(await present(), [false, false, true]);
    assert.deepEqual(await page.evaluate(() => window.vantor.fonts), { first: false, arrived: 0, expected: 2 });
    await run(page, 'wait 1');
    const before = await canvasShot(page);
    release();
    await page.waitForFunction(() => window.vantor.fonts.arrived === 2, null, { timeout: 20000 });
    assert.deepEqual(await present(), [true, true, true]);
    await run(page, 'wait 0.5');
    assert.equal((await comparePictures(page, await canvasShot(page), before, 0)).differing, 0, 'the menu as it was');
    const times = await page.evaluate(() => ({
      first: window.vantor.firstFrameMs,
      fonts: performance.getEntriesByType('resource').filter((e) => /\/fonts\//.test(e.name)).map((e) => e.startTime),
    }));
    assert.equal(times.fonts.length, 2);
    assert.ok(times.fonts.every((t) => t >= times.first), 'fetched after the first frame');
    assert.deepEqual(page.problems, []);
    await context.close();

    for (const lang of ['zh', 'ar']) {
      const other = await site.newContext();
      const otherPage = await site.open(other, `splash=0&lang=${lang}`);
      assert.deepEqual(await otherPage.evaluate(() => window.vantor.fonts), { first: true, arrived: 2, expected: 2 }, lang);
      const loaded = await otherPage.evaluate(() => ({
        first: window.vantor.firstFrameMs,
        fonts: performance.getEntriesByType('resource').filter((e) => /\/fonts\//.test(e.name)).map((e) => e.responseEnd),
      }));
      assert.ok(loaded.fonts.length === 2 && loaded.fonts.every((t) => t <= loaded.first), lang + ': before its first frame');
      assert.deepEqual(otherPage.problems, []);
      await other.close();
    }
  });
});
