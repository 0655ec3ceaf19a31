// Where the shock falls to the allowed level, at the ties and on the safe side: node ties from
// several starting points, each the node's own wording, and the distance written rounded up,
// away from the source, each against the tests' own exact reading of the typed texts (BigInt
// fractions, figure.mjs).
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launch_browser, open_page } from './browser.mjs';
import {
  compare,
  divided_by,
  exact_level_at,
  exact_of,
  exact_percent_at,
  exact_written,
  expected_falls,
  falls_to,
  figure_nodes,
  times,
} from './figure.mjs';

let browser;
let page;

before(async () => {
  browser = await launch_browser();
  ({ page } = await open_page(browser));
});
after(async () => browser?.close());

const field = (label) => page.getByLabel(label, { exact: true });
const allowed_field = () => field('Allowed level (g)');

// Types all four fields, found by their labels, the starting point first.
async function type_all(start, end, level, allowed) {
  await field('Starting point (inch)').fill(start);
  await field('Ending (inch)').fill(end);
  await field('Level at the starting point (g)').fill(level);
  await allowed_field().fill(allowed);
}

// What the levels show: the level at the ending, and where the shock falls to the allowed
// level, each null when it is not shown.
async function shown_levels() {
  const shown = async (id) =>
    (await page.locator(id).isVisible()) ? page.locator(id).textContent() : null;
  return { ending: await shown('#ending-level'), falls: await shown('#falls-to') };
}

describe('node ties: an allowed level the typed decimals put exactly on a node', () => {
  // Starting points at the source, in its flat stretch, at nodes, and halfway along two pieces,
  // each with a level that makes every later node's percent a short decimal of g: the level
  // 1000 times the percent at the starting point (1000 g at the source), and the allowed level
  // that node's percent times as much. Doubles miss most of these by a last bit.
  const starts = [
    { start: '0', level: '1000' },
    { start: '5.3659', level: '100000' },
    { start: '12.805', level: '73714' },
    { start: '23.902', level: '492.1' },
    { start: '47.805', level: '24124' },
    { start: '70.976', level: '15210' },
    { start: '107.32', level: '10077' },
    { start: '300', level: '6400' },
    { start: '11.8295', level: '77091.5' },
    { start: '175', level: '8500' },
  ];
  for (const { start, level } of starts) {
    test(`from ${start} in with ${level} g, each later node is its node`, async () => {
      await type_all(start, '500', level, '');
      const at_start = exact_percent_at(exact_of(start));
      let ties = 0;
      for (const [node, { distance, percent }] of figure_nodes.entries()) {
        const allowed_exactly = divided_by(
          times(exact_of(String(percent)), exact_of(level)),
          at_start,
        );
        if (compare(exact_of(String(percent)), at_start) >= 0) {
          continue;
        }
        const allowed = exact_written(allowed_exactly, 17, 'nearest');
        const figure = falls_to(level, allowed, start);
        assert.equal(compare(exact_of(allowed), allowed_exactly), 0, `${allowed} is not exact`);
        assert.deepEqual([figure.kind, figure.node], ['at node', node], `the tie ${allowed}`);
        await allowed_field().fill(allowed);
        const shown = (await shown_levels()).falls;
        const which = `${level} g at ${start} in to ${allowed} g`;
        assert.equal(shown, expected_falls(start, level, allowed).sentence, which);
        assert.ok(
          shown.startsWith(`The shock falls to ${allowed} g at ${distance} in from the source: `) &&
            shown.endsWith(`, the curve's value at its node at ${distance} in.`),
          `${which}: ${shown}`,
        );
        assert.equal(
          await page.locator('#curve .allowed-label').textContent(),
          `${allowed} g at ${distance} in`,
        );
        ++ties;
      }
      assert.ok(ties > 0, `no node lies below the level at ${start} in`);
    });
  }

  test("the issue's ties: at the ending's level, valid, and the right node", async () => {
    for (const [start, level, allowed, node] of [
      ['47.805', '24124', '4000', '500'],
      ['23.902', '492.1', '40', '500'],
      ['0', '1000', '804.69', '10.854'],
    ]) {
      await type_all(start, node, level, allowed);
      assert.match((await shown_levels()).falls, new RegExp(`at ${node} in from the source: `));
      assert.equal(await allowed_field().getAttribute('aria-invalid'), 'false');
      // The level at the ending, at the node, is the allowed level, rounded up.
      assert.equal((await shown_levels()).ending, exact_written(exact_of(allowed), 3, 'up'));
    }
  });
});

describe('the distance written on the safe side', () => {
  // Typed cases between nodes: at the distance written, by the tests' own exact reading of the
  // figure, the shock is at or below the allowed level, the crossing at or before it, and the
  // node that ends its piece not before it.
  const cases = [
    ['12', '5000', '1000', '70.7'],
    ['0', '1000', '593.2', '18.78'],
    ['26.04', '15974', '13101', '31.9'],
    ['2', '1000', '950', '6.61'],
    ['0', '1000', '95', '131'],
  ];
  for (const start of ['0', '12', '26.04', '100.5']) {
    for (const level of ['5000', '1234.5']) {
      for (const share of ['0.9', '0.51', '0.3', '0.123', '0.07']) {
        cases.push([
          start,
          level,
          exact_written(times(exact_of(level), exact_of(share)), 17, 'nearest'),
        ]);
      }
    }
  }
  test('at the written distance the shock is at or below the allowed level', async () => {
    for (const [start, level, allowed, known] of cases) {
      await type_all(start, '500', level, allowed);
      const shown = (await shown_levels()).falls;
      const which = `${level} g at ${start} in to ${allowed} g: ${shown}`;
      const figure = falls_to(level, allowed, start);
      if (figure.kind !== 'between') {
        assert.ok(!/ between its nodes /.test(shown), which);
        continue;
      }
      const written = /^The shock falls to \S+ g at (\S+) in from the source: /.exec(shown)?.[1];
      assert.ok(written, which);
      if (known) {
        assert.equal(written, known, which);
      }
      const at = exact_of(written);
      const upper = exact_of(String(figure_nodes[figure.node].distance));
      const level_there = exact_level_at(exact_of(level), exact_of(start), at);
      assert.ok(
        compare(level_there, exact_of(allowed)) <= 0,
        `above the allowed level at ${which}`,
      );
      assert.ok(compare(at, figure.crossing) >= 0, `before the crossing: ${which}`);
      assert.ok(compare(at, upper) <= 0, `past the node that ends its piece: ${which}`);
      assert.equal(shown, expected_falls(start, level, allowed).sentence);
    }
  });
});
