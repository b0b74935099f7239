// The device's display: full screen for the picture and the buttons (in landscape, where the
// browser lets a page ask), and the screen kept lit while a game runs on a visible page.

// play is the element that goes full screen; playing() tells whether a game runs.
export function createDisplay({ window, play, playing }) {
  const { document, navigator, screen } = window;
  let sentinel = null;
  let asking = false;

  const visible = () => document.visibilityState === 'visible';

  const display = {
    toggleFullscreen() {
      if (document.fullscreenElement) {
        document.exitFullscreen().catch(() => {});
      } else if (play.requestFullscreen) {
        play
          .requestFullscreen({ navigationUI: 'hide' })
          .then(() => screen.orientation?.lock?.('landscape'))
          .catch(() => {});
      }
    },

    async keepLit() {
      if (!navigator.wakeLock || !playing() || !visible() || sentinel || asking) return;
      asking = true;
      try {
        const held = await navigator.wakeLock.request('screen');
        held.addEventListener('release', () => {
          if (sentinel === held) sentinel = null;
        });
        sentinel = held;
        if (!playing() || !visible()) display.mayDim();
      } catch {
        // refused (no user activation yet, power saving): the screen may dim
      } finally {
        asking = false;
      }
    },

    mayDim() {
      const held = sentinel;
      sentinel = null;
      if (held) held.release().catch(() => {});
    },
  };

  document.addEventListener('fullscreenchange', () => {
    if (document.fullscreenElement) return;
    try {
      screen.orientation?.unlock?.();
    } catch {
      // not locked
    }
  });
  // A wake lock is given only after the player did something on the page.
  window.addEventListener('pointerup', () => display.keepLit());
  window.addEventListener('keydown', () => display.keepLit());
  return display;
}
