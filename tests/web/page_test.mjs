// The page as a whole: what it says, no request of any kind, the keyboard alone, the
// two widths and a high-contrast theme (screenshots kept as artifacts, to be looked at),
// axe-core's checks in each state, the focus ring's contrast, print, JavaScript switched
// off, and its size. The time to the first result is measured and written down, not judged.
import assert from 'node:assert/strict';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { createServer } from 'node:http';
import { after, before, describe, test } from 'node:test';
import { artifacts, launch_browser, open_page, page_file, page_url } from './browser.mjs';

const axe_source = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// The contrast ratio of two CSS colours given as rgb() or rgba(), as WCAG 2.1 defines it.
function contrast(first, second) {
  const luminance = (color) => {
    const [red, green, blue] = color.match(/[\d.]+/g).slice(0, 3).map(Number).map((value) => {
      const channel = value / 255;
      return channel <= 0.03928 ? channel / 12.92 : ((channel + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue;
  };
  const [lighter, darker] = [luminance(first), luminance(second)].sort((a, b) => b - a);
  return (lighter + 0.05) / (darker + 0.05);
}

let browser;

before(async () => {
  browser = await launch_browser();
});
after(async () => browser?.close());

describe('the page', () => {
  test('names its fields, areas and buttons, the curve\'s reference, its version and license', async () => {
    const { page, context } = await open_page(browser);
    for (const label of ['Starting point (inch)', 'Ending (inch)', 'Cases', 'Results']) {
      assert.equal(await page.getByLabel(label, { exact: true }).count(), 1, label);
    }
    assert.ok(await page.getByLabel('Results', { exact: true }).evaluate((area) => area.readOnly));
    for (const name of ['Open a cases file', 'Calculate', 'Cancel', 'Save as results.txt']) {
      assert.equal(await page.getByRole('button', { name }).count(), 1, name);
    }
    assert.match(await page.locator('footer').innerText(), /It runs as WebAssembly\./);
    assert.equal(await page.evaluate(() => typeof velmora_js_engine), 'undefined',
      'the plain JavaScript engine was evaluated beside WebAssembly');
    const footer = await page.locator('footer').innerText();
    assert.match(footer, /NASA CR 116406, Pyrotechnic Shock Data, Figure 3\.1/);
    assert.match(footer, /velmora 1\.2\b/);
    await page.getByText('MIT License', { exact: true }).click();
    assert.match(await page.locator('footer').innerText(), /Permission is hereby granted, free of charge/);
    await context.close();
  });

  test('makes no request beyond its own file, whatever the user does', async () => {
    const { page, context, requests, blocked } = await open_page(browser, { accept_downloads: true });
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
    await chooser.setFiles({ name: 'cases.txt', mimeType: 'text/plain', buffer: Buffer.from('0 500 2\n') });
    await page.getByRole('button', { name: 'Calculate' }).click();
    await page.waitForFunction(() => document.getElementById('results').value.includes('0.04'));
    await page.getByText('MIT License', { exact: true }).click();
    assert.deepEqual(requests, [page_url]);
    assert.deepEqual(blocked, [], 'the page tried to reach something its policy refused');
    await context.close();
  });

  test('works the same from a web host', async () => {
    const server = createServer((request, response) => {
      response.writeHead(200, { 'Content-Type': 'text/html; charset=utf-8' });
      response.end(readFileSync(page_file));
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const url = `http://127.0.0.1:${server.address().port}/velmora.html`;
    try {
      const { page, context, requests, blocked } = await open_page(browser, { url });
      assert.equal(await page.locator('#ratio').textContent(), '0.136');
      await page.getByRole('button', { name: 'Calculate' }).click();
      await page.waitForFunction(() => document.getElementById('results').value.includes('remaining ratio'));
      assert.deepEqual(requests, [url]);
      assert.deepEqual(blocked, []);
      await context.close();
    } finally {
      server.close();
    }
  });

  test('is usable by keyboard alone, with the focus visible', async () => {
    const { page, context } = await open_page(browser);
    const order = ['start', 'end', 'cases', 'open-cases', 'calculate', 'results'];
    await page.locator('body').focus();
    for (const id of order) {
      await page.keyboard.press('Tab');
      const focused = await page.evaluate(() => {
        const active = document.activeElement;
        const style = getComputedStyle(active);
        return { id: active.id, visible: active.matches(':focus-visible'), outline: `${style.outlineStyle} ${style.outlineWidth}` };
      });
      assert.equal(focused.id, id);
      assert.ok(focused.visible, `${id} has the focus without showing it`);
      assert.equal(focused.outline, 'solid 3px', `${id} shows no focus ring`);
    }
    // Back to the fields, type a new pair, and run the batch with Enter.
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Shift+Tab');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('0');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Control+A');
    await page.keyboard.type('500');
    assert.equal(await page.locator('#ratio').textContent(), '0.04');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.getElementById('results').value.includes('remaining ratio'));
    await context.close();
  });

  for (const width of [360, 1280]) {
    test(`reads at ${width} px wide without sideways scrolling; screenshot kept`, async () => {
      const { page, context } = await open_page(browser, { width, height: 800 });
      await page.getByRole('button', { name: 'Calculate' }).click();
      await page.waitForFunction(() => document.getElementById('results').value.length > 0);
      const overflow = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
      assert.ok(overflow <= 0, `the page is ${overflow} px wider than the window`);
      for (const selector of ['#curve text', 'label', 'button']) {
        const outside = await page.locator(selector).evaluateAll((nodes, right) =>
          nodes.filter((node) => node.getBoundingClientRect().right > right + 0.5).map((node) => node.textContent), width);
        assert.deepEqual(outside, [], `${selector} reaching past the right edge`);
      }
      await page.screenshot({ path: `${artifacts}/velmora-${width}px.png`, fullPage: true });
      await context.close();
    });
  }

  test('passes axe-core\'s checks in each state', async () => {
    const { page, context } = await open_page(browser);
    await page.evaluate(axe_source);
    const states = [
      ['the start', async () => {}],
      ['a refused pair', async () => {
        await page.locator('#start').fill('20');
        await page.locator('#end').fill('10');
      }],
      ['a field that is not a number', async () => {
        await page.locator('#start').fill('abc');
        await page.locator('#end').focus();
      }],
      ['a batch with results', async () => {
        await page.locator('#start').fill('12');
        await page.getByRole('button', { name: 'Calculate' }).click();
        await page.getByRole('button', { name: 'Save as results.txt' }).and(page.locator(':enabled')).waitFor();
      }],
      ['the license opened', async () => {
        await page.getByText('MIT License', { exact: true }).click();
      }],
    ];
    for (const [state, reach] of states) {
      await reach();
      const violations = await page.evaluate(async () => (await axe.run(document)).violations.map((violation) =>
        `${violation.id}: ${violation.nodes.map((node) => node.target.join(' ')).join(', ')}`));
      assert.deepEqual(violations, [], `axe-core in ${state}`);
    }
    await context.close();
  });

  test('shows the focus ring at 3:1 or more against the page', async () => {
    const { page, context } = await open_page(browser);
    await page.getByRole('button', { name: 'Calculate' }).click();
    await page.getByRole('button', { name: 'Save as results.txt' }).and(page.locator(':enabled')).waitFor();
    await page.locator('body').focus();
    const seen = [];
    for (let step = 0; step < 9; ++step) {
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
      assert.ok(ratio >= 3, `the focus ring of ${id} is ${outline} on ${background}, ${ratio.toFixed(2)}:1`);
    }
    assert.ok(seen.includes('save-results') && seen.includes('SUMMARY'), seen.join(' '));
    await context.close();
  });

  test('shows a disabled button as disabled', async () => {
    const { page, context } = await open_page(browser);
    const look = (id) => page.locator(`#${id}`).evaluate((button) => {
      const style = getComputedStyle(button);
      return { color: style.color, background: style.backgroundColor };
    });
    const disabled_save = await look('save-results');
    assert.deepEqual(disabled_save, await look('cancel'), 'disabled Save and disabled Cancel look different');
    assert.deepEqual(disabled_save, { color: 'rgb(85, 85, 85)', background: 'rgb(238, 238, 238)' });
    await page.getByRole('button', { name: 'Calculate' }).click();
    await page.getByRole('button', { name: 'Save as results.txt' }).and(page.locator(':enabled')).waitFor();
    assert.notDeepEqual(await look('save-results'), disabled_save, 'enabled Save looks disabled');
    await context.close();
  });

  test('draws the curve in the system\'s colours under a dark high-contrast theme; screenshot kept', async () => {
    const { page, context } = await open_page(browser, { context_options: { forcedColors: 'active', colorScheme: 'dark' } });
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
      assert.equal(colors[part], colors.page_text, `${part} is not drawn in the theme's text colour`);
    }
    assert.ok(contrast(colors.page_text, colors.page_background) >= 4.5);
    await page.screenshot({ path: `${artifacts}/velmora-forced-colors.png`, fullPage: true });
    await context.close();
  });

  test('says, with JavaScript switched off, that it needs JavaScript', async () => {
    const { page, context } = await open_page(browser, { wait_for_result: false, context_options: { javaScriptEnabled: false } });
    assert.match(await page.locator('main').innerText(), /calculates with JavaScript, which is switched off for this page/);
    assert.ok(!(await page.getByText('Type both distances to see the result.').isVisible()));
    await context.close();
  });

  test('prints on one page', async () => {
    const { page, context } = await open_page(browser);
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
    const first_result_time = (page) => page.evaluate(() => {
      const [navigation] = performance.getEntriesByType('navigation');
      const [first] = performance.getEntriesByName('velmora-first-result');
      return { since_start: first.startTime, since_loaded: first.startTime - navigation.domContentLoadedEventEnd };
    });
    const opened = [];
    const reloaded = [];
    for (let load = 0; load < 5; ++load) {
      const { page, context } = await open_page(browser);
      opened.push(await first_result_time(page));
      await page.reload();
      await page.waitForFunction(() => performance.getEntriesByName('velmora-first-result').length > 0);
      reloaded.push(await first_result_time(page));
      await context.close();
    }
    const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];
    const summary = (times) => `median ${median(times.map((t) => t.since_start)).toFixed(1)} ms after navigation start ` +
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
