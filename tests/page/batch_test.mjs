// The batch: the Results area and the saved results.txt hold exactly the bytes
// that the native program writes for the same cases, typed or opened from a file; a
// million cases run in the page's worker while the fields go on answering; changing the
// cases, by typing or by opening a file, clears or cancels; cases the program stopped
// before are reported; cases over the page's limit are refused.
import assert from 'node:assert/strict';
import { writeFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import {
  artifacts,
  launch_browser,
  native_result,
  open_page,
  run_native,
  typed_cases,
} from './browser.mjs';

let browser;
let page;

before(async () => {
  browser = await launch_browser();
  ({ page } = await open_page(browser, { accept_downloads: true }));
});
after(async () => browser?.close());

const cases_area = () => page.getByLabel('Cases', { exact: true });
const results_area = () => page.getByLabel('Results', { exact: true });
const button = (name) => page.getByRole('button', { name, exact: true });
const status_text = () => page.locator('#batch-status').textContent();

// Waits for the batch to end, for as long as a million cases may take on a slow machine.
async function batch_end() {
  await page.locator('#progress').waitFor({ state: 'hidden', timeout: 300000 });
}

// Saves through a button; gives the file's name, its bytes, and the time from the click to
// the whole file written.
async function timed_save(name) {
  const clicked = performance.now();
  const [download] = await Promise.all([page.waitForEvent('download'), button(name).click()]);
  const path = await download.path();
  const ms = performance.now() - clicked;
  return { name: download.suggestedFilename(), bytes: await readFile(path), ms };
}

// The bytes of the saved results.txt.
async function saved_results() {
  const { name, bytes } = await timed_save('Save as results.txt');
  assert.equal(name, 'results.txt');
  return bytes;
}

// Calculates, then gives the Results area's text and the bytes of the saved results.txt.
async function calculate() {
  await button('Calculate').click();
  await button('Save as results.txt').and(page.locator(':enabled')).waitFor({ timeout: 300000 });
  const shown = await results_area().inputValue();
  return { shown, saved: await saved_results() };
}

// Opens a file through the file chooser: bytes given, or a path on disk; waits until the
// page has read it.
async function open_file(file) {
  const opened = () => performance.getEntriesByName('velmora-cases-opened').length;
  const opened_before = await page.evaluate(opened);
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    button('Open a cases file').click(),
  ]);
  await chooser.setFiles(
    Buffer.isBuffer(file) ? { name: 'cases.txt', mimeType: 'text/plain', buffer: file } : file,
  );
  await page.waitForFunction(
    ([count, name]) => performance.getEntriesByName(name).length > count,
    [opened_before, 'velmora-cases-opened'],
    { timeout: 10000 },
  );
}

// Checks the page's results for the cases against the native program's output.
async function check_against_native(cases) {
  const { shown, saved } = await calculate();
  const native = run_native(cases);
  assert.equal(native.status, 1, 'the native program did not end normally');
  assert.ok(
    saved.equals(native.output),
    `results.txt differs from the native output:\n${saved.toString('latin1')}\n---\n${native.output.toString('latin1')}`,
  );
  check_shown(shown, native.output);
}

// Checks what Results shows for an output: all of it up to 100 KB; beyond that its first and
// last 300 lines, and between them one line saying how many lines are not shown.
function check_shown(shown, output) {
  const text = output.toString('latin1');
  if (output.length <= 1e5) {
    assert.equal(shown, text);
    return;
  }
  const lines = text.split('\n');
  const shown_lines = shown.split('\n');
  assert.deepEqual(shown_lines.slice(0, 300), lines.slice(0, 300));
  const between = /^\[… ([\d,]+) lines \(([\d.]+ MB|[\d,]+ bytes)\) not shown here …\]$/.exec(
    shown_lines[300],
  );
  assert.ok(between, `no line saying what is not shown: ${shown_lines[300]}`);
  assert.equal(Number(between[1].replaceAll(',', '')), lines.length - 1 - 600);
  assert.deepEqual(shown_lines.slice(301), lines.slice(-301));
}

// Many cases at once: more input and more output than one buffer of the program holds.
function many_cases(count) {
  const lines = [];
  for (let index = 0; index < count; ++index) {
    lines.push(
      `${(index % 97) * 0.37} ${(index % 97) * 0.37 + (index % 13) * 11.5} ${index + 1 < count ? 1 : 2}`,
    );
  }
  return `${lines.join('\n')}\n`;
}

