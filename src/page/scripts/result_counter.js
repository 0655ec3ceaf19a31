// Counts the results a batch's output holds, and its line ends, in bytes given piece by piece,
// as the worker hands the output on; no byte is looked at twice (Knuth-Morris-Pratt), and a
// result's end split between two pieces counts once.
// Needs: nothing.
// Provides: velmora_page.result_counter
//   velmora_page.result_counter()  a fresh counter { count, lines, add(bytes) }: count is the
//     results seen so far, each ended by the bytes of " remaining ratio\n"; lines the LF bytes.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});

  // Every result ends with these bytes: the end of its "%6.3g remaining ratio" line.
  const result_end = new TextEncoder().encode(' remaining ratio\n');

  // For each length of a match, the length of the longest proper prefix of result_end that is
  // also a suffix of it: where a match goes on from after a byte that breaks it.
  function fallbacks() {
    const fallback = new Uint8Array(result_end.length);
    for (let index = 1, matched = 0; index < result_end.length; ++index) {
      while (matched > 0 && result_end[index] !== result_end[matched]) {
        matched = fallback[matched - 1];
      }
      if (result_end[index] === result_end[matched]) {
        ++matched;
      }
      fallback[index] = matched;
    }
    return fallback;
  }

  page.result_counter = () => {
    const fallback = fallbacks();
    let matched = 0;
    const counter = { count: 0, lines: 0 };
    counter.add = (bytes) => {
      for (let index = 0; index < bytes.length; ++index) {
        const byte = bytes[index];
        if (byte === 10) {
          ++counter.lines;
        }
        while (matched > 0 && byte !== result_end[matched]) {
          matched = fallback[matched - 1];
        }
        if (byte === result_end[matched]) {
          ++matched;
        }
        if (matched === result_end.length) {
          ++counter.count;
          matched = fallback[matched - 1];
        }
      }
    };
    return counter;
  };
})();
