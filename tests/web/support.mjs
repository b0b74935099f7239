// What the web host's tests and its measuring script share: the build's location, a static
// server on loopback, a headless Chromium with a throw-away profile, and reading the game's
// screen back from the canvas. The profile's folder and the reading of PNGs are the tests'
// harness's (tests/support/harness).
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { createServer } from 'node:http';
import { dirname, extname, join, normalize, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';
import { after, before } from 'node:test';
import { chromium } from 'playwright-core';

import { removeFolder, scratchFolder } from '../support/harness/folders.mjs';
import { readPng } from '../support/harness/images.mjs';

import { probe } from './probe.js';

const here = dirname(fileURLToPath(import.meta.url));
export const root = resolve(here, '../..');
export const webBuild = resolve(process.env.VORTELAN_WEB_BUILD ?? join(root, 'build/web'));
export const site = join(webBuild, 'site');
export const singleFile = join(webBuild, 'vortelan.html');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// What a web server compresses when the browser takes it: text, and the wasm.
const compressed = new Set(['.html', '.js', '.css', '.wasm', '.webmanifest']);

// Serves a folder on 127.0.0.1 at a port of the system's choosing, as a web server would: text
// compressed for a browser that takes gzip.
export async function serve(folder) {
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    const file = join(folder, path.endsWith('/') ? `${path}index.html` : path);
    if (!file.startsWith(folder) || !existsSync(file)) {
      response.writeHead(404).end();
      return;
    }
    const headers = {
      'content-type': types[extname(file)] ?? 'application/octet-stream',
      'cache-control': 'no-store',
    };
    let body = readFileSync(file);
    if (
      compressed.has(extname(file)) &&
      /\bgzip\b/.test(request.headers['accept-encoding'] ?? '')
    ) {
      body = gzipped(file, body);
      headers['content-encoding'] = 'gzip';
      headers.vary = 'accept-encoding';
    }
    response.writeHead(200, headers).end(body);
  });
  // Each file compressed once, as a server keeps it, until it changes.
  const packed = new Map();
  function gzipped(file, body) {
    const known = packed.get(file);
    if (known?.body.equals(body)) return known.gzip;
    const gzip = gzipSync(body);
    packed.set(file, { body, gzip });
    return gzip;
  }
  await new Promise((ready) => server.listen(0, '127.0.0.1', ready));
  return {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => new Promise((done) => server.close(done)),
  };
}

// What every Chromium of the tests is started with: headless, and asking nothing of the network
// or of a sandbox it cannot have as root.
export function chromiumFlags() {
  const flags = [
    '--headless',
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
  ];
  if (process.getuid && process.getuid() === 0) flags.push('--no-sandbox');
  return flags;
}

export function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('which', [name], { encoding: 'utf8' }).trim();
    } catch {
      // not this one
    }
  }
  throw new Error('no chromium on PATH (apt-get install -y chromium)');
}

// Debian's Chromium, headless, with its profile in a temporary folder that close() removes.
// Sound may start without a key press unless the browser's usual rule is asked for. The
// browser asks for Slovenian unless told otherwise; options go to the browser's context (a
// phone's viewport and touch, say).
export async function launch({ usualAutoplay = false, locale = 'sl-SI', ...options } = {}) {
  const profile = scratchFolder('chromium');
  const args = chromiumFlags();
  if (!usualAutoplay) args.push('--autoplay-policy=no-user-gesture-required');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    acceptDownloads: true,
    viewport: { width: 960, height: 800 },
    locale,
    ...options,
  });
  await context.addInitScript(probe);
  return {
    context,
    close: async () => {
      await context.close();
      removeFolder(profile);
    },
  };
}

// Waits for the game's first frame on the page.
export const firstFrame = (page) =>
  page.waitForFunction(() => window.vortelanProbe?.found.firstFrame !== null);

// Opens the page, in place of any page a test before left running, and waits for the game's
// first frame.
export async function openGame(context, url) {
  const page = await context.newPage();
  for (const other of context.pages()) if (other !== page) await other.close();
  const errors = [];
  page.on('pageerror', (error) => errors.push(String(error)));
  await page.goto(url);
  await firstFrame(page);
  return { page, errors };
}

