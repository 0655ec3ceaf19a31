// The batch's long texts shown in part: the first and last lines of a text kept as byte pieces,
// wherever the pieces are cut, and the counts and sizes as people read them.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { load_scripts, pieces_of, text_of } from './load_scripts.mjs';

const { batch_text } = load_scripts('batch_text.js');

// Six lines of the program's results, a line end at the end of each.
const text = '\n\n   0.765   0.104 \n\n\n   0.136 remaining ratio\n';
const lines = text
  .split('\n')
  .slice(0, -1)
  .map((line) => `${line}\n`);

// Every way of cutting the text into two and three pieces, and none.
function every_cut() {
  const length = new TextEncoder().encode(text).length;
  const cuts = [[]];
  for (let first = 0; first <= length; ++first) {
    cuts.push([first]);
    for (let second = first; second <= length; second += 7) {
      cuts.push([first, second]);
    }
  }
  return cuts;
}

describe('first and last lines', () => {
  for (const count of [0, 1, 2, 5, 6, 7]) {
    test(`${count} of ${lines.length} lines, wherever the pieces are cut`, () => {
      const first = lines.slice(0, count).join('');
      const last = count === 0 ? '' : lines.slice(-count).join('');
      for (const cuts of every_cut()) {
        const pieces = pieces_of(text, cuts);
        assert.equal(text_of(batch_text.first_lines(pieces, count)), first, `cut at ${cuts}`);
        assert.equal(text_of(batch_text.last_lines(pieces, count)), last, `cut at ${cuts}`);
      }
    });
  }
  test('line ends are LF bytes', () => {
    assert.equal(batch_text.line_ends(new TextEncoder().encode(text)), 6);
    assert.equal(batch_text.line_ends(new TextEncoder().encode('a\r\nb\rc')), 1);
  });
});

describe('shown_text', () => {
  test('whole up to the limit', () => {
    const whole = 'x'.repeat(batch_text.shown_limit - 1) + '\n';
    assert.equal(batch_text.shown_text(pieces_of(whole, [10]), whole.length, 1), whole);
  });
  test('beyond it, the first and last lines and how much lies between', () => {
    const count = 1000;
    const numbered = Array.from(
      { length: count },
      (_, line) => `${String(line + 1).padStart(200, '.')}\n`,
    );
    const all = numbered.join('');
    const shown = batch_text.shown_text(pieces_of(all, [12345, 70001]), all.length, count);
    const kept = batch_text.shown_lines;
    const hidden = numbered.slice(kept, count - kept).join('');
    assert.equal(
      shown,
      numbered.slice(0, kept).join('') +
        `[… ${count - 2 * kept} lines (${hidden.length.toLocaleString('en-US')} bytes) not shown here …]\n` +
        numbered.slice(count - kept).join(''),
    );
  });
});

describe('counts and sizes', () => {
  const cases = [
    [batch_text.size_text(0), '0 bytes'],
    [batch_text.size_text(99999), '99,999 bytes'],
    [batch_text.size_text(100000), '0.1 MB'],
    [batch_text.size_text(16e6), '16.0 MB'],
    [batch_text.counted(1, 'case', 'cases'), '1 case'],
    [batch_text.counted(0, 'case', 'cases'), '0 cases'],
    [batch_text.counted(1234567, 'case', 'cases'), '1,234,567 cases'],
  ];
  for (const [made, expected] of cases) {
    test(expected, () => assert.equal(made, expected));
  }
  test('cases over the limit are refused with both sizes and what to do', () => {
    assert.equal(
      batch_text.too_large(17e6, 'big.txt is'),
      'big.txt is 17.0 MB; the page takes at most 16.0 MB at once. Split the cases into smaller ' +
        'files, or run the console program: velmora < cases.txt > results.txt',
    );
  });
});
