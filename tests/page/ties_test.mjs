// Distances as people type them, where a fraction lies exactly on a decimal tie at its
// third digit: the page prints the digits of the curve's own formula there, as the console
// does, in its fields and in a batch, with the WebAssembly engine and with the plain
// JavaScript one.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { after, describe, test } from 'node:test';
import { launch_browser, native_result, open_page, run_native } from './browser.mjs';

// The distances whose last bit decides the printed digit, as the console's tests list them.
const distances_on_ties = readFileSync(
  new URL('../support/distances_on_ties.txt', import.meta.url),
  'utf8',
)
  .split('\n')
  .filter((line) => line !== '' && !line.startsWith('#'));

// Pairs with the digits the curve's formula prints for them: fractions at the starting
// point and the ending, and the ratio.
const printed_digits = [
  { start: '0', end: '406.5', shown: ['1', '0.0494', '0.0494'] },
  { start: '0', end: '404.5', shown: ['1', '0.0495', '0.0495'] },
  { start: '0', end: '72.068', shown: ['1', '0.149', '0.149'] },
  { start: '1.5', end: '410.5', shown: ['1', '0.0489', '0.0489'] },
];

// A batch of the pairs above, the tie distances from the source and from the flat stretch,
// and every distance with one decimal from 1.5 to 520 inches from 1.5 inches.
function tie_cases() {
  const pairs = printed_digits.map(({ start, end }) => [start, end]);
  for (const distance of distances_on_ties) {
    pairs.push(['0', distance], ['1.5', distance]);
  }
  for (let tenths = 15; tenths <= 5200; ++tenths) {
    pairs.push(['1.5', String(tenths / 10)]);
  }
  return `${pairs.map(([start, end], index) => `${start} ${end} ${index + 1 < pairs.length ? 1 : 2}`).join('\n')}\n`;
}

const engines = [
  { name: 'WebAssembly', init_script: null },
  {
    name: 'plain JavaScript',
    init_script: () => {
      WebAssembly.compile = () => Promise.reject(new Error('compile refused for the test'));
    },
  },
];

const browser = await launch_browser();
after(async () => browser.close());

for (const { name, init_script } of engines) {
  describe(`the ${name} engine`, () => {
    test("the fields show the formula's digits at ties", async () => {
      assert.ok(distances_on_ties.length > 0, 'no distances in distances_on_ties.txt');
      const { page } = await open_page(browser, { init_script });
      for (const { start, end, shown } of printed_digits) {
        await page.locator('#start').fill(start);
        await page.locator('#end').fill(end);
        const result = await Promise.all(
          ['#start-fraction', '#end-fraction', '#ratio'].map((id) =>
            page.locator(id).textContent(),
          ),
        );
        assert.deepEqual(result, shown, `${start} to ${end}`);
        assert.deepEqual(
          result,
          native_result(start, end),
          `${start} to ${end}, against the console`,
        );
      }
    });

    test("a batch of tie distances, opened as a file, saves the console's bytes", async () => {
      const { page } = await open_page(browser, { init_script, accept_downloads: true });
      const cases = tie_cases();
      const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        page.getByRole('button', { name: 'Open a cases file', exact: true }).click(),
      ]);
      await chooser.setFiles({
        name: 'ties.txt',
        mimeType: 'text/plain',
        buffer: Buffer.from(cases),
      });
      await page.waitForFunction(
        () => performance.getEntriesByName('velmora-cases-opened').length > 0,
      );
      await page.getByRole('button', { name: 'Calculate', exact: true }).click();
      const save = page.getByRole('button', { name: 'Save as results.txt', exact: true });
      await save.and(page.locator(':enabled')).waitFor({ timeout: 120000 });
      const [download] = await Promise.all([page.waitForEvent('download'), save.click()]);
      const saved = await readFile(await download.path());
      const native = run_native(cases);
      assert.equal(native.status, 1, 'the console program did not end normally');
      if (!saved.equals(native.output)) {
        const differs = saved.findIndex((byte, index) => byte !== native.output[index]);
        const at = differs >= 0 ? differs : Math.min(saved.length, native.output.length);
        assert.fail(
          `the page's results differ from the console's at byte ${at}:\n` +
            `${saved.subarray(Math.max(0, at - 120), at + 60).toString('latin1')}\n---\n` +
            `${native.output.subarray(Math.max(0, at - 120), at + 60).toString('latin1')}`,
        );
      }
    });
  });
}
