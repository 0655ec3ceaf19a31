// The page as a whole: what it says, no request of any kind, the keyboard alone, the
// two widths and a high-contrast theme (screenshots kept as artifacts, to be looked at),
// axe-core's checks in each state, the focus ring's contrast, print, JavaScript switched
// off, and its size; the link in its address that reopens a calculation, from disk and from
// a web host, and Copy result, in a secure context and outside one. The time to the first
// result is measured and written down, not judged.
import assert from 'node:assert/strict';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import {
  artifacts,
  launch_browser,
  native_result,
  open_page,
  page_file,
  page_url,
} from './browser.mjs';

// The ratio the native program writes for two distances.
const native_ratio = (start, end) => native_result(start, end)[2];

const axe_source = readFileSync(
  createRequire(import.meta.url).resolve('axe-core/axe.min.js'),
  'utf8',
);

// The contrast ratio of two CSS colours given as rgb() or rgba(), as WCAG 2.1 defines it.
function contrast(first, second) {
  const luminance = (color) => {
    const [red, green, blue] = color
      .match(/[\d.]+/g)
      .slice(0, 3)
      .map(Number)
      .map((value) => {
        const channel = value / 255;
        return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
      });
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
  };
  const [lighter, darker] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (lighter + 0.05) / (darker + 0.05);
}

