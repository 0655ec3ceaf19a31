// The margin in dB and the level with it, and distances in millimetres and metres, through the
// fields and links, against the tests' own reading of the figure: exact BigInt fractions of the
// texts typed for every decision and rounding (figure.mjs), and the native program for the
// fractions and ratio of the inches the page reads.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launch_browser, native_result, open_page, page_url } from './browser.mjs';
import {
  c_rounded,
  compare,
  exact_inches,
  exact_level_at,
  exact_of,
  expected_ending,
  expected_falls,
  expected_with_margin,
  exact_written,
  falls_to,
  inches_per,
  moved_to_millimetres,
  percent_at,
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
const unit_field = () => field('Unit of distance');

// Chooses the unit and types the fields, found by their labels.
async function type_all({ unit = 'in', start, end, level = '', allowed = '', margin = '' }) {
  await unit_field().selectOption(unit);
  const unit_label = unit === 'in' ? 'inch' : unit;
  await field(`Starting point (${unit_label})`).fill(start);
  await field(`Ending (${unit_label})`).fill(end);
  await field('Level at the starting point (g)').fill(level);
  await field('Allowed level (g)').fill(allowed);
  await field('Margin (dB)').fill(margin);
}

// What the page shows, each null when hidden.
async function shown() {
  const text = async (selector) =>
    (await page.locator(selector).isVisible()) ? page.locator(selector).textContent() : null;
  return {
    result: (await page.locator('#result').isVisible())
      ? await Promise.all(
          ['#start-fraction', '#end-fraction', '#ratio'].map((id) =>
            page.locator(id).textContent(),
          ),
        )
      : null,
    ending: await text('#ending-level'),
    with_margin: await text('#test-level'),
    margin_label: await text('#test-level-name'),
    falls: await text('#falls-to'),
    margin_error: await text('#margin-error'),
  };
}

describe('the margin and the level with it', () => {
  const pairs = [
    { start: '12', end: '100', level: '5000' },
    { start: '20', end: '20', level: '1625' },
    { start: '0', end: '500', level: '30625' },
    { start: '26.04', end: '131', level: '1234.5' },
    { start: '3', end: '128.66', level: '12345.6' },
    { start: '0', end: '0', level: '0.001' },
    { start: '499.9', end: '1000', level: '1e7' },
  ];

  test('0 dB gives the level at the ending exactly, labelled by its margin', async () => {
    for (const pair of pairs) {
      for (const margin of ['0', '-0', '0.000', '0e5']) {
        await type_all({ ...pair, margin });
        const now = await shown();
        assert.equal(now.ending, expected_ending(pair.level, pair.start, pair.end));
        assert.equal(now.with_margin, now.ending, `${margin} dB for ${JSON.stringify(pair)}`);
        assert.equal(now.margin_label, `Level at the ending with a margin of ${margin} dB (g)`);
      }
    }
  });

  test("6 dB and other margins against the test's own product, rounded up", async () => {
    const margins = ['6', '4.5', '10.5', '-3', '0.1', '13', '-19.5', '19.9', '+6', '60e-1'];
    for (const pair of pairs) {
      for (const margin of margins) {
        await type_all({ ...pair, margin });
        const [below, above] = expected_with_margin(pair.level, pair.start, pair.end, margin);
        const which = `${pair.level} g from ${pair.start} to ${pair.end} in with ${margin} dB`;
        assert.equal(below, above, `the test's own product does not decide ${which}`);
        assert.equal((await shown()).with_margin, above, which);
      }
    }
    // Where the nearest would be lower: 681 g times 10^0.3 is 1358.2 g, written 1360.
    await type_all({ start: '12', end: '100', level: '5000', margin: '6' });
    assert.equal((await shown()).with_margin, '1360');
  });

  test('20 dB either way gives ten times and a tenth of the level at the ending, exactly', async () => {
    for (const pair of pairs) {
      const level_there = exact_level_at(
        exact_of(pair.level),
        exact_of(pair.start),
        exact_of(pair.end),
      );
      for (const [margin, factor] of [
        ['20', '10'],
        ['-20', '0.1'],
        ['2e1', '10'],
        ['19.9999999999999999', null],
      ]) {
        await type_all({ ...pair, margin });
        const now = await shown();
        assert.equal(now.margin_error, null, margin);
        // Its factor is exact for 20 dB as typed; for a margin whose double is 20 but whose
        // decimals are less, the level with it is still at or above the product.
        const product = times(level_there, exact_of(factor ?? '9.99999999999'));
        if (factor) {
          assert.equal(now.with_margin, exact_written(product, 3, 'up'), margin);
        } else {
          assert.ok(compare(exact_of(now.with_margin), product) >= 0, margin);
        }
      }
    }
  });

  test('is labelled by what the margin is, as typed', async () => {
    for (const [margin, label] of [
      ['6', 'Qualification test level (g)'],
      ['6.0', 'Qualification test level (g)'],
      ['+6', 'Qualification test level (g)'],
      ['10.5', 'Qualification test level (g)'],
      ['4.5', 'Maximum predicted environment (g)'],
      ['4.50', 'Maximum predicted environment (g)'],
      ['6.00000000000000001', 'Level at the ending with a margin of 6.00000000000000001 dB (g)'],
      ['-6', 'Level at the ending with a margin of -6 dB (g)'],
      [' 3 ', 'Level at the ending with a margin of 3 dB (g)'],
    ]) {
      await type_all({ start: '12', end: '100', level: '5000', margin });
      assert.equal((await shown()).margin_label, label, margin);
    }
  });

  test('offers 6, 4.5 and 10.5 dB, each with its meaning and source in the help text', async () => {
    const margin_field = field('Margin (dB)');
    const offered = await margin_field.evaluate((input) =>
      [...input.list.options].map((option) => option.value),
    );
    assert.deepEqual(offered, ['6', '4.5', '10.5']);
    const help = await margin_field.evaluate((input) =>
      input
        .getAttribute('aria-describedby')
        .split(' ')
        .map((id) => document.getElementById(id).textContent)
        .join(' '),
    );
    for (const said of [
      /from -20 dB to \+20 dB/,
      /6 dB, qualification above the maximum predicted environment \(MIL-HDBK-340, §6\.1\.3\.2, on MIL-STD-1540B\)/,
      /4\.5 dB, the maximum predicted environment's uncertainty margin for shock on a vehicle with fewer than three flights \(14 CFR 417 Appendix D, D417\.7\(b\)\(1\), a rule for flight termination systems that Part 450 has since replaced\)/,
      /10\.5 dB, the two together/,
    ]) {
      assert.match(help, said);
    }
  });

  test('beyond -20 to +20 dB as typed, or not a number, gets a message and no level', async () => {
    for (const [margin, message] of [
      ['20.5', 'The margin must be from -20 dB to +20 dB.'],
      ['-21', 'The margin must be from -20 dB to +20 dB.'],
      ['20.0000000000000001', 'The margin must be from -20 dB to +20 dB.'],
      ['-20.0000000000000001', 'The margin must be from -20 dB to +20 dB.'],
      ['inf', 'The margin must be from -20 dB to +20 dB.'],
      ['nan', 'NaN is not a margin. Type a number of dB.'],
      ['abc', 'The margin is not a number. Type a margin in dB, such as 6.'],
      ['6 dB', 'Type the margin as one number of dB, without a unit or spaces, such as 6.'],
    ]) {
      await type_all({ start: '12', end: '100', level: '5000', margin });
      await field('Level at the starting point (g)').focus(); // the margin left
      const now = await shown();
      assert.equal(now.margin_error, message, margin);
      assert.equal(now.with_margin, null, margin);
      assert.equal(now.ending, '681');
      assert.equal(await field('Margin (dB)').getAttribute('aria-invalid'), 'true');
    }
    await type_all({ start: '12', end: '100', margin: '6' });
    assert.equal(
      (await shown()).margin_error,
      'The margin needs a level at the starting point: type one in Level at the starting point (g).',
    );
  });

  test('is kept in the link, and a link fills it', async () => {
    await type_all({ start: '12', end: '100', level: '5000', margin: '4.5' });
    await page.waitForFunction(() => location.hash.endsWith('&margin=4.5'));
    const { page: opened, context } = await open_page(browser, {
      url: `${page_url}#start=12&end=100&level=5000&margin=10.5`,
    });
    assert.equal(
      await opened.locator('#test-level-name').textContent(),
      'Qualification test level (g)',
    );
    assert.equal(
      await opened.locator('#test-level').textContent(),
      expected_with_margin('5000', '12', '100', '10.5')[1],
    );
    await context.close();
  });
});

describe('distances in millimetres and metres', () => {
  // The same distances, exactly, in each unit.
  const in_each_unit = [
    { in: '12', mm: '304.8', m: '0.3048' },
    { in: '100', mm: '2540', m: '2.54' },
  ];

  test('labels, messages and the hint follow the unit; the levels are the same in each', async () => {
    const [start, end] = in_each_unit;
    const endings = [];
    for (const [unit, words, examples] of [
      ['in', 'inches', '12 or 0.5'],
      ['mm', 'millimetres', '300 or 12.5'],
      ['m', 'metres', '0.3 or 1.25'],
    ]) {
      await type_all({ unit, start: start[unit], end: end[unit], level: '5000', margin: '6' });
      const now = await shown();
      assert.deepEqual(now.result, ['0.765', '0.104', '0.136'], unit);
      endings.push([now.ending, now.with_margin]);
      const unit_label = unit === 'in' ? 'inch' : unit;
      await field(`Ending (${unit_label})`).fill('abc');
      await field(`Starting point (${unit_label})`).focus();
      assert.equal(
        await page.locator('#end-error').textContent(),
        `The ending is not a number. Type a distance in ${words}, such as ${examples}.`,
      );
      await field(`Ending (${unit_label})`).fill('nan');
      assert.equal(
        await page.locator('#end-error').textContent(),
        `NaN is not a distance. Type a number of ${words}.`,
      );
    }
    assert.deepEqual(endings, Array(3).fill(['681', '1360']));
    assert.match(
      await page.locator('#unit-hint').textContent(),
      /Exactly 25\.4 mm to the inch: millimetres become inches as mm \/ 25\.4, and metres first become millimetres with the decimal point moved three places \(0\.3048 m is 304\.8 mm\), so that both give the same inches\./,
    );
  });

  test('millimetres and metres through a link give the same inches, at a tie', async () => {
    // 4133.85 mm is 162.75 in exactly; its double over 25.4 lies a last bit above 162.75, where
    // the fraction's third digit is a tie: the curve's formula prints 0.0874 there, and 0.0875
    // at 162.75 in. 4.13385 m read with its point moved is 4133.85 mm, the same double; its
    // double times 1000 is another, which would print 0.0875. At 164.75 and 170.75 in the
    // millimetres print as the inches do, and the metres times 1000 would not.
    for (const { inches, mm, m, as_inches } of [
      { inches: '162.75', mm: '4133.85', m: '4.13385', as_inches: false },
      { inches: '164.75', mm: '4184.65', m: '4.18465', as_inches: true },
      { inches: '170.75', mm: '4337.05', m: '4.33705', as_inches: true },
    ]) {
      const through_millimetres = Number(moved_to_millimetres(m)) / 25.4;
      const times_1000 = (Number(m) * 1000) / 25.4;
      assert.equal(through_millimetres, Number(mm) / 25.4);
      assert.notEqual(
        c_rounded(percent_at(through_millimetres) * 0.01, 3),
        c_rounded(percent_at(times_1000) * 0.01, 3),
        `${m} m is no tie`,
      );
      const expected = native_result('0', String(through_millimetres));
      assert.equal(
        native_result('0', inches)[1] === expected[1],
        as_inches,
        `${mm} mm against ${inches} in`,
      );
      for (const [unit, text] of [
        ['mm', mm],
        ['m', m],
      ]) {
        const { page: opened, context } = await open_page(browser, {
          url: `${page_url}#start=0&end=${text}&unit=${unit}`,
        });
        const fractions = await Promise.all(
          ['#start-fraction', '#end-fraction', '#ratio'].map((id) =>
            opened.locator(id).textContent(),
          ),
        );
        assert.deepEqual(fractions, expected, `${text} ${unit}`);
        assert.equal(
          await opened.getByLabel('Unit of distance', { exact: true }).inputValue(),
          unit,
        );
        assert.equal(
          await opened.getByLabel(`Ending (${unit})`, { exact: true }).inputValue(),
          text,
        );
        await context.close();
      }
    }
  });

  test('node ties and the distance on the safe side, through links in millimetres and metres', async () => {
    const cases = [
      // From the source to node 3's level, 10.854 in: 275.6916 mm, 0.2756916 m.
      { start: '0', level: '1000', allowed: '804.69' },
      // From node 4, 12.805 in, to node 6's level, 18.78 in.
      { start: '12.805', level: '73714', allowed: '59317' },
      // Exactly 4 % from node 16, 47.805 in: the last node, 500 in.
      { start: '47.805', level: '24124', allowed: '4000' },
      // Between nodes: the worked example, and four digits where three pass node 6.
      { start: '12', level: '5000', allowed: '1000' },
      { start: '0', level: '1000', allowed: '593.2' },
      { start: '26.04', level: '15974', allowed: '13101' },
      { start: '100.5', level: '1234.5', allowed: '123.45' },
      // Never, the floor rounded up.
      { start: '12', level: '5000', allowed: '261.4' },
    ];
    for (const unit of ['mm', 'm']) {
      for (const c of cases) {
        const start = typed_in(c.start, unit);
        const { page: opened, context } = await open_page(browser, {
          url: `${page_url}#start=${start}&end=&unit=${unit}&level=${c.level}&allowed=${c.allowed}`,
        });
        const sentence = await opened.locator('#falls-to').textContent();
        const which = `${c.level} g at ${start} ${unit} to ${c.allowed} g: ${sentence}`;
        assert.equal(sentence, expected_falls(start, c.level, c.allowed, unit).sentence, which);
        const figure = falls_to(c.level, c.allowed, start, unit);
        assert.equal(figure.kind, falls_to(c.level, c.allowed, c.start).kind, which);
        if (figure.kind === 'between' || figure.kind === 'at node') {
          const written = new RegExp(`at (\\S+) ${unit} from the source`).exec(sentence)[1];
          const at = times(exact_of(written), inches_per[unit]);
          const level_there = exact_level_at(exact_of(c.level), exact_inches(start, unit), at);
          assert.ok(compare(level_there, exact_of(c.allowed)) <= 0, `above it at ${which}`);
          assert.ok(compare(at, figure.crossing) >= 0, `before the crossing at ${which}`);
        }
        await context.close();
      }
    }
  });

  test('the curve follows the unit: its axis, ticks, flat stretches and marks', async () => {
    const positions = [];
    for (const [unit, start, end, ticks, flats] of [
      [
        'in',
        '12',
        '100',
        ['0', '5', '10', '20', '50', '100', '200', '300', '400', '500'],
        ['flat to 5.37 in', 'flat from 500 in'],
      ],
      [
        'mm',
        '304.8',
        '2540',
        ['0', '100', '250', '500', '1000', '2500', '5000', '7500', '10000', '12500'],
        ['flat to 136 mm', 'flat from 12700 mm'],
      ],
      [
        'm',
        '0.3048',
        '2.54',
        ['0', '0.1', '0.25', '0.5', '1', '2.5', '5', '7.5', '10', '12.5'],
        ['flat to 0.136 m', 'flat from 12.7 m'],
      ],
    ]) {
      await type_all({ unit, start, end, level: '5000', allowed: '1000' });
      const texts = await page.locator('#curve text').allTextContents();
      assert.ok(
        texts.includes(
          `Distance from the shock source (${unit === 'in' ? 'inch' : unit}, square-root scale)`,
        ),
        texts.join('|'),
      );
      for (const tick of ticks) {
        assert.ok(texts.includes(tick), `no tick ${tick} in ${unit}: ${texts.join('|')}`);
      }
      assert.deepEqual(await page.locator('#curve .flat-label').allTextContents(), flats);
      assert.equal(
        await page.locator('#curve .allowed-label').textContent(),
        expected_falls(start, '5000', '1000', unit).label,
      );
      positions.push(
        await page
          .locator('#curve .start-point, #curve .end-point, #curve .allowed-point')
          .evaluateAll((marks) =>
            marks.map((mark) => {
              const { x, y, width, height } = mark.getBBox();
              return [Math.round(x + width / 2), Math.round(y + height / 2)];
            }),
          ),
      );
    }
    // The same distances are marked at the same places.
    assert.deepEqual(positions[1], positions[0]);
    assert.deepEqual(positions[2], positions[0]);
  });

  test('says near the curve where its data comes from, in the unit', async () => {
    for (const [unit, flat, last] of [
      ['in', '5.37 in', '500 in'],
      ['mm', '136 mm', '12700 mm'],
    ]) {
      await unit_field().selectOption(unit);
      const caption = await page.locator('#curve-caption').textContent();
      assert.match(caption, /NASA CR 116406, Pyrotechnic Shock Data, Figure 3\.1/);
      assert.match(caption, /the nodes were read off the plotted figure/);
      assert.ok(caption.includes(`The curve is flat up to ${flat}.`), caption);
      assert.ok(
        caption.includes(
          `Beyond ${last} the figure has no data, and velmora holds its last value, 4 %.`,
        ),
        caption,
      );
    }
  });

  test("a link's unit that the page does not take is told, and nothing is read in it", async () => {
    const { page: opened, context } = await open_page(browser, {
      url: `${page_url}#start=12&end=100&unit=cm&level=5000`,
    });
    assert.equal(
      await opened.locator('#unit-error').textContent(),
      'The link gives the unit as "cm", which the page does not take: choose inches, millimetres or metres.',
    );
    assert.ok(await opened.locator('#result').isHidden());
    assert.equal(await opened.locator('#unit').getAttribute('aria-invalid'), 'true');
    assert.match(await opened.evaluate(() => location.hash), /unit=cm/);
    await opened.getByLabel('Unit of distance', { exact: true }).selectOption('mm');
    assert.equal(await opened.locator('#unit-error').textContent(), '');
    assert.deepEqual(
      await Promise.all(['#ratio', '#ending-level'].map((id) => opened.locator(id).textContent())),
      [
        native_result(String(12 / 25.4), String(100 / 25.4))[2],
        expected_ending('5000', '12', '100', 'mm'),
      ],
    );
    await context.close();
  });
});

// A distance typed in inches, of digits and at most one point, as the same distance typed in a
// unit: times 25.4 for millimetres, 0.0254 for metres, moving its digits, not rounding them.
function typed_in(inches, unit) {
  const [whole, fraction = ''] = inches.split('.');
  const digits = BigInt(whole + fraction) * 254n;
  const places = fraction.length + (unit === 'mm' ? 1 : 4);
  const text = digits.toString().padStart(places + 1, '0');
  const written = `${text.slice(0, -places)}.${text.slice(-places)}`;
  return written.replace(/\.?0+$/, '');
}
