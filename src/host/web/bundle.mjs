// Assembles the page from its sources and the wasm builds: a static folder for any web server,
// and the same page as one file, everything inlined, that opens straight from disk.
//   node bundle.mjs --page DIR --wasm-dir DIR --site DIR --single FILE
import { mkdirSync, readFileSync, writeFileSync, copyFileSync } from 'node:fs';
import { join } from 'node:path';

const args = {};
for (let i = 2; i < process.argv.length; i += 2)
  args[process.argv[i].slice(2)] = process.argv[i + 1];
for (const name of ['page', 'wasm-dir', 'site', 'single']) {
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

mkdirSync(args.site, { recursive: true });
for (const name of ['index.html', 'page.css', 'page.js', 'speaker_worklet.js']) {
  copyFileSync(join(args.page, name), join(args.site, name));
}
for (const name of ['vortelan.js', 'vortelan.wasm']) {
  copyFileSync(join(args['wasm-dir'], name), join(args.site, name));
}
writeFileSync(join(args.site, 'speaker_data.js'), speakerData);

// The single file: each stylesheet and script in place of its link.
const scripts = {
  'speaker_worklet.js': worklet,
  'speaker_data.js':
    speakerData +
    `window.VORTELAN_WASM = ${JSON.stringify(readFileSync(join(args['wasm-dir'], 'vortelan.wasm')).toString('base64'))};\n`,
  'vortelan.js': read(args['wasm-dir'], 'vortelan.js'),
  'page.js': read(args.page, 'page.js'),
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
html = html.replace(/<script src="([^"]+)"><\/script>/g, (whole, name) => {
  if (!(name in scripts)) throw new Error(`bundle.mjs: no script ${name}`);
  return `<script>\n${inline(name, scripts[name])}</script>`;
});
if (/<script src=|<link rel="stylesheet"/.test(html)) {
  throw new Error('bundle.mjs: index.html has a script or stylesheet that was not inlined');
}
writeFileSync(args.single, html);
