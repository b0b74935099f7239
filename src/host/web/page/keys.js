// The game's keys from every input of the page (the keyboard, fingers, the buttons on the
// screen, pads), each held by a control of a device, on their way to the game. Sound starts
// with the first press, as browsers require: that first press reaches the game once the sound
// runs, so that the first tones are not lost while the audio device starts.

// The devices that hold keys, beside the pads, which are their own indices (0 and up).
export const devices = { keyboard: -1, fingers: -2, screenButtons: -3 };

// The longest the keys wait for the sound to start.
export const soundWaitMs = 250;

export function createKeys({
  game,
  speaker,
  wait = (ms) => new Promise((r) => setTimeout(r, ms)),
}) {
  let waiting = null; // while the keys wait for the sound

  // Asked again at each press and each touch: a touch allows sound only once the finger lifts.
  function startSound() {
    if (!speaker.waitsForStart()) return;
    speaker.unlock();
    if (waiting) return;
    game.holdKeys();
    waiting = Promise.race([speaker.started(), wait(soundWaitMs)]).then(() => {
      waiting = null;
      game.letKeysThrough();
    });
  }

  return {
    startSound,
    down(device, control, key, repeat, eventTime) {
      startSound();
      return game.keyDown(device, control, key, repeat, eventTime);
    },
    up: (device, control, eventTime) => game.keyUp(device, control, eventTime),
    deviceGone: (device) => game.deviceGone(device),
    letGo: () => game.letGo(),
    isDown: (key) => game.isDown(key),
  };
}
