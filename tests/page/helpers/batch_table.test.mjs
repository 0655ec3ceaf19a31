// The batch's table of results written from records as the door hands them over: each kind of
// row, texts as typed and quoted where CSV needs it, the tallies of input errors and answers
// asked again, and the same bytes whatever size its pieces are.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { load_scripts, text_of } from './load_scripts.mjs';

const { batch_table } = load_scripts('pair_refusals.js', 'batch_table.js');
const encoder = new TextEncoder();

// A record as the door gives it, for tokens found in input, with a result's texts if any.
function record(input, kind, start, end, { verdict = 'accepted', texts = null, result = {} } = {}) {
  const place = (token) => {
    if (token === null) {
      return { line: 0, offset: 0, length: 0 };
    }
    const offset = input.indexOf(token.text, token.from ?? 0);
    return { line: token.line, offset, length: token.text.length };
  };
  const texts_written = texts ?? ['', '', ''];
  return {
    kind,
    verdict,
    start: place(start),
    end: place(end),
    result,
    result_texts: encoder.encode(texts_written.join('')),
    result_text_lengths: texts_written.map((text) => text.length),
  };
}

// The table written for records over input, in pieces of piece_bytes; its text and tallies.
function written(input, records, piece_bytes) {
  const pieces = [];
  const writer = batch_table.writer(
    encoder.encode(input),
    (buffer) => pieces.push(buffer),
    piece_bytes,
  );
  records.forEach(writer.add);
  writer.end();
  const text = text_of(pieces.flatMap((buffer) => [...new Uint8Array(buffer)]));
  const tally = ({ count, line }) => ({ count, line });
  return {
    text,
    input_errors: tally(writer.input_errors),
    asked_again: tally(writer.asked_again),
  };
}

const header =
  'Line in the cases,Starting point (inch),Ending (inch),Remaining fraction at the starting point,' +
  'Remaining fraction at the ending,Remaining ratio,' +
  '"Remaining fraction at the starting point, full precision",' +
  '"Remaining fraction at the ending, full precision","Remaining ratio, full precision",Outcome,Reason\r\n';

describe('the table of results', () => {
  const input = '12 100 yes\n1\n"7",5 x\n-1 5\n8 1,5\n9';
  const records = [
    record(
      input,
      'calculated',
      { text: '12', line: 1 },
      { text: '100', line: 1 },
      {
        texts: ['0.765', '0.104', '0.136'],
        result: { start_fraction: 0.765, end_fraction: 0.10398876404494382, ratio: 0.1 + 0.2 },
      },
    ),
    record(input, 'answer_not_an_integer', { text: 'yes', line: 1 }, null),
    record(input, 'start_not_a_number', { text: '"7",5', line: 3 }, null),
    record(
      input,
      'refused',
      { text: '-1', line: 4 },
      { text: '5', line: 4, from: 20 },
      {
        verdict: 'start_below_zero',
      },
    ),
    record(input, 'end_not_a_number', { text: '8', line: 5 }, { text: '1,5', line: 5 }),
    record(input, 'ended_after_start', { text: '9', line: 6 }, null),
  ];
  const expected =
    header +
    '1,12,100,0.765,0.104,0.136,0.765,0.10398876404494382,0.30000000000000004,calculated,\r\n' +
    '3,"""7"",5",,,,,,,,input error,The starting point is not a number; velmora skipped the rest of its line.\r\n' +
    '4,-1,5,,,,,,,refused,The starting point must be 0 or more.\r\n' +
    '5,8,"1,5",,,,,,,input error,The ending is not a number; velmora skipped the rest of its line.\r\n' +
    '6,9,,,,,,,,no ending,The cases end after this starting point.\r\n';

  test('each kind of row, tokens as typed and quoted, numbers at full precision', () => {
    const table = written(input, records, 1 << 20);
    assert.equal(table.text, expected);
    assert.deepEqual(table.input_errors, { count: 3, line: 3 });
    assert.deepEqual(table.asked_again, { count: 1, line: 1 });
  });

  test('the same bytes in pieces of any size', () => {
    for (const piece_bytes of [1, 2, 3, 7, 64, 1000]) {
      assert.equal(written(input, records, piece_bytes).text, expected, `pieces of ${piece_bytes}`);
    }
  });

  test('a token longer than a piece', () => {
    const long = 'x'.repeat(5000);
    const table = written(
      `${long} 1`,
      [record(`${long} 1`, 'start_not_a_number', { text: long, line: 1 }, null)],
      300,
    );
    assert.ok(table.text.startsWith(`${header}1,${long},,`));
  });

  test('a token that is no number and starts as a formula is kept from being run', () => {
    const cases = [
      ['=HYPERLINK("x") 5', 'start_not_a_number', '=HYPERLINK("x")', null, `"'=HYPERLINK(""x"")"`],
      ['@SUM(A1) 5', 'start_not_a_number', '@SUM(A1)', null, `"'@SUM(A1)"`],
      ['+cmd 5', 'start_not_a_number', '+cmd', null, `"'+cmd"`],
      ['-2+3 5', 'start_not_a_number', '-2+3', null, `"'-2+3"`],
      ['1 =1+1', 'end_not_a_number', '1', '=1+1', `1,"'=1+1"`],
    ];
    for (const [typed, kind, start, end, cells] of cases) {
      const made = record(
        typed,
        kind,
        { text: start, line: 1 },
        end === null ? null : { text: end, line: 1 },
      );
      const row = written(typed, [made], 64).text.slice(header.length);
      assert.ok(row.startsWith(`1,${cells},`), `${typed}: ${row}`);
    }
    // Numbers stay as typed, signs and all.
    const numbers = written(
      '-1 +5',
      [
        record(
          '-1 +5',
          'refused',
          { text: '-1', line: 1 },
          { text: '+5', line: 1 },
          {
            verdict: 'start_below_zero',
          },
        ),
      ],
      64,
    ).text.slice(header.length);
    assert.ok(numbers.startsWith('1,-1,+5,'), numbers);
  });

  test('every refusal worded, and nothing counted where all went well', () => {
    for (const [verdict, words] of [
      ['start_below_zero', 'The starting point must be 0 or more.'],
      ['end_below_start', 'The ending must not be less than the starting point.'],
      ['not_a_number', 'NaN is not a distance. Type a number of inches.'],
    ]) {
      assert.equal(batch_table.reason_of({ kind: 'refused', verdict }), words);
    }
    const table = written('', [], 16);
    assert.equal(table.text, header);
    assert.deepEqual(table.input_errors, { count: 0, line: 0 });
  });
});
