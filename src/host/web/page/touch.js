// Phones and tablets: a finger anywhere on the picture or the bands around it is Space, and the
// buttons on the screen are 1, 2 and Esc, held like keys. Over both, nothing of the browser's
// own gestures.

import { devices } from './keys.js';

// A pointer holds one button at a time, but may move to another between a press and the next.
const buttonControl = (pointerId, key) => pointerId * 4 + key;

// A touch that starts on a button of the page (the one to start again) is the button's.
const onButton = (touch) => touch.target?.closest?.('button') != null;

// elements: play (the picture and the buttons) and stage (the picture and the bands around it,
// where a finger holds Space), touchKeys (the buttons' group). keyCodes maps a
// KeyboardEvent.code to a game key; before the game is there it is empty, and touches do
// nothing.
export function listenToTouch({ window, elements, keys, keyCodes }) {
  const { play, stage, touchKeys } = elements;
  const root = window.document.documentElement;

  // Touch screens are told apart before the first paint (index.html); a touch seen anywhere
  // shows the buttons on any other screen too.
  const showButtons = () => root.classList.add('touch');

  // Each finger by its identifier, so that Space stays down until the last one lifts.
  const holding = (event) => [...event.changedTouches].filter((touch) => !onButton(touch));
  stage.addEventListener(
    'touchstart',
    (event) => {
      const fingers = holding(event);
      if (fingers.length === 0) return;
      // No mouse events after it, no long-press menu, no zoom.
      event.preventDefault();
      const space = keyCodes.get('Space');
      if (space === undefined) return;
      for (const touch of fingers) {
        keys.down(devices.fingers, touch.identifier, space, false, event.timeStamp);
      }
    },
    { passive: false },
  );
  for (const type of ['touchend', 'touchcancel']) {
    stage.addEventListener(
      type,
      (event) => {
        const fingers = holding(event);
        if (fingers.length === 0) return;
        event.preventDefault();
        keys.startSound();
        for (const touch of fingers) {
          keys.up(devices.fingers, touch.identifier, event.timeStamp);
        }
      },
      { passive: false },
    );
  }
  window.addEventListener('touchstart', showButtons, { passive: true });
  for (const type of ['contextmenu', 'selectstart', 'dblclick', 'gesturestart']) {
    play.addEventListener(type, (event) => event.preventDefault());
  }

  // The buttons, pressed and released like keys, by mouse, pen or finger.
  const buttons = [...touchKeys.querySelectorAll('.key')];
  const pressing = new Map(buttons.map((button) => [button, new Set()]));
  for (const button of buttons) {
    const code = button.dataset.code;
    // Held while a pointer presses it, and never else, whatever else holds its key.
    const pointers = pressing.get(button);
    // The mouse's hover, which a finger never leaves behind.
    button.addEventListener('pointerover', (event) => {
      if (event.pointerType === 'mouse') button.classList.add('hover');
    });
    button.addEventListener('pointerout', () => button.classList.remove('hover'));
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault(); // keeps the focus where it was
      const key = keyCodes.get(code);
      if (key === undefined) return;
      button.setPointerCapture?.(event.pointerId);
      pointers.add(event.pointerId);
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
      if (!pointers.delete(event.pointerId)) return;
      if (pointers.size === 0) button.classList.remove('down');
      const key = keyCodes.get(code);
      if (key !== undefined) {
        keys.up(devices.screenButtons, buttonControl(event.pointerId, key), event.timeStamp);
      }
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
      for (const button of buttons) {
        pressing.get(button).clear();
        button.classList.remove('down');
      }
    },
  };
}
