// The game stands while any reason holds, and goes on when the last one goes.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { createPause } from '../../../src/host/web/page/pause.js';

test('the clock stands and the speaker is silent from the first reason to the last', () => {
  const calls = [];
  const pause = createPause({
    game: { stand: (on) => calls.push(`stand ${on}`) },
    speaker: { suspend: () => calls.push('suspend'), resume: () => calls.push('resume') },
  });
  pause.set('hidden', false);
  assert.deepEqual(calls, [], 'no reason, nothing to do');
  pause.set('hidden', true);
  pause.set('hidden', true);
  pause.set('player', true);
  assert.ok(pause.standing);
  pause.set('hidden', false);
  assert.deepEqual(calls, ['stand true', 'suspend']);
  pause.set('player', false);
  assert.deepEqual(calls, ['stand true', 'suspend', 'stand false', 'resume']);
  assert.ok(!pause.standing);
});
