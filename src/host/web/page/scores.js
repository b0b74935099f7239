// The best scores on the page, in its own controls: each mode's ten best games with their days,
// the best first, as the module keeps them in the page's storage.

// scores: { kept, normal, cancer } (game.js); words: the page's (texts.js).
export function showScores(element, scores, words) {
  const document = element.ownerDocument;
  element.replaceChildren();
  if (!scores.kept) {
    const note = document.createElement('p');
    note.textContent = words.scoresOff;
    element.append(note);
  }
  [scores.normal, scores.cancer].forEach((games, mode) => {
    const section = document.createElement('section');
    const heading = document.createElement('h2');
    heading.textContent = words.modes[mode];
    section.append(heading);
    if (games.length === 0) {
      const none = document.createElement('p');
      none.textContent = words.noScores;
      section.append(none);
    } else {
      const list = document.createElement('ol');
      for (const game of games) {
        const item = document.createElement('li');
        item.textContent = `${game.score} · ${game.day}`;
        list.append(item);
      }
      section.append(list);
    }
    element.append(section);
  });
}