describe('cases typed into the Cases area', () => {
  const cases = [
    { name: 'the batch example of docs/console.md', text: '12 100 1\n0 500 1\n20 20 2\n' },
    {
      name: 'refused pairs and tokens, then a result',
      text: 'abc 12 100 1\n-0.5 10\n20 10\nnan 5\n5 nan\n12 100 x y 2\n',
    },
    {
      name: 'both numbers of a pair on one line, and no final line end',
      text: '0 0 1 600 700 1 500 1000 2',
    },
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
    await cases_area().fill('12 100 1\n0 500 1\n20 20 2\n');
    await calculate();
    assert.equal(await status_text(), 'Calculated 3 cases.');
  });

  // Cases the program never read: the answers missing, or a 2 before the last case.
  const stopped = [
    {
      name: 'pairs without their answers',
      text: '12 100\n0 500\n20 20\n',
      count: 1,
      bytes: 10,
      line: 2,
    },
    {
      name: 'a 2 before the last case',
      text: '12 100 2\n0 500 1\n20 20 2\n',
      count: 1,
      bytes: 16,
      line: 2,
    },
    {
      name: 'an answer that is not 1 or 2',
      text: '12 100 1\n0 500 3\n\n20 20 2\n',
      count: 2,
      bytes: 8,
      line: 4,
    },
  ];
  for (const { name, text, count, bytes, line } of stopped) {
    test(`says how much was not read: ${name}`, async () => {
      await cases_area().fill(text);
      await check_against_native(text);
      assert.equal(
        await status_text(),
        `Calculated ${count} case${count === 1 ? '' : 's'}. velmora stopped before the end of the cases: ${bytes} bytes ` +
          `from line ${line} on were not read. It stops at the first answer to "Another calculation?" that is not 1. ` +
          'Most often the cases lack those answers: each case is a starting point, an ending, and 1 to go on, or 2 after the last.',
      );
    });
  }

  // The input errors a batch met, and the answers asked again: how many, and the line of the
  // first, each against the native program's own count of "Input error" lines.
  const input_errors = (count, line) =>
    `${count} input error${count === 1 ? '' : 's'}, the first on line ${line}: velmora answered each with ` +
    '"Input error.  Try again.", for a pair it refuses or a token that is not a number, which takes ' +
    'the rest of its line. Save as a table gives each with its reason.';
  const mistakes = [
    {
      name: 'refused pairs and tokens, and an answer that is no integer',
      text: 'abc 12 100 1\n-0.5 10\n20 10\nnan 5\n5 nan\n12 100 x y 2\n',
      status:
        `Calculated 1 case. ${input_errors(5, 1)} 1 answer to "Another calculation?" was not a whole ` +
        'number and asked again, the first on line 6.',
      errors: 5,
    },
    {
      name: 'the first error after good cases and a blank line',
      text: '12 100 1\n0 500 1\n\n40 20\n12 1x 7\n0 0 2\n',
      status: `Calculated 3 cases. ${input_errors(2, 4)}`,
      errors: 2,
    },
    {
      name: 'an ending that is no number, on the line after its starting point',
      text: '12\n1,5 2\n12 100 2\n',
      status: `Calculated 1 case. ${input_errors(1, 1)}`,
      errors: 1,
    },
    {
      name: 'answers asked again only',
      text: '12 100 1.0\nyes\n2\n',
      status:
        'Calculated 1 case. 2 answers to "Another calculation?" were not a whole number and asked again, ' +
        'the first on line 1.',
      errors: 0,
    },
  ];
  for (const { name, text, status, errors } of mistakes) {
    test(`says how many input errors and where the first was: ${name}`, async () => {
      await cases_area().fill(text);
      await check_against_native(text);
      const native = run_native(text).output.toString('latin1');
      assert.equal(native.split('Input error.  Try again.').length - 1, errors);
      assert.equal(await status_text(), status);
    });
  }

  test('blanks after the last answer are no cases left unread', async () => {
    await cases_area().fill('12 100 2\n\n  \t\n');
    await calculate();
    assert.equal(await status_text(), 'Calculated 1 case.');
  });
});

