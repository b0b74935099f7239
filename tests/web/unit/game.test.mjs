// The glue to the game's module: key calls hand back the bytes they made and wake a waiting game;
// the wait ends at its time, or only when woken.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createGame } from '../../../src/host/web/page/game.js';

// A module that makes the bytes it is told to, packed as the module packs them.
function standIn(made) {
  const calls = [];
  const module = {
    HEAPU8: new Uint8Array(320 * 200 * 4 + 8),
    _vortelan_key_down: (...args) => (calls.push(['down', ...args]), made()),
    _vortelan_key_up: (...args) => (calls.push(['up', ...args]), made()),
    _vortelan_let_go: () => made(),
    _vortelan_hold_keys: () => calls.push('hold'),
    standing: 0,
    _vortelan_stand(reason, holds) {
      const changed = holds !== this.standing;
      this.standing = holds;
      return changed ? 1 : 0;
    },
    _vortelan_standing() {
      return this.standing;
    },
  };
  return { calls, create: async (config) => Object.assign(module, config) };
}

const outcome = (promise) =>
  Promise.race([
    promise.then(() => 'ended'),
    new Promise((r) => setTimeout(() => r('waiting'), 30)),
  ]);

test('a call that made bytes gives them in order and wakes the game; one that made none does not', async () => {
  let packed = 0;
  const { calls, create } = standIn(() => packed);
  const game = createGame({ screen: {}, speaker: {}, exited() {}, now: () => 1000 });
  assert.deepEqual(game.keyDown(-1, 0, 0, false, 990), [], 'nothing before the module is there');
  game.holdKeys();
  assert.equal(game.stand(0, true), false, 'nothing stands before the module is there');
  await game.load(create);
  assert.deepEqual(calls, ['hold'], 'the keys held back before are held back in the module');

  const waiting = game.host.wait(-1);
  packed = 0;
  assert.deepEqual(game.keyUp(-1, 0, 995), []);
  assert.equal(await outcome(waiting), 'waiting');
  packed = 0x81b9;
  assert.deepEqual(game.letGo(), [0xb9, 0x81]);
  assert.equal(await outcome(waiting), 'ended');
  packed = 0x39;
  assert.deepEqual(game.keyDown(-1, 0, 0, true, 990), [0x39]);
  assert.deepEqual(calls.at(-1), ['down', -1, 0, 0, 1, 10], 'the event was 10 ms ago');
  packed = 0x838281b9;
  assert.deepEqual(game.letGo(), [0xb9, 0x81, 0x82, 0x83], 'four bytes, the high bit set');
});

test('a wait ends at its time; a negative one only when woken', async () => {
  const { create } = standIn(() => 0);
  const game = createGame({ screen: {}, speaker: {}, exited() {} });
  await game.load(create);
  assert.equal(await outcome(game.host.wait(1)), 'ended');
  assert.equal(game.stand(0, true), true);
  const forever = game.host.wait(-1);
  assert.equal(await outcome(forever), 'waiting');
  assert.equal(game.stand(0, true), false);
  assert.equal(await outcome(forever), 'waiting');
  assert.equal(game.stand(0, false), true);
  assert.equal(await outcome(forever), 'ended', 'the clock going on again wakes it');
});
