// The two fields: results as the console writes them, checked against the native
// program; each kind of refused input and its clearing; the curve and its points.
import assert from 'node:assert/strict';
import { after, before, describe, test } from 'node:test';
import { launch_browser, native_result, open_page } from './browser.mjs';

let browser;
let page;

before(async () => {
  browser = await launch_browser();
  ({ page } = await open_page(browser));
});
after(async () => browser?.close());

const start_field = () => page.getByLabel('Starting point (inch)', { exact: true });
const end_field = () => page.getByLabel('Ending (inch)', { exact: true });
const shown = (label) => page.getByLabel(label, { exact: true });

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
  return Promise.all([
    shown('Remaining fraction at the starting point').textContent(),
    shown('Remaining fraction at the ending').textContent(),
    shown('Remaining ratio, ending over starting point').textContent(),
  ]);
}

// The message next to the fields, or null when none shows.
async function shown_message() {
  const message = page.locator('#message');
  return (await message.isVisible()) ? message.textContent() : null;
}

describe('results as the console writes them', () => {
  // Numbers known from the curve where the case is one of its landmarks; every case is
  // also checked against what the native program writes for the same two tokens.
  const cases = [
    { name: 'the worked example', start: '12', end: '100', known: ['0.765', '0.104', '0.136'] },
    { name: 'both at the source', start: '0', end: '0', known: ['1', '1', '1'] },
    { name: 'both in the flat stretch at the source', start: '2', end: '5.3659', known: ['1', '1', '1'] },
    { name: 'from the source to the end of the first flat stretch', start: '0', end: '5', known: ['1', '1', '1'] },
    { name: 'both in the flat stretch beyond 500 inches', start: '600', end: '700', known: ['0.04', '0.04', '1'] },
    { name: 'from the last node on into the flat stretch', start: '500', end: '1000', known: ['0.04', '0.04', '1'] },
    { name: '0 and 500', start: '0', end: '500', known: ['1', '0.04', '0.04'] },
    { name: 'an ending equal to the starting point', start: '20', end: '20', known: ['0.567', '0.567', '1'] },
    { name: 'exact nodes', start: '10.854', end: '150' },
    { name: 'halfway between the two nodes beyond 107.32 inches', start: '0', end: '128.66' },
    { name: 'signs, exponents and blanks as the console reads them', start: ' +1.2e1 ', end: '1E2\t', known: ['0.765', '0.104', '0.136'] },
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
      assert.equal(await shown_message(), null);
    });
  }
});

