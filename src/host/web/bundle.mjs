// Assembles the page from its sources and the wasm builds: a static folder for any web server,
// installable and playable offline (a manifest, its icons and a service worker that stores the
// whole folder), and the same page as one file, everything inlined, that opens straight from
// disk.
//   node bundle.mjs --page DIR --wasm-dir DIR --icon-dir DIR --site DIR --single FILE
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';

import { inlineModules, moduleOrder } from './modules.mjs';
import { encodePng } from './png.mjs';

const args = {};
for (let i = 2; i < process.argv.length; i += 2)
  args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['page', 'wasm-dir', 'icon-dir', 'site', 'single']) {
  if (!args[name]) throw new Error(`bundle.mjs: --${name} is missing`);
}

const read = (dir, name) => readFileSync(join(dir, name), 'utf8');
const worklet = read(args.page, 'speaker_worklet.js');
const synth = readFileSync(join(args['wasm-dir'], 'synth.wasm'));

// The worklet is added from a blob of its own source, and the synthesiser goes to it as bytes:
// one way that works for both the folder and the single file.
const speakerData =
  "// Made by bundle.mjs: the speaker worklet's source and the synthesiser module.\n" +
  `window.VORTELAN_SPEAKER_WORKLET = ${JSON.stringify(worklet)};\n` +
  `window.VORTELAN_SYNTH_WASM = ${JSON.stringify(synth.toString('base64'))};\n`;

// The icons, drawn by the game's own code at the sizes that installing asks for.
const iconSizes = [192, 512];
const icons = Object.fromEntries(
  iconSizes.map((size) => [
    `icon-${size}.png`,
    encodePng(size, size, readFileSync(join(args['icon-dir'], `icon-${size}.rgba`))),
  ]),
);

const manifest = {
  name: 'Vortelan',
  short_name: 'Vortelan',
  description: 'Hold Space and smoke: a small arcade game of the PC, in the browser.',
  lang: 'sl',
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  background_color: '#000000',
  theme_color: '#000000',
  icons: iconSizes.map((size) => ({
    src: `icon-${size}.png`,
    sizes: `${size}x${size}`,
    type: 'image/png',
    purpose: 'any',
  })),
};

// The page's script: main.js and the modules it imports.
const entry = 'main.js';
const modules = moduleOrder(args.page, entry).map((module) => module.name);

// What the folder holds, by name, before the service worker that stores it.
const files = new Map();
for (const name of ['index.html', 'page.css', 'speaker_worklet.js', ...modules]) {
  files.set(name, readFileSync(join(args.page, name)));
}
for (const name of ['vortelan.js', 'vortelan.wasm']) {
  files.set(name, readFileSync(join(args['wasm-dir'], name)));
}
files.set('speaker_data.js', Buffer.from(speakerData));
files.set('manifest.webmanifest', Buffer.from(`${JSON.stringify(manifest, null, 2)}\n`));
for (const [name, png] of Object.entries(icons)) files.set(name, png);

// The stored copy is named after the folder's content, so any change to any file makes a new
// one, which replaces the old.
const hash = createHash('sha256');
for (const name of [...files.keys()].sort()) {
  hash.update(`${name}\0${files.get(name).length}\0`);
  hash.update(files.get(name));
}
const version = hash.digest('hex').slice(0, 16);
const stored = ['./', ...[...files.keys()].sort()];
files.set(
  'service_worker.js',
  Buffer.from(
    `// Made by bundle.mjs: this build's version and what it stores.\n` +
      `const site = ${JSON.stringify({ version, files: stored })};\n` +
      read(args.page, 'service_worker.js'),
  ),
);

// Written into a fresh folder beside the old one and swapped in whole, so that a server never
// serves half of one build and half of another.
const fresh = `${args.site}.new`;
rmSync(fresh, { recursive: true, force: true });
mkdirSync(fresh, { recursive: true });
for (const [name, bytes] of files) writeFileSync(join(fresh, name), bytes);
rmSync(args.site, { recursive: true, force: true });
renameSync(fresh, args.site);

// The single file: each stylesheet and script in place of its link; no manifest and no
// service worker, which a page opened from disk cannot have, and the icon inlined.
const scripts = {
  'speaker_worklet.js': worklet,
  'speaker_data.js':
    speakerData +
    `window.VORTELAN_WASM = ${JSON.stringify(files.get('vortelan.wasm').toString('base64'))};\n`,
  'vortelan.js': read(args['wasm-dir'], 'vortelan.js'),
};
const inline = (name, text) => {
  // Inside a script element nothing may close it or open a comment.
  if (/<\/script|<!--/i.test(text))
    throw new Error(`bundle.mjs: ${name} cannot be inlined as it is`);
  return text;
};
let html = read(args.page, 'index.html');
const stylesheet = /<link rel="stylesheet" href="page\.css"\s*\/?>/;
if (!stylesheet.test(html)) throw new Error('bundle.mjs: index.html links no page.css');
html = html.replace(stylesheet, () => `<style>\n${read(args.page, 'page.css')}</style>`);
html = html.replace(/\s*<link rel="manifest"[^>]*>/, '');
html = html.replace(
  /href="icon-192\.png"/g,
  () => `href="data:image/png;base64,${icons['icon-192.png'].toString('base64')}"`,
);
html = html.replace(/<script src="([^"]+)"><\/script>/g, (whole, name) => {
  if (!(name in scripts)) throw new Error(`bundle.mjs: no script ${name}`);
  return `<script>\n${inline(name, scripts[name])}</script>`;
});
const page = new RegExp(`<script type="module" src="${entry}"></script>`);
if (!page.test(html)) throw new Error(`bundle.mjs: index.html loads no ${entry}`);
html = html.replace(
  page,
  () => `<script type="module">\n${inline(entry, inlineModules(args.page, entry))}</script>`,
);
if (/<script[^>]* src=|<link rel="(stylesheet|manifest)"|href="icon-/.test(html)) {
  throw new Error('bundle.mjs: index.html links a file that was not inlined');
}
mkdirSync(dirname(args.single), { recursive: true });
writeFileSync(`${args.single}.new`, html);
renameSync(`${args.single}.new`, args.single);