// Serves the page from this computer's loopback address, as a web host would.
async function serve_page() {
  const server = createServer((request, response) => {
    response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
    response.end(readFileSync(page_file));
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: `http://127.0.0.1:${server.address().port}/velmora.html`, server };
}

let browser;

before(async () => {
  browser = await launch_browser();
});
after(async () => browser?.close());

describe('the page', () => {
  test("names its fields, areas and buttons, the curve's reference, its version and license", async () => {
    const { page, context } = await open_page(browser);
    for (const label of [
      'Starting point (inch)',
      'Ending (inch)',
      'Unit of distance',
      'Level at the starting point (g)',
      'Allowed level (g)',
      'Margin (dB)',
      'Cases',
      'Results',
    ]) {
      assert.equal(await page.getByLabel(label, { exact: true }).count(), 1, label);
    }
    assert.ok(await page.getByLabel('Results', { exact: true }).evaluate((area) => area.readOnly));
    for (const name of [
      'Copy result',
      'Open a cases file',
      'Calculate',
      'Cancel',
      'Save as results.txt',
    ]) {
      assert.equal(await page.getByRole('button', { name }).count(), 1, name);
    }
    assert.match(await page.locator('footer').innerText(), /It runs as WebAssembly\./);
    assert.equal(
      await page.evaluate(() => typeof velmora_js_engine),
      'undefined',
      'the plain JavaScript engine was evaluated beside WebAssembly',
    );
    const footer = await page.locator('footer').innerText();
    assert.match(footer, /NASA CR 116406, Pyrotechnic Shock Data, Figure 3\.1/);
    // The release's version, as its one record, the changelog's newest entry, gives it.
    const changelog = readFileSync(
      new URL('../../packaging/debian/changelog', import.meta.url),
      'utf8',
    );
    const [, version] = /^velmora \(([0-9.]+)\) /.exec(changelog);
    assert.ok(footer.includes(`velmora ${version}. `), footer);
    await page.getByText('MIT License', { exact: true }).click();
    assert.match(
      await page.locator('footer').innerText(),
      /Permission is hereby granted, free of charge/,
    );
    await context.close();
  });

  test('makes no request beyond its own file, whatever the user does', async () => {
    const { page, context, requests, blocked } = await open_page(browser, {
      accept_downloads: true,
    });
    await page.getByLabel('Starting point (inch)', { exact: true }).fill('20');
    await page.getByLabel('Ending (inch)', { exact: true }).fill('10');
    await page.getByLabel('Ending (inch)', { exact: true }).fill('200');
    await page.getByRole('button', { name: 'Calculate' }).click();
    await page.waitForFunction(() => document.getElementById('results').value.length > 0);
    const [download] = await Promise.all([
      page.waitForEvent('download'),
      page.getByRole('button', { name: 'Save as results.txt' }).click(),
    ]);
    await download.path();
    const [chooser] = await Promise.all([
      page.waitForEvent('filechooser'),
      page.getByRole('button', { name: 'Open a cases file' }).click(),
    ]);
    await chooser.setFiles({
      name: 'cases.txt',
      mimeType: 'text/plain',
      buffer: Buffer.from('0 500 2\n'),
    });
    await page.getByRole('button', { name: 'Calculate' }).click();
    await page.waitForFunction(() => document.getElementById('results').value.includes('0.04'));
    await page.getByText('MIT License', { exact: true }).click();
    assert.deepEqual(requests, [page_url]);
    assert.deepEqual(blocked, [], 'the page tried to reach something its policy refused');
    await context.close();
  });

  test('works the same from a web host', async () => {
    const { url, server } = await serve_page();
    try {
      const { page, context, requests, blocked } = await open_page(browser, { url });
      assert.equal(await page.locator('#ratio').textContent(), '0.136');
      await page.getByRole('button', { name: 'Calculate' }).click();
      await page.waitForFunction(() =>
        document.getElementById('results').value.includes('remaining ratio'),
      );
      assert.deepEqual(requests, [url]);
      assert.deepEqual(blocked, []);
      await context.close();
    } finally {
      server.close();
    }
  });

  test('is usable by keyboard alone, with the focus visible', async () => {
    const { page, context } = await open_page(browser);
    const order = [
      'start',
      'end',
      'unit',
      'level',
      'allowed',
      'margin',
      'copy-result',
      'cases',
      'open-cases',
      'open-table',
      'calculate',
      'results',
    ];
    await page.locator('body').focus();
    for (const id of order) {
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => {
        const active = document.activeElement;
        const style = getComputedStyle(active);
        return {
          id: active.id,
          visible: active.matches(':focus-visible'),
          outline: `${style.outlineStyle} ${style.outlineWidth}`,
        };
      });
      assert.equal(focused.id, id);
      assert.ok(focused.visible, `${id} has the focus without showing it`);
      assert.equal(focused.outline, 'solid 3px', `${id} shows no focus ring`);
    }
    // Back to the fields, type a new pair in millimetres and levels, and run the batch with
    // Enter.
    for (let step = 1; step < order.length; ++step) {
      await page.keyboard.press('Shift+Tab');
    }
    for (const typed of ['0', '12700', 'm', '2500', '100', '6']) {
      if (typed === 'm') {
        await page.keyboard.press('ArrowDown'); // from inches to millimetres
      } else {
        await page.keyboard.press('Control+A');
        await page.keyboard.type(typed);
      }
      await page.keyboard.press('Tab');
    }
    assert.equal(await page.locator('#ratio').textContent(), '0.04');
    assert.equal(await page.locator('#ending-level').textContent(), '100');
    assert.equal(await page.locator('#test-level').textContent(), '200');
    assert.match(
      await page.locator('#falls-to').textContent(),
      /^The shock falls to 100 g at 12700 mm /,
    );
    for (const id of ['copy-result', 'cases', 'open-cases', 'open-table']) {
      assert.equal(await page.evaluate(() => document.activeElement.id), id);
      await page.keyboard.press('Tab');
    }
    await page.keyboard.press('Enter');
    await page.waitForFunction(() =>
      document.getElementById('results').value.includes('remaining ratio'),
    );
    await context.close();
  });

  for (const width of [360, 1280]) {
    test(`reads at ${width} px wide without sideways scrolling; screenshot kept`, async () => {
      const { page, context } = await open_page(browser, { width, height: 800 });
      await page.getByRole('button', { name: 'Calculate' }).click();
      await page.waitForFunction(() => document.getElementById('results').value.length > 0);
      const overflow = await page.evaluate(
        () => document.documentElement.scrollWidth - window.innerWidth,
      );
      assert.ok(overflow <= 0, `the page is ${overflow} px wider than the window`);
      for (const selector of ['#curve text', 'label', 'button']) {
        const outside = await page
          .locator(selector)
          .evaluateAll(
            (nodes, right) =>
              nodes
                .filter((node) => node.getBoundingClientRect().right > right + 0.5)
                .map((node) => node.textContent),
            width,
          );
        assert.deepEqual(outside, [], `${selector} reaching past the right edge`);
      }
      await page.screenshot({ path: `${artifacts}/velmora-${width}px.png`, fullPage: true });
      await context.close();
    });
  }

  // The longest numbers and texts the fields can give, each as a link: seventeen digits in
  // every field, the smallest and the largest levels, and a level too small to write that the
  // page once wrote out with 300 zeros.
  const longest = [
    '#start=12&end=100&level=5000&allowed=1000&margin=-20',
    '#start=0&end=500&level=1e7&allowed=1e-300',
    '#start=499.99999999999994&end=1e308&level=9999999.9999999981&allowed=0.0010000000000000001',
    '#start=12.345678901234567&end=70.976000000000013&level=1234567.8901234567&allowed=0.0012345678901234567',
    '#start=0&end=5.3659000000000008&level=0.0010000000000000002&allowed=0.0010000000000000001',
    `#start=12&end=100&level=1${',000'.repeat(40)}&allowed=${'9'.repeat(400)}`,
    '#start=0&end=0&unit=m&level=9999999&margin=20',
  ];
  for (const width of [360, 1280]) {
    test(`no number or message is wider than its box at ${width} px`, async () => {
      const { page, context } = await open_page(browser, { width, height: 800 });
      for (const fragment of longest) {
        await page.evaluate((given) => {
          location.hash = given;
        }, fragment);
        await page.waitForFunction(
          (given) => document.getElementById('level').value === decodeURIComponent(given),
          /level=([^&]*)/.exec(fragment)[1],
        );
        const wider = await page.evaluate(() =>
          [...document.querySelectorAll('.single p, .single dd, .single dt, .single label')]
            .filter((box) => !box.matches('.visually-hidden') && box.offsetParent !== null)
            .filter((box) => box.scrollWidth > box.clientWidth + 0.5)
            .map((box) => `${box.id || box.tagName}: ${box.textContent.slice(0, 80)}`),
        );
        assert.deepEqual(wider, [], `wider than their boxes for ${fragment}`);
        // A number of the result is never broken across lines, where 0.765 would read as 0.76.
        const broken = await page.evaluate(() =>
          [...document.querySelectorAll('#result dd')]
            .filter((number) => number.offsetParent !== null)
            .filter((number) => {
              const text = document.createRange();
              text.selectNodeContents(number);
              return text.getClientRects().length > 1;
            })
            .map((number) => number.textContent),
        );
        assert.deepEqual(broken, [], `numbers broken across lines for ${fragment}`);
        const overflow = await page.evaluate(
          () => document.documentElement.scrollWidth - window.innerWidth,
        );
        assert.ok(
          overflow <= 0,
          `the page is ${overflow} px wider than the window for ${fragment}`,
        );
      }
      await context.close();
    });
  }

  test("passes axe-core's checks in each state", async () => {
    const { page, context } = await open_page(browser);
    await page.evaluate(axe_source);
    const states = [
      ['the start', async () => {}],
      [
        'a refused pair',
        async () => {
          await page.locator('#start').fill('20');
          await page.locator('#end').fill('10');
        },
      ],
      [
        'a field that is not a number',
        async () => {
          await page.locator('#start').fill('abc');
          await page.locator('#end').focus();
        },
      ],
      [
        'a batch with results',
        async () => {
          await page.locator('#start').fill('12');
          await page.getByRole('button', { name: 'Calculate' }).click();
          await page
            .getByRole('button', { name: 'Save as results.txt' })
            .and(page.locator(':enabled'))
            .waitFor();
        },
      ],
      [
        'a level at the ending and where the shock falls to an allowed level',
        async () => {
          await page.locator('#start').fill('12');
          await page.locator('#end').fill('100');
          await page.locator('#level').fill('5000');
          await page.locator('#allowed').fill('1000');
          await page.locator('#falls-to').filter({ hasText: '70.7 in' }).waitFor();
        },
      ],
      [
        'an allowed level never reached',
        async () => {
          await page.locator('#allowed').fill('200');
          await page.locator('#falls-to').filter({ hasText: 'never falls' }).waitFor();
        },
      ],
      [
        'a level that is not a number',
        async () => {
          await page.locator('#level').fill('5,000');
          await page.locator('#start').focus();
          await page.locator('#level-error').filter({ hasText: 'thousands separators' }).waitFor();
        },
      ],
      [
        'an allowed level without its level',
        async () => {
          await page.locator('#level').fill('');
          await page.locator('#allowed-error').filter({ hasText: 'needs a level' }).waitFor();
        },
      ],
      [
        'the license opened',
        async () => {
          await page.getByText('MIT License', { exact: true }).click();
        },
      ],
    ];
    for (const [state, reach] of states) {
      await reach();
      const violations = await page.evaluate(async () =>
        (await axe.run(document)).violations.map(
          (violation) =>
            `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`,
        ),
      );
      assert.deepEqual(violations, [], `axe-core in ${state}`);
    }
    await context.close();
  });

  test('shows the focus ring at 3:1 or more against the page', async () => {
    const { page, context } = await open_page(browser);
    await page.getByRole('button', { name: 'Calculate' }).click();
    await page
      .getByRole('button', { name: 'Save as results.txt' })
      .and(page.locator(':enabled'))
      .waitFor();
    await page.locator('body').focus();
    const seen = [];
    for (let step = 0; step < 13; ++step) {
      await page.keyboard.press('Tab');
      const { id, outline, background } = await page.evaluate(() => {
        const active = document.activeElement;
        return {
          id: active.id || active.tagName,
          outline: getComputedStyle(active).outlineColor,
          background: getComputedStyle(document.documentElement).backgroundColor,
        };
      });
      seen.push(id);
      const ratio = contrast(outline, background);
      assert.ok(
        ratio >= 3,
        `the focus ring of ${id} is ${outline} on ${background}, ${ratio.toFixed(2)}:1`,
      );
    }
    assert.ok(seen.includes('save-results') && seen.includes('SUMMARY'), seen.join(' '));
    await context.close();
  });

  test('shows a disabled button as disabled', async () => {
    const { page, context } = await open_page(browser);
    const look = (id) =>
      page.locator(`#${id}`).evaluate((button) => {
        const style = getComputedStyle(button);
        return { color: style.color, background: style.backgroundColor };
      });
    const disabled_save = await look('save-results');
    assert.deepEqual(
      disabled_save,
      await look('cancel'),
      'disabled Save and disabled Cancel look different',
    );
    assert.deepEqual(disabled_save, { color: 'rgb(85, 85, 85)', background: 'rgb(238, 238, 238)' });
    await page.getByRole('button', { name: 'Calculate' }).click();
    await page
      .getByRole('button', { name: 'Save as results.txt' })
      .and(page.locator(':enabled'))
      .waitFor();
    assert.notDeepEqual(await look('save-results'), disabled_save, 'enabled Save looks disabled');
    await context.close();
  });

  test("draws the curve in the system's colours under a dark high-contrast theme; screenshot kept", async () => {
    const { page, context } = await open_page(browser, {
      context_options: { forcedColors: 'active', colorScheme: 'dark' },
    });
    const colors = await page.evaluate(() => {
      const style = (selector) => getComputedStyle(document.querySelector(selector));
      return {
        text: style('#curve .start-label').fill,
        axis_label: style('#curve text').fill,
        curve: style('#curve .shock').stroke,
        axis: style('#curve .axis').stroke,
        page_text: style('body').color,
        page_background: style('html').backgroundColor,
      };
    });
    for (const part of ['text', 'axis_label', 'curve', 'axis']) {
      assert.equal(
        colors[part],
        colors.page_text,
        `${part} is not drawn in the theme's text colour`,
      );
    }
    assert.ok(contrast(colors.page_text, colors.page_background) >= 4.5);
    await page.screenshot({ path: `${artifacts}/velmora-forced-colors.png`, fullPage: true });
    await context.close();
  });

  test('says, with JavaScript switched off, that it needs JavaScript', async () => {
    const { page, context } = await open_page(browser, {
      wait_for_result: false,
      context_options: { javaScriptEnabled: false },
    });
    assert.match(
      await page.locator('main').innerText(),
      /calculates with JavaScript, which is switched off for this page/,
    );
    assert.ok(!(await page.getByText('Type both distances to see the result.').isVisible()));
    await context.close();
  });

  test('prints on one page, with both levels shown', async () => {
    const { page, context } = await open_page(browser, { url: page_url + worked_fragment });
    await check_worked_example(page);
    const pdf = await page.pdf({ format: 'A4', printBackground: false });
    writeFileSync(`${artifacts}/velmora-print.pdf`, pdf);
    const pages = pdf.toString('latin1').match(/\/Type\s*\/Page(?!s)/g) || [];
    assert.equal(pages.length, 1);
    await context.close();
  });

  test('is at most 300 KB; the time to the first result is measured', async () => {
    const size = statSync(page_file).size;
    // When the first result showed, from the start of the navigation and from the end of
    // the document's loading (DOMContentLoaded).
    const first_result_time = (page) =>
      page.evaluate(() => {
        const [navigation] = performance.getEntriesByType('navigation');
        const [first] = performance.getEntriesByName('velmora-first-result');
        return {
          since_start: first.startTime,
          since_loaded: first.startTime - navigation.domContentLoadedEventEnd,
        };
      });
    const opened = [];
    const reloaded = [];
    for (let load = 0; load < 5; ++load) {
      const { page, context } = await open_page(browser);
      opened.push(await first_result_time(page));
      await page.reload();
      await page.waitForFunction(
        () => performance.getEntriesByName('velmora-first-result').length > 0,
      );
      reloaded.push(await first_result_time(page));
      await context.close();
    }
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const summary = (times) =>
      `median ${median(times.map((t) => t.since_start)).toFixed(1)} ms after navigation start ` +
      `(each: ${times.map((t) => t.since_start.toFixed(1)).join(', ')}), ` +
      `${median(times.map((t) => t.since_loaded)).toFixed(1)} ms after the document was loaded`;
    const report = [
      `velmora.html: ${size} bytes (${(size / 1024).toFixed(1)} KiB)`,
      `first result, opened in a new tab: ${summary(opened)}`,
      `first result, reloaded: ${summary(reloaded)}`,
    ].join('\n');
    writeFileSync(`${artifacts}/measurements.txt`, `${report}\n`);
    console.log(report);
    assert.ok(size <= 300 * 1024, `velmora.html is ${size} bytes`);
  });
});

