// The batch worker's count of results and line ends in the program's output, given piece by
// piece: a result's end split between pieces counts once, and near-misses count not at all.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { load_scripts, pieces_of } from './load_scripts.mjs';

const { result_counter } = load_scripts('result_counter.js');

// The counter's counts for a text given in pieces cut at cuts.
function counted(text, cuts = []) {
  const counter = result_counter();
  for (const piece of pieces_of(text, cuts)) {
    counter.add(piece);
  }
  return { count: counter.count, lines: counter.lines };
}

describe('result_counter', () => {
  const one_result = '\n  0.765  0.104 \n\n\n   0.136 remaining ratio\n';
  const cases = [
    ['one result', one_result, 1, 5],
    ['three results', one_result.repeat(3), 3, 15],
    ['an input error is no result', '\n\n Input error.  Try again. \n', 0, 3],
    ['the words without their line end', '   0.136 remaining ratio', 0, 0],
    ['a match that breaks and starts again', ' remaining remaining ratio\n', 1, 1],
    ['a repeated first byte', '  remaining ratio\n', 1, 1],
    ['the words twice without a line end between', ' remaining ratio remaining ratio\n', 1, 1],
    ['nothing', '', 0, 0],
  ];
  for (const [what, text, count, lines] of cases) {
    test(`${what}, wherever the pieces are cut`, () => {
      assert.deepEqual(counted(text), { count, lines });
      for (let cut = 0; cut <= text.length; ++cut) {
        assert.deepEqual(counted(text, [cut]), { count, lines }, `cut at ${cut}`);
        assert.deepEqual(counted(text, [cut, Math.min(text.length, cut + 3)]), { count, lines });
      }
    });
  }
});
