// The batch: the Results area and the saved results.txt hold exactly the bytes
// that the native program writes for the same cases, typed or opened from a file.
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { launch_browser, open_page, run_native } from './browser.mjs';

let browser;
let page;

before(async () => {
  browser = await launch_browser();
  ({ page } = await open_page(browser, { accept_downloads: true }));
});
after(async () => browser?.close());

// Calculates, then gives the Results area's text and the bytes of the saved results.txt.
async function calculate() {
  await page.getByRole('button', { name: 'Calculate' }).click();
  await page.getByRole('button', { name: 'Save as results.txt' }).and(page.locator(':enabled')).waitFor();
  const shown = await page.getByLabel('Results', { exact: true }).inputValue();
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    page.getByRole('button', { name: 'Save as results.txt' }).click(),
  ]);
  assert.equal(download.suggestedFilename(), 'results.txt');
  const saved = await readFile(await download.path());
  return { shown, saved };
}

// Checks the page's results for the cases against the native program's output.
async function check_against_native(cases) {
  const { shown, saved } = await calculate();
  const native = run_native(cases);
  assert.equal(native.status, 1, 'the native program did not end normally');
  assert.ok(saved.equals(native.output),
    `results.txt differs from the native output:\n${saved.toString('latin1')}\n---\n${native.output.toString('latin1')}`);
  assert.equal(shown, native.output.toString('latin1'));
}

// Many cases at once: more input and more output than one buffer of the program holds.
function many_cases(count) {
  const lines = [];
  for (let index = 0; index < count; ++index) {
    lines.push(`${(index % 97) * 0.37} ${(index % 97) * 0.37 + (index % 13) * 11.5} ${index + 1 < count ? 1 : 2}`);
  }
  return `${lines.join('\n')}\n`;
}

describe('cases typed into the Cases area', () => {
  const cases = [
    { name: 'the README example', text: '12 100 1\n0 500 1\n20 20 2\n' },
    { name: 'refused pairs and tokens, then a result', text: 'abc 12 100 1\n-0.5 10\n20 10\nnan 5\n5 nan\n12 100 x y 2\n' },
    { name: 'both numbers of a pair on one line, and no final line end', text: '0 0 1 600 700 1 500 1000 2' },
    { name: 'an answer other than 1 ends the run', text: '12 100 3\n0 500 1\n' },
    { name: 'input that ends before an answer', text: '12 100' },
    { name: 'input that ends inside a pair', text: '12 100 1\n12' },
    { name: 'no input at all', text: '' },
    { name: 'a token longer than the program keeps', text: `${'1'.repeat(5000)} 12 100 2\n` },
  ];
  for (const { name, text } of cases) {
    test(name, async () => {
      await page.getByLabel('Cases', { exact: true }).fill(text);
      await check_against_native(text);
    });
  }

  test('the count of results is reported', async () => {
    await page.getByLabel('Cases', { exact: true }).fill('12 100 1\n0 500 1\n20 20 2\n');
    await calculate();
    assert.equal(await page.locator('#batch-status').textContent(), 'Calculated 3 cases.');
  });

  test('changing the cases clears the results, so that none are stale', async () => {
    await page.getByLabel('Cases', { exact: true }).fill('12 100 2\n');
    await calculate();
    await page.getByLabel('Cases', { exact: true }).press('End');
    await page.getByLabel('Cases', { exact: true }).pressSequentially('0');
    assert.equal(await page.getByLabel('Results', { exact: true }).inputValue(), '');
    assert.ok(await page.getByRole('button', { name: 'Save as results.txt' }).isDisabled());
  });
});

describe('a cases file opened into the Cases area', () => {
  // Bytes a text area would change: Windows and old Mac line ends, a byte order mark, a NUL
  // inside a token, and bytes that are not UTF-8.
  const files = [
    { name: 'Windows line ends and a byte order mark', bytes: Buffer.from('\xEF\xBB\xBF12 100 1\r\n0 500 2\r\n', 'latin1') },
    { name: 'old Mac line ends after a refused token', bytes: Buffer.from('12x 99\r12 100 1\r20 20 2\r', 'latin1') },
    { name: 'a NUL inside a token', bytes: Buffer.from('12\x00 100 12 100 2\n', 'latin1') },
    { name: 'bytes that are not UTF-8', bytes: Buffer.from('\xFF12 100 \xC3 12 100 2\n', 'latin1') },
    { name: 'more than a buffer of cases and results', bytes: Buffer.from(many_cases(5000)) },
  ];
  for (const { name, bytes } of files) {
    test(name, async () => {
      const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        page.getByRole('button', { name: 'Open a cases file' }).click(),
      ]);
      await chooser.setFiles({ name: 'cases.txt', mimeType: 'text/plain', buffer: bytes });
      await page.waitForFunction(() => document.getElementById('cases').value.includes('100'));
      await check_against_native(bytes);
    });
  }
});