describe('changing the cases clears the results, so that none are stale', () => {
  const ways = [
    {
      name: 'typing into Cases',
      change: async () =>
        cases_area()
          .press('End')
          .then(() => cases_area().pressSequentially('0')),
    },
    { name: 'opening a file', change: async () => open_file(Buffer.from('0 500 2\n')) },
    {
      name: 'opening the same file again',
      change: async () => open_file(Buffer.from('12 100 2\n')),
    },
  ];
  for (const { name, change } of ways) {
    test(name, async () => {
      await open_file(Buffer.from('12 100 2\n'));
      await calculate();
      assert.notEqual(await results_area().inputValue(), '');
      await change();
      await page.waitForFunction(() => document.getElementById('results').value === '');
      assert.ok(await button('Save as results.txt').isDisabled());
      assert.equal(await status_text(), '');
    });
  }
});

describe('a cases file opened into the Cases area', () => {
  // Bytes a text area would change: Windows and old Mac line ends, a byte order mark, a NUL
  // inside a token, and bytes that are not UTF-8.
  const files = [
    {
      name: 'Windows line ends and a byte order mark',
      bytes: Buffer.from('\xEF\xBB\xBF12 100 1\r\n0 500 2\r\n', 'latin1'),
    },
    {
      name: 'old Mac line ends after a refused token',
      bytes: Buffer.from('12x 99\r12 100 1\r20 20 2\r', 'latin1'),
    },
    { name: 'a NUL inside a token', bytes: Buffer.from('12\x00 100 12 100 2\n', 'latin1') },
    {
      name: 'bytes that are not UTF-8',
      bytes: Buffer.from('\xFF12 100 \xC3 12 100 2\n', 'latin1'),
    },
    { name: 'more than a buffer of cases and results', bytes: Buffer.from(many_cases(5000)) },
  ];
  for (const { name, bytes } of files) {
    test(name, async () => {
      await open_file(bytes);
      await page.waitForFunction(() => document.getElementById('cases').value.includes('100'));
      await check_against_native(bytes);
    });
  }

  // Saved by Notepad, with CR LF line ends, which a text area would make LF: each CR LF is one
  // line end, for the cases left unread and for the input errors alike.
  const notepad_files = [
    {
      name: 'stopped by a 2 before the last case',
      bytes: '12 100 2\r\n0 500 1\r\n20 20 2\r\n',
      status:
        /^Calculated 1 case\. velmora stopped before the end of the cases: 18 bytes from line 2 on were not read\./,
    },
    {
      name: 'stopped by an answer other than 1, after a blank line',
      bytes: '12 100 1\r\n0 500 3\r\n\r\n20 20 2\r\n',
      status:
        /^Calculated 2 cases\. velmora stopped before the end of the cases: 9 bytes from line 4 on were not read\./,
    },
    {
      name: 'input errors after blank lines',
      bytes: '\r\n\r\n12 100 1\r\n\r\n-1 5\r\n0 500 2\r\n',
      status: /^Calculated 2 cases\. 1 input error, the first on line 5: /,
    },
  ];
  for (const { name, bytes, status } of notepad_files) {
    test(`a Notepad file names the right line: ${name}`, async () => {
      await open_file(Buffer.from(bytes, 'latin1'));
      await check_against_native(Buffer.from(bytes, 'latin1'));
      assert.match(await status_text(), status);
    });
  }

  test('edited after opening, it runs as edited', async () => {
    await open_file(Buffer.from('12 100 2\n'));
    await cases_area().fill('0 500 1\n20 20 2\n');
    await check_against_native('0 500 1\n20 20 2\n');
  });

  test('chosen again after it was changed on disk, it is read again', async () => {
    const path = `${artifacts}/reopened-cases.txt`;
    writeFileSync(path, '12 100 2\n');
    await open_file(path);
    await check_against_native('12 100 2\n');
    writeFileSync(path, '0 500 1\n20 20 2\n');
    await open_file(path);
    await page.waitForFunction(
      () => document.getElementById('cases').value.startsWith('0 500'),
      null,
      { timeout: 5000 },
    );
    await check_against_native('0 500 1\n20 20 2\n');
  });

  test('pasted beyond 100 KB, the cases are shown in part and run whole', async () => {
    const text = typed_cases(20000);
    // As a paste: the whole text at once, with one input event.
    await cases_area().evaluate((area, pasted) => {
      area.value = pasted;
      area.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
    }, text);
    assert.ok(
      await cases_area().evaluate((area) => area.readOnly),
      'cases shown in part can be edited',
    );
    assert.match(
      await status_text(),
      /^The cases pasted are 0\.2 MB: Cases shows the first and last 300 lines, and Calculate runs all of it\./,
    );
    const shown = await cases_area().inputValue();
    assert.ok(
      shown.startsWith(text.split('\n').slice(0, 300).join('\n')) &&
        shown.endsWith(text.split('\n').slice(-301).join('\n')),
    );
    await check_against_native(text);
    await button('Type cases instead').click();
    assert.equal(await cases_area().inputValue(), '');
    assert.ok(!(await cases_area().evaluate((area) => area.readOnly)));
    assert.ok(await button('Save as results.txt').isDisabled());
  });

  test('the file chooser offers .txt, .csv and .dat files', async () => {
    const accepted = (await page.locator('#cases-file').getAttribute('accept')).split(',');
    for (const type of ['.txt', '.csv', '.dat']) {
      assert.ok(accepted.includes(type), type);
    }
  });
});