describe('refused input, and its clearing', () => {
  const cases = [
    { name: 'a starting point that is not a number', start: 'abc', end: '100', message: /starting point is not a number/, invalid: 'start' },
    { name: 'an ending that is not a number', start: '12', end: '12x', message: /ending is not a number/, invalid: 'end' },
    { name: 'two numbers in one field', start: '12 13', end: '100', message: /only one number as the starting point/, invalid: 'start' },
    { name: 'a starting point below 0', start: '-0.5', end: '100', message: /starting point must be 0 or more/, invalid: 'start' },
    { name: 'an ending below the starting point', start: '20', end: '10', message: /ending must not be less than the starting point/, invalid: 'end' },
    { name: 'a NaN as the starting point', start: 'nan', end: '10', message: /NaN is not a distance/, invalid: 'start' },
    { name: 'a NaN as the ending', start: '10', end: 'NAN', message: /NaN is not a distance/, invalid: 'end' },
  ];
  for (const { name, start, end, message, invalid } of cases) {
    test(name, async () => {
      await type_pair('12', '100');
      assert.deepEqual(await shown_result(), ['0.765', '0.104', '0.136']);

      await type_pair(start, end);
      assert.match(await shown_message(), message);
      assert.equal(await shown_result(), null, 'a result shows beside the message');
      assert.equal(await page.locator('#curve .start-point, #curve .end-point').count(), 0,
        'the curve still marks the points of the last result');
      const field = invalid === 'start' ? start_field() : end_field();
      const other = invalid === 'start' ? end_field() : start_field();
      assert.equal(await field.getAttribute('aria-invalid'), 'true');
      assert.equal(await other.getAttribute('aria-invalid'), 'false');

      await type_pair('12', '100');
      assert.equal(await shown_message(), null);
      assert.deepEqual(await shown_result(), ['0.765', '0.104', '0.136']);
      assert.equal(await field.getAttribute('aria-invalid'), 'false');
    });
  }

  for (const [start, end] of [['', '100'], ['12', ''], ['   ', '\t']]) {
    test(`an empty field is no error while typing (${JSON.stringify([start, end])})`, async () => {
      await type_pair(start, end);
      assert.equal(await shown_message(), null);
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
    assert.match(await shown_message(), /starting point must be 0 or more/);
    await start_field().press('Home');
    await start_field().press('Delete');
    assert.deepEqual(await shown_result(), native_result('1', '100'));
  });
});

describe('the result is announced', () => {
  test('in a polite live region that holds the whole result', async () => {
    await type_pair('12', '100');
    const region = page.locator('#answer');
    assert.equal(await region.getAttribute('role'), 'status');
    assert.equal(await region.getAttribute('aria-live'), 'polite');
    assert.equal(await region.getAttribute('aria-atomic'), 'true');
    assert.match(await region.innerText(), /Remaining ratio, ending over starting point\s+0\.136/);
    await type_pair('20', '10');
    assert.match(await region.innerText(), /ending must not be less than the starting point/);
    assert.doesNotMatch(await region.innerText(), /0\.136/);
  });
});

describe('the curve', () => {
  // The x and y of a marked point.
  async function point(name) {
    const circle = page.locator(`#curve .${name}-point`);
    return [Number(await circle.getAttribute('cx')), Number(await circle.getAttribute('cy'))];
  }

  test('has the library\'s 41 nodes, labelled axes with units, and both flat stretches', async () => {
    await type_pair('12', '100');
    assert.equal(await page.locator('#curve .node').count(), 41);
    const texts = await page.locator('#curve text').allTextContents();
    assert.ok(texts.some((text) => /^Distance .*\(inch/.test(text)), texts.join('|'));
    assert.ok(texts.some((text) => /remaining \(%\)$/.test(text)), texts.join('|'));
    const flats = await page.locator('#curve .flat').evaluateAll((lines) =>
      lines.map((line) => line.getAttribute('points').split(' ').map((pair) => pair.split(',').map(Number))));
    assert.equal(flats.length, 2);
    for (const [[x1, y1], [x2, y2]] of flats) {
      assert.equal(y1, y2, 'a flat stretch is not level');
      assert.ok(x2 - x1 >= 20, `a flat stretch is ${x2 - x1} units wide, too narrow to see`);
    }
    assert.ok(flats[0][0][1] < flats[1][0][1], 'the stretch at the source is not above the one beyond 500 inches');
  });

  test('marks both points, annotates the ratio, and is redrawn as the fields change', async () => {
    await type_pair('12', '100');
    const [start_x, start_y] = await point('start');
    const [end_x, end_y] = await point('end');
    assert.ok(start_x < end_x && start_y < end_y, 'the ending is not right of and below the starting point');
    assert.ok(await page.locator('#curve').getByText('remaining ratio 0.136').isVisible());
    assert.ok(await page.locator('#curve').getByText('start 0.765').isVisible());
    assert.ok(await page.locator('#curve').getByText('end 0.104').isVisible());

    await end_field().fill('300');
    const [moved_x, moved_y] = await point('end');
    assert.ok(moved_x > end_x && moved_y > end_y, 'the ending\'s point did not move down the curve');
    assert.deepEqual(await point('start'), [start_x, start_y]);
    const ratio = native_result('12', '300')[2];
    assert.ok(await page.locator('#curve').getByText(`remaining ratio ${ratio}`).isVisible());
  });

  test('puts a point in the flat stretch at the source level with the curve\'s start', async () => {
    await type_pair('0', '5');
    const [, start_y] = await point('start');
    const [, end_y] = await point('end');
    assert.equal(start_y, end_y);
  });
});
