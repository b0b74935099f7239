// The keyboard: the game's keys by their place on it (KeyboardEvent.code, so that the keypad's
// digits are other keys), held and let go as the keys of a PC's keyboard; the page's own keys.

import { devices } from './keys.js';

// What a key event asks for: one of the game's keys ({ key }), one of the page's own actions
// ({ page }), or nothing (null). keyCodes maps a KeyboardEvent.code to a game key.
export function keyMeaning(event, keyCodes) {
  if (event.code === 'F11' || (event.altKey && event.code === 'Enter'))
    return { page: 'fullscreen' };
  if (event.code === 'KeyP' || event.code === 'Pause') return { page: 'pause' };
  const key = keyCodes.get(event.code);
  return key === undefined ? null : { key };
}

// actions.fullscreen() and actions.pause() for the page's keys; letGo() when the page loses the
// focus, since a key let go while another window has it never sends its keyup here.
export function listenToKeyboard(target, { keys, keyCodes, actions, letGo }) {
  target.addEventListener(
    'keydown',
    (event) => {
      const meaning = keyMeaning(event, keyCodes);
      if (meaning === null) return;
      // Space would scroll the page or press a focused button; the game has it instead.
      event.preventDefault();
      // A page's key acts once however long it is held.
      if (meaning.page) {
        if (!event.repeat) actions[meaning.page]();
        return;
      }
      // The keyboard's repeat sends the make code again, as a PC's keyboard does.
      keys.down(devices.keyboard, meaning.key, meaning.key, event.repeat, event.timeStamp);
    },
    true,
  );
  target.addEventListener(
    'keyup',
    (event) => {
      const meaning = keyMeaning(event, keyCodes);
      if (meaning?.key === undefined) return;
      event.preventDefault();
      keys.up(devices.keyboard, meaning.key, event.timeStamp);
    },
    true,
  );
  target.addEventListener('blur', letGo);
}