describe('a million cases', () => {
  const million = `${artifacts}/million-cases.txt`;
  const cases_text = typed_cases(1e6);
  let native;

  before(() => {
    writeFileSync(million, cases_text);
    native = run_native(cases_text);
  });

  test('run in the worker while the fields answer; Save gives every byte', async () => {
    await open_file(million);
    assert.ok(
      await cases_area().evaluate((area) => area.readOnly),
      'a file shown in part can be edited',
    );
    assert.match(
      await status_text(),
      /^million-cases\.txt is 12\.1 MB: Cases shows the first and last 300 lines, and Calculate runs all of it\. To change it, edit the file and open it again\.$/,
    );
    await button('Calculate').click();
    assert.ok(
      await button('Calculate').isDisabled(),
      'Calculate can be clicked again while the batch runs',
    );
    assert.ok(await button('Cancel').isEnabled());
    await page
      .locator('#progress-text')
      .filter({ hasText: /[1-9][\d,]* cases done, .* of 1\d\.\d MB read/ })
      .waitFor();

    // The fields answer while the batch runs.
    await page.locator('#start').fill('20');
    await page.locator('#end').fill('300');
    assert.deepEqual(
      await Promise.all(
        ['#start-fraction', '#end-fraction', '#ratio'].map((id) => page.locator(id).textContent()),
      ),
      native_result('20', '300'),
    );
    assert.ok(
      await page.locator('#progress').isVisible(),
      'the batch ended before the fields were tried',
    );

    await batch_end();
    assert.match(
      await status_text(),
      /^Calculated 1,000,000 cases\. Results shows the first and last 300 lines; Save as results\.txt gives all 1\d\d\.\d MB\.$/,
    );
    const transcript = await timed_save('Save as results.txt');
    assert.equal(transcript.bytes.length, native.output.length);
    assert.ok(transcript.bytes.equals(native.output), 'results.txt differs from the native output');

    check_shown(await results_area().inputValue(), native.output);

    // The table of the same run: a row for each case, and saved in no more than twice the time
    // the transcript takes.
    const table = await timed_save('Save as a table');
    assert.equal(table.name, 'results.csv');
    const rows = table.bytes.toString('latin1').split('\r\n');
    assert.equal(rows.length, 1e6 + 2);
    assert.match(rows.at(-2), /^1000000,89\.9,89\.9,([\d.]+),\1,1,([\d.]+),\2,1,calculated,$/);
    // Each is saved twice more, in turns, and the fastest of each compared, so that a moment
    // of load on a shared machine does not decide.
    const transcript_times = [transcript.ms];
    const table_times = [table.ms];
    for (let round = 0; round < 2; ++round) {
      transcript_times.push((await timed_save('Save as results.txt')).ms);
      table_times.push((await timed_save('Save as a table')).ms);
    }
    const [table_ms, transcript_ms] = [table_times, transcript_times].map((t) => Math.min(...t));
    assert.ok(
      table_ms <= 2 * transcript_ms,
      `the table took at best ${table_ms.toFixed(0)} ms to save, the transcript ${transcript_ms.toFixed(0)} ms`,
    );
  });

  test('Cancel stops the batch and keeps no results', async () => {
    await open_file(million);
    await button('Calculate').click();
    await page
      .locator('#progress-text')
      .filter({ hasText: /[1-9][\d,]* cases done/ })
      .waitFor();
    await button('Cancel').click();
    assert.match(
      await status_text(),
      /^Cancelled\. No results are kept \([\d,]+ cases were done\)\.$/,
    );
    assert.ok(await button('Calculate').isEnabled());
    assert.ok(await button('Save as results.txt').isDisabled());
    assert.equal(await results_area().inputValue(), '');
  });

  test('opening another file cancels the batch; its results never show', async () => {
    await open_file(million);
    await button('Calculate').click();
    await page
      .locator('#progress-text')
      .filter({ hasText: /[1-9][\d,]* cases done/ })
      .waitFor();
    await open_file(Buffer.from('0 500 2\n'));
    await page.waitForFunction(() => document.getElementById('cases').value === '0 500 2\n');
    assert.match(await status_text(), /^Cancelled: another cases file was opened\./);
    await page.waitForTimeout(1000);
    assert.equal(await results_area().inputValue(), '');
    assert.ok(await button('Save as results.txt').isDisabled());
    await check_against_native('0 500 2\n');
  });

  test('typing into Cases cancels the batch', async () => {
    // A million cases in long lines, which a text area lays out quickly.
    await cases_area().evaluate((area) => {
      area.value = `${'0 0 1 '.repeat(1000)}\n`.repeat(1000);
    });
    await button('Calculate').click();
    await page
      .locator('#progress-text')
      .filter({ hasText: /cases done/ })
      .waitFor();
    await cases_area().press('End');
    await cases_area().pressSequentially('0');
    assert.match(await status_text(), /^Cancelled: the cases changed\./);
    assert.equal(await results_area().inputValue(), '');
  });
});

