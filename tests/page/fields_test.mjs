// The fields: results as the console writes them, checked against the native program;
// each kind of refused input, on its own field, and its clearing; numbers still being typed;
// what a screen reader hears; the curve, its points and its labels; the level at the ending,
// rounded up, and where the shock falls to an allowed level, against the tests' own reading of
// the figure.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launch_browser, native_result, open_page } from './browser.mjs';
import { expected_ending, expected_falls } from './figure.mjs';

let browser;
let page;

before(async () => {
  browser = await launch_browser();
  ({ page } = await open_page(browser));
});
after(async () => browser?.close());

const start_field = () => page.getByLabel('Starting point (inch)', { exact: true });
const end_field = () => page.getByLabel('Ending (inch)', { exact: true });
const level_field = () => page.getByLabel('Level at the starting point (g)', { exact: true });
const allowed_field = () => page.getByLabel('Allowed level (g)', { exact: true });

// Types both fields as a user would, the starting point first.
async function type_pair(start, end) {
  await start_field().fill(start);
  await end_field().fill(end);
}

// The three numbers the page shows, or null when it shows none.
async function shown_result() {
  if (!(await page.locator('#result').isVisible())) {
    return null;
  }
  return Promise.all(
    ['#start-fraction', '#end-fraction', '#ratio'].map((id) => page.locator(id).textContent()),
  );
}

// The errors shown beside the fields, as { start, end }, each null when none shows.
async function shown_errors() {
  const errors = {};
  for (const which of ['start', 'end']) {
    const error = page.locator(`#${which}-error`);
    errors[which] = (await error.isVisible()) ? await error.textContent() : null;
  }
  return errors;
}

// The text a screen reader finds as a field's description.
function description(field) {
  return field.evaluate((input) =>
    (input.getAttribute('aria-describedby') || '')
      .split(/\s+/)
      .map((id) => document.getElementById(id)?.textContent || '')
      .join(' ')
      .trim(),
  );
}

describe('results as the console writes them', () => {
  // Numbers known from the curve where the case is one of its landmarks; every case is
  // also checked against what the native program writes for the same two tokens.
  const cases = [
    { name: 'the worked example', start: '12', end: '100', known: ['0.765', '0.104', '0.136'] },
    { name: 'both at the source', start: '0', end: '0', known: ['1', '1', '1'] },
    {
      name: 'both in the flat stretch at the source',
      start: '2',
      end: '5.3659',
      known: ['1', '1', '1'],
    },
    {
      name: 'from the source to the end of the first flat stretch',
      start: '0',
      end: '5',
      known: ['1', '1', '1'],
    },
    {
      name: 'both in the flat stretch beyond 500 inches',
      start: '600',
      end: '700',
      known: ['0.04', '0.04', '1'],
    },
    {
      name: 'from the last node on into the flat stretch',
      start: '500',
      end: '1000',
      known: ['0.04', '0.04', '1'],
    },
    { name: '0 and 500', start: '0', end: '500', known: ['1', '0.04', '0.04'] },
    {
      name: 'an ending equal to the starting point',
      start: '20',
      end: '20',
      known: ['0.567', '0.567', '1'],
    },
    { name: 'exact nodes', start: '10.854', end: '150' },
    { name: 'halfway between the two nodes beyond 107.32 inches', start: '0', end: '128.66' },
    {
      name: 'signs, exponents and blanks as the console reads them',
      start: ' +1.2e1 ',
      end: '1E2\t',
      known: ['0.765', '0.104', '0.136'],
    },
    { name: 'a trailing decimal point', start: '12.', end: '100.' },
    { name: 'infinite distances, which the console accepts', start: 'inf', end: 'INFINITY' },
  ];
  for (const { name, start, end, known } of cases) {
    test(name, async () => {
      await type_pair(start, end);
      const result = await shown_result();
      assert.deepEqual(result, native_result(start.trim(), end.trim()));
      if (known) {
        assert.deepEqual(result, known);
      }
      assert.deepEqual(await shown_errors(), { start: null, end: null });
    });
  }
});

