// The page's engines: with WebAssembly switched off (chromium's --jitless, as a managed
// browser's "no JIT" policy leaves it), refused at its compile, or refused at its
// instantiation, the page runs its plain JavaScript engine, says so, and gives the
// console's numbers and batch bytes; with neither engine, or no worker for a batch, it says
// what the user can do; and typing before an engine is ready is no fault.
import assert from 'node:assert/strict';
import { after, describe, test } from 'node:test';
import { launch_browser, native_result, open_page, page_url, run_native } from './browser.mjs';
import { expected_ending, expected_falls, expected_with_margin } from './figure.mjs';

const browsers = [];
after(async () => Promise.all(browsers.map((browser) => browser.close())));

async function browser_with(flags = []) {
  const browser = await launch_browser(flags);
  browsers.push(browser);
  return browser;
}

// The three numbers the page shows.
function shown_result(page) {
  return Promise.all(
    ['#start-fraction', '#end-fraction', '#ratio'].map((id) => page.locator(id).textContent()),
  );
}

// The bytes of the file that a button of the page saves.
async function saved_by(page, name) {
  const save = page.getByRole('button', { name, exact: true });
  await save.and(page.locator(':enabled')).waitFor();
  const [download] = await Promise.all([page.waitForEvent('download'), save.click()]);
  const { readFile } = await import('node:fs/promises');
  return readFile(await download.path());
}

// Runs cases through the page's Calculate and Save, and checks the bytes against the
// native program's, and the table of results against them: a row for each result and for
// each input error, in the same order, each result with the transcript's numbers.
async function check_batch(page, cases) {
  await page.getByLabel('Cases', { exact: true }).fill(cases);
  await page.getByRole('button', { name: 'Calculate' }).click();
  const native = run_native(cases).output;
  assert.ok(
    (await saved_by(page, 'Save as results.txt')).equals(native),
    `the batch differs from the native program for ${JSON.stringify(cases)}`,
  );
  const events = [
    ...native
      .toString('latin1')
      .matchAll(/\n {2}(.{6}) {2}(.{6}) \n\n\n {2}(.{6}) remaining ratio\n|Input error/g),
  ].map((found) =>
    found[1]
      ? found
          .slice(1, 4)
          .map((text) => text.trim())
          .join(',')
      : 'error',
  );
  const rows = (await saved_by(page, 'Save as a table'))
    .toString('latin1')
    .split('\r\n')
    .slice(1, -1);
  assert.deepEqual(
    rows.map((row) =>
      row.includes(',calculated,') ? row.split(',').slice(3, 6).join(',') : 'error',
    ),
    events,
  );
}

// Opens a table of pairs through the page's button, and checks the cases it is read into.
async function check_table(page) {
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    page.getByRole('button', { name: 'Open a table (CSV)' }).click(),
  ]);
  await chooser.setFiles({
    name: 'pairs.csv',
    mimeType: 'text/csv',
    buffer: Buffer.from('Start;End\r\n"12";100\r\n20;10\r\n0x10;inf\r\n'),
  });
  await page.waitForFunction(() => document.getElementById('cases').value.includes('0x10 inf'));
  assert.equal(
    await page.getByLabel('Cases', { exact: true }).inputValue(),
    '12 100 1\n20 10\n0x10 inf 2\n',
  );
}

const batch_cases = [
  '12 100 1\n0 500 1\n20 20 2\n',
  'abc 12 100 1\n-0.5 10\n20 10\nnan 5\n0x10 1e2 1\n406.5 406.5 2\n',
];

// Levels whose answers the engines write: the level at the ending, rounded up, two of them on
// decimal ties at the third digit; with a margin of 6 dB and of -3 dB; and where the shock falls
// to an allowed level, between two nodes (rounded up, and with four digits where three would
// pass the node), exactly at a node that doubles miss, in millimetres and in metres, and never,
// with its lowest level rounded up above the allowed one.
const level_cases = [
  {
    start: '12',
    end: '100',
    level: '5000',
    allowed: '1000',
    margin: '6',
    falls:
      /^The shock falls to 1000 g at 70\.7 in from the source: 1000 g is 15\.3 % of the peak at the source \(about 6540 g\)/,
  },
  {
    start: '0',
    end: '100',
    level: '1000',
    allowed: '593.2',
    falls: /^The shock falls to 593\.2 g at 18\.78 in /,
  },
  {
    start: '0',
    end: '2540',
    unit: 'mm',
    level: '1000',
    allowed: '593.2',
    margin: '-3',
    falls: /^The shock falls to 593\.2 g at 477 mm /,
  },
  {
    start: '1.214247',
    end: '12.7',
    unit: 'm',
    level: '24124',
    allowed: '4000',
    ending: '4000',
    falls: /^The shock falls to 4000 g at 12\.7 m .* the curve's value at its node at 12\.7 m\.$/,
  },
  { start: '20', end: '20', level: '1625', allowed: '', ending: '1630' },
  { start: '0', end: '500', level: '30625', allowed: '', ending: '1230' },
  {
    start: '12',
    end: '100',
    level: '5000',
    allowed: '261.4',
    falls: /, 262 g for this shock\.$/,
  },
];

