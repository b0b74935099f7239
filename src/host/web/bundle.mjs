// Assembles the page from its sources and the wasm builds: a static folder for any web server,
// installable and playable offline (a manifest, its icons and a service worker that stores the
// whole folder), and the same page as one file, everything inlined, that opens straight from
// disk.
//   node bundle.mjs --page DIR --wasm-dir DIR --icon-dir DIR --shots-dir DIR --site DIR
//                   --single FILE
// The icon folder holds icon-SIZE.rgba and icon-maskable-512.rgba (vortelan_icon.js), the
// shots folder the screens of the manifest's screenshots as NAME.rgba (vortelan_headless.js
// --rgba).
import { createHash } from 'node:crypto';
import { mkdirSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { dirname, join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';

import { inlineModules, moduleOrder } from './modules.mjs';
import { encodePalettePng, encodePng } from './png.mjs';

const args = {};
for (let i = 2; i < process.argv.length; i += 2)
  args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['page', 'wasm-dir', 'icon-dir', 'shots-dir', 'site', 'single']) {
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

// The icons, drawn by the game's own code at the sizes that installing asks for, and one that a
// system may cut to its own shape.
const iconSizes = [192, 512];
const icon = (name, size) =>
  encodePng(size, size, readFileSync(join(args['icon-dir'], `${name}.rgba`)));
const icons = Object.fromEntries(
  iconSizes.map((size) => [`icon-${size}.png`, icon(`icon-${size}`, size)]),
);
icons['icon-maskable-512.png'] = icon('icon-maskable-512', 512);

// The screenshots that an install dialog shows: the game's screens at the 4:3 of the time,
// each pixel 5 wide and 6 tall.
const shotScale = { x: 5, y: 6 };
function screenshot(name) {
  const screen = readFileSync(join(args['shots-dir'], `${name}.rgba`));
  const width = 320 * shotScale.x;
  const height = 200 * shotScale.y;
  const rgba = Buffer.alloc(width * height * 4);
  for (let y = 0; y < height; ++y) {
    for (let x = 0; x < width; ++x) {
      const from = 4 * (Math.floor(y / shotScale.y) * 320 + Math.floor(x / shotScale.x));
      screen.copy(rgba, 4 * (y * width + x), from, from + 4);
    }
  }
  return { width, height, png: encodePalettePng(width, height, rgba) };
}
const shots = {
  title: 'Naslovni zaslon',
  'mode-menu': 'Izbira načina igre',
  'play-mid-puff': 'Vdih: merilnik se polni',
};
const screenshots = Object.entries(shots).map(([name, label]) => ({
  file: `screenshot-${name}.png`,
  label,
  ...screenshot(name),
}));

// The manifest speaks the page's first language, Slovenian, in the page's own description.
const { texts } = await import(pathToFileURL(resolve(args.page, 'texts.js')).href);
const manifest = {
  id: 'vortelan',
  name: 'Vortelan',
  short_name: 'Vortelan',
  description: texts.sl.description,
  lang: 'sl',
  dir: 'ltr',
  categories: ['games'],
  start_url: './',
  scope: './',
  display: 'fullscreen',
  orientation: 'landscape',
  background_color: '#000000',
  theme_color: '#000000',
  icons: [
    ...iconSizes.map((size) => ({
      src: `icon-${size}.png`,
      sizes: `${size}x${size}`,
      type: 'image/png',
      purpose: 'any',
    })),
    { src: 'icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
  ],
  screenshots: screenshots.map((shot) => ({
    src: shot.file,
    sizes: `${shot.width}x${shot.height}`,
    type: 'image/png',
    form_factor: 'wide',
    label: shot.label,
  })),
};

// The page's script: main.js and the modules it imports.
const entry = 'main.js';
const modules = moduleOrder(args.page, entry).map((module) => module.name);

// What the page shows from its first paint is set by a plain script inside it, which runs as
// the page is read, in the folder as in the single file.
const inline = (name, text) => {
  // Inside a script element nothing may close it or open a comment.
  if (/<\/script|<!--/i.test(text))
    throw new Error(`bundle.mjs: ${name} cannot be inlined as it is`);
  return text;
};
const firstPaint = /<script data-inline src="([\w-]+\.js)"><\/script>/;
const pageHtml = read(args.page, 'index.html');
if (!firstPaint.test(pageHtml)) throw new Error('bundle.mjs: index.html inlines no script');
const html = pageHtml.replace(firstPaint, (whole, name) => {
  // In a block of its own, so that its names stay out of the page's global ones.
  const script = inlineModules(args.page, name);
  return `<script>\n{\n${inline(name, script)}}\n</script>`;
});

// What the folder holds, by name, before the service worker that stores it.
const files = new Map();
files.set('index.html', Buffer.from(html));
for (const name of ['page.css', 'speaker_worklet.js', ...modules]) {
  files.set(name, readFileSync(join(args.page, name)));
}
for (const name of ['vortelan.js', 'vortelan.wasm']) {
  files.set(name, readFileSync(join(args['wasm-dir'], name)));
}
files.set('speaker_data.js', Buffer.from(speakerData));
files.set('manifest.webmanifest', Buffer.from(`${JSON.stringify(manifest, null, 2)}\n`));
for (const [name, png] of Object.entries(icons)) files.set(name, png);
for (const shot of screenshots) files.set(shot.file, shot.png);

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
let single = html;
const stylesheet = /<link rel="stylesheet" href="page\.css"\s*\/?>/;
if (!stylesheet.test(single)) throw new Error('bundle.mjs: index.html links no page.css');
single = single.replace(stylesheet, () => `<style>\n${read(args.page, 'page.css')}</style>`);
single = single.replace(/\s*<link rel="manifest"[^>]*>/, '');
// The licence's files lie beside the served folder only.
const licenceFiles = /<span id="licence-files"[\s\S]*?<\/span\s*>/;
if (!licenceFiles.test(single)) throw new Error('bundle.mjs: index.html names no licence files');
single = single.replace(licenceFiles, '');
single = single.replace(
  /href="icon-192\.png"/g,
  () => `href="data:image/png;base64,${icons['icon-192.png'].toString('base64')}"`,
);
single = single.replace(/<script defer src="([^"]+)"><\/script>/g, (whole, name) => {
  if (!(name in scripts)) throw new Error(`bundle.mjs: no script ${name}`);
  return `<script>\n${inline(name, scripts[name])}</script>`;
});
const page = new RegExp(`<script type="module" src="${entry}"></script>`);
if (!page.test(single)) throw new Error(`bundle.mjs: index.html loads no ${entry}`);
single = single.replace(
  page,
  () => `<script type="module">\n${inline(entry, inlineModules(args.page, entry))}</script>`,
);
if (/<script[^>]* src=|<link rel="(stylesheet|manifest)"|href="icon-/.test(single)) {
  throw new Error('bundle.mjs: index.html links a file that was not inlined');
}
mkdirSync(dirname(args.single), { recursive: true });
writeFileSync(`${args.single}.new`, single);
renameSync(`${args.single}.new`, args.single);
