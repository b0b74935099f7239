// The game's screen on a canvas: each frame as the module drew it, letterboxed at the shape the
// player chose with sharp pixels at any size, and saved as a picture.

export const width = 320;
export const height = 200;

// The picture's size in CSS pixels: the largest of the shape aspect (width / height) that fits
// the stage, in whole device pixels so that its edges fall on the display's.
export function fitSize(stageWidth, stageHeight, aspect, devicePixelRatio) {
  const ratio = devicePixelRatio || 1;
  const w = Math.min(stageWidth, stageHeight * aspect);
  return {
    width: Math.floor(w * ratio) / ratio,
    height: Math.floor((w / aspect) * ratio) / ratio,
  };
}

// The screenshot's name, as the desktop's F12 names it: vortelan-YYYYMMDD-HHMMSS.png.
export function screenshotName(date) {
  const two = (n) => String(n).padStart(2, '0');
  const day = `${date.getFullYear()}${two(date.getMonth() + 1)}${two(date.getDate())}`;
  const time = `${two(date.getHours())}${two(date.getMinutes())}${two(date.getSeconds())}`;
  return `vortelan-${day}-${time}.png`;
}

export function createScreen({ window, canvas, stage }) {
  const context = canvas.getContext('2d', { alpha: false });
  const image = context.createImageData(width, height);
  let square = false;

  function fit() {
    const size = fitSize(
      stage.clientWidth,
      stage.clientHeight,
      square ? width / height : 4 / 3,
      window.devicePixelRatio,
    );
    canvas.style.width = `${size.width}px`;
    canvas.style.height = `${size.height}px`;
  }
  new window.ResizeObserver(fit).observe(stage);
  window.document.addEventListener('fullscreenchange', fit);

  return {
    // A frame: 320x200 RGBA pixels, row by row.
    present(rgba) {
      image.data.set(rgba);
      context.putImageData(image, 0, 0);
    },
    // Square pixels (16:10), or the 4:3 picture of the time. The stage's shape (page.css) sizes
    // the picture before this script runs; fit() then puts its edges on whole device pixels.
    setSquare(on) {
      square = on;
      stage.classList.toggle('square', on);
      fit();
    },
    // Saves the screen as the game drew it (320x200 RGBA, nothing of the page's over it), or
    // else as it shows; gives the file's name.
    save(rgba) {
      const document = window.document;
      const name = screenshotName(new Date());
      let shot = canvas;
      if (rgba) {
        shot = document.createElement('canvas');
        shot.width = width;
        shot.height = height;
        const plain = shot.getContext('2d', { alpha: false });
        const pixels = plain.createImageData(width, height);
        pixels.data.set(rgba);
        plain.putImageData(pixels, 0, 0);
      }
      shot.toBlob((blob) => {
        const link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(() => URL.revokeObjectURL(link.href), 10000);
      }, 'image/png');
      return name;
    },
  };
}
