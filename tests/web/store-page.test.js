// The browser store at its edges, in the page: a damaged journal or odd stored files never cost
// the stored game, and a store that never answers lets the game play, saying it cannot save.
'use strict';

const assert = require('node:assert/strict');
const { after, before, test } = require('node:test');
const { Site, dump, run, boardText, labelTexts } = require('./support.js');

const site = new Site();
before(() => site.start());
after(() => site.stop());

const PLAY = [562, 1098];
const CLOSE_HELP = [1047, 2155];
const GAME = `wait 1\ntap ${PLAY.join(' ')}\nwait 1.5\ntap ${CLOSE_HELP.join(' ')}\nwait 1\n` +
  'swipe 562 1900 562 1500 0.2\nwait 2.5\nbackground\nwait 1\nforeground\nwait 0.3\n';
const SETTINGS = '<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n' +
  '\t<key>isHaveSaveData</key>\n\t<true/>\n</dict>\n</plist>\n';

// A game played and stored (to IndexedDB, by going to the background and back), then the page
// loaded again with `journal` planted in localStorage before the store reads it (the second load
// of the tab, counted in sessionStorage).
async function storedGameThenReload(journal) {
  const context = await site.newContext();
  await context.addInitScript((text) => {
    const loads = Number(sessionStorage.getItem('loads') || 0) + 1;
    sessionStorage.setItem('loads', String(loads));
    if (loads === 2) localStorage.setItem('vantor-journal', text);
  }, journal);
  const page = await site.open(context, 'seed=11&splash=0');
  await run(page, GAME);
  const board = boardText(await dump(page));
  assert.ok(board.length > 0, 'a piece is on the board');
  await page.reload();
  await page.evaluate(() => window.vantor.ready);
  await run(page, `tap ${PLAY.join(' ')}\nwait 1.5`);
  return { context, page, board };
}

const b64 = (text) => Buffer.from(text).toString('base64');

for (const [label, journal] of [
  ['junk content', { seq: 1e6, files: { 'settings.plist': b64('junk') } }],
  ['an empty journal', { seq: 1e6, files: {} }],
  ['a folder named as the settings', { seq: 1e6, files: { 'settings.plist/x': b64(SETTINGS) } }],
  ['a sequence of 1e308', { seq: 1e308, files: { 'settings.plist': b64(SETTINGS) } }],
]) {
  test(`a journal with ${label} is kept aside and the stored game stands`, async () => {
    const text = JSON.stringify(journal);
    const { context, page, board } = await storedGameThenReload(text);
    const resumed = await dump(page);
    assert.equal(resumed.scene.type, 'GameScene');
    assert.equal(boardText(resumed), board, 'the stored game came back');
    assert.equal(await page.evaluate(() => localStorage.getItem('vantor-journal.corrupt')), text);
    assert.deepEqual(page.problems, []);
    await context.close();
  });
}

test('stored files with odd names or values are left out, and the page starts', async () => {
  const plantFiles = () => {
    const req = indexedDB.open('vantor', 1);
    req.onsuccess = () => {
      const tx = req.result.transaction('files', 'readwrite');
      tx.objectStore('files').put(new Uint8Array([1, 2, 3]), '../outside');
      tx.objectStore('files').put(1e10, 'settings.plist.corrupt-x');
      tx.objectStore('files').put(new Uint8Array([1]), 'settings.plist/x');
      tx.oncomplete = () => req.result.close();
    };
  };
  // Planted by the first load, after its game is stored, and read by the second.
  const context = await site.newContext();
  const page = await site.open(context, 'seed=11&splash=0');
  await run(page, GAME);
  const board = boardText(await dump(page));
  await page.evaluate(plantFiles);
  await page.waitForTimeout(500);
  await page.reload();
  await page.evaluate(() => window.vantor.ready);
  await run(page, `tap ${PLAY.join(' ')}\nwait 1.5`);
  assert.equal(boardText(await dump(page)), board, 'the stored game came back');
  assert.deepEqual(page.problems, []);
  await context.close();
});

for (const [label, stall] of [
  ['IndexedDB', () => {
    Object.defineProperty(window, 'indexedDB', { get: () => ({ open: () => ({}) }) });
  }],
  ['the tabs\' lock', () => {
    Object.defineProperty(navigator, 'locks', { get: () => ({ request: () => new Promise(() => {}) }) });
  }],
]) {
  test(`${label} never answering: the game plays within seconds and says it cannot save`, async () => {
    const context = await site.newContext();
    await context.addInitScript(stall);
    const started = Date.now();
    const page = await site.open(context, 'splash=0');
    assert.ok(Date.now() - started < 20000, 'the page waited for ever');
    await page.waitForTimeout(500);
    assert.match(labelTexts((await dump(page)).scene).join(' | '), /does not keep/, 'the game says so');
    await run(page, `tap ${PLAY.join(' ')}\nwait 1.5\nbackground\nwait 0.3\nforeground\nwait 0.3`);
    assert.equal((await dump(page)).scene.type, 'GameScene');
    assert.deepEqual(page.problems, []);
    await context.close();
  });
}