// The four fields' values and what the page answers for them, as a user reads them.
async function shown_state(page) {
  return page.evaluate(() => ({
    fields: ['start', 'end', 'unit', 'level', 'allowed', 'margin'].map(
      (id) => document.getElementById(id).value,
    ),
    answer: document.getElementById('answer').innerText,
    errors: [...document.querySelectorAll('.message')]
      .map((message) => message.textContent)
      .join(''),
    marks: [...document.querySelectorAll('#curve [class$="-label"]')].map(
      (label) => label.textContent,
    ),
  }));
}

const worked_fragment = '#start=12&end=100&level=5000&allowed=1000';
const worked_sentence =
  'The shock falls to 1000 g at 70.7 in from the source: 1000 g is 15.3 % of the peak at the ' +
  'source (about 6540 g), which the curve reaches between its nodes at 66.829 in and 70.976 in.';

// Checks that a page shows the worked example with both levels.
async function check_worked_example(page) {
  const state = await shown_state(page);
  assert.deepEqual(state.fields, ['12', '100', 'in', '5000', '1000', '']);
  assert.equal(state.errors, '');
  assert.match(state.answer, /Remaining ratio, ending over starting point\s+0\.136/);
  assert.match(state.answer, /Level at the ending \(g\)\s+681/);
  assert.ok(state.answer.includes(worked_sentence), state.answer);
  assert.ok(state.marks.includes('1000 g at 70.7 in'), state.marks.join(' | '));
}

