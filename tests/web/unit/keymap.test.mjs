// The keyboard's keys for the game's: a stored choice read safely, a key taken or refused.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import {
  chooseKey,
  codesOf,
  keyboardMap,
  keyName,
  readKeyChoice,
} from '../../../src/host/web/page/keymap.js';

const defaults = new Map([
  ['Space', 0],
  ['Escape', 1],
  ['Digit1', 2],
  ['Digit2', 3],
]);

test('a stored choice is four codes, none twice and none the page’s; anything else is none', () => {
  assert.deepEqual(readKeyChoice('KeyQ,Escape,Digit1,Digit2'), ['KeyQ', 'Escape', 'Digit1', 'Digit2']);
  for (const text of [
    '',
    'KeyQ,Escape,Digit1',
    'KeyQ,Escape,Digit1,Digit2,KeyW',
    'KeyQ,KeyQ,Digit1,Digit2',
    'KeyP,Escape,Digit1,Digit2',
    'Tab,Escape,Digit1,Digit2',
    'Key Q,Escape,Digit1,Digit2',
    '__proto__,Escape,Digit1,Digit2',
    '1,Escape,Digit1,Digit2',
    `${'K'.repeat(40)},Escape,Digit1,Digit2`,
  ]) {
    assert.equal(readKeyChoice(text), undefined, JSON.stringify(text));
  }
});

test('the keyboard plays by the choice, or by the defaults; the codes come back by game key', () => {
  assert.deepEqual(keyboardMap(defaults, null), defaults);
  const chosen = keyboardMap(defaults, ['KeyQ', 'Escape', 'Digit1', 'Digit2']);
  assert.equal(chosen.get('KeyQ'), 0);
  assert.equal(chosen.has('Space'), false, 'Space no longer plays');
  assert.deepEqual(codesOf(chosen), ['KeyQ', 'Escape', 'Digit1', 'Digit2']);
});

test("a key is taken unless the page's own or playing another of the game's keys", () => {
  const codes = codesOf(defaults);
  assert.deepEqual(chooseKey(codes, 0, 'KeyQ'), { codes: ['KeyQ', 'Escape', 'Digit1', 'Digit2'] });
  assert.deepEqual(chooseKey(codes, 0, 'Space'), { codes }, 'its own key again');
  assert.deepEqual(chooseKey(codes, 0, 'Digit1'), { refused: 'inUse' });
  for (const code of ['F11', 'KeyP', 'Pause', 'Tab']) {
    assert.deepEqual(chooseKey(codes, 2, code), { refused: 'pageKey' }, code);
  }
  assert.deepEqual(
    ['KeyQ', 'Digit1', 'Space', 'ArrowLeft', 'Numpad1'].map(keyName),
    ['Q', '1', 'SPACE', 'ARROWLEFT', 'NUMPAD1'],
  );
});
