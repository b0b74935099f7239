// Why the game stands still: the page hidden, or the player's pause (as the module numbers the
// reasons). The module's standstill decides whether the game stands, and its clock with it;
// the speaker is silent meanwhile.
export const standReasons = { away: 0, paused: 2 };

export function createPause({ game, speaker }) {
  return {
    set(reason, holds) {
      if (!game.stand(standReasons[reason], holds)) return;
      if (game.standing()) speaker.suspend();
      else speaker.resume();
    },
    get standing() {
      return game.standing();
    },
    get paused() {
      return game.paused();
    },
  };
}
