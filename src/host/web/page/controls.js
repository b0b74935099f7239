// The controls under the picture: full screen, the screenshot, the pause, the volume, the
// picture's shape, the pause while the page is hidden and the language, each setting kept in
// the page's storage; and the button that unfolds them where they fold away (a phone held
// sideways).

// elements: the controls' elements by name; settings: the values read at the start; storage:
// where a change is kept; actions: what the controls do to the rest of the page.
export function bindControls({ elements, settings, storage, actions }) {
  const { controls, toggle, fullscreen, screenshot, pause, volume, square, pauseHidden, language } =
    elements;

  // Open or folded is the page's look alone (page.css), and starts folded at every visit.
  toggle.addEventListener('click', () => {
    const open = toggle.getAttribute('aria-expanded') !== 'true';
    toggle.setAttribute('aria-expanded', String(open));
    controls.ownerDocument.body.classList.toggle('settings-open', open);
    toggle.blur();
  });

  // A control keeps no focus, so that the game's keys never work it.
  for (const control of controls.querySelectorAll('button, input, select')) {
    control.addEventListener('pointerup', () => setTimeout(() => control.blur(), 0));
    control.addEventListener('change', () => control.blur());
  }
  fullscreen.addEventListener('click', actions.fullscreen);
  screenshot.addEventListener('click', actions.screenshot);
  pause.addEventListener('click', actions.pause);

  volume.value = String(settings.volume);
  volume.addEventListener('input', () => {
    actions.volume(Number(volume.value));
    storage.set('volume', volume.value);
  });

  square.checked = settings.square;
  square.addEventListener('change', () => {
    storage.set('square', square.checked);
    actions.square(square.checked);
  });

  pauseHidden.checked = settings.pauseHidden;
  pauseHidden.addEventListener('change', () => {
    storage.set('pauseHidden', pauseHidden.checked);
    actions.pauseHidden(pauseHidden.checked);
  });

  language.value = settings.language;
  // The game's texts are chosen once, before it starts: a new language starts the page afresh.
  language.addEventListener('change', () => {
    storage.set('language', language.value);
    actions.language(language.value);
  });
}

// The pause's button shows whether the game is paused.
export function showPaused(button, paused) {
  button.setAttribute('aria-pressed', String(paused));
}