describe('refused input, on its own field, and its clearing', () => {
  const not_a_number = (name) => new RegExp(`^The ${name} is not a number\\. Type a distance`);
  const one_number = (name) =>
    new RegExp(`^Type the ${name} as one number of inches, without a unit or spaces`);
  const cases = [
    {
      name: 'a starting point that is not a number',
      start: 'abc',
      end: '100',
      message: not_a_number('starting point'),
      invalid: 'start',
    },
    {
      name: 'an ending that is not a number',
      start: '12',
      end: '12x',
      message: not_a_number('ending'),
      invalid: 'end',
    },
    {
      name: 'two numbers in one field',
      start: '12 13',
      end: '100',
      message: one_number('starting point'),
      invalid: 'start',
    },
    {
      name: 'a number and a word after it',
      start: '12 abc',
      end: '100',
      message: one_number('starting point'),
      invalid: 'start',
    },
    {
      name: 'a number with its unit',
      start: '12 in',
      end: '100',
      message: one_number('starting point'),
      invalid: 'start',
    },
    {
      name: 'a number with a thousands blank',
      start: '12',
      end: '1 000',
      message: one_number('ending'),
      invalid: 'end',
    },
    {
      name: 'a decimal comma',
      start: '1,5',
      end: '100',
      message: /^The starting point is not a number: the decimal mark is a point, as in 1\.5\.$/,
      invalid: 'start',
    },
    {
      name: 'a starting point below 0',
      start: '-0.5',
      end: '100',
      message: /^The starting point must be 0 or more\.$/,
      invalid: 'start',
    },
    {
      name: 'both below 0, the ending lower',
      start: '-5',
      end: '-10',
      message: /^The starting point must be 0 or more\.$/,
      invalid: 'start',
    },
    {
      name: 'an ending below the starting point',
      start: '20',
      end: '10',
      message: /^The ending must not be less than the starting point\.$/,
      invalid: 'end',
    },
    {
      name: 'an ending below a starting point of 0',
      start: '0',
      end: '-1',
      message: /^The ending must not be less than the starting point\.$/,
      invalid: 'end',
    },
    {
      name: 'a NaN as the starting point',
      start: 'nan',
      end: '10',
      message: /NaN is not a distance/,
      invalid: 'start',
    },
    {
      name: 'a NaN as the ending',
      start: '10',
      end: 'NAN',
      message: /NaN is not a distance/,
      invalid: 'end',
    },
  ];
  for (const { name, start, end, message, invalid } of cases) {
    test(name, async () => {
      await type_pair('12', '100');
      assert.deepEqual(await shown_result(), ['0.765', '0.104', '0.136']);

      await type_pair(start, end);
      await start_field().focus(); // both fields left once, as a user tabbing through them
      const valid = invalid === 'start' ? 'end' : 'start';
      const errors = await shown_errors();
      assert.match(errors[invalid] || '', message);
      assert.equal(errors[valid], null, `the ${valid} field is blamed too`);
      assert.equal(await shown_result(), null, 'a result shows beside the message');
      assert.equal(
        await page.locator('#curve .start-point, #curve .end-point').count(),
        0,
        'the curve still marks the points of the last result',
      );
      const field = invalid === 'start' ? start_field() : end_field();
      const other = invalid === 'start' ? end_field() : start_field();
      assert.equal(await field.getAttribute('aria-invalid'), 'true');
      assert.equal(await other.getAttribute('aria-invalid'), 'false');
      assert.match(await description(field), message);
      assert.equal(await description(other), '');

      await type_pair('12', '100');
      assert.deepEqual(await shown_errors(), { start: null, end: null });
      assert.deepEqual(await shown_result(), ['0.765', '0.104', '0.136']);
      assert.equal(await field.getAttribute('aria-invalid'), 'false');
    });
  }

  for (const [start, end] of [
    ['', '100'],
    ['12', ''],
    ['   ', '\t'],
  ]) {
    test(`an empty field is no error while typing (${JSON.stringify([start, end])})`, async () => {
      await type_pair(start, end);
      assert.deepEqual(await shown_errors(), { start: null, end: null });
      assert.equal(await shown_result(), null);
      assert.ok(await page.getByText('Type both distances to see the result.').isVisible());
      assert.equal(await start_field().getAttribute('aria-invalid'), 'false');
      assert.equal(await end_field().getAttribute('aria-invalid'), 'false');
    });
  }

  test('typed key by key, the result follows each key', async () => {
    await start_field().fill('');
    await end_field().fill('100');
    await start_field().pressSequentially('-1');
    assert.match((await shown_errors()).start, /starting point must be 0 or more/);
    await start_field().press('Home');
    await start_field().press('Delete');
    assert.deepEqual(await shown_result(), native_result('1', '100'));
  });
});

describe('a number still being typed', () => {
  // Texts that the console would refuse as they stand, but that more keys make a number.
  for (const text of ['-', '.', '1e', '1e+', '0x', '0x1p', 'nan(', 'infin']) {
    test(`${JSON.stringify(text)} is no error until the field is left`, async () => {
      await type_pair('12', '100');
      await start_field().fill('');
      await start_field().pressSequentially(text);
      assert.deepEqual(await shown_errors(), { start: null, end: null });
      assert.equal(await start_field().getAttribute('aria-invalid'), 'false');
      assert.equal(await shown_result(), null);

      await end_field().focus();
      assert.match((await shown_errors()).start, /^The starting point is not a number/);
      assert.equal(await start_field().getAttribute('aria-invalid'), 'true');
    });
  }

  test('a text no key can make a number is an error at once', async () => {
    await start_field().fill('');
    await start_field().pressSequentially('1e+x');
    assert.match((await shown_errors()).start, /^The starting point is not a number/);
    assert.equal(await start_field().getAttribute('aria-invalid'), 'true');
  });
});

