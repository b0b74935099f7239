// Phones and tablets: a finger anywhere on the picture is Space, and the buttons on the screen
// are 1, 2 and Esc, held like keys. Over both, nothing of the browser's own gestures.

import { devices } from './keys.js';

// A pointer holds one button at a time, but may move to another between a press and the next.
const buttonControl = (pointerId, key) => pointerId * 4 + key;

// elements: play (the picture and the buttons), canvas, touchKeys (the buttons' group) and
// hint (where the keyboard's keys are told, which tells of the finger instead). keyCodes maps a
// KeyboardEvent.code to a game key; before the game is there it is empty, and touches do nothing.
export function listenToTouch({ window, elements, keys, keyCodes, words }) {
  const { play, canvas, touchKeys, hint } = elements;

  function showButtons() {
    if (!touchKeys.hidden) return;
    touchKeys.hidden = false;
    hint.textContent = words.touchHint;
  }

  // Each finger by its identifier, so that Space stays down until the last one lifts.
  canvas.addEventListener(
    'touchstart',
    (event) => {
      // No mouse events after it, no long-press menu, no zoom.
      event.preventDefault();
      const space = keyCodes.get('Space');
      if (space === undefined) return;
      for (const touch of event.changedTouches) {
        keys.down(devices.fingers, touch.identifier, space, false, event.timeStamp);
      }
    },
    { passive: false },
  );
  for (const type of ['touchend', 'touchcancel']) {
    canvas.addEventListener(
      type,
      (event) => {
        event.preventDefault();
        keys.startSound();
        for (const touch of event.changedTouches) {
          keys.up(devices.fingers, touch.identifier, event.timeStamp);
        }
      },
      { passive: false },
    );
  }
  window.addEventListener('touchstart', showButtons, { passive: true });
  if (window.navigator.maxTouchPoints > 0 || window.matchMedia('(pointer: coarse)').matches) {
    showButtons();
  }
  for (const type of ['contextmenu', 'selectstart', 'dblclick', 'gesturestart']) {
    play.addEventListener(type, (event) => event.preventDefault());
  }

  // The buttons, pressed and released like keys, by mouse, pen or finger.
  const buttons = [...touchKeys.querySelectorAll('.key')];
  for (const button of buttons) {
    const code = button.dataset.code;
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault(); // keeps the focus where it was
      const key = keyCodes.get(code);
      if (key === undefined) return;
      button.setPointerCapture?.(event.pointerId);
      button.classList.add('down');
      keys.down(
        devices.screenButtons,
        buttonControl(event.pointerId, key),
        key,
        false,
        event.timeStamp,
      );
    });
    const up = (event) => {
      const key = keyCodes.get(code);
      if (key === undefined) return;
      keys.up(devices.screenButtons, buttonControl(event.pointerId, key), event.timeStamp);
      if (!keys.isDown(key)) button.classList.remove('down');
    };
    for (const type of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      button.addEventListener(type, up);
    }
    // Keys typed while a button has the focus must not press it.
    button.addEventListener('click', (event) => event.preventDefault());
  }

  return {
    // Every key was let go: no button looks held.
    letGo() {
      for (const button of buttons) button.classList.remove('down');
    },
  };
}
