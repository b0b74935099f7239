// The page's language: the one chosen before, else the browser's first that the game speaks.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { chooseLanguage, texts } from '../../../src/host/web/page/texts.js';

test("the choice made before wins, else the browser's first language the game speaks, else English", () => {
  for (const [chosen, browser, expected] of [
    ['sl', ['en-US'], 'sl'],
    [null, ['de-DE', 'sl-SI', 'en'], 'sl'],
    [null, ['SL'], 'sl'],
    [null, ['en-GB', 'sl'], 'en'],
    [null, ['de-DE', 'fr'], 'en'],
    [null, ['slk'], 'en'],
    [null, [], 'en'],
    [null, ['__proto__', 'constructor-x'], 'en'],
  ]) {
    assert.equal(chooseLanguage(chosen, browser), expected, `${chosen} ${browser}`);
  }
});

test('both languages have every word', () => {
  assert.deepEqual(Object.keys(texts.sl).sort(), Object.keys(texts.en).sort());
});