describe('what a screen reader hears', () => {
  // Records each text the live region is given from now on.
  async function listen() {
    await page.evaluate(() => {
      window.heard = [];
      window.hearing?.disconnect();
      window.hearing = new MutationObserver(() => {
        const text = document.getElementById('announcement').textContent;
        if (text) {
          window.heard.push(text);
        }
      });
      window.hearing.observe(document.getElementById('announcement'), {
        childList: true,
        characterData: true,
        subtree: true,
      });
    });
  }
  const heard = () => page.evaluate(() => window.heard);
  const pause = () => page.waitForTimeout(1200);
  const result_words = (start, end) => {
    const [start_text, end_text, ratio_text] = native_result(start, end);
    return `Remaining ratio ${ratio_text}. Remaining fraction ${start_text} at the starting point, ${end_text} at the ending.`;
  };

  test('one polite live region, and no other, outside the visible result', async () => {
    const region = page.locator('#announcement');
    assert.equal(await region.getAttribute('role'), 'status');
    assert.equal(await region.getAttribute('aria-live'), 'polite');
    assert.equal(await region.getAttribute('aria-atomic'), 'true');
    const live = await page
      .locator('.single :is([aria-live], [role="status"], [role="alert"], [role="log"], output)')
      .evaluateAll((nodes) => nodes.map((node) => node.id));
    assert.deepEqual(live, ['announcement']);
  });

  test('a value typed key by key is announced once, when the user pauses', async () => {
    await type_pair('12', '100');
    await end_field().fill('');
    await pause();
    await listen();
    await end_field().pressSequentially('250', { delay: 120 });
    assert.deepEqual(await heard(), [], 'announced before the pause');
    await pause();
    assert.deepEqual(await heard(), [result_words('12', '250')]);
  });

  test('a value typed slower than the pause is announced only once it is whole', async () => {
    // Each key starts the pause again: typed at 200 ms a key, "107.32" takes a second, longer
    // than the pause, and is announced once, never as "107." on the way.
    await type_pair('0', '100');
    await end_field().fill('');
    await pause();
    await listen();
    await end_field().pressSequentially('107.32', { delay: 200 });
    assert.deepEqual(await heard(), [], 'announced before the pause');
    await pause();
    assert.deepEqual(await heard(), [result_words('0', '107.32')]);
  });

  test('an answer no longer shown leaves the live region at once', async () => {
    const region = page.locator('#announcement');
    await type_pair('12', '100');
    await pause();
    assert.equal(await region.textContent(), result_words('12', '100'));
    await end_field().fill('10');
    const now = await region.textContent();
    assert.ok(now === '', `the live region holds "${now}" beside the new answer`);
    await pause();
    assert.equal(
      await region.textContent(),
      'The ending must not be less than the starting point.',
    );
    await end_field().fill('100');
    assert.equal(await region.textContent(), '');
    await pause();
    assert.equal(await region.textContent(), result_words('12', '100'));
  });

  test('a number on its way is not announced as an error; a refused one is, once', async () => {
    await type_pair('12', '100');
    await start_field().fill('');
    await pause();
    await listen();
    await start_field().pressSequentially('-', { delay: 120 });
    await pause();
    await start_field().pressSequentially('1', { delay: 120 });
    await pause();
    assert.deepEqual(await heard(), ['The starting point must be 0 or more.']);

    await start_field().fill('');
    await pause();
    await listen();
    await start_field().pressSequentially('1e', { delay: 120 });
    await pause();
    assert.deepEqual(await heard(), [], 'an unfinished number announced');
    await end_field().focus();
    assert.deepEqual(await heard(), [
      'The starting point is not a number. Type a distance in inches, such as 12 or 0.5.',
    ]);
  });
});

// The x and y of a marked point's centre, in the drawing's units.
async function point(name) {
  return page.locator(`#curve .${name}-point`).evaluate((mark) => {
    const { x, y, width, height } = mark.getBBox();
    return [x + width / 2, y + height / 2];
  });
}

// How far a point lies from the drawn curve, in the drawing's units.
function distance_to_curve(on_page, [x, y]) {
  return on_page.locator('#curve .shock').evaluate(
    (line, [px, py]) => {
      const points = line
        .getAttribute('points')
        .trim()
        .split(/\s+/)
        .map((pair) => pair.split(',').map(Number));
      let nearest = Infinity;
      for (let index = 0; index + 1 < points.length; ++index) {
        const [x1, y1] = points[index];
        const [x2, y2] = points[index + 1];
        const length = (x2 - x1) ** 2 + (y2 - y1) ** 2;
        const t =
          length === 0
            ? 0
            : Math.max(0, Math.min(1, ((px - x1) * (x2 - x1) + (py - y1) * (y2 - y1)) / length));
        nearest = Math.min(
          nearest,
          Math.hypot(px - (x1 + t * (x2 - x1)), py - (y1 + t * (y2 - y1))),
        );
      }
      return nearest;
    },
    [x, y],
  );
}

