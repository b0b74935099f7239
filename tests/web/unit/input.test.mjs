// What the keyboard's keys mean to the page: the game's keys by their place, the page's own.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { keyMeaning } from '../../../src/host/web/page/input.js';

const keyCodes = new Map([
  ['Space', 0],
  ['Escape', 1],
  ['Digit1', 2],
  ['Digit2', 3],
]);

test("the game's keys by their place; the keypad and other keys are nothing; F11, Alt+Enter, P and Pause are the page's", () => {
  for (const [event, meaning] of [
    [{ code: 'Space' }, { key: 0 }],
    [{ code: 'Digit2', altKey: true }, { key: 3 }],
    [{ code: 'Numpad1' }, null],
    [{ code: 'KeyA' }, null],
    [{ code: 'Enter' }, null],
    [{ code: 'Enter', altKey: true }, { page: 'fullscreen' }],
    [{ code: 'F11' }, { page: 'fullscreen' }],
    [{ code: 'KeyP' }, { page: 'pause' }],
    [{ code: 'Pause' }, { page: 'pause' }],
  ]) {
    assert.deepEqual(keyMeaning(event, keyCodes), meaning, JSON.stringify(event));
  }
});
