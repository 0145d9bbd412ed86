// The browser store's readers under Node, on a seeded, bounded mutation loop: a journal or a stored
// file that is anything but sane is left out (and never throws), whatever is done to it.
'use strict';

const { test } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');

const VantorStore = require(path.join(__dirname, '..', '..', 'web', 'store.js'));

const SETTINGS = '<?xml version="1.0" encoding="UTF-8"?>\n' +
  '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n' +
  '<plist version="1.0">\n<dict>\n\t<key>m8ubr3dhdjjdfdx1qscngdcou2</key>\n\t<integer>3700</integer>\n' +
  '\t<key>isHaveSaveData</key>\n\t<true/>\n</dict>\n</plist>\n';
const b64 = (bytes) => Buffer.from(bytes).toString('base64');
const good = () => ({ seq: 12, files: { 'settings.plist': b64(Buffer.from(SETTINGS)), 'settings.plist.corrupt-20270104T101500Z': b64(Buffer.from('junk')) } });

// mulberry32: the same mutations on every run.
function random(seed) {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

test('a journal as the page writes it is taken whole', () => {
  const j = VantorStore.parseJournal(JSON.stringify(good()));
  assert.equal(j.problem, undefined);
  assert.equal(j.seq, 12);
  assert.deepEqual(j.files.map(([name]) => name).sort(), ['settings.plist', 'settings.plist.corrupt-20270104T101500Z']);
  assert.equal(Buffer.from(j.files.find(([n]) => n === 'settings.plist')[1]).toString(), SETTINGS);
});

// Each probe that once replaced a good profile, deleted it, or could never be passed again.
test('the journals that did harm are left out', () => {
  const settings = (text) => ({ seq: 12, files: { 'settings.plist': b64(Buffer.from(text)) } });
  const cases = [
    ['junk content', settings('junk')],
    ['an empty settings file', settings('')],
    ['no files at all', { seq: 12, files: {} }],
    ['a settings file cut short', settings(SETTINGS.slice(0, SETTINGS.length - 20))],
    ['a NUL in the settings file', settings(SETTINGS.replace('3700', '37\0')) ],
    ['bytes that are no UTF-8', { seq: 12, files: { 'settings.plist': b64(Buffer.concat([Buffer.from(SETTINGS.slice(0, 200)), Buffer.from([0xff]), Buffer.from(SETTINGS.slice(200))])) } }],
    ['a folder named as the settings', { seq: 12, files: { 'settings.plist/x': b64(Buffer.from(SETTINGS)) } }],
    ['a name leaving the folder', { ...good(), files: { ...good().files, '../x': b64(Buffer.from('x')) } }],
    ['a name of dots', { ...good(), files: { ...good().files, '..': b64(Buffer.from('x')) } }],
    ['a sequence of 1e308', { ...good(), seq: 1e308 }],
    ['a sequence of Infinity (null in JSON)', { ...good(), seq: Infinity }],
    ['a sequence that is no integer', { ...good(), seq: 12.5 }],
    ['a sequence as text', { ...good(), seq: '13' }],
    ['a sequence below 1', { ...good(), seq: 0 }],
    ['a sequence past any count', { ...good(), seq: VantorStore.MAX_SEQ + 1 }],
    ['a file that is no base64', { ...good(), files: { ...good().files, 'settings.plist': '!!!' } }],
    ['a file that is no text', { ...good(), files: { ...good().files, 'settings.plist': 1e10 } }],
    ['files as a list', { seq: 12, files: [b64(Buffer.from(SETTINGS))] }],
  ];
  for (const [label, journal] of cases) {
    const j = VantorStore.parseJournal(JSON.stringify(journal));
    assert.ok(j.problem, `${label}: taken as ${JSON.stringify(j).slice(0, 80)}`);
  }
  assert.ok(VantorStore.parseJournal('{"seq": 3, "files"').problem, 'JSON cut short');
  assert.ok(VantorStore.parseJournal('null').problem);
});

test('stored files with odd names or values are left out', () => {
  const bytes = new Uint8Array(Buffer.from(SETTINGS));
  assert.deepEqual(VantorStore.storedFile('settings.plist', bytes.buffer)[1], bytes);
  const view = new Uint8Array(Buffer.from('xx' + SETTINGS)).subarray(2);
  assert.deepEqual(VantorStore.storedFile('settings.plist', view)[1], bytes);
  const warn = console.warn;
  const said = [];
  console.warn = (text) => said.push(text);
  try {
    for (const [key, value] of [['../settings.plist', bytes], ['a/b', bytes], ['', bytes], ['.', bytes], [7, bytes],
      ['settings.plist', 1e10], ['settings.plist', 'text'], ['settings.plist', null], ['settings.plist', { length: 3 }]]) {
      assert.equal(VantorStore.storedFile(key, value), null, `${String(key)} = ${String(value)}`);
    }
  } finally {
    console.warn = warn;
  }
  assert.equal(said.length, 9, 'each one left out says so');
});

// What the loop checks of any journal it takes: the page may write all of it to its folder and
// later pass its sequence number.
function checkTaken(j, label) {
  assert.ok(Number.isSafeInteger(j.seq) && j.seq >= 1 && j.seq <= VantorStore.MAX_SEQ, `${label}: seq ${j.seq}`);
  assert.ok(j.seq + 1 > j.seq, `${label}: seq ${j.seq} can be passed`);
  for (const [name, bytes] of j.files) {
    assert.match(name, /^[A-Za-z0-9._-]+$/, label);
    assert.ok(name !== '.' && name !== '..', label);
    assert.ok(bytes instanceof Uint8Array, label);
  }
  const settings = j.files.find(([name]) => name === 'settings.plist');
  assert.ok(settings, `${label}: no settings file`);
  const text = new TextDecoder('utf-8', { fatal: true }).decode(settings[1]);
  assert.ok(/<plist[^>]*>\s*<dict/.test(text) && /<\/plist>\s*$/.test(text), `${label}: ${JSON.stringify(text.slice(-60))}`);
}

test('a seeded mutation loop: every journal is taken whole or left out, never thrown on', () => {
  const next = random(20270104);
  const pick = (list) => list[Math.floor(next() * list.length)];
  const seqs = [1e308, Infinity, -Infinity, NaN, -1, 0, 1.5, '7', 2 ** 53, VantorStore.MAX_SEQ + 1, 13, 1e9, null, [], {}];
  const names = ['../x', 'settings.plist/x', '', '.', '..', 'a b', '/abs', 'x'.repeat(300), 'ok.name', '\u00e9t\u00e9'];
  const structural = [
    (j) => { j.seq = pick(seqs); },
    (j) => { j.files = pick([{}, [], null, 'x', 5]); },
    (j) => { j.files[pick(names)] = b64(Buffer.from('x')); },
    (j) => { j.files['settings.plist'] = pick(['!!!', 123, null, '', b64(Buffer.from('junk'))]); },
    (j) => {
      const text = Buffer.from(j.files['settings.plist'] || '', 'base64');
      const at = Math.floor(next() * (text.length + 1));
      const mangled = pick([
        () => text.subarray(0, at),
        () => Buffer.concat([text.subarray(0, at), Buffer.from([0]), text.subarray(at)]),
        () => Buffer.concat([text.subarray(0, at), Buffer.from([Math.floor(next() * 256)]), text.subarray(at + 1)]),
        () => Buffer.concat([text.subarray(0, at), Buffer.from([0xc3]), text.subarray(at)]),
      ])();
      j.files['settings.plist'] = b64(mangled);
    },
    (j) => { delete j.files['settings.plist']; },
  ];
  const textual = [
    (t) => t.slice(0, Math.floor(next() * t.length)),
    (t) => { const i = Math.floor(next() * t.length); return t.slice(0, i) + String.fromCharCode(Math.floor(next() * 128)) + t.slice(i + 1); },
    (t) => { const i = Math.floor(next() * t.length); return t.slice(0, i) + t.slice(i + 1); },
    (t) => t.replace(/"seq":\d+/, '"seq":' + pick(['1e308', '-0', '1e2', '9007199254740993', '"x"', 'true'])),
  ];
  let taken = 0;
  for (let round = 0; round < 3000; ++round) {
    const j = good();
    let text;
    const mutations = 1 + Math.floor(next() * 3);
    for (let m = 0; m < mutations; ++m) {
      try { if (j.files && typeof j.files === 'object') pick(structural)(j); else j.seq = pick(seqs); } catch (e) { /* a mutation that does not apply */ }
    }
    text = JSON.stringify(j);
    if (next() < 0.3) text = pick(textual)(text);
    let read;
    assert.doesNotThrow(() => { read = VantorStore.parseJournal(text); }, `round ${round}`);
    if (read.problem) continue;
    ++taken;
    checkTaken(read, `round ${round}: ${text.slice(0, 100)}`);
  }
  assert.ok(taken > 0 && taken < 3000, `${taken} of 3000 taken: the loop reaches both sides`);
});

test('a request that never answers is given up in time', async () => {
  const started = Date.now();
  await assert.rejects(VantorStore.withinTime(new Promise(() => {}), 50, 'the lock'), /the lock did not answer/);
  assert.ok(Date.now() - started < 1000);
  assert.equal(await VantorStore.withinTime(Promise.resolve(7), 50, 'x'), 7);
});