describe('the curve', () => {
  test("has the library's 41 nodes, labelled axes with units, and both flat stretches", async () => {
    await type_pair('12', '100');
    assert.equal(await page.locator('#curve .node').count(), 41);
    const texts = await page.locator('#curve text').allTextContents();
    assert.ok(
      texts.some((text) => /^Distance .*\(inch/.test(text)),
      texts.join('|'),
    );
    assert.ok(
      texts.some((text) => /remaining \(%\)$/.test(text)),
      texts.join('|'),
    );
    const flats = await page.locator('#curve .flat').evaluateAll((lines) =>
      lines.map((line) =>
        line
          .getAttribute('points')
          .split(' ')
          .map((pair) => pair.split(',').map(Number)),
      ),
    );
    assert.equal(flats.length, 2);
    for (const [[x1, y1], [x2, y2]] of flats) {
      assert.equal(y1, y2, 'a flat stretch is not level');
      assert.ok(x2 - x1 >= 20, `a flat stretch is ${x2 - x1} units wide, too narrow to see`);
    }
    assert.ok(
      flats[0][0][1] < flats[1][0][1],
      'the stretch at the source is not above the one beyond 500 inches',
    );
  });

  test('marks both points, annotates the ratio, and is redrawn as the fields change', async () => {
    await type_pair('12', '100');
    const [start_x, start_y] = await point('start');
    const [end_x, end_y] = await point('end');
    assert.ok(
      start_x < end_x && start_y < end_y,
      'the ending is not right of and below the starting point',
    );
    assert.equal(await page.locator('#curve .ratio-label').textContent(), 'remaining ratio 0.136');
    assert.equal(
      await page.locator('#curve .quotient-label').textContent(),
      '= 0.104 / 0.765, ending over starting point',
    );
    assert.equal(await page.locator('#curve .start-label').textContent(), 'start 0.765');
    assert.equal(await page.locator('#curve .end-label').textContent(), 'end 0.104');
    assert.match(
      await page.locator('#curve-caption').textContent(),
      /starting point and the ending are marked/,
    );

    await end_field().fill('300');
    const [moved_x, moved_y] = await point('end');
    assert.ok(moved_x > end_x && moved_y > end_y, "the ending's point did not move down the curve");
    assert.deepEqual(await point('start'), [start_x, start_y]);
    const [start_text, end_text, ratio] = native_result('12', '300');
    assert.equal(
      await page.locator('#curve .ratio-label').textContent(),
      `remaining ratio ${ratio}`,
    );
    assert.equal(
      await page.locator('#curve .quotient-label').textContent(),
      `= ${end_text} / ${start_text}, ending over starting point`,
    );

    await end_field().fill('x');
    assert.doesNotMatch(await page.locator('#curve-caption').textContent(), /marked/);
  });

  test("puts a point in the flat stretch at the source level with the curve's start", async () => {
    await type_pair('0', '5');
    const [, start_y] = await point('start');
    const [, end_y] = await point('end');
    assert.equal(start_y, end_y);
  });

  // Points between nodes, on nodes, in both flat stretches and at the axis' end.
  for (const [start, end] of [
    ['12', '100'],
    ['3', '8.2927'],
    ['20.5', '128.66'],
    ['160', '499'],
    ['0', '550'],
  ]) {
    test(`marks ${start} and ${end} on the drawn curve`, async () => {
      await type_pair(start, end);
      for (const name of ['start', 'end']) {
        const off = await distance_to_curve(page, await point(name));
        assert.ok(off < 0.75, `the ${name} point lies ${off.toFixed(2)} units off the curve`);
      }
    });
  }
});

// How far a label may lie from its point's edge without a leader line, in the drawing's units.
const leader_beyond = 8;

// The labels of the points on the curve, in the drawing's units: each one's text and box, whether
// the box meets a line of the drawn curve, how far it lies from its point's edge, and its leader
// line, if any, with how far its ends lie from the point's edge and from the box.
function point_labels(on_page) {
  return on_page.locator('#curve').evaluate((svg) => {
    const lines = [...svg.querySelectorAll('.shock, .flat')].map((line) => ({
      points: line
        .getAttribute('points')
        .trim()
        .split(/\s+/)
        .map((pair) => pair.split(',').map(Number)),
      half_width: Number.parseFloat(getComputedStyle(line).strokeWidth) / 2,
    }));
    const distance_to_box = (box, x, y) =>
      Math.hypot(
        Math.max(box.left - x, 0, x - box.right),
        Math.max(box.top - y, 0, y - box.bottom),
      );
    // Walks each line in steps of a tenth of a unit.
    const meets = (box) =>
      lines.some(({ points, half_width }) =>
        points.slice(1).some(([x2, y2], index) => {
          const [x1, y1] = points[index];
          const steps = Math.ceil(Math.hypot(x2 - x1, y2 - y1) * 10);
          for (let step = 0; step <= steps; ++step) {
            const x = x1 + ((x2 - x1) * step) / Math.max(steps, 1);
            const y = y1 + ((y2 - y1) * step) / Math.max(steps, 1);
            if (distance_to_box(box, x, y) < half_width) {
              return true;
            }
          }
          return false;
        }),
      );
    return ['start', 'end', 'allowed'].flatMap((name) => {
      const label = svg.querySelector(`.${name}-label`);
      if (!label) {
        return [];
      }
      const { x, y, width, height } = label.getBBox();
      const box = { left: x, top: y, right: x + width, bottom: y + height };
      const mark = svg.querySelector(`.${name}-point`).getBBox();
      const [cx, cy] = [mark.x + mark.width / 2, mark.y + mark.height / 2];
      const reach = mark.width / 2;
      const line = svg.querySelector(`.${name}-leader`);
      let leader = null;
      if (line) {
        const end = (which) => Number(line.getAttribute(which));
        const ends = [
          [end('x1'), end('y1')],
          [end('x2'), end('y2')],
        ];
        const from_point = Math.min(
          ...ends.map(([ex, ey]) => Math.abs(Math.hypot(ex - cx, ey - cy) - reach)),
        );
        const to_label = Math.min(...ends.map(([ex, ey]) => distance_to_box(box, ex, ey)));
        leader = { from_point, to_label };
      }
      return [
        {
          text: label.textContent,
          box,
          on_curve: meets(box),
          far: Math.max(0, distance_to_box(box, cx, cy) - reach),
          leader,
        },
      ];
    });
  });
}

describe("the curve's labels", () => {
  // Pairs whose labels meet other texts unless placed with care: the source's flat stretch,
  // the last node's, both points close together, beyond the axis, and huge distances. With
  // a level and an allowed level, the mark where the shock falls to it: between the two
  // points, on one of them, near both at the source or at 500 inches, and alone beside a
  // refused pair.
  const cases = [
    ['0', '500'],
    ['12', '100'],
    ['450', '480'],
    ['499', '500'],
    ['0', '0'],
    ['0', '5'],
    ['2', '3'],
    ['20', '20'],
    ['100', '107.32'],
    ['500', '700'],
    ['600', '1e308'],
    ['inf', 'inf'],
    ['5.3659', '600'],
    ['12', '100', '5000', '1000'],
    ['12', '70.63', '5000', '1000'],
    ['66', '71', '5000', '4700'],
    ['0', '500', '2500', '100'],
    ['450', '480', '1000', '950'],
    ['499', '500', '5000', '4990'],
    ['0', '5', '1000', '990'],
    ['0', '0', '100', '99'],
    ['20', '10', '5000', '1000'],
    ['0', '550', '1e7', '400000'],
    ['0', '4'],
    ['1', '5.3659'],
    ['0', '5.3', '1000', '999'],
    ['12', '70.8', '5000', '1000'],
    ['12', '100', '5000', '1000'],
    ['0', '7'],
    ['2.5', '9'],
    ['10', '12'],
    ['0', '12', '1000', '900'],
    ['0', '0', '1000', '990'],
  ];
  // The README's picture is taken at 980 px.
  for (const width of [360, 980, 1280]) {
    test(`never overlap, stay in the drawing, clear of the curve, led to their points, at ${width} px`, async () => {
      const { page: narrow, context } = await open_page(browser, { width, height: 900 });
      try {
        for (const [start, end, level = '', allowed = ''] of cases) {
          const which = [start, end, level, allowed].join(' ');
          await narrow.getByLabel('Starting point (inch)', { exact: true }).fill(start);
          await narrow.getByLabel('Ending (inch)', { exact: true }).fill(end);
          await narrow.getByLabel('Level at the starting point (g)', { exact: true }).fill(level);
          await narrow.getByLabel('Allowed level (g)', { exact: true }).fill(allowed);
          for (const mark of await point_labels(narrow)) {
            const what = `"${mark.text}" for ${which} at ${width} px`;
            assert.ok(!mark.on_curve, `${what} lies on the drawn curve`);
            if (mark.far > leader_beyond) {
              assert.ok(
                mark.leader,
                `${what} lies ${mark.far.toFixed(1)} units from its point, without a leader line`,
              );
              assert.ok(
                mark.leader.from_point <= 8 && mark.leader.to_label <= 1,
                `${what}: its leader line does not join the point to the label`,
              );
            }
          }
          // Labels side by side keep a word's room between them, and labels one above the
          // other a line's gap, so that none reads as part of another.
          const marks = await point_labels(narrow);
          for (const [index, a] of marks.entries()) {
            for (const b of marks.slice(index + 1)) {
              const across = Math.max(b.box.left - a.box.right, a.box.left - b.box.right);
              const down = Math.max(b.box.top - a.box.bottom, a.box.top - b.box.bottom);
              assert.ok(
                (down >= 0 && across >= 0) || (down < 0 ? across >= 8 : down >= 6),
                `"${a.text}" and "${b.text}" run together for ${which} at ${width} px`,
              );
            }
          }
          const boxes = await narrow.locator('#curve text').evaluateAll((texts) =>
            texts.map((text) => {
              const { left, right, top, bottom } = text.getBoundingClientRect();
              return { text: text.textContent, left, right, top, bottom };
            }),
          );
          const drawing = await narrow
            .locator('#curve')
            .evaluate((svg) => svg.getBoundingClientRect().toJSON());
          const labels = boxes.map((box) => box.text).join(' | ');
          const pair_taken = !(Number(start) > Number(end));
          assert.equal(
            boxes.some((box) => box.text.startsWith('start ')),
            pair_taken,
            `point labels for ${which}: ${labels}`,
          );
          if (allowed) {
            assert.ok(
              boxes.some((box) => box.text.startsWith(`${allowed} g at `)),
              `no allowed level's label for ${which}: ${labels}`,
            );
          }
          assert.doesNotMatch(labels, /Infinity|NaN|e\+/, `a label for ${which} reads ${labels}`);
          for (const [index, a] of boxes.entries()) {
            assert.ok(
              a.left >= drawing.left - 0.5 &&
                a.right <= drawing.right + 0.5 &&
                a.top >= drawing.top - 0.5 &&
                a.bottom <= drawing.bottom + 0.5,
              `"${a.text}" leaves the drawing for ${which}`,
            );
            for (const b of boxes.slice(index + 1)) {
              const apart =
                a.right <= b.left || b.right <= a.left || a.bottom <= b.top || b.bottom <= a.top;
              assert.ok(apart, `"${a.text}" overlaps "${b.text}" for ${which} at ${width} px`);
            }
          }
        }
      } finally {
        await context.close();
      }
    });
  }
});

// What the levels show: the level at the ending, and where the shock falls to the allowed
// level, each null when it is not shown.
async function shown_levels() {
  const shown = async (id) =>
    (await page.locator(id).isVisible()) ? page.locator(id).textContent() : null;
  return { ending: await shown('#ending-level'), falls: await shown('#falls-to') };
}

// Types all four fields, the starting point first.
async function type_all(start, end, level, allowed) {
  await type_pair(start, end);
  await level_field().fill(level);
  await allowed_field().fill(allowed);
}

describe('the level at the ending', () => {
  // Each against the tests' own exact reading of the curve on the texts typed: the level times
  // the exact ratio, rounded up to three significant digits, never below it; where a row knows
  // its text, that too.
  const cases = [
    {
      name: 'the worked example: the exact ratio, where the printed 0.136 gives 680',
      start: '12',
      end: '100',
      level: '5000',
      known: '681',
    },
    {
      name: 'a decimal tie at the third digit is rounded up, not to the even 1620',
      start: '20',
      end: '20',
      level: '1625',
      known: '1630',
    },
    {
      name: 'a tie from 30625 g times the ratio 0.04',
      start: '0',
      end: '500',
      level: '30625',
      known: '1230',
    },
    {
      name: '5000 g from 12 in to the last node: 261.43 g, rounded up',
      start: '12',
      end: '500',
      level: '5000',
      known: '262',
    },
    {
      name: 'ten million g, written out in full',
      start: '0',
      end: '5',
      level: '1e7',
      known: '10000000',
    },
    { name: 'a level typed with an exponent', start: '12', end: '100', level: '5e3', known: '681' },
    {
      name: 'a starting point of -0, which the console takes as 0',
      start: '-0',
      end: '100',
      level: '5000',
      known: '521',
    },
    { name: 'below 1 g', start: '12', end: '300', level: '0.75', known: '0.0628' },
    {
      name: 'a level with decimals, far along the curve',
      start: '3',
      end: '128.66',
      level: '12345.6',
    },
    {
      name: 'both in the flat stretch beyond 500 inches',
      start: '600',
      end: '700',
      level: '4000',
      known: '4000',
    },
  ];
  for (const { name, start, end, level, known } of cases) {
    test(name, async () => {
      await type_all(start, end, level, '');
      const expected = expected_ending(level, start, end);
      assert.deepEqual(await shown_levels(), { ending: expected, falls: null });
      if (known) {
        assert.equal(expected, known);
      }
      assert.deepEqual(await shown_result(), native_result(start, end));
    });
  }

  test("the levels' hint says the level is at the starting point, and how to give one at the source", async () => {
    const hint = await page
      .getByRole('group', { name: 'Shock levels, optional' })
      .locator('#levels-hint')
      .textContent();
    assert.match(hint, /level at the starting point above gives the level at the ending/);
    assert.match(hint, /for a level at the source, type a starting point of 0\./);
    assert.match(hint, /Levels the shock has are written rounded up/);
    // As the hint says: 5000 g at the source is 5000 g at a starting point of 0.
    await type_all('0', '100', '5000', '');
    assert.equal((await shown_levels()).ending, expected_ending('5000', '0', '100'));
    assert.equal((await shown_levels()).ending, '521');
  });

  test('is not shown without a level, or beside a refused pair', async () => {
    await type_all('12', '100', '', '');
    assert.deepEqual(await shown_levels(), { ending: null, falls: null });
    await type_all('20', '10', '5000', '');
    assert.deepEqual(await shown_levels(), { ending: null, falls: null });
    assert.match((await shown_errors()).end, /must not be less than the starting point/);
  });
});

describe('where the shock falls to the allowed level', () => {
  const cases = [
    {
      name: 'sloped: the worked example',
      start: '12',
      end: '100',
      level: '5000',
      allowed: '1000',
      known:
        'The shock falls to 1000 g at 70.7 in from the source: 1000 g is 15.3 % of the peak at the source (about 6540 g), which the curve reaches between its nodes at 66.829 in and 70.976 in.',
    },
    {
      name: 'from the flat stretch at the source',
      start: '2',
      end: '100',
      level: '1000',
      allowed: '950',
      known: /at 6\.61 in .* between its nodes at 5\.3659 in and 8\.2927 in\.$/,
    },
    {
      name: 'between 107.32 and 150 inches',
      start: '0',
      end: '100',
      level: '1000',
      allowed: '95',
      known: /at 131 in .* 9\.5 % of the peak at the source \(1000 g\)/,
    },
    {
      name: 'at a node',
      start: '0',
      end: '100',
      level: '1000',
      allowed: '90',
      known:
        /at 150 in from the source: 90 g is 9 % of the peak at the source \(1000 g\), the curve's value at its node at 150 in\.$/,
    },
    {
      name: 'at the last node',
      start: '0',
      end: '100',
      level: '2500',
      allowed: '100',
      known: /at 500 in from the source: 100 g is 4 % of the peak/,
    },
    {
      name: "never: below the curve's last level, 261.43 g rounded up",
      start: '12',
      end: '100',
      level: '5000',
      allowed: '200',
      known: /never falls to 200 g: .* 262 g for this shock\.$/,
    },
    {
      name: 'never, by less than a tenth of a g: the lowest level rounded up reads above it',
      start: '12',
      end: '100',
      level: '5000',
      allowed: '261.4',
      known: /, 262 g for this shock\.$/,
    },
    {
      name: 'never, from beyond the last node',
      start: '600',
      end: '700',
      level: '1000',
      allowed: '500',
      known: /, 1000 g for this shock\.$/,
    },
    {
      name: 'already met: the same level',
      start: '12',
      end: '100',
      level: '5000',
      allowed: '5000',
      known: /already at or below 5000 g at the starting point, where it is 5000 g\.$/,
    },
    {
      name: 'already met: a higher allowed level',
      start: '12',
      end: '100',
      level: '5000',
      allowed: '6000',
    },
    {
      name: 'an ending below the starting point, which the answer does not need',
      start: '20',
      end: '10',
      level: '5000',
      allowed: '1000',
      refused: 'end',
    },
    {
      name: 'the ending not typed yet',
      start: '12',
      end: '',
      level: '5000',
      allowed: '1000',
      no_result: true,
    },
  ];
  for (const { name, start, end, level, allowed, known, refused, no_result } of cases) {
    test(name, async () => {
      await type_all(start, end, level, allowed);
      const { sentence, label } = expected_falls(start, level, allowed);
      const shown = await shown_levels();
      assert.equal(shown.falls, sentence);
      if (typeof known === 'string') {
        assert.equal(shown.falls, known);
      } else if (known) {
        assert.match(shown.falls, known);
      }
      const marks = page.locator('#curve .allowed-point');
      assert.equal(await marks.count(), label ? 1 : 0);
      if (label) {
        assert.equal(await page.locator('#curve .allowed-label').textContent(), label);
        const off = await distance_to_curve(page, await point('allowed'));
        assert.ok(
          off < 0.75,
          `the allowed level's mark lies ${off.toFixed(2)} units off the curve`,
        );
        assert.match(
          await page.locator('#curve-caption').textContent(),
          /diamond marks where the shock falls to the allowed level/,
        );
      }
      if (refused) {
        assert.match((await shown_errors())[refused], /must not be less than the starting point/);
      }
      assert.deepEqual(
        await shown_result(),
        refused || no_result ? null : native_result(start, end),
      );
    });
  }

  test('the mark lies between the two points it falls between', async () => {
    await type_all('12', '100', '5000', '1000');
    const [start_x] = await point('start');
    const [allowed_x, allowed_y] = await point('allowed');
    const [end_x, end_y] = await point('end');
    assert.ok(start_x < allowed_x && allowed_x < end_x && allowed_y < end_y);
  });
});

describe('bad values in the level fields, and their clearing', () => {
  const cases = [
    {
      name: 'a level that is not a number',
      which: 'level',
      text: 'abc',
      message:
        /^The level at the starting point is not a number\. Type a level in g, such as 5000\.$/,
    },
    {
      name: 'a thousands separator in the level',
      which: 'level',
      text: '5,000',
      message:
        /^Leave out the thousands separators: type the level at the starting point as 5000, not 5,000\.$/,
    },
    {
      name: 'thousands separators in the allowed level',
      which: 'allowed',
      text: '1,000.5',
      message:
        /^Leave out the thousands separators: type the allowed level as 1000\.5, not 1,000\.5\.$/,
    },
    {
      name: 'a decimal comma',
      which: 'level',
      text: '1,5',
      message:
        /^The level at the starting point is not a number: the decimal mark is a point, as in 1\.5\.$/,
    },
    {
      name: 'a level with its unit',
      which: 'level',
      text: '5000 g',
      message:
        /^Type the level at the starting point as one number of g, without a unit or spaces, such as 5000\.$/,
    },
    {
      name: 'a thousands blank',
      which: 'allowed',
      text: '1 000',
      message:
        /^Type the allowed level as one number of g, without a unit or spaces, such as 1000\.$/,
    },
    {
      name: 'a level of 0',
      which: 'level',
      text: '0',
      message:
        /^The level at the starting point must be at least 0\.001 g \(a thousandth of a g\)\.$/,
    },
    {
      name: 'a negative allowed level',
      which: 'allowed',
      text: '-1000',
      message: /^The allowed level must be at least 0\.001 g \(a thousandth of a g\)\.$/,
    },
    {
      name: 'a level just below a thousandth of a g',
      which: 'level',
      text: '0.00099999',
      message: /^The level at the starting point must be at least 0\.001 g/,
    },
    {
      name: 'an allowed level too small to write, 1e-300 g',
      which: 'allowed',
      text: '1e-300',
      message: /^The allowed level must be at least 0\.001 g/,
    },
    {
      name: 'a level above ten million g',
      which: 'level',
      text: '2e7',
      message: /^The level at the starting point must be at most 10000000 g \(ten million g\)\.$/,
    },
    {
      name: 'an infinite allowed level',
      which: 'allowed',
      text: 'inf',
      message: /^The allowed level must be at most 10000000 g/,
    },
    {
      // Its double is ten million itself: the typed decimals decide.
      name: 'a level a hair above ten million g as typed',
      which: 'level',
      text: '10000000.0000000001',
      message: /^The level at the starting point must be at most 10000000 g \(ten million g\)\.$/,
    },
    {
      // Its double is 0.001 itself: the typed decimals decide.
      name: 'an allowed level a hair below a thousandth of a g as typed',
      which: 'allowed',
      text: '0.00099999999999999999999',
      message: /^The allowed level must be at least 0\.001 g/,
    },
    {
      name: 'a NaN level',
      which: 'level',
      text: 'nan',
      message: /^NaN is not a level\. Type a number of g\.$/,
    },
  ];
  const field_of = { level: level_field, allowed: allowed_field };
  for (const { name, which, text, message } of cases) {
    test(name, async () => {
      await type_all('12', '100', '5000', '1000');
      assert.deepEqual(await shown_levels(), {
        ending: '681',
        falls: expected_falls('12', '5000', '1000').sentence,
      });

      await field_of[which]().fill(text);
      await start_field().focus(); // the field left, as a user tabbing on
      const error = page.locator(`#${which}-error`);
      assert.match(await error.textContent(), message);
      assert.ok(await error.isVisible());
      assert.equal(await field_of[which]().getAttribute('aria-invalid'), 'true');
      assert.match(await description(field_of[which]()), message);
      const other = which === 'level' ? 'allowed' : 'level';
      assert.equal(await field_of[other]().getAttribute('aria-invalid'), 'false');
      assert.equal(
        await page.locator(`#${other}-error`).isVisible(),
        false,
        `the ${other} field is blamed too`,
      );
      assert.deepEqual(await shown_errors(), { start: null, end: null });
      const shown = await shown_levels();
      assert.equal(shown.falls, null, 'where the shock falls shows beside the message');
      assert.equal(shown.ending, which === 'level' ? null : '681');
      assert.equal(
        await page.locator('#curve .allowed-point').count(),
        0,
        'the curve still marks the allowed level',
      );
      assert.deepEqual(
        await shown_result(),
        ['0.765', '0.104', '0.136'],
        'the ratio went with the level',
      );

      await field_of[which]().fill(which === 'level' ? '5000' : '1000');
      assert.equal(await error.isVisible(), false);
      assert.equal(await field_of[which]().getAttribute('aria-invalid'), 'false');
      assert.deepEqual(await shown_levels(), {
        ending: '681',
        falls: expected_falls('12', '5000', '1000').sentence,
      });
    });
  }

  test('an allowed level without a level at the starting point says which field it needs', async () => {
    await type_all('12', '100', '', '1000');
    assert.equal(
      await page.locator('#allowed-error').textContent(),
      'The allowed level needs a level at the starting point: type one in Level at the starting point (g).',
    );
    assert.equal(await allowed_field().getAttribute('aria-invalid'), 'true');
    assert.equal(await level_field().getAttribute('aria-invalid'), 'false');
    assert.deepEqual(await shown_levels(), { ending: null, falls: null });
    await level_field().fill('5000');
    assert.equal(await page.locator('#allowed-error').isVisible(), false);
    assert.equal((await shown_levels()).ending, '681');
  });

  test('a starting point below 0 is told while the ending is empty, as the answer needs it', async () => {
    await type_all('-1', '', '5000', '1000');
    assert.deepEqual(await shown_errors(), {
      start: 'The starting point must be 0 or more.',
      end: null,
    });
    assert.deepEqual(await shown_levels(), { ending: null, falls: null });
  });

  test('empty level fields are no error and show nothing', async () => {
    for (const [level, allowed] of [
      ['', ''],
      ['5000', ''],
      ['  ', '\t'],
    ]) {
      await type_all('12', '100', level, allowed);
      for (const which of ['level', 'allowed']) {
        assert.equal(
          await page.locator(`#${which}-error`).isVisible(),
          false,
          `${which} for ${JSON.stringify([level, allowed])}`,
        );
      }
      assert.equal((await shown_levels()).falls, null);
      assert.equal((await shown_levels()).ending, level.trim() ? '681' : null);
    }
  });

  test('a level still being typed is no error until the field is left', async () => {
    await type_all('12', '100', '', '1000');
    await level_field().pressSequentially('1e');
    assert.equal(await page.locator('#level-error').isVisible(), false);
    assert.deepEqual(await shown_levels(), { ending: null, falls: null });
    await allowed_field().focus();
    assert.match(
      await page.locator('#level-error').textContent(),
      /^The level at the starting point is not a number/,
    );
    await level_field().fill('1e4');
    assert.equal(await page.locator('#level-error').isVisible(), false);
    assert.deepEqual(await shown_levels(), {
      ending: expected_ending('1e4', '12', '100'),
      falls: expected_falls('12', '1e4', '1000').sentence,
    });
  });

  test('a screen reader hears the level at the ending and where the shock falls, once', async () => {
    await type_all('12', '100', '5000', '1000');
    await page.waitForTimeout(1200);
    assert.equal(
      await page.locator('#announcement').textContent(),
      'Remaining ratio 0.136. Remaining fraction 0.765 at the starting point, 0.104 at the ending. Level at the ending 681 g. ' +
        expected_falls('12', '5000', '1000').sentence,
    );
    await type_all('12', '100', '', ''); // as the tests before these found the page
  });
});