// The canvas as colour numbers 0 to 3 (-1 for a colour the game never shows), row by row.
export const palette = ['000000', '55ffff', 'ff55ff', 'ffffff'];
export async function readScreen(page) {
  // Mapped in the page: a string of 64,000 digits crosses to node far faster than the RGBA.
  const digits = await page.evaluate((colours) => {
    const canvas = document.getElementById('screen');
    const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const out = new Array(data.length / 4);
    for (let i = 0; i < out.length; ++i) {
      const rgb = ((data[4 * i] << 16) | (data[4 * i + 1] << 8) | data[4 * i + 2]).toString(16);
      const c = colours.indexOf(rgb.padStart(6, '0'));
      out[i] = c < 0 ? '9' : String(c);
    }
    return out.join('');
  }, palette);
  return Int8Array.from(digits, (d) => (d === '9' ? -1 : Number(d)));
}

export function toColours(bytes, channels) {
  const out = new Int8Array(bytes.length / channels);
  for (let i = 0; i < out.length; ++i) {
    const hex = [0, 1, 2]
      .map((c) => bytes[channels * i + c].toString(16).padStart(2, '0'))
      .join('');
    out[i] = palette.indexOf(hex);
  }
  return out;
}

// The font as the game has it, read out of the page's module.
export const glyphsOf = (page) => page.evaluate(() => window.vortelan.game.glyphs());

// The letters of the game's texts beyond ASCII, in code page 852.
const letters = {
  0xac: 'Č',
  0x9f: 'č',
  0xe6: 'Š',
  0xe7: 'š',
  0xa6: 'Ž',
  0xa7: 'ž',
  0x8f: 'Ć',
  0x86: 'ć',
};

// Reads n 8x8 cells of text from (x, y) by matching each against the font: '?' for a cell
// that is no glyph.
export function readText(screen, glyphs, x, y, n) {
  let text = '';
  for (let k = 0; k < n; ++k) {
    let found = -1;
    for (let code = 32; code < 256 && found < 0; ++code) {
      let match = true;
      for (let r = 0; r < 8 && match; ++r) {
        for (let b = 0; b < 8 && match; ++b) {
          const lit = screen[(y + r) * 320 + x + 8 * k + b] > 0;
          match = lit === ((glyphs[8 * code + r] & (0x80 >> b)) !== 0);
        }
      }
      if (match) found = code;
    }
    text += found < 0 ? '?' : found < 128 ? String.fromCharCode(found) : (letters[found] ?? '?');
  }
  return text;
}

export const readCentred = (screen, glyphs, y, n) => readText(screen, glyphs, 160 - 4 * n, y, n);

// A line the host drew over the picture, centred on its 40 columns (an odd one half a column
// to the left).
export const readHostLine = (screen, glyphs, y, n) =>
  readText(screen, glyphs, ((40 - n) >> 1) * 8, y, n);

// The gauge's level: its filled rows, counted up from the interior's bottom row.
export function gaugeLevel(screen) {
  let level = 0;
  while (level < 101 && screen[(131 - level) * 320 + 20] === 3) level += 1;
  return level;
}

// Waits until a line of text from (x, y) reads as given.
export async function waitForTextAt(page, glyphs, x, y, text, timeout = 60000) {
  const until = Date.now() + timeout;
  let seen = '';
  while (Date.now() < until) {
    seen = readText(await readScreen(page), glyphs, x, y, text.length);
    if (seen === text) return;
    await page.waitForTimeout(50);
  }
  throw new Error(`the text at ${x},${y} reads "${seen}", not "${text}"`);
}

// Waits until a line the host drew reads as given, or, with absent, until it reads otherwise.
export async function waitForHostLine(
  page,
  glyphs,
  y,
  text,
  { absent = false, timeout = 60000 } = {},
) {
  const until = Date.now() + timeout;
  let seen = '';
  while (Date.now() < until) {
    seen = readHostLine(await readScreen(page), glyphs, y, text.length);
    if ((seen === text) !== absent) return;
    await page.waitForTimeout(50);
  }
  throw new Error(`line ${y} reads "${seen}", ${absent ? 'still' : 'not'} "${text}"`);
}

