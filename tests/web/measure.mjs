// Measures the web host: the size of what a browser loads, the time from loading the page to
// the game's first frame, from a key press to the canvas, from the game's tone to the audio
// output, and Lighthouse's scores with each of its settings. Prints a table and writes the
// numbers as JSON.
//   node measure.mjs [--loads N] [--presses N] [--json FILE]
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';
import { gzipSync } from 'node:zlib';

import { moduleOrder } from '../../src/host/web/modules.mjs';

import { scores, settings as lighthouseSettings, startAuditor } from './lighthouse.mjs';

import {
  firstFrame,
  glyphsOf,
  launch,
  openGame,
  root,
  serve,
  singleFile,
  site,
  toTheModeMenu,
} from './support.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(`--${name}`);
  return at < 0 ? fallback : process.argv[at + 1];
};
const loads = Number(option('loads', 10));
const presses = Number(option('presses', 12));
const jsonPath = option('json', null);

const summary = (values) => {
  const v = [...values].sort((a, b) => a - b);
  const at = (q) => v[Math.min(v.length - 1, Math.floor(q * v.length))];
  return { n: v.length, min: v[0], median: at(0.5), p90: at(0.9), max: v.at(-1) };
};
const ms = (x) => `${x.toFixed(1)} ms`;
const row = (name, s) =>
  console.log(
    `${name.padEnd(44)} median ${ms(s.median)}  p90 ${ms(s.p90)}  min ${ms(s.min)}  max ${ms(s.max)}  (n=${s.n})`,
  );

const results = {};

// ---- Sizes --------------------------------------------------------------------------------
const size = (path) => {
  const bytes = readFileSync(path);
  return { bytes: bytes.length, gzip: gzipSync(bytes, { level: 9 }).length };
};
results.sizes = {};
// Every file of the site, largest first; the page's modules together as well.
const siteFiles = readdirSync(site)
  .map((name) => [name, size(join(site, name))])
  .sort((a, b) => b[1].bytes - a[1].bytes);
for (const [name, s] of siteFiles) results.sizes[name] = s;
const pageModules = moduleOrder(join(root, 'src/host/web/page'), 'main.js').map((m) => m.name);
results.sizes[`the page's ${pageModules.length} modules`] = pageModules
  .map((name) => results.sizes[name])
  .reduce((sum, s) => ({ bytes: sum.bytes + s.bytes, gzip: sum.gzip + s.gzip }));
results.sizes['site total'] = siteFiles
  .map(([, s]) => s)
  .reduce((sum, s) => ({ bytes: sum.bytes + s.bytes, gzip: sum.gzip + s.gzip }), {
    bytes: 0,
    gzip: 0,
  });
results.sizes['synth.wasm'] = size(join(site, '..', 'wasm', 'synth.wasm'));
results.sizes['vortelan.html (single file)'] = size(singleFile);
console.log('Sizes');
for (const [name, s] of Object.entries(results.sizes)) {
  console.log(
    `  ${name.padEnd(30)} ${String(s.bytes).padStart(8)} bytes  ${String(s.gzip).padStart(8)} gzip -9`,
  );
}

