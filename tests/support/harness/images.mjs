// Pictures for the browser's tests: PNG files read back as 8-bit RGB.
import { inflateSync } from 'node:zlib';

// A PNG's pixels as 8-bit RGB: grey, RGB or RGBA images of 8-bit channels, or palette images
// of 1 to 8 bits a pixel; not interlaced.
export function readPng(bytes) {
  let at = 8;
  let header = null;
  let palettes = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      header = {
        width: body.readUInt32BE(0),
        height: body.readUInt32BE(4),
        depth: body[8],
        colour: body[9],
        interlace: body[12],
      };
    } else if (type === 'PLTE') palettes = body;
    else if (type === 'IDAT') data.push(body);
    at += 12 + length;
  }
  const { width, height, depth, colour, interlace } = header;
  if (interlace !== 0) throw new Error('interlaced PNG');
  const channels = { 0: 1, 2: 3, 3: 1, 6: 4 }[colour];
  const bitsPerPixel = channels * depth;
  const stride = Math.ceil((width * bitsPerPixel) / 8);
  const step = Math.max(1, bitsPerPixel / 8);
  const raw = inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= step ? rows[y * stride + i - step] : 0;
      const b = y > 0 ? rows[(y - 1) * stride + i] : 0;
      const c = i >= step && y > 0 ? rows[(y - 1) * stride + i - step] : 0;
      const p = a + b - c;
      const paeth =
        Math.abs(p - a) <= Math.abs(p - b) && Math.abs(p - a) <= Math.abs(p - c)
          ? a
          : Math.abs(p - b) <= Math.abs(p - c)
            ? b
            : c;
      const predicted = [0, a, b, (a + b) >> 1, paeth][filter];
      rows[y * stride + i] = (x + predicted) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      let value;
      if (colour === 3) {
        const bit = x * depth;
        const index =
          (rows[y * stride + (bit >> 3)] >> (8 - depth - (bit & 7))) & ((1 << depth) - 1);
        value = palettes.subarray(3 * index, 3 * index + 3);
      } else {
        const p = y * stride + x * channels;
        value = colour === 0 ? [rows[p], rows[p], rows[p]] : rows.subarray(p, p + 3);
      }
      rgb.set(value, 3 * (y * width + x));
    }
  }
  // The raw rows too, for pictures that are not screens (8-bit, no palette).
  const pixels = colour === 3 ? null : rows;
  return { width, height, channels, pixels, rgb };
}