// Waits until a centred line reads as given.
export async function waitForText(page, glyphs, y, text, timeout = 60000) {
  const until = Date.now() + timeout;
  let seen = '';
  while (Date.now() < until) {
    seen = readCentred(await readScreen(page), glyphs, y, text.length);
    if (seen === text) return;
    await page.waitForTimeout(50);
  }
  throw new Error(`line ${y} reads "${seen}", not "${text}"`);
}

// A PNG's pixels as colour numbers, beside what the harness reads of it.
export function decodePng(bytes) {
  const image = readPng(bytes);
  return { ...image, colours: toColours(image.rgb, 3) };
}

// The native program, for comparing with: VORTELAN_NATIVE, or the usual build folders.
export function nativeHost() {
  const candidates = process.env.VORTELAN_NATIVE
    ? [process.env.VORTELAN_NATIVE]
    : ['build/ci', 'build/default', 'build/web-native'].map((b) =>
        join(root, b, 'src/app/vortelan'),
      );
  const found = candidates.find((path) => existsSync(path));
  if (!found) {
    throw new Error(`no native vortelan at ${candidates.join(', ')} (set VORTELAN_NATIVE)`);
  }
  return found;
}

// The native program that draws the desktops' icons, beside the native program.
export const nativeIconMaker = () =>
  join(dirname(dirname(dirname(nativeHost()))), 'packaging/vortelan_make_icon');

// What the synthesiser rendered, once it has reached the silence after the zoom: each change
// is played a little after it is made.
export async function renderedReport(page) {
  for (let i = 0; i < 40; ++i) {
    const report = await page.evaluate(() => window.vortelanProbe.report());
    if (report?.segments.at(-1)?.divisor === 0) return report;
    await page.waitForTimeout(25);
  }
  throw new Error('the synthesiser never rendered the silence after the zoom');
}

// The title zooms in five steps of 16 s + 31 Hz, s from 5 down to 1.
export const zoom = [5, 4, 3, 2, 1].map((s) => Math.floor(1193180 / (16 * s + 31)));

// The site served and a browser started for the tests of one file, both stopped after them:
// the fields are there once the file's tests run.
// The state of the page's audio: 'running', 'suspended', or 'not started' before the first
// press.
export const soundState = (page) =>
  page.evaluate(() => window.vortelan.speaker.context?.state ?? 'not started');

// The key bytes that the page has handed the game so far, in order.
export const bytesSent = (page) =>
  page.evaluate(() => window.vortelanProbe.found.keys.map((k) => k.byte));

export function siteAndBrowser(options = {}) {
  const shared = { server: undefined, browser: undefined };
  before(async () => {
    shared.server = await serve(site);
    shared.browser = await launch(options);
  });
  after(async () => {
    await shared.browser?.close();
    await shared.server?.close();
  });
  return shared;
}

// Answers the sound question with soundKey ('Digit1' for sound, 'Digit2' for none) and passes
// the title, waiting for each screen, so that the mode menu is up.
export async function toTheModeMenu(page, glyphs, soundKey) {
  await waitForText(page, glyphs, 96, 'ŽELITE ZVOK?');
  await page.keyboard.press(soundKey);
  await waitForText(page, glyphs, 136, 'PRITISNITE PRESLEDNICO...');
  await page.keyboard.press('Space');
  await waitForText(page, glyphs, 100, 'PRITISNITE 1 ZA NAVADEN NAČIN');
}

// The cancer mode's countdown, at the top right.
export const countdown = async (page, glyphs) =>
  Number(readText(await readScreen(page), glyphs, 231, 0, 10).trim());

// From the sound question (answered with sound) to a game in the cancer mode whose countdown
// shows; gives the font.
export async function toACancerGame(page) {
  const glyphs = await glyphsOf(page);
  await toTheModeMenu(page, glyphs, 'Digit1');
  await page.keyboard.press('Digit2');
  await waitForTextAt(page, glyphs, 0, 0, 'TOČKE:           0');
  // The countdown shows from its first step.
  for (let i = 0; i < 60 && !((await countdown(page, glyphs)) > 0); ++i)
    await page.waitForTimeout(50);
  return glyphs;
}
