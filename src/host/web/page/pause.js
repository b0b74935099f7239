// Why the game stands still. While any reason holds (the page hidden, for now), the run's
// clock stands, no key byte falls due and the speaker is silent; when the last one goes, the
// game goes on where it was, and never sees that it stood.
export function createPause({ game, speaker }) {
  const reasons = new Set();
  return {
    set(reason, on) {
      const stood = reasons.size > 0;
      if (on) reasons.add(reason);
      else reasons.delete(reason);
      const stands = reasons.size > 0;
      if (stands === stood) return;
      game.stand(stands);
      if (stands) speaker.suspend();
      else speaker.resume();
    },
    get standing() {
      return reasons.size > 0;
    },
  };
}
