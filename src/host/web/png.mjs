// PNGs for the web app's icons and screenshots (the web build has no image library): from 8-bit
// RGBA rows, as RGBA or, for a picture of few colours, as colour numbers and their palette.
import { deflateSync } from 'node:zlib';

const crcTable = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = crcTable[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, body) {
  const out = Buffer.alloc(12 + body.length);
  out.writeUInt32BE(body.length, 0);
  out.write(type, 4, 'latin1');
  body.copy(out, 8);
  out.writeUInt32BE(crc32(out.subarray(4, 8 + body.length)), 8 + body.length);
  return out;
}

function checkSize(width, height, rgba) {
  if (rgba.length !== width * height * 4)
    throw new Error(`png: ${rgba.length} bytes are no ${width}x${height} RGBA picture`);
}

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);

export function encodePng(width, height, rgba) {
  checkSize(width, height, rgba);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([8, 6, 0, 0, 0], 8); // 8 bits, RGBA, deflate, adaptive filters, not interlaced
  // Each row with filter 0: plain bytes, which deflate packs well enough for two icons.
  const rows = Buffer.alloc(height * (1 + width * 4));
  for (let y = 0; y < height; ++y) {
    rgba.copy(rows, y * (1 + width * 4) + 1, y * width * 4, (y + 1) * width * 4);
  }
  return Buffer.concat([
    signature,
    chunk('IHDR', header),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}

// An opaque picture of at most 16 colours, as 2 or 4 bits a pixel and its palette.
export function encodePalettePng(width, height, rgba) {
  checkSize(width, height, rgba);
  const palette = [];
  const index = new Map();
  const pixels = new Uint8Array(width * height);
  for (let i = 0; i < pixels.length; ++i) {
    if (rgba[4 * i + 3] !== 255) throw new Error('png: a palette picture is opaque');
    const colour = rgba.readUIntBE(4 * i, 3);
    if (!index.has(colour)) {
      if (palette.length === 16) throw new Error('png: more than 16 colours for a palette');
      index.set(colour, palette.length);
      palette.push(colour);
    }
    pixels[i] = index.get(colour);
  }
  const bits = palette.length <= 4 ? 2 : 4;
  const perByte = 8 / bits;
  const rowBytes = Math.ceil(width / perByte);
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header.set([bits, 3, 0, 0, 0], 8); // colour numbers, deflate, adaptive filters, not interlaced
  const rows = Buffer.alloc(height * (1 + rowBytes));
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const at = y * (1 + rowBytes) + 1 + Math.floor(x / perByte);
      rows[at] |= pixels[y * width + x] << (8 - bits * (1 + (x % perByte)));
    }
  }
  const plte = Buffer.alloc(3 * palette.length);
  palette.forEach((colour, i) => plte.writeUIntBE(colour, 3 * i, 3));
  return Buffer.concat([
    signature,
    chunk('IHDR', header),
    chunk('PLTE', plte),
    chunk('IDAT', deflateSync(rows, { level: 9 })),
    chunk('IEND', Buffer.alloc(0)),
  ]);
}
