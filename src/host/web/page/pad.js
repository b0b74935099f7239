// Pads with the standard mapping, polled once a frame. A pad's button holds its key; a pad
// that goes lets go of what it held.

// What changed since the last poll, from the pads as navigator.getGamepads() gives them:
// [{ down: [pad, button, key] } | { up: [pad, button] } | { gone: pad }], and whether any pad
// is there. held (pad and button to key) is kept from poll to poll; a button goes down only
// while mayPress (the page is shown).
export function padChanges(pads, padKeys, held, mayPress) {
  const changes = [];
  const present = new Set();
  for (const pad of pads) {
    if (!pad || !pad.connected || pad.mapping !== 'standard') continue;
    present.add(pad.index);
    for (const [button, key] of padKeys) {
      const holder = `${pad.index} ${button}`;
      const state = pad.buttons[button];
      if (state && (state.pressed || state.value >= 0.5)) {
        if (!held.has(holder) && mayPress) {
          held.set(holder, pad.index);
          changes.push({ down: [pad.index, button, key] });
        }
      } else if (held.delete(holder)) {
        changes.push({ up: [pad.index, button] });
      }
    }
  }
  const gone = new Set();
  for (const [holder, pad] of held) {
    if (present.has(pad)) continue;
    held.delete(holder);
    gone.add(pad);
  }
  for (const pad of gone) changes.push({ gone: pad });
  return { changes, connected: present.size > 0 };
}

// The Standard Gamepad's buttons that are the page's own: Start pauses the game.
export const padActions = [[9, 'pause']];

// legend shows while a pad is there. padKeys lists [button, key] for the buttons that hold a
// key; empty until the game is there. actions.pause() for Start, actions.connected(there) when
// the first pad comes or the last goes.
export function listenToPads({ window, keys, padKeys, legend, actions }) {
  const navigator = window.navigator;
  const held = new Map();
  const actionButtons = new Set(padActions.map(([button]) => button));
  let wasConnected = false;
  function poll() {
    const now = window.performance.now();
    const pads = navigator.getGamepads ? Array.from(navigator.getGamepads()) : [];
    const buttons = [...padKeys, ...padActions];
    const { changes, connected } = padChanges(pads, buttons, held, !window.document.hidden);
    for (const change of changes) {
      if (change.down) {
        const [pad, button, key] = change.down;
        if (typeof key === 'string') actions[key]();
        else keys.down(pad, button, key, false, now);
      } else if (change.up) {
        const [pad, button] = change.up;
        if (!actionButtons.has(button)) keys.up(pad, button, now);
      } else {
        keys.deviceGone(change.gone);
      }
    }
    legend.hidden = !connected;
    if (connected !== wasConnected) {
      wasConnected = connected;
      actions.connected(connected);
    }
  }
  function frame() {
    poll();
    window.requestAnimationFrame(frame);
  }
  window.requestAnimationFrame(frame);
  // At once, so that what a pad held is let go without waiting for a frame.
  window.addEventListener('gamepaddisconnected', poll);
  return {
    // Every key was let go: a button still down presses again on the next poll. The page's
    // own buttons are not keys: one held acts once.
    letGo() {
      for (const holder of [...held.keys()]) {
        if (!actionButtons.has(Number(holder.split(' ')[1]))) held.delete(holder);
      }
    },
  };
}
