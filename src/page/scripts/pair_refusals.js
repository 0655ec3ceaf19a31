// The words for a pair of distances that the console refuses, as the page gives them beside
// the fields and in the batch's table of results alike. Pure: it touches no part of the page.
// Needs: nothing.
// Provides: velmora_page.pair_refusal
//   velmora_page.pair_refusal(verdict, unit_words)  the words for a refused pair_verdict's name
//     ('start_below_zero', 'end_below_start', 'not_a_number'), unit_words being the unit of
//     distance in words ('inches'); '' for any other verdict.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});

  page.pair_refusal = (verdict, unit_words) => {
    switch (verdict) {
      case 'start_below_zero':
        return 'The starting point must be 0 or more.';
      case 'end_below_start':
        return 'The ending must not be less than the starting point.';
      case 'not_a_number':
        return `NaN is not a distance. Type a number of ${unit_words}.`;
      default:
        return '';
    }
  };
})();