describe('the link in the address', () => {
  test('a link with all four values opens to the result they give when typed, from disk; nothing is requested', async () => {
    const { page, context, requests, blocked } = await open_page(browser, {
      url: page_url + worked_fragment,
    });
    await check_worked_example(page);
    const { page: typed, context: typed_context } = await open_page(browser);
    for (const [id, value] of [
      ['start', '12'],
      ['end', '100'],
      ['level', '5000'],
      ['allowed', '1000'],
    ]) {
      await typed.locator(`#${id}`).fill(value);
    }
    assert.deepEqual(await shown_state(page), await shown_state(typed));
    assert.deepEqual(requests, [page_url]);
    assert.deepEqual(blocked, []);
    await typed_context.close();
    await context.close();
  });

  // Types texts into the fields, found by their labels, leaving each as a user tabbing on; the
  // unit is chosen.
  async function type_and_leave(page, texts) {
    const labels = [
      'Starting point (inch)',
      'Ending (inch)',
      'Unit of distance',
      'Level at the starting point (g)',
      'Allowed level (g)',
      'Margin (dB)',
    ];
    for (const [index, label] of labels.entries()) {
      const field = page.getByLabel(label, { exact: true });
      await (index === 2 ? field.selectOption(texts[index]) : field.fill(texts[index]));
      await field.blur();
    }
  }

  // Fragments whose parts do not all read: each part that names a field fills it as given, with
  // the message typing it gives; a field the link does not name keeps its default.
  const broken = [
    { fragment: '#garbage', fields: ['12', '100', 'in', '', '', ''] },
    {
      fragment: '#start=abc&end=%ZZ&level=5,000&allowed=&bogus=1&margin=6 dB',
      fields: ['abc', '%ZZ', 'in', '5,000', '', '6 dB'],
    },
    {
      fragment: '#start&end=&level=%E0%A4%A&allowed=1 000&margin=%',
      fields: ['12', '', 'in', '%E0%A4%A', '1 000', '%'],
    },
    {
      fragment: '#=12&&&START=20&end=1e&level=nan(&allowed=0x&margin=-',
      fields: ['12', '1e', 'in', 'nan(', '0x', '-'],
    },
    {
      fragment: '#start=20&end=oops&level=5000&allowed=1%2C000&margin=21',
      fields: ['20', 'oops', 'in', '5000', '1,000', '21'],
    },
    {
      fragment: '#allowed=1000&bogus&level=5e3&start=%2B1.2e1&unit=mm&margin=%2B6',
      fields: ['+1.2e1', '100', 'mm', '5e3', '1000', '+6'],
    },
  ];
  for (const { fragment, fields } of broken) {
    test(`a link ${fragment} opens with its parts as given, told as typing them is`, async () => {
      const { page, context, requests } = await open_page(browser, { url: page_url + fragment });
      const opened = await shown_state(page);
      assert.deepEqual(opened.fields, fields);
      const { page: typed, context: typed_context } = await open_page(browser);
      await type_and_leave(typed, fields);
      assert.deepEqual(opened, await shown_state(typed));
      assert.deepEqual(requests, [page_url]);
      await typed_context.close();
      await context.close();
    });
  }

  test("a link's level with thousands separators gets the message typing it gets", async () => {
    const { page, context } = await open_page(browser, {
      url: `${page_url}#start=12&end=100&level=5%2C000&allowed=1%2C000%2C000`,
    });
    assert.equal(
      await page.locator('#level-error').textContent(),
      'Leave out the thousands separators: type the level at the starting point as 5000, not 5,000.',
    );
    assert.equal(
      await page
        .getByLabel('Level at the starting point (g)', { exact: true })
        .getAttribute('aria-invalid'),
      'true',
    );
    // Every separator dropped from the number advised, not only the first.
    assert.equal(
      await page.locator('#allowed-error').textContent(),
      'Leave out the thousands separators: type the allowed level as 1000000, not 1,000,000.',
    );
    await context.close();
  });

  test('typing keeps the fields in the address, replacing it rather than adding to the history', async () => {
    const { page, context } = await open_page(browser);
    const history_length = await page.evaluate(() => history.length);
    await page.locator('#end').fill('');
    await page.locator('#end').pressSequentially('250');
    await page.locator('#level').pressSequentially('5000');
    await page.locator('#allowed').pressSequentially('1e+3');
    await page.waitForFunction(
      () => location.hash === '#start=12&end=250&unit=in&level=5000&allowed=1e%2B3',
    );
    assert.equal(
      await page.evaluate(() => history.length),
      history_length,
      'a key added to the history',
    );
    // Fields emptied leave the fragment; a text that is not a number is kept as typed.
    await page.locator('#allowed').fill('');
    await page.locator('#level').fill('5 000');
    await page.waitForFunction(() => location.hash === '#start=12&end=250&unit=in&level=5%20000');
    // The address reopens what was typed.
    await page.locator('#level').fill('5000');
    await page.locator('#allowed').fill('1000');
    await page.locator('#start').fill(' 12 ');
    await page.waitForFunction(
      () => location.hash.endsWith('&allowed=1000') && location.hash.startsWith('#start=%2012%20'),
    );
    const { page: reopened, context: reopened_context } = await open_page(browser, {
      url: page.url(),
    });
    assert.deepEqual(await shown_state(reopened), await shown_state(page));
    await reopened_context.close();
    await context.close();
  });

  test('an address the browser will not replace is told, and the fields work on', async () => {
    const { page, context } = await open_page(browser, {
      init_script: () => {
        history.replaceState = () => {
          throw new DOMException('refused by the embedding page', 'SecurityError');
        };
      },
    });
    await page.locator('#end').fill('250');
    const note = page.locator('#link-note');
    await note.waitFor();
    assert.equal(
      await note.textContent(),
      'This browser does not let the page keep the fields in its address ' +
        '(refused by the embedding page), so the address does not reopen this calculation.',
    );
    assert.equal(await page.locator('#ratio').textContent(), native_ratio('12', '250'));
    await context.close();
  });

  test('a changed address fills the fields while the page is open', async () => {
    const { page, context } = await open_page(browser);
    await page.evaluate((fragment) => {
      location.hash = fragment;
    }, worked_fragment);
    await page.locator('#falls-to').filter({ hasText: '70.7 in' }).waitFor();
    await check_worked_example(page);
    await page.evaluate(() => {
      location.hash = '#start=0&end=500&level=2500&allowed=100';
    });
    await page.locator('#falls-to').filter({ hasText: 'at 500 in' }).waitFor();
    assert.equal(await page.locator('#ratio').textContent(), '0.04');
    assert.equal(await page.locator('#ending-level').textContent(), '100');
    await page.evaluate(() => {
      location.hash = '#start=x&level=%';
    });
    await page.locator('#falls-to').waitFor({ state: 'hidden' });
    assert.deepEqual((await shown_state(page)).fields, ['x', '100', 'in', '%', '', '']);
    assert.match(await page.locator('#start-error').textContent(), /^The starting point is not/);
    await context.close();
  });

  test('works the same from a web host, opened and changed', async () => {
    const { url, server } = await serve_page();
    try {
      const { page, context, requests, blocked } = await open_page(browser, {
        url: url + worked_fragment,
      });
      await check_worked_example(page);
      await page.locator('#allowed').fill('200');
      await page.waitForFunction(
        () => location.hash === '#start=12&end=100&unit=in&level=5000&allowed=200',
      );
      await page.evaluate((fragment) => {
        location.hash = fragment;
      }, worked_fragment);
      await page.locator('#falls-to').filter({ hasText: '70.7 in' }).waitFor();
      await check_worked_example(page);
      assert.deepEqual(requests, [url]);
      assert.deepEqual(blocked, []);
      await context.close();
    } finally {
      server.close();
    }
  });
});