describe("cases over the page's limit", () => {
  const refusal =
    / [\d.]+ MB; the page takes at most 16\.0 MB at once\. Split the cases into smaller files, or run the console program: velmora < cases\.txt > results\.txt$/;

  const waits = ' Calculate waits until cases are opened or typed again.';

  // A file refused leaves nothing to run: Calculate would otherwise run the cases shown
  // before it, which the user did not mean to run, until cases are opened or typed again.
  const ways_back = [
    {
      name: 'typing into Cases',
      again: async () => {
        await cases_area().press('End');
        await cases_area().pressSequentially('\n0 500 2');
        return '12 100 1\n0 500 2';
      },
    },
    {
      name: 'opening a file',
      again: async () => {
        await open_file(Buffer.from('0 500 2\n'));
        return '0 500 2\n';
      },
    },
  ];
  for (const { name, again } of ways_back) {
    test(`a file is refused before it is read, and nothing runs until ${name}`, async () => {
      if (await button('Type cases instead').isVisible()) {
        await button('Type cases instead').click();
      }
      await cases_area().fill('12 100 1');
      const path = `${artifacts}/too-many-cases.txt`;
      writeFileSync(path, Buffer.alloc(16e6 + 1, ' '));
      await open_file(path);
      assert.equal(
        await status_text(),
        `too-many-cases.txt is 16.0 MB; the page takes at most 16.0 MB at once. Split the cases into ` +
          `smaller files, or run the console program: velmora < cases.txt > results.txt${waits}`,
      );
      assert.equal(await cases_area().inputValue(), '12 100 1');
      assert.ok(
        await button('Calculate').isDisabled(),
        'Calculate would run the cases shown before',
      );
      await button('Calculate').dispatchEvent('click');
      await page.waitForTimeout(300);
      assert.equal(await results_area().inputValue(), '');
      const cases = await again();
      assert.ok(await button('Calculate').isEnabled());
      await check_against_native(cases);
    });
  }

  test('typed cases are refused before they run', async () => {
    // As a paste: the text, then its input event.
    await cases_area().evaluate((area) => {
      area.value = `${'0 0 1 '.repeat(700)}\n`.repeat(3900);
      area.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
    });
    await button('Calculate').click();
    assert.match(await status_text(), new RegExp(`^These cases are${refusal.source}`));
    assert.ok(await button('Calculate').isEnabled());
    assert.ok(await button('Save as results.txt').isDisabled());
  });
});
