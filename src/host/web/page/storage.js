// The page's local storage, by the settings' names. Storage may be off (a page opened from
// disk, a browser's private mode): then nothing is read and a change holds for this visit only.
export function openStorage(getStorage) {
  const prefix = 'vortelan.';
  let storage = null;
  try {
    storage = getStorage();
  } catch {
    storage = null;
  }
  return {
    get(name) {
      try {
        return storage?.getItem(`${prefix}${name}`) ?? null;
      } catch {
        return null;
      }
    },
    set(name, value) {
      try {
        storage?.setItem(`${prefix}${name}`, String(value));
      } catch {
        // full, or off: the setting holds for this visit only
      }
    },
  };
}