describe('Copy result', () => {
  // The worked example with a margin of 6 dB, and what Copy result gives for it opened at url:
  // a label, a tab and a value on each line, the link last.
  const copy_fragment = `${worked_fragment}&margin=6`;
  const worked_rows = [
    ['Starting point (inch)', '12'],
    ['Ending (inch)', '100'],
    ['Remaining fraction at the starting point', '0.765'],
    ['Remaining fraction at the ending', '0.104'],
    ['Remaining ratio, ending over starting point', '0.136'],
    ['Level at the starting point (g)', '5000'],
    ['Level at the ending (g)', '681'],
    ['Margin (dB)', '6'],
    ['Qualification test level (g)', '1360'],
    ['Allowed level (g)', '1000'],
    ['Where the shock falls to the allowed level', worked_sentence],
  ];
  const rows_text = (rows) => rows.map((row) => `${row.join('\t')}\n`).join('');
  const worked_copy = (url) =>
    rows_text([
      ...worked_rows,
      ['Link', `${url.split('#')[0]}#start=12&end=100&unit=in&level=5000&allowed=1000&margin=6`],
    ]);
  const clipboard = { permissions: ['clipboard-read', 'clipboard-write'] };

  // Clicks Copy result and gives what the clipboard holds then.
  async function copy_and_read(page) {
    await page.getByRole('button', { name: 'Copy result' }).click();
    await page
      .locator('#copy-status')
      .filter({ hasText: 'The result is on the clipboard.' })
      .waitFor();
    return page.evaluate(() => navigator.clipboard.readText());
  }

  test('puts the calculation on the clipboard as label-tab-value lines, from disk, as docs/page.md shows it', async () => {
    const { page, context } = await open_page(browser, {
      url: page_url + copy_fragment,
      context_options: clipboard,
    });
    assert.equal(await copy_and_read(page), worked_copy(page_url));
    const page_doc = readFileSync(new URL('../../docs/page.md', import.meta.url), 'utf8');
    const shown = /^- \*\*Copy result\*\*[^]*?\n {2}```text\n([^]*?) {2}```\n/m.exec(page_doc);
    assert.ok(shown, 'docs/page.md shows no text of Copy result');
    // The documentation's link is the page as a web host would serve it.
    assert.equal(shown[1].replace(/^ {2}/gm, ''), worked_copy('https://example.com/velmora.html'));
    assert.ok(
      page_doc.replace(/\s+/g, ' ').includes(`*${worked_sentence}*`),
      "docs/page.md's sentence for 1000 g allowed is not the page's",
    );
    assert.equal(
      await page.locator('#announcement').textContent(),
      'The result is on the clipboard.',
    );
    assert.ok(await page.locator('#copy-text').isHidden());
    // What was said goes once the answer changes.
    await page.locator('#allowed').fill('200');
    assert.equal(await page.locator('#copy-status').textContent(), '');
    await context.close();
  });

  test('pasted into two columns, holds each label and value the page shows, and a link that reopens it', async () => {
    const { page, context } = await open_page(browser, { context_options: clipboard });
    for (const [unit, fields] of [
      ['mm', { start: '304.8', end: '2540', level: '5000', allowed: '200', margin: '4.5' }],
      ['m', { start: ' 0.3048 ', end: '2.54', level: '5e3', allowed: '', margin: '-2.5' }],
      ['in', { start: '12', end: '100', level: '5000', allowed: '1000', margin: '' }],
    ]) {
      await page.getByLabel('Unit of distance', { exact: true }).selectOption(unit);
      for (const [id, text] of Object.entries(fields)) {
        await page.locator(`#${id}`).fill(text);
      }
      // A spreadsheet's paste: a row for each line, a cell for each tab.
      const copied = await copy_and_read(page);
      assert.ok(copied.endsWith('\n'), copied);
      const rows = copied
        .slice(0, -1)
        .split('\n')
        .map((line) => line.split('\t'));
      assert.ok(
        rows.every((row) => row.length === 2 && row.every((cell) => cell !== '')),
        `not two full columns: ${JSON.stringify(rows)}`,
      );
      // What the page shows, label beside value, in its own order.
      const shown = await page.evaluate(() => {
        const visible = (node) => node.offsetParent !== null;
        const field = (id) => [
          document.querySelector(`label[for="${id}"]`).textContent,
          document.getElementById(id).value.trim(),
        ];
        const pairs = [...document.querySelectorAll('#result div')]
          .filter(visible)
          .map((row) => [row.querySelector('dt').textContent, row.querySelector('dd').textContent]);
        const falls = document.getElementById('falls-to');
        return {
          fields: Object.fromEntries(
            ['start', 'end', 'level', 'allowed', 'margin'].map((id) => [id, field(id)]),
          ),
          pairs,
          falls: visible(falls) ? falls.textContent : null,
        };
      });
      const { start, end, level, allowed, margin } = shown.fields;
      const expected = [start, end, ...shown.pairs.slice(0, 3), level, shown.pairs[3]];
      if (shown.pairs[4]) {
        expected.push(margin, shown.pairs[4]);
      }
      if (shown.falls) {
        expected.push(allowed, ['Where the shock falls to the allowed level', shown.falls]);
      }
      assert.deepEqual(rows.slice(0, -1), expected, unit);
      assert.equal(start[0], `Starting point (${unit === 'in' ? 'inch' : unit})`);
      // The link reopens the calculation, unit and margin included.
      const [label, link] = rows.at(-1);
      assert.equal(label, 'Link');
      assert.match(link, new RegExp(`[#&]unit=${unit}(&|$)`));
      const { page: reopened, context: reopened_context } = await open_page(browser, { url: link });
      assert.deepEqual(await shown_state(reopened), await shown_state(page), unit);
      await reopened_context.close();
    }
    await context.close();
  });

  test("copies what is shown: the ratio alone, or the allowed level's answer while the ending is empty", async () => {
    const { page, context } = await open_page(browser, { context_options: clipboard });
    const link = (fragment) => ['Link', page_url + fragment];
    assert.equal(
      await copy_and_read(page),
      rows_text([...worked_rows.slice(0, 5), link('#start=12&end=100&unit=in')]),
    );
    await page.locator('#end').fill('');
    await page.locator('#level').fill('5000');
    await page.locator('#allowed').fill('1000');
    await page.locator('#margin').fill('6');
    assert.equal(
      await copy_and_read(page),
      rows_text([
        worked_rows[0],
        worked_rows[5],
        ...worked_rows.slice(9),
        link('#start=12&unit=in&level=5000&allowed=1000&margin=6'),
      ]),
    );
    await page.locator('#start').fill('abc');
    assert.ok(
      await page.getByRole('button', { name: 'Copy result' }).isDisabled(),
      'Copy offered with nothing to copy',
    );
    await context.close();
  });

  test('works the same from a web host on this computer', async () => {
    const { url, server } = await serve_page();
    try {
      const { page, context } = await open_page(browser, {
        url: url + copy_fragment,
        context_options: clipboard,
      });
      assert.ok(await page.evaluate(() => window.isSecureContext));
      assert.equal(await copy_and_read(page), worked_copy(url));
      await context.close();
    } finally {
      server.close();
    }
  });

  test("a clipboard that refuses the text has it selected instead, with the browser's reason", async () => {
    const { page, context } = await open_page(browser, {
      url: page_url + copy_fragment,
      init_script: () => {
        navigator.clipboard.writeText = () => Promise.reject(new Error('refused by policy'));
      },
    });
    await page.getByRole('button', { name: 'Copy result' }).click();
    const area = page.getByLabel('Result to copy', { exact: true });
    await area.waitFor();
    assert.equal(await area.inputValue(), worked_copy(page_url));
    assert.match(
      await page.locator('#copy-status').textContent(),
      /^The browser did not let the page use the clipboard \(refused by policy\)\. The result is selected below/,
    );
    await context.close();
  });

  test('outside a secure context, as on a plain-http intranet host, selects the text and says so', async () => {
    // The page as an intranet host would serve it, answered here without any network.
    const url = 'http://velmora.intranet.example/velmora.html';
    const context = await browser.newContext({ viewport: { width: 1280, height: 900 } });
    const requests = [];
    await context.route(
      () => true,
      (route) => {
        requests.push(route.request().url());
        return route.request().url() === url
          ? route.fulfill({
              contentType: 'text/html; charset=utf-8',
              body: readFileSync(page_file),
            })
          : route.abort();
      },
    );
    const page = await context.newPage();
    await page.goto(url + copy_fragment);
    await page.locator('#falls-to').filter({ hasText: '70.7 in' }).waitFor();
    assert.equal(
      await page.evaluate(() => window.isSecureContext),
      false,
      'the test page is in a secure context',
    );
    await page.getByRole('button', { name: 'Copy result' }).click();
    const area = page.getByLabel('Result to copy', { exact: true });
    await area.waitFor();
    assert.equal(await area.inputValue(), worked_copy(url));
    const selection = await area.evaluate((text) => ({
      focused: document.activeElement === text,
      start: text.selectionStart,
      end: text.selectionEnd,
      length: text.value.length,
    }));
    assert.deepEqual(selection, {
      focused: true,
      start: 0,
      end: worked_copy(url).length,
      length: worked_copy(url).length,
    });
    assert.match(
      await page.locator('#copy-status').textContent(),
      /^This browser lets a page use the clipboard only over https, from disk or from this computer\. The result is selected below: press Ctrl\+C/,
    );
    // The text and what was said go once the answer changes.
    await page.locator('#level').fill('6000');
    assert.ok(await area.isHidden());
    assert.equal(await page.locator('#copy-status').textContent(), '');
    assert.deepEqual(requests, [url]);
    await context.close();
  });
});
