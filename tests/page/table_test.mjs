// The engineer's table: a spreadsheet's pairs opened as a table (CSV, semicolons or tabs, a
// header row, quotes, a byte order mark, CR LF) and run as the console's cases, a refused pair
// without a phantom pair after it, rows that stop the table with their line; and the table of
// results saved beside the transcript, row for row with it, for 10^5 cases with refused pairs
// and input errors, its numbers against the tests' own reading of the figure.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { readFile } from 'node:fs/promises';
import { after, before, describe, test } from 'node:test';
import { launch_browser, open_page, run_native } from './browser.mjs';
import { c_rounded, percent_at, ratio_of } from './figure.mjs';

let browser;
let page;

before(async () => {
  browser = await launch_browser();
  ({ page } = await open_page(browser, { accept_downloads: true }));
});
after(async () => browser?.close());

const cases_area = () => page.getByLabel('Cases', { exact: true });
const button = (name) => page.getByRole('button', { name, exact: true });
const status_text = () => page.locator('#batch-status').textContent();

// Types cases into Cases, as the user would after cases shown in part, read-only.
async function type_cases(text) {
  if (await button('Type cases instead').isVisible()) {
    await button('Type cases instead').click();
  }
  await cases_area().fill(text);
}

// Opens a file through a button's file chooser and waits until the page has taken it.
async function open_with(button_name, name, bytes) {
  const opened = () => performance.getEntriesByName('velmora-cases-opened').length;
  const opened_before = await page.evaluate(opened);
  const [chooser] = await Promise.all([
    page.waitForEvent('filechooser'),
    button(button_name).click(),
  ]);
  await chooser.setFiles({ name, mimeType: 'text/csv', buffer: Buffer.from(bytes, 'latin1') });
  await page.waitForFunction(
    ([count, mark]) => performance.getEntriesByName(mark).length > count,
    [opened_before, 'velmora-cases-opened'],
    { timeout: 60000 },
  );
}

const open_table = (name, bytes) => open_with('Open a table (CSV)', name, bytes);