const server = await serve(site);
const browser = await launch();
try {
  // ---- Page load to first frame ----------------------------------------------------------
  // Each load is a fresh page; the time is from the navigation's start to the end of the
  // first putImageData of the game's screen.
  // The served folder is loaded past its service worker (over the network, as on a first
  // visit), then from the copy the service worker stored, with the network off.
  results.firstFrame = {};
  for (const [name, url, way] of [
    ['served folder, over the network', server.url, 'network'],
    ['served folder, stored copy, offline', server.url, 'offline'],
    ['single file from disk', pathToFileURL(singleFile).href, 'disk'],
  ]) {
    if (way === 'offline') {
      const page = await browser.context.newPage();
      await page.goto(url);
      await page.evaluate(async () => {
        await navigator.serviceWorker.ready;
        while (!navigator.serviceWorker.controller) await new Promise((r) => setTimeout(r, 20));
      });
      await page.close();
    }
    await browser.context.setOffline(way === 'offline');
    const times = [];
    for (let i = 0; i < loads; ++i) {
      const page = await browser.context.newPage();
      if (way === 'network') {
        const session = await page.context().newCDPSession(page);
        await session.send('Network.enable');
        await session.send('Network.setBypassServiceWorker', { bypass: true });
      }
      await page.goto(url);
      await firstFrame(page);
      times.push(await page.evaluate(() => window.vortelanProbe.found.firstFrame));
      await page.close();
    }
    results.firstFrame[name] = summary(times);
  }
  await browser.context.setOffline(false);
  console.log('\nPage load to first frame');
  for (const [name, s] of Object.entries(results.firstFrame)) row(`  ${name}`, s);

  // ---- Key to canvas, tone to output -----------------------------------------------------
  const { page } = await openGame(browser.context, server.url);
  const glyphs = await glyphsOf(page);
  await toTheModeMenu(page, glyphs, 'Digit1');
  await page.keyboard.press('Digit1');
  await page.waitForTimeout(3500); // the jingle
  // A press of Space at rest raises the forearm at once: the key's way to the canvas. Each
  // puff is short, so the gauge stays far from the death.
  for (let i = 0; i < presses; ++i) {
    await page.keyboard.down('Space');
    await page.waitForTimeout(260);
    await page.keyboard.up('Space');
    await page.waitForTimeout(2300); // the smoke, back to rest
  }
  const keys = await page.evaluate(() =>
    window.vortelanProbe.found.keys.filter((k) => k.byte === 0x39),
  );
  const raised = keys.filter((k) => k.presented !== null).slice(-presses);
  results.keyToCanvas = {
    'key event to putImageData': summary(raised.map((k) => k.presented - k.eventTime)),
    "key event to the next frame's start": summary(raised.map((k) => k.painted - k.eventTime)),
  };
  console.log('\nKey to canvas (Space at rest, forearm raised)');
  for (const [name, s] of Object.entries(results.keyToCanvas)) row(`  ${name}`, s);

  // The synthesiser places each change on its clock; the page's clock and the audio clock
  // are tied by getOutputTimestamp, which says when a frame leaves for the output device.
  const report = await page.evaluate(() => window.vortelanProbe.report());
  const runStart = await page.evaluate(() => window.vortelanProbe.found.runStart);
  const { clock, rate, frameOrigin } = report;
  const outputTime = (frame) =>
    clock.performanceTime + ((frameOrigin + frame) / rate - clock.contextTime) * 1000;
  const segments = report.segments.filter((s) => s.run === report.segments.at(-1).run);
  const onsets = segments.filter(
    (s, i) => s.divisor !== 0 && (i === 0 || segments[i - 1].divisor === 0),
  );
  const allChanges = segments;
  results.toneLatency = {
    'tone start to output (after silence)': summary(
      onsets.map((s) => outputTime(s.at) - (runStart + s.t)),
    ),
    'any change to output': summary(allChanges.map((s) => outputTime(s.at) - (runStart + s.t))),
  };
  // The part the host adds itself, exactly: how far ahead of where rendering stood when a
  // change arrived it was placed.
  results.toneLatency['change placed ahead of the render point'] = summary(
    allChanges.map((s) => ((s.at - s.arrival) * 1000) / rate),
  );
  const lengthErrors = [];
  for (let i = 0; i + 1 < segments.length; ++i) {
    if (segments[i].divisor === 0) continue;
    const held = segments[i + 1].t - segments[i].t;
    const played = ((segments[i + 1].at - segments[i].at) * 1000) / rate;
    lengthErrors.push(Math.abs(played - held));
  }
  results.toneLengthError = summary(lengthErrors);
  results.audioClock = clock;
  console.log(
    `\nTone to output (outputLatency ${ms(clock.outputLatency * 1000)}, baseLatency ${ms(clock.baseLatency * 1000)}, included)`,
  );
  for (const [name, s] of Object.entries(results.toneLatency)) row(`  ${name}`, s);
  row('  |played - held| length of a tone', results.toneLengthError);
} finally {
  await browser.close();
}

// ---- Touch to canvas -----------------------------------------------------------------------
// The same press of Space at rest, by a finger on the picture of a phone-sized page.
const phone = await launch({
  viewport: { width: 844, height: 390 },
  hasTouch: true,
  isMobile: true,
  deviceScaleFactor: 2,
});
try {
  const { page } = await openGame(phone.context, server.url);
  const glyphs = await glyphsOf(page);
  await toTheModeMenu(page, glyphs, 'Digit2');
  await page.keyboard.press('Digit1');
  await page.waitForTimeout(3500); // the jingle's time, silent
  const session = await page.context().newCDPSession(page);
  const box = await page.locator('#screen').boundingBox();
  const touchPoints = [{ x: box.x + box.width / 2, y: box.y + box.height / 2, id: 0 }];
  for (let i = 0; i < presses; ++i) {
    await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
    await page.waitForTimeout(260);
    await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await page.waitForTimeout(2300);
  }
  const keys = await page.evaluate(() =>
    window.vortelanProbe.found.keys.filter((k) => k.byte === 0x39),
  );
  const raised = keys.slice(-presses).filter((k) => k.presented !== null);
  results.touchToCanvas = {
    "touch event's time stamp to its handler": summary(raised.map((k) => k.handled - k.eventTime)),
    'touch event to putImageData': summary(raised.map((k) => k.presented - k.eventTime)),
    "touch event to the next frame's start": summary(raised.map((k) => k.painted - k.eventTime)),
  };
  console.log('\nTouch to canvas (a finger on the picture at rest, forearm raised; 844x390 phone)');
  for (const [name, s] of Object.entries(results.touchToCanvas)) row(`  ${name}`, s);
} finally {
  await phone.close();
}

// ---- Lighthouse ----------------------------------------------------------------------------
// Its phone's processor is the machine's slowed four times, so that figure is the machine's as
// much as the page's: it wants a quiet machine.
const metrics = [
  'first-contentful-paint',
  'largest-contentful-paint',
  'total-blocking-time',
  'cumulative-layout-shift',
  'speed-index',
];
const auditor = await startAuditor();
try {
  results.lighthouse = {};
  console.log('\nLighthouse (performance, accessibility, best practices, SEO)');
  for (const name of Object.keys(lighthouseSettings)) {
    const report = await auditor.audit(server.url, name);
    const figures = Object.fromEntries(metrics.map((id) => [id, report.audits[id].numericValue]));
    results.lighthouse[name] = {
      scores: scores(report),
      ...figures,
      benchmarkIndex: report.environment.benchmarkIndex,
    };
    console.log(
      `  ${name.padEnd(20)} ${Object.values(scores(report)).join(' / ')}  ` +
        metrics.map((id) => `${id} ${report.audits[id].displayValue}`).join(', ') +
        `  (benchmark index ${report.environment.benchmarkIndex})`,
    );
  }
} finally {
  await auditor.stop();
  await server.close();
}

if (jsonPath) writeFileSync(jsonPath, `${JSON.stringify(results, null, 2)}\n`);
