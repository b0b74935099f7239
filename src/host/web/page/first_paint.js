// What the page shows from its first paint, before the game and the other modules are there:
// its words in the player's language, and the keys on the screen where a finger plays. The
// bundler puts this, with what it imports, into index.html as a plain script, which runs as the
// page is read; until it has run the page shows nothing (page.css), so that nothing moves when
// the rest starts.

import { openStorage } from './storage.js';
import { chooseLanguage, showWords, texts } from './texts.js';

const root = document.documentElement;
// As main.js chooses it: a stored language that is not one of the game's is none.
const stored = openStorage(() => window.localStorage).get('language');
const language = chooseLanguage(stored, navigator.languages ?? [navigator.language]);
root.lang = language;
showWords(document, texts[language]);
// touch.js shows the keys as soon as a touch is seen on any other screen.
if (navigator.maxTouchPoints > 0 || matchMedia('(pointer: coarse)').matches) {
  root.classList.add('touch');
}
root.classList.remove('starting');
