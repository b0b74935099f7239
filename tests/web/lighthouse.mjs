// Lighthouse on the served site, with Debian's Chromium: its scores in performance,
// accessibility, best practices and SEO, on its mobile and its desktop settings.
import * as chromeLauncher from 'chrome-launcher';
import lighthouse from 'lighthouse';
import * as constants from 'lighthouse/core/config/constants.js';
import desktopConfig from 'lighthouse/core/config/desktop-config.js';

import { removeFolder, scratchFolder } from '../support/harness/folders.mjs';
import { chromiumFlags, chromiumPath } from './support.mjs';

export const categories = ['performance', 'accessibility', 'best-practices', 'seo'];

// Lighthouse's settings by name: its mobile ones (a phone's screen, network and a processor a
// quarter as fast as the machine's), those with the machine's own processor, and its desktop
// ones. A processor slowed by a factor is one whose time is the machine's: the browser tests
// hold the mobile ones on the machine's own speed, and the measuring script tells the rest.
export const settings = {
  mobile: { config: undefined, flags: {} },
  'mobile, unslowed': {
    config: undefined,
    flags: { throttling: { ...constants.throttling.mobileSlow4G, cpuSlowdownMultiplier: 1 } },
  },
  desktop: { config: desktopConfig, flags: {} },
};

// A Chromium of its own for the audits, with its profile in a temporary folder.
export async function startAuditor() {
  const profile = scratchFolder('lighthouse');
  const flags = chromiumFlags();
  const chrome = await chromeLauncher.launch({
    chromePath: chromiumPath(),
    chromeFlags: flags,
    userDataDir: profile,
    logLevel: 'silent',
  });
  return {
    // The report of one audit of url with the settings named.
    async audit(url, name) {
      const { config, flags: extra } = settings[name];
      const flags = { port: chrome.port, logLevel: 'error', onlyCategories: categories };
      const result = await lighthouse(url, { ...flags, ...extra }, config);
      return result.lhr;
    },
    async stop() {
      await chrome.kill();
      removeFolder(profile);
    },
  };
}

// The four scores of a report, out of 100, by category.
export const scores = (report) =>
  Object.fromEntries(categories.map((c) => [c, Math.round(report.categories[c].score * 100)]));

// What lost points: each scored audit short of full marks, with what it says.
export function shortfalls(report) {
  const lost = [];
  for (const audit of Object.values(report.audits)) {
    if (audit.score === null || audit.score >= 1) continue;
    if (!['binary', 'numeric', 'metricSavings'].includes(audit.scoreDisplayMode)) continue;
    lost.push(`${audit.id} ${audit.score}${audit.displayValue ? ` (${audit.displayValue})` : ''}`);
  }
  return lost;
}