// Checks the level at the ending and with a margin, and where the shock falls, as the page
// shows them, against the tests' own exact reading of the curve.
async function check_levels(page) {
  for (const {
    start,
    end,
    unit = 'in',
    level,
    allowed,
    margin = '',
    ending,
    falls,
  } of level_cases) {
    await page.getByLabel('Unit of distance', { exact: true }).selectOption(unit);
    for (const [id, value] of [
      ['start', start],
      ['end', end],
      ['level', level],
      ['allowed', allowed],
      ['margin', margin],
    ]) {
      await page.locator(`#${id}`).fill(value);
    }
    const expected = expected_ending(level, start, end, unit);
    assert.equal(await page.locator('#ending-level').textContent(), expected);
    if (ending) {
      assert.equal(expected, ending);
    }
    if (margin) {
      const [below, above] = expected_with_margin(level, start, end, margin, unit);
      assert.equal(below, above, `the test's own product does not decide for ${margin} dB`);
      assert.equal(await page.locator('#test-level').textContent(), above);
    }
    if (falls) {
      const shown = await page.locator('#falls-to').textContent();
      assert.match(shown, falls);
      assert.equal(shown, expected_falls(start, level, allowed, unit).sentence);
    }
  }
}

// Ways the WebAssembly engine cannot start, each set up before the page's own scripts run.
const refusals = [
  {
    name: 'WebAssembly switched off (--jitless)',
    flags: ['--js-flags=--jitless'],
    script: null,
    off: true,
  },
  {
    name: 'a refused compile',
    flags: [],
    script: () => {
      WebAssembly.compile = () => Promise.reject(new Error('compile refused by policy'));
    },
  },
  {
    name: 'a refused instantiation',
    flags: [],
    script: () => {
      WebAssembly.instantiate = () => Promise.reject(new Error('instantiation refused by policy'));
    },
  },
];

for (const { name, flags, script, off } of refusals) {
  describe(`with ${name}`, () => {
    test("the plain JavaScript engine gives the console's numbers and batch bytes, the same levels, and makes no request", async () => {
      const browser = await browser_with(flags);
      const { page, context, requests, blocked, errors } = await open_page(browser, {
        accept_downloads: true,
        init_script: script,
      });
      if (off) {
        assert.equal(
          await page.evaluate(() => typeof WebAssembly),
          'undefined',
          'WebAssembly is there in the page',
        );
      }
      assert.match(
        await page.locator('footer').innerText(),
        /It runs as plain JavaScript, since this browser runs no WebAssembly here/,
      );
      assert.deepEqual(await shown_result(page), ['0.765', '0.104', '0.136']);
      assert.equal(await page.locator('#curve .node').count(), 41);
      for (const [start, end] of [
        ['406.5', '406.5'],
        ['0x10', '1e2'],
        ['128.66', '500'],
      ]) {
        await page.locator('#start').fill(start);
        await page.locator('#end').fill(end);
        assert.deepEqual(await shown_result(page), native_result(start, end));
      }
      await check_levels(page);
      for (const cases of batch_cases) {
        await check_batch(page, cases);
      }
      await check_table(page);
      const [worker] = page.workers();
      assert.ok(worker, 'the batch ran without a worker');
      assert.equal(await worker.evaluate(() => typeof velmora_js_engine), 'function');
      if (off) {
        assert.equal(
          await worker.evaluate(() => typeof WebAssembly),
          'undefined',
          'WebAssembly is there in the worker',
        );
      }
      assert.deepEqual(requests, [page_url]);
      assert.deepEqual(blocked, []);
      assert.deepEqual(errors, []);
      await context.close();
    });
  });
}

describe('with neither engine able to start', () => {
  test('the page says so, and what the user can do', async () => {
    const browser = await browser_with();
    const { page, context } = await open_page(browser, {
      wait_for_result: false,
      init_script: () => {
        WebAssembly.compile = () => Promise.reject(new Error('compile refused by policy'));
        Object.defineProperty(window, 'velmora_js_engine', { value: undefined, writable: false });
      },
    });
    const waiting = page.locator('#waiting');
    await waiting.filter({ hasText: /cannot start/ }).waitFor({ timeout: 10000 });
    assert.match(
      await waiting.textContent(),
      /^velmora cannot start in this browser \(.*compile refused by policy.*\)\. Open the page in a current Chrome, Edge or Firefox, or run the console program velmora\.$/,
    );
    assert.match(
      await page.locator('#batch-status').textContent(),
      /^velmora cannot start in this browser/,
    );
    assert.ok(await page.getByRole('button', { name: 'Calculate' }).isDisabled());
    await context.close();
  });
});

describe('with workers refused', () => {
  test('a batch says it could not run, and what the user can do', async () => {
    const browser = await browser_with();
    const { page, context } = await open_page(browser, {
      init_script: () => {
        window.Worker = function refused() {
          throw new Error('workers refused by policy');
        };
      },
    });
    await page.getByRole('button', { name: 'Calculate' }).click();
    assert.equal(
      await page.locator('#batch-status').textContent(),
      'velmora could not run the cases (workers refused by policy). Reload the page and try again, ' +
        'or run the console program: velmora < cases.txt > results.txt',
    );
    assert.ok(await page.getByRole('button', { name: 'Calculate' }).isEnabled());
    assert.ok(await page.getByRole('button', { name: 'Save as results.txt' }).isDisabled());
    await context.close();
  });
});

describe('before the engine is ready', () => {
  test('typing is no fault, and the fields are answered once it is', async () => {
    const browser = await browser_with();
    const { page, context, errors } = await open_page(browser, {
      wait_for_result: false,
      init_script: () => {
        const compile = WebAssembly.compile;
        WebAssembly.compile = (bytes) =>
          new Promise((resolve) => setTimeout(resolve, 1500)).then(() => compile(bytes));
      },
    });
    await page.locator('#start').fill('20');
    await page.locator('#end').fill('10');
    assert.ok(
      await page.getByRole('button', { name: 'Calculate' }).isDisabled(),
      'Calculate works without an engine',
    );
    await page
      .locator('#end-error')
      .filter({ hasText: 'The ending must not be less than the starting point.' })
      .waitFor({ timeout: 10000 });
    assert.deepEqual(errors, []);
    await context.close();
  });
});
