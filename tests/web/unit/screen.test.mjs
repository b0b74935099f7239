// The picture's size on the page, and the screenshot's name.
import assert from 'node:assert/strict';
import { test } from 'node:test';

import { fitSize, screenshotName } from '../../../src/host/web/page/screen.js';

test('the largest picture of its shape that fits, in whole device pixels', () => {
  assert.deepEqual(fitSize(960, 600, 4 / 3, 1), { width: 800, height: 600 });
  assert.deepEqual(fitSize(640, 800, 1.6, 1), { width: 640, height: 400 });
  for (const [stageWidth, stageHeight] of [
    [333, 800],
    [1001, 751],
    [390, 229],
    [0, 0],
  ]) {
    for (const aspect of [4 / 3, 1.6]) {
      for (const ratio of [1, 1.5, 2, 2.625]) {
        const { width, height } = fitSize(stageWidth, stageHeight, aspect, ratio);
        const what = `${stageWidth}x${stageHeight} at ${ratio}, ${aspect}`;
        assert.ok(width <= stageWidth && height <= stageHeight, `${what}: fits`);
        for (const side of [width, height]) {
          assert.ok(Math.abs(side * ratio - Math.round(side * ratio)) < 1e-9, `${what}: whole`);
        }
        // Only the last device pixel of a side is lost to the rounding.
        const fill = Math.min(stageWidth, stageHeight * aspect);
        assert.ok(
          fill - width < 1 / ratio && fill / aspect - height < 1 / ratio,
          `${what}: largest`,
        );
      }
    }
  }
});

test("the screenshot is named as the desktop's, by the local time", () => {
  assert.equal(screenshotName(new Date(2024, 0, 5, 7, 8, 9)), 'vortelan-20240105-070809.png');
  assert.equal(screenshotName(new Date(1999, 11, 31, 23, 59, 59)), 'vortelan-19991231-235959.png');
});
