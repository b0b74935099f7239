// Lighthouse on the served site: full marks in performance, accessibility, best practices and
// SEO on a phone and on a desktop, and nothing on the page moves as it starts. The phone's
// processor is the machine's own, so that a slow or busy machine fails nothing; measure.mjs
// --lighthouse gives the scores with Lighthouse's slowed phone too.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';

import { scores, shortfalls, startAuditor } from './lighthouse.mjs';
import { serve, site } from './support.mjs';

let server;
let auditor;
before(async () => {
  server = await serve(site);
  auditor = await startAuditor();
});
after(async () => {
  await auditor?.stop();
  await server?.close();
});

for (const settings of ['mobile, unslowed', 'desktop']) {
  test(`${settings}: 100 in each of the four categories`, async () => {
    const report = await auditor.audit(server.url, settings);
    assert.deepEqual(
      scores(report),
      { performance: 100, accessibility: 100, 'best-practices': 100, seo: 100 },
      shortfalls(report).join('; '),
    );
    assert.equal(report.audits['cumulative-layout-shift'].numericValue, 0, 'nothing moves');
  });
}
