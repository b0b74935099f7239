// The page's own words, in the languages of the game's texts, and the choice between them.

export const texts = {
  sl: {
    description:
      'Držite preslednico in kadite: majhna arkadna igra za PC iz časov DOS-a, v brskalniku, ' +
      'tudi na telefonu.',
    screen: 'Zaslon igre',
    loading: 'Nalaganje …',
    again: 'Začni znova',
    fullscreen: 'Celoten zaslon',
    fullscreenTitle: 'Celoten zaslon (F11)',
    screenshot: 'Posnetek zaslona',
    screenshotTitle: 'Shrani zaslon kot sliko PNG',
    pause: 'Premor',
    pauseTitle: 'Premor (P, Pause ali Start na krmilniku); znova nadaljuje',
    gameKeys: 'Tipke igre',
    gameKeysHint: 'Kliknite in pritisnite novo tipko (Esc: prekliči).',
    keySpaceName: 'Presledek',
    keyEscapeName: 'Esc',
    keyOneName: '1',
    keyTwoName: '2',
    defaultKeys: 'Privzete tipke',
    bestScores: 'Najboljši rezultati',
    modes: ['Navaden način', 'Rakav način'],
    noScores: 'Še ni rezultatov.',
    scoresOff: 'Ta brskalnik ne hrani ničesar: rezultati se ne shranjujejo.',
    volume: 'Glasnost',
    square: 'Kvadratne slikovne točke',
    pauseHidden: 'Premor, ko stran ni vidna',
    language: 'Jezik',
    keys: 'Tipke: presledek, Esc, 1, 2; P: premor',
    touchHint: 'Držite prst na sliki ali ob njej za presledek',
    holdHint: 'Držite prst tukaj: presledek',
    touchKeys: 'Tipke na zaslonu',
    key1: '1 · DA',
    key1Also: 'NAVADEN',
    key2: '2 · NE',
    key2Also: 'RAKAV',
    keyEscape: 'Esc',
    keyEscapeAlso: 'KONEC',
    settings: 'Nastavitve',
    padLegend:
      'Igralna ploščica: spodnji gumb ali desni sprožilec = presledek · levi gumb ali ◀ = 1 · ' +
      'zgornji gumb ali ▶ = 2 · desni gumb ali Nazaj = Esc',
    about: 'Vortelan je prosto programje z licenco MIT',
    licence: 'licenca',
    thirdParty: 'tuje knjižnice v igri',
    end: 'Konec programa.',
    endCode: (code) => `Konec programa (koda ${code}).`,
    failed: (error) => `Napaka v igri: ${error}`,
    notLoaded: (error) => `Igre ni bilo mogoče naložiti: ${error}`,
  },
  en: {
    description:
      'Hold Space and smoke: a small arcade game for the PC of the DOS days, in the browser, ' +
      'phones too.',
    screen: 'Game screen',
    loading: 'Loading …',
    again: 'Start again',
    fullscreen: 'Full screen',
    fullscreenTitle: 'Full screen (F11)',
    screenshot: 'Screenshot',
    screenshotTitle: 'Save the screen as a PNG picture',
    pause: 'Pause',
    pauseTitle: 'Pause (P, Pause or a pad’s Start); again to go on',
    gameKeys: "The game's keys",
    gameKeysHint: 'Click, then press the new key (Esc: cancel).',
    keySpaceName: 'Space',
    keyEscapeName: 'Esc',
    keyOneName: '1',
    keyTwoName: '2',
    defaultKeys: 'Default keys',
    bestScores: 'Best scores',
    modes: ['Normal mode', 'Cancer mode'],
    noScores: 'No scores yet.',
    scoresOff: 'This browser keeps nothing: no scores are kept.',
    volume: 'Volume',
    square: 'Square pixels',
    pauseHidden: 'Pause while the page is hidden',
    language: 'Language',
    keys: 'Keys: Space, Esc, 1, 2; P: pause',
    touchHint: 'Hold a finger on or around the picture for Space',
    holdHint: 'Hold a finger here: Space',
    touchKeys: 'Keys on the screen',
    key1: '1 · YES',
    key1Also: 'NORMAL',
    key2: '2 · NO',
    key2Also: 'CANCER',
    keyEscape: 'Esc',
    keyEscapeAlso: 'QUIT',
    settings: 'Settings',
    padLegend:
      'Gamepad: bottom button or right trigger = Space · left button or ◀ = 1 · ' +
      'top button or ▶ = 2 · right button or Back = Esc',
    about: 'Vortelan is free software under the MIT licence',
    licence: 'the licence',
    thirdParty: 'the libraries in the game',
    end: 'End of the program.',
    endCode: (code) => `End of the program (code ${code}).`,
    failed: (error) => `The game failed: ${error}`,
    notLoaded: (error) => `The game could not be loaded: ${error}`,
  },
};

export const languages = Object.keys(texts);

// The language: the one chosen on the page before, or else the first of the browser's
// languages that the game speaks; English for a browser that asks for neither.
export function chooseLanguage(chosen, browserLanguages) {
  if (languages.includes(chosen)) return chosen;
  for (const tag of browserLanguages) {
    const code = String(tag).toLowerCase().split('-')[0];
    if (languages.includes(code)) return code;
  }
  return 'en';
}

// Puts the words into the elements that name them: data-text for the text, data-title for the
// title, data-label for what a screen reader says, data-content for a meta element's content.
export function showWords(root, words) {
  for (const element of root.querySelectorAll('[data-content]')) {
    element.setAttribute('content', words[element.dataset.content]);
  }
  for (const element of root.querySelectorAll('[data-text]')) {
    element.textContent = words[element.dataset.text];
  }
  for (const element of root.querySelectorAll('[data-title]')) {
    element.title = words[element.dataset.title];
  }
  for (const element of root.querySelectorAll('[data-label]')) {
    element.setAttribute('aria-label', words[element.dataset.label]);
  }
}