// The bytes of a file saved by a button.
async function saved(button_name) {
  const [download] = await Promise.all([
    page.waitForEvent('download'),
    button(button_name).click(),
  ]);
  return { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
}

// Calculates and waits until the results can be saved.
async function calculate() {
  await button('Calculate').click();
  await button('Save as a table').and(page.locator(':enabled')).waitFor({ timeout: 300000 });
}

// The rows of a CSV text, as RFC 4180 has them: cells split at commas outside quotes, rows at
// CR LF, a doubled quote inside quotes as one.
function csv_rows(text) {
  const rows = [];
  let row = [];
  let cell = '';
  let quoted = false;
  for (let at = 0; at < text.length; ++at) {
    const char = text[at];
    if (quoted) {
      if (char === '"' && text[at + 1] === '"') {
        cell += '"';
        ++at;
      } else if (char === '"') {
        quoted = false;
      } else {
        cell += char;
      }
    } else if (char === '"') {
      quoted = true;
    } else if (char === ',') {
      row.push(cell);
      cell = '';
    } else if (char === '\r' && text[at + 1] === '\n') {
      row.push(cell);
      rows.push(row);
      row = [];
      cell = '';
      ++at;
    } else {
      cell += char;
    }
  }
  assert.equal(`${row.length}${cell}`, '0', 'the table does not end with CR LF');
  return rows;
}

const columns = [
  'Line in the cases',
  'Starting point (inch)',
  'Ending (inch)',
  'Remaining fraction at the starting point',
  'Remaining fraction at the ending',
  'Remaining ratio',
  'Remaining fraction at the starting point, full precision',
  'Remaining fraction at the ending, full precision',
  'Remaining ratio, full precision',
  'Outcome',
  'Reason',
];

// The saved table's rows as objects named by its columns' first words, after checking its
// header row.
async function saved_table() {
  const { name, bytes } = await saved('Save as a table');
  assert.equal(name, 'results.csv');
  const [header, ...rows] = csv_rows(bytes.toString('latin1'));
  assert.deepEqual(header, columns);
  return rows.map(([line, start, end, s, e, r, full_s, full_e, full_r, outcome, reason]) => ({
    line: Number(line),
    start,
    end,
    texts: [s, e, r],
    full: [full_s, full_e, full_r],
    outcome,
    reason,
  }));
}

// The transcript's events in order: the three numbers of each result, or 'input error'.
function transcript_events(output) {
  const events = [];
  const pattern =
    /\n {2}(.{6}) {2}(.{6}) \n\n\n {2}(.{6}) remaining ratio\n|Input error\. {2}Try again\./g;
  for (const found of output.toString('latin1').matchAll(pattern)) {
    events.push(found[1] ? found.slice(1, 4).map((text) => text.trim()) : 'input error');
  }
  return events;
}

// Checks a saved table against the transcript saved from the same run, row for row: each
// calculated row's numbers are those of the transcript's next result, each refused or input
// error row its next "Input error", and nothing else stands between.
function check_rows_against_transcript(rows, transcript) {
  const events = transcript_events(transcript);
  const told = rows
    .filter(({ outcome }) => outcome !== 'no ending')
    .map(({ outcome, texts }) => (outcome === 'calculated' ? texts : 'input error'));
  assert.equal(told.length, events.length, 'the table and the transcript differ in length');
  for (let index = 0; index < told.length; ++index) {
    assert.deepEqual(told[index], events[index], `row ${index + 1} differs from the transcript`);
  }
}

// Checks a calculated row's numbers against the tests' own reading of the figure: the full
// numbers are the shortest texts of the figure's doubles, and the short ones those rounded as
// the C library rounds them.
function check_numbers(row) {
  const [start, end] = [Number(row.start), Number(row.end)];
  const fractions = [percent_at(start) * 0.01, percent_at(end) * 0.01];
  const expected = [...fractions, ratio_of(start, end)];
  for (let part = 0; part < 3; ++part) {
    const full = row.full[part];
    assert.equal(Number(full), expected[part], `line ${row.line}: ${full} is not the figure's`);
    const digits = full.replace(/^0\.0*|\./g, '').length;
    if (digits > 1) {
      const shorter = Number(expected[part].toPrecision(digits - 1));
      assert.notEqual(shorter, expected[part], `line ${row.line}: ${full} is not the shortest`);
    }
    assert.equal(row.texts[part], c_rounded(expected[part], 3), `line ${row.line}`);
  }
}

describe('a table of pairs opened as cases', () => {
  // Each table, the cases it is read into, the note that says so, and each pair's outcome in
  // the table of results.
  const tables = [
    {
      name: 'CSV with a quoted header over two lines, quotes, CR LF and a refused pair',
      bytes: 'Start (inch),"End, ""B"" side\r\n(inch)"\r\n"12","100"\r\n-1,5\r\n0, 500 \r\n',
      cases: '12 100 1\n-1 5\n0 500 2\n',
      note: "points.csv: 3 pairs read into Cases as the console's cases, the header row left out; cells separated by commas. 1 pair of them velmora refuses (Save as a table gives why); each stands without an answer, so that the next pair is read as a pair.",
      outcomes: [
        ['12', '100', 'calculated'],
        ['-1', '5', 'refused'],
        ['0', '500', 'calculated'],
      ],
    },
    {
      name: 'semicolons and further columns',
      bytes: 'Start;End;Where\n20;10;flange\n12;100;bolt\n0x10;inf;\n',
      cases: '20 10\n12 100 1\n0x10 inf 2\n',
      note: "points.csv: 3 pairs read into Cases as the console's cases, the header row left out; cells separated by semicolons. 1 pair of them velmora refuses (Save as a table gives why); each stands without an answer, so that the next pair is read as a pair.",
      outcomes: [
        ['20', '10', 'refused'],
        ['12', '100', 'calculated'],
        ['0x10', 'inf', 'calculated'],
      ],
    },
    {
      name: 'tabs, a byte order mark, no header, and a refused last pair',
      bytes: '\xEF\xBB\xBF12\t100\r\n0\t500\r\nnan\t5\r\n',
      cases: '12 100 1\n0 500 1\nnan 5\n',
      note: "points.csv: 3 pairs read into Cases as the console's cases; cells separated by tabs. 1 pair of them velmora refuses (Save as a table gives why); each stands without an answer, so that the next pair is read as a pair.",
      outcomes: [
        ['12', '100', 'calculated'],
        ['0', '500', 'calculated'],
        ['nan', '5', 'refused'],
      ],
    },
  ];
  for (const { name, bytes, cases, note, outcomes } of tables) {
    test(name, async () => {
      await open_table('points.csv', bytes);
      assert.equal(await cases_area().inputValue(), cases);
      assert.equal(await status_text(), note);
      await calculate();
      const transcript = await saved('Save as results.txt');
      assert.ok(transcript.bytes.equals(run_native(cases).output), 'the transcript differs');
      const rows = await saved_table();
      assert.deepEqual(
        rows.map(({ start, end, outcome }) => [start, end, outcome]),
        outcomes,
      );
      check_rows_against_transcript(rows, transcript.bytes);
      rows.filter(({ outcome }) => outcome === 'calculated').forEach(check_numbers);
    });
  }

  // Rows that are not pairs: nothing runs, and Calculate waits for other cases.
  const waits = 'Nothing was run; Calculate waits until cases are opened or typed again.';
  const refused_tables = [
    {
      name: 'a row that is not two numbers, its line counting the header',
      bytes: 'Start,End\r\n12,100\r\n\r\n12,\r\n0,abc\r\n',
      status: `points.csv, line 4: "12" and "" are not two numbers. Each row needs a starting point and an ending in its first two cells, such as 12,100; 1 more row is not either. ${waits}`,
    },
    {
      name: 'a decimal comma',
      bytes: 'Start;End\n12,5;100\n',
      status: `points.csv, line 2: "12,5" has a decimal comma; velmora reads a point, as in 12.5. Save the table with a point as its decimal mark, or replace the commas. ${waits}`,
    },
    {
      name: 'a table saved as Unicode text',
      bytes: '\xFF\xFE1\x00\t\x002\x00\r\x00\n\x00',
      status: `points.csv is saved as Unicode text (UTF-16), which velmora does not read. Save it as CSV (UTF-8) or plain CSV, and open it again. ${waits}`,
    },
    {
      name: 'a table of no pairs',
      bytes: 'Start,End\r\n',
      status: `points.csv holds no pairs. ${waits}`,
    },
  ];
  for (const { name, bytes, status } of refused_tables) {
    test(`refused before anything runs: ${name}`, async () => {
      await type_cases('12 100 2\n');
      await calculate();
      await open_table('points.csv', bytes);
      assert.equal(await status_text(), status);
      assert.ok(await button('Calculate').isDisabled(), 'Calculate would run the cases before');
      assert.ok(await button('Save as a table').isDisabled());
      await cases_area().press('End');
      await cases_area().pressSequentially('0');
      assert.ok(await button('Calculate').isEnabled());
    });
  }
});

describe('the table of results', () => {
  test('a refused pair is worded as the fields word it', async () => {
    await type_cases('-1 5\n20 10\nnan 5\n5 nan\n12 100 2\n');
    await calculate();
    const refused = (await saved_table()).filter(({ outcome }) => outcome === 'refused');
    assert.equal(refused.length, 4);
    for (const { start, end, reason } of refused) {
      await page.getByLabel('Starting point (inch)', { exact: true }).fill(start);
      await page.getByLabel('Ending (inch)', { exact: true }).fill(end);
      const shown = await page.locator('.field .message:visible').allTextContents();
      assert.deepEqual(shown, [reason], `${start} ${end}`);
    }
  });

  test('texts as typed, quoted where a spreadsheet needs it, and each kind of row', async () => {
    const text = '"12" 100 1\n12 1,5\n7\n';
    await type_cases(text);
    await calculate();
    assert.deepEqual(await saved_table(), [
      {
        line: 1,
        start: '"12"',
        end: '',
        texts: ['', '', ''],
        full: ['', '', ''],
        outcome: 'input error',
        reason: 'The starting point is not a number; velmora skipped the rest of its line.',
      },
      {
        line: 2,
        start: '12',
        end: '1,5',
        texts: ['', '', ''],
        full: ['', '', ''],
        outcome: 'input error',
        reason: 'The ending is not a number; velmora skipped the rest of its line.',
      },
      {
        line: 3,
        start: '7',
        end: '',
        texts: ['', '', ''],
        full: ['', '', ''],
        outcome: 'no ending',
        reason: 'The cases end after this starting point.',
      },
    ]);
  });

  // 10^5 cases of every kind, some lines ended by CR LF, opened as a file: each row against
  // the cases the test wrote and against the transcript of the same run.
  test('10^5 cases with refused pairs and input errors, row for row with the transcript', async () => {
    const lines = [];
    const expected = [];
    const line_end = () => (lines.length % 5 === 0 ? '\r\n' : '\n');
    for (let index = 0; lines.length < 1e5; ++index) {
      const start = `${(index % 970) / 10}`;
      const end = `${(index % 970) / 10 + (index % 13) * 11.5}`;
      const row = (first, second, outcome) =>
        expected.push({ line: lines.length + 1, start: first, end: second, outcome });
      switch (index % 11) {
        case 3:
          row(`-${(index % 97) + 0.5}`, end, 'refused');
          lines.push(`-${(index % 97) + 0.5} ${end}`);
          break;
        case 5:
          row(`${start}x`, '', 'input error');
          lines.push(`${start}x ${end} 1`);
          break;
        case 7:
          row(start, '1,5', 'input error');
          lines.push(`${start} 1,5 1`);
          break;
        case 9:
          row(start, end, 'calculated');
          lines.push(`${start} ${end} yes`, '1');
          break;
        default:
          row(start, end, 'calculated');
          lines.push(`${start} ${end} 1`);
      }
    }
    expected.push({ line: lines.length + 1, start: '12', end: '100', outcome: 'calculated' });
    lines.push('12 100 2');
    const text = lines.map((line) => line + line_end()).join('');
    await open_with('Open a cases file', 'cases.txt', text);
    await calculate();
    const transcript = await saved('Save as results.txt');
    assert.ok(transcript.bytes.equals(run_native(Buffer.from(text)).output));
    const rows = await saved_table();
    assert.equal(rows.length, expected.length);
    rows.forEach((row, index) => {
      const { line, start, end, outcome } = row;
      assert.deepEqual({ line, start, end, outcome }, expected[index]);
    });
    check_rows_against_transcript(rows, transcript.bytes);
    rows.filter(({ outcome }) => outcome === 'calculated').forEach(check_numbers);
    const errors = expected.filter(({ outcome }) => outcome !== 'calculated');
    assert.match(
      await status_text(),
      new RegExp(
        `^Calculated ${(expected.length - errors.length).toLocaleString('en-US')} cases\\. ` +
          `${errors.length.toLocaleString('en-US')} input errors, the first on line ${errors[0].line}: `,
      ),
    );
  });
});

describe('docs/page.md', () => {
  const doc = readFileSync(new URL('../../docs/page.md', import.meta.url), 'utf8');
  // The text blocks of the document, each without its indentation.
  const blocks = [...doc.matchAll(/\n( *)```text\n([\s\S]*?)\n\1```/g)].map(([, indent, text]) =>
    text.replaceAll(`\n${indent}`, '\n').slice(indent.length),
  );

  test('the table it shows becomes the cases it says', async () => {
    const table = blocks.find((block) => block.startsWith('Start (inch);End (inch)'));
    assert.ok(table, 'docs/page.md shows no table of pairs');
    const cases = /becomes `([^`]*)`, `([^`]*)`, `([^`]*)`\./.exec(doc.replaceAll(/\n +/g, ' '));
    assert.ok(cases, 'docs/page.md does not say what the table becomes');
    await open_table('pairs.csv', `${table}\n`);
    assert.equal(await cases_area().inputValue(), `${cases.slice(1).join('\n')}\n`);
  });

  test('the table of results it shows is the one the page saves', async () => {
    const shown = blocks.find((block) => block.startsWith('Line in the cases,'));
    assert.ok(shown, 'docs/page.md shows no table of results');
    const cases = /For the cases `([^`]*)`, `([^`]*)`, `([^`]*)`, `([^`]*)`:/.exec(
      doc.replaceAll(/\n +/g, ' '),
    );
    assert.ok(cases, 'docs/page.md does not say which cases its table of results is for');
    await type_cases(`${cases.slice(1).join('\n')}\n`);
    await calculate();
    const { bytes } = await saved('Save as a table');
    assert.equal(bytes.toString('latin1'), `${shown.replaceAll('\n', '\r\n')}\r\n`);
  });
});

test('the batch says that its distances are in inches', async () => {
  const batch = page.getByRole('region', { name: 'Batch' });
  assert.equal(await batch.getByText(/^A batch is in inches, as the console reads it/).count(), 1);
});
