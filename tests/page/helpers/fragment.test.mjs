// The fields as the part of the address after '#': what a link's fragment gives, and the
// fragment the fields give back.
import assert from 'node:assert/strict';
import { describe, test } from 'node:test';
import { load_scripts } from './load_scripts.mjs';

const { fragment } = load_scripts('fragment.js');
const names = ['start', 'end', 'level', 'allowed'];
// A plain object of the texts, made outside the script's context.
const texts_of = (given) => ({ ...fragment.texts_of(given, names) });

describe('texts_of', () => {
  const cases = [
    [
      'the worked example',
      '#start=12&end=100&level=5000&allowed=1000',
      { start: '12', end: '100', level: '5000', allowed: '1000' },
    ],
    ['without its #', 'start=12&end=100', { start: '12', end: '100' }],
    [
      'a percent-encoded separator, kept for the field to refuse',
      '#level=5%2C000',
      { level: '5,000' },
    ],
    ['blanks and signs encoded', '#start=%2012%20&end=%2B1e2', { start: ' 12 ', end: '+1e2' }],
    ['an = inside the text', '#start=1=2', { start: '1=2' }],
    ['an empty text', '#start=', { start: '' }],
    ['names of no field left out', '#x=1&Start=2&end=3', { end: '3' }],
    ['parts without = left out', '#start&end=100', { end: '100' }],
    ['empty parts left out', '#&&start=12&&', { start: '12' }],
    [
      'a broken escape given as it stands, for its field to refuse',
      '#start=%ZZ&end=100&level=%E0%A4%A',
      { start: '%ZZ', end: '100', level: '%E0%A4%A' },
    ],
    ['the last of a repeated name wins', '#start=1&start=2', { start: '2' }],
    ['nothing', '', {}],
    ['only #', '#', {}],
  ];
  for (const [what, given, expected] of cases) {
    test(what, () => assert.deepEqual(texts_of(given), expected));
  }
});

describe('fragment_of', () => {
  test('each field that holds more than blanks, in the fields order', () => {
    assert.equal(
      fragment.fragment_of({ allowed: '1000', start: '12', end: ' ', level: '' }, names),
      '#start=12&allowed=1000',
    );
  });
  test('nothing for fields that hold nothing', () => {
    assert.equal(fragment.fragment_of({ start: '', end: '  ', level: '', allowed: '' }, names), '');
  });
  test('texts encoded so that they read back as typed', () => {
    const typed = { start: ' 12 ', end: '1e2&x=3', level: '5,000 g', allowed: '50%#?' };
    const made = fragment.fragment_of(typed, names);
    assert.doesNotMatch(made.slice(1), /[# ]/);
    assert.equal(made.slice(1).split('&').length, 4, made);
    assert.deepEqual(texts_of(made), typed);
  });
});
