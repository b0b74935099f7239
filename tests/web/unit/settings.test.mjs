// The page's stored settings and address options, damaged or hostile: each gives its default
// and one warning that shows the value safely.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { quote, readOptions, readSettings } from '../../../src/host/web/page/settings.js';
import { openStorage } from '../../../src/host/web/page/storage.js';

const fromMap = (entries) => ({ get: (name) => entries[name] ?? null });

function read(reader, input) {
  const warnings = [];
  const values = reader(input, (text) => warnings.push(text));
  return { values, warnings };
}

test('stored settings: each kept value is read, each damaged one is its default with one warning', () => {
  const defaults = { volume: 70, square: false, pauseHidden: true, language: null, keys: null };
  assert.deepEqual(read(readSettings, fromMap({})), { values: defaults, warnings: [] });
  assert.deepEqual(
    read(
      readSettings,
      fromMap({
        volume: '0',
        square: 'true',
        pauseHidden: 'false',
        language: 'en',
        keys: 'KeyQ,Escape,Digit1,Digit2',
      }),
    ).values,
    {
      volume: 0,
      square: true,
      pauseHidden: false,
      language: 'en',
      keys: ['KeyQ', 'Escape', 'Digit1', 'Digit2'],
    },
  );
  for (const [name, text] of [
    ['volume', 'abc'],
    ['volume', '101'],
    ['volume', '-5'],
    ['volume', '55.5'],
    ['volume', ' 70'],
    ['volume', ''],
    ['square', 'yes'],
    ['pauseHidden', 'TRUE'],
    ['language', 'de'],
    ['language', '__proto__'],
    ['language', 'constructor'],
    ['language', 'x'.repeat(100000)],
    ['keys', 'Space,Space,Digit1,Digit2'],
    ['keys', 'KeyP,Escape,Digit1,Digit2'],
  ]) {
    const { values, warnings } = read(readSettings, fromMap({ [name]: text }));
    assert.deepEqual(values, defaults, `${name} = ${quote(text)}`);
    assert.equal(warnings.length, 1, `${name} = ${quote(text)}`);
    assert.match(warnings[0], new RegExp(`stored setting ${name} is `));
    assert.ok(warnings[0].length < 300, 'a long value is cut short');
  }
});

test("the address's options: known values are read, others and repeats are the default with one warning", () => {
  const defaults = { pixels: null, audio: 'worklet', filter: true, margin: null };
  assert.deepEqual(read(readOptions, ''), { values: defaults, warnings: [] });
  assert.deepEqual(read(readOptions, '?pixels=square&audio=script&filter=off&margin=12.5&x=1'), {
    values: { pixels: true, audio: 'script', filter: false, margin: 12.5 },
    warnings: [],
  });
  assert.equal(read(readOptions, '?pixels=4:3&pixels=4:3').values.pixels, false, 'a repeat alike');
  for (const search of [
    '?pixels=bogus',
    '?audio=',
    '?filter=0',
    '?margin=abc',
    '?margin=-1',
    '?margin=1e3',
    '?margin=Infinity',
    '?margin=5000',
    '?pixels=square&pixels=4:3',
    '?audio=%00%1b[2J',
  ]) {
    const { values, warnings } = read(readOptions, search);
    assert.deepEqual(values, defaults, search);
    assert.equal(warnings.length, 1, search);
  }
});

test('a value in a warning is quoted with its unprintable characters escaped', () => {
  assert.equal(quote('plain'), '"plain"');
  assert.equal(quote('a"b\\c'), '"a\\"b\\\\c"');
  assert.equal(quote('\u001b[2J\u0007\u2028\u200b'), '"\\u{1b}[2J\\u{7}\\u{2028}\\u{200b}"');
  assert.equal(quote('ž'.repeat(50)), `"${'ž'.repeat(40)}…"`);
});

test('storage that is off or refuses is no setting, and a change holds for the visit only', () => {
  for (const getStorage of [
    () => {
      throw new Error('SecurityError');
    },
    () => null,
    () => ({
      getItem() {
        throw new Error('denied');
      },
      setItem() {
        throw new Error('QuotaExceededError');
      },
    }),
  ]) {
    const storage = openStorage(getStorage);
    assert.equal(storage.get('volume'), null);
    storage.set('volume', 50);
  }
  const kept = new Map();
  const storage = openStorage(() => ({
    getItem: (k) => kept.get(k) ?? null,
    setItem: (k, v) => kept.set(k, v),
  }));
  storage.set('square', true);
  assert.deepEqual([...kept], [['vortelan.square', 'true']]);
  assert.equal(storage.get('square'), 'true');
});
