// The controls that choose the keyboard's keys for the game's: a button for each of the game's
// keys, which takes the next key pressed (Esc leaves it as it was), and one that gives the
// defaults back. A choice plays at once and is kept in the page's storage.

import { chooseKey, codesOf, keyboardMap, keyName } from './keymap.js';

// elements: { buttons (by game key), defaults }; keyboard: the map from code to game key that
// the keyboard plays by, changed in place; chosen: the stored codes, or null; tell(what, name)
// says over the picture what became of a key pressed ('inUse', 'pageKey', 'defaults').
// Listens before the keyboard's own listener, so that a key taken here never plays.
export function bindKeyChoice({ window, elements, keyboard, chosen, storage, tell }) {
  const { buttons, defaults: defaultsButton } = elements;
  let defaults = null; // the module's, once it is there
  let waiting = null; // the game key whose button waits for a key
  const codes = () => codesOf(keyboard);

  function show() {
    const now = codes();
    buttons.forEach((button, key) => {
      button.querySelector('.key-code').textContent =
        key === waiting ? '…' : keyName(now[key] ?? '');
      button.setAttribute('aria-pressed', String(key === waiting));
    });
  }
  function set(map) {
    keyboard.clear();
    for (const [code, key] of map) keyboard.set(code, key);
  }
  function stopWaiting() {
    waiting = null;
    show();
  }

  buttons.forEach((button, key) => {
    button.addEventListener('click', () => {
      if (defaults === null) return;
      waiting = waiting === key ? null : key;
      show();
    });
  });
  defaultsButton.addEventListener('click', () => {
    if (defaults === null) return;
    set(defaults);
    storage.set('keys', codesOf(defaults));
    stopWaiting();
    tell('defaults', '');
  });
  window.addEventListener(
    'keydown',
    (event) => {
      if (waiting === null) return;
      event.preventDefault();
      event.stopImmediatePropagation();
      if (event.repeat) return;
      if (event.code === 'Escape') {
        stopWaiting();
        return;
      }
      const result = chooseKey(codes(), waiting, event.code);
      if (result.refused) {
        tell(result.refused, keyName(event.code));
        return;
      }
      set(result.codes.map((code, key) => [code, key]));
      storage.set('keys', result.codes);
      stopWaiting();
    },
    true,
  );
  // Another window took the keys: the choice is not to wait for them.
  window.addEventListener('blur', () => {
    if (waiting !== null) stopWaiting();
  });

  return {
    // The module's names of the game's keys are there: the keyboard plays by the choice.
    ready(moduleCodes) {
      defaults = new Map(moduleCodes);
      set(keyboardMap(defaults, chosen));
      show();
    },
  };
}
