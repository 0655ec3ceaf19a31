// The tests' own reading of the figure, written here from the figure alone and not from the
// page's code: the curve's formula in double, the remaining ratio, and numbers rounded as the
// C library rounds them (a decimal tie to the even digit, on the double's exact value), which
// JavaScript's toPrecision does not (it rounds a tie up); and, exactly, in fractions of BigInts
// read from the texts typed, in inches, millimetres or metres (25.4 mm to the inch), the
// figure's straight pieces between the decimals of its nodes, the level at the ending and
// with a margin in dB, rounded up, and where a shock falls to an allowed level, with the
// sentence the page must give for it.

// The 41 nodes: distance in inches, percent remaining.
export const figure_nodes = [
  [0, 100],
  [5.3659, 100],
  [8.2927, 88.179],
  [10.854, 80.469],
  [12.805, 73.714],
  [15.732, 66.504],
  [18.78, 59.317],
  [21.341, 53.925],
  [23.902, 49.21],
  [26.463, 45.079],
  [29.024, 40.981],
  [31.829, 37.541],
  [33.902, 35.319],
  [37.073, 31.987],
  [40.976, 28.53],
  [44.268, 26.035],
  [47.805, 24.124],
  [50.732, 22.524],
  [53.415, 21.191],
  [56.951, 19.636],
  [60.488, 18.404],
  [63.293, 17.514],
  [66.829, 16.29],
  [70.976, 15.21],
  [74.756, 14.31],
  [78.537, 13.514],
  [82.317, 12.715],
  [85.366, 12.239],
  [88.415, 11.781],
  [91.341, 11.384],
  [94.39, 11],
  [96.951, 10.751],
  [99.756, 10.428],
  [102.68, 10.27],
  [105.49, 10.154],
  [107.32, 10.077],
  [150, 9],
  [200, 8],
  [300, 6.4],
  [400, 5],
  [500, 4],
].map(([distance, percent]) => ({ distance, percent }));
const last = figure_nodes.length - 1;

// The percent at a distance of 0 or more: a node's own at a node, beyond the last node and
// where both nodes of a piece hold the same; otherwise t, then (1 - t) * a + t * b.
export function percent_at(distance) {
  let lower = last;
  while (figure_nodes[lower].distance > distance) {
    --lower;
  }
  const a = figure_nodes[lower];
  if (distance === a.distance || lower === last) {
    return a.percent;
  }
  const b = figure_nodes[lower + 1];
  if (a.percent === b.percent) {
    return a.percent;
  }
  const t = (distance - a.distance) / (b.distance - a.distance);
  return (1 - t) * a.percent + t * b.percent;
}

// The remaining ratio, ending over starting point, of fractions taken as percent times 0.01;
// never above 1 for an ending at or beyond the starting point.
export function ratio_of(start, end) {
  const ratio = (percent_at(end) * 0.01) / (percent_at(start) * 0.01);
  return start <= end ? Math.min(ratio, 1) : ratio;
}

// An exact number: the fraction n / d of BigInts, d above 0.
const exact_fraction = (n, d = 1n) => (d < 0n ? { n: -n, d: -d } : { n, d });
export const plus = (a, b) => exact_fraction(a.n * b.d + b.n * a.d, a.d * b.d);
export const minus = (a, b) => exact_fraction(a.n * b.d - b.n * a.d, a.d * b.d);
export const times = (a, b) => exact_fraction(a.n * b.n, a.d * b.d);
export const divided_by = (a, b) => exact_fraction(a.n * b.d, a.d * b.n);
// Below 0, 0 or above 0 as a is below, equal to or above b.
export const compare = (a, b) => {
  const difference = a.n * b.d - b.n * a.d;
  return difference < 0n ? -1 : difference > 0n ? 1 : 0;
};
const ten_to = (power) =>
  power >= 0 ? exact_fraction(10n ** BigInt(power)) : exact_fraction(1n, 10n ** BigInt(-power));

// A number as typed, read exactly: a sign, digits with at most one point, and an exponent;
// null for any other text ("inf" and "nan" included).
export function exact_of(text) {
  const found = /^\s*([+-]?)(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?\s*$/.exec(text);
  if (!found || found[2] + (found[3] ?? '') === '') {
    return null;
  }
  const [, sign, whole, decimals = '', exponent = '0'] = found;
  const value = times(
    exact_fraction(BigInt(whole + decimals || '0')),
    ten_to(Number(exponent) - decimals.length),
  );
  return sign === '-' ? exact_fraction(-value.n, value.d) : value;
}

// The size of a unit in inches, exactly: 1, 10 / 254 or 10000 / 254.
export const inches_per = {
  in: exact_fraction(1n),
  mm: exact_fraction(10n, 254n),
  m: exact_fraction(10000n, 254n),
};

// A distance typed in a unit, in inches exactly; null for a text that is not a decimal.
export function exact_inches(text, unit = 'in') {
  const value = exact_of(text);
  return value && times(value, inches_per[unit]);
}

// A decimal typed in metres as the same distance typed in millimetres: its point moved three
// places to the right, as the page reads metres ("0.3048" is "0304.8", "1.5e-3" "1500.e-3").
export function moved_to_millimetres(metres) {
  const [, sign, whole, fraction = '', exponent = ''] = /^([+-]?)(\d*)(?:\.(\d*))?([eE].*)?$/.exec(
    metres,
  );
  return `${sign}${whole}${fraction.slice(0, 3).padEnd(3, '0')}.${fraction.slice(3)}${exponent}`;
}

// The figure's nodes as their decimals: JavaScript writes a double as the shortest decimal that
// reads back as it.
const exact_nodes = figure_nodes.map(({ distance, percent }) => ({
  distance: exact_of(String(distance)),
  percent: exact_of(String(percent)),
}));

// The percent at a distance of 0 or more, exactly, on the straight piece between the decimals
// of its nodes; the last node's from it on.
export function exact_percent_at(distance) {
  let upper = 1;
  while (upper <= last && compare(exact_nodes[upper].distance, distance) <= 0) {
    ++upper;
  }
  if (upper > last) {
    return exact_nodes[last].percent;
  }
  const a = exact_nodes[upper - 1];
  const b = exact_nodes[upper];
  const part = divided_by(minus(distance, a.distance), minus(b.distance, a.distance));
  return plus(a.percent, times(part, minus(b.percent, a.percent)));
}

// The level at a distance of a shock of level at start, exactly.
export const exact_level_at = (level, start, distance) =>
  divided_by(times(level, exact_percent_at(distance)), exact_percent_at(start));

// The level at the ending for the texts typed, distances in a unit (infinite ones beyond the
// last node), exactly.
export function exact_level_at_ending(level, start, end, unit = 'in') {
  const beyond = exact_of('1e400');
  const distance = (text) => (/inf/i.test(text) ? beyond : exact_inches(text, unit));
  return exact_level_at(exact_of(level), distance(start), distance(end));
}

// The level at the ending as the page must write it: rounded up to three significant digits.
export const expected_ending = (level, start, end, unit = 'in') =>
  exact_written(exact_level_at_ending(level, start, end, unit), 3, 'up');

// 10^(margin / 20) for a margin of a few decimals typed, between two fractions 10^-30 apart:
// for margin / 20 = p / q, the greatest 31-digit decimal whose q-th power is at most 10^p, found
// digit by digit, and that decimal plus 10^-30.
export function ten_to_margin(margin) {
  const { n, d } = exact_of(margin);
  const divisor = (a, b) => (b === 0n ? a : divisor(b, a % b));
  const common = divisor(n < 0n ? -n : n, 20n * d);
  const [p, q] = [n / common, (20n * d) / common];
  const places = 30;
  let digits = 0n;
  for (let place = 0; place <= places; ++place) {
    // (candidate / 10^place)^q <= 10^p, in whole numbers.
    const fits = (candidate) =>
      p >= 0n
        ? candidate ** q <= 10n ** (p + BigInt(place) * q)
        : candidate ** q * 10n ** -p <= 10n ** (BigInt(place) * q);
    let digit = 0n;
    while (digit < 9n && fits(digits * 10n + digit + 1n)) {
      ++digit;
    }
    digits = digits * 10n + digit;
  }
  const scale = 10n ** BigInt(places);
  return { below: exact_fraction(digits, scale), above: exact_fraction(digits + 1n, scale) };
}

// The level with a margin as the page must write it, the level at the ending times
// 10^(margin / 20) rounded up to three significant digits: the same rounded up from below the
// product and from above it, which the test asserts.
export function expected_with_margin(level, start, end, margin, unit = 'in') {
  const at_ending = exact_level_at_ending(level, start, end, unit);
  const { below, above } = ten_to_margin(margin);
  return [times(at_ending, below), times(at_ending, above)].map((product) =>
    exact_written(product, 3, 'up'),
  );
}

// Where a shock of level g at start, typed in a unit, falls to allowed g, read exactly from the
// texts typed:
// { kind, node, crossing, percent, peak, lowest }, kind one of 'met', 'never', 'at node' and
// 'between'; node is the one at the crossing or that ends its piece.
export function falls_to(level_text, allowed_text, start_text, unit = 'in') {
  const level = exact_of(level_text);
  const allowed = exact_of(allowed_text);
  const start = exact_inches(start_text, unit) ?? exact_of('1e400'); // inf: beyond the last node
  const at_start = exact_percent_at(start);
  const percent = times(divided_by(allowed, level), at_start);
  const peak = divided_by(times(level, exact_fraction(100n)), at_start);
  const lowest = exact_level_at(level, start, exact_nodes[last].distance);
  const answer = { percent, peak, lowest };
  if (compare(allowed, level) >= 0) {
    return { kind: 'met', ...answer };
  }
  if (compare(percent, exact_nodes[last].percent) < 0) {
    return { kind: 'never', ...answer };
  }
  let node = 1;
  while (compare(exact_nodes[node].percent, percent) > 0) {
    ++node;
  }
  const a = exact_nodes[node - 1];
  const b = exact_nodes[node];
  if (compare(b.percent, percent) === 0) {
    return { kind: 'at node', node, crossing: b.distance, ...answer };
  }
  const part = divided_by(minus(a.percent, percent), minus(a.percent, b.percent));
  const crossing = plus(a.distance, times(part, minus(b.distance, a.distance)));
  return { kind: 'between', node, crossing, ...answer };
}

// An exact number above 0 written in full with digits significant digits, rounded up, or to
// the nearest with a tie to the even digit.
export function exact_written(value, digits, how) {
  let power = 0;
  while (compare(value, ten_to(power)) < 0) {
    --power;
  }
  while (compare(value, ten_to(power + 1)) >= 0) {
    ++power;
  }
  const scaled = times(value, ten_to(digits - 1 - power));
  let kept = scaled.n / scaled.d;
  const rest = scaled.n - kept * scaled.d;
  if (
    how === 'up' ? rest > 0n : 2n * rest > scaled.d || (2n * rest === scaled.d && kept % 2n === 1n)
  ) {
    ++kept;
  }
  const written = times(exact_fraction(kept), ten_to(power - digits + 1));
  const whole = written.n / written.d;
  let decimals = '';
  let remainder = written.n - whole * written.d;
  while (remainder > 0n) {
    remainder *= 10n;
    decimals += String(remainder / written.d);
    remainder %= written.d;
  }
  return decimals ? `${whole}.${decimals}` : String(whole);
}

// A value of 0 or more below 10^21 rounded to digits significant digits as the C library's
// printf rounds it, from the double's exact decimal value, and written out in full without
// trailing zeros (1630, 12.3, 0.0005).
export function c_rounded(value, digits) {
  const [whole, fraction] = value.toFixed(100).split('.'); // exact for the values tested
  const all = whole + fraction;
  const first = all.search(/[1-9]/);
  if (first < 0) {
    return '0';
  }
  const kept = all.slice(first, first + digits).padEnd(digits, '0');
  const rest = all.slice(first + digits);
  const half = `5${'0'.repeat(Math.max(0, rest.length - 1))}`;
  let rounded = BigInt(kept);
  if (rest > half || (rest === half && rounded % 2n === 1n)) {
    ++rounded;
  }
  let power = whole.length - first - 1; // of the first significant digit
  let text = rounded.toString();
  if (text.length > digits) {
    text = text.slice(0, digits);
    ++power;
  }
  let written;
  if (power < 0) {
    written = `0.${'0'.repeat(-power - 1)}${text}`;
  } else if (power + 1 >= text.length) {
    written = text + '0'.repeat(power + 1 - text.length);
  } else {
    written = `${text.slice(0, power + 1)}.${text.slice(power + 1)}`;
  }
  return written.includes('.') ? written.replace(/0+$/, '').replace(/\.$/, '') : written;
}

// The sentence the page gives for where a shock of level g at start, typed in a unit, falls to
// allowed g, with the numbers of the tests' own exact reading of the figure on the texts typed,
// and the label of its mark: the distance in the unit rounded up, with more digits only where
// three would carry it past the node that ends its piece; the percent and the peak to the
// nearest; at a node, the node's own distance in the unit and percent; the floor rounded up,
// which must read above the allowed level.
export function expected_falls(start, level, allowed, unit = 'in') {
  const in_unit = (inches) => divided_by(inches, inches_per[unit]);
  const node_text = (node) => exact_written(in_unit(exact_nodes[node].distance), 17, 'nearest');
  const falls = falls_to(level, allowed, start, unit);
  if (falls.kind === 'met') {
    return {
      sentence: `The shock is already at or below ${allowed} g at the starting point, where it is ${level} g.`,
      label: null,
    };
  }
  if (falls.kind === 'never') {
    const lowest = exact_written(falls.lowest, 3, 'up');
    if (compare(exact_of(lowest), exact_of(allowed)) <= 0) {
      throw new Error(`the floor ${lowest} g does not read above ${allowed} g`);
    }
    return {
      sentence: `The shock never falls to ${allowed} g: the curve levels off at 4 % of the peak from ${node_text(last)} ${unit} on, ${lowest} g for this shock.`,
      label: null,
    };
  }
  const peak_text = exact_written(falls.peak, 3, 'nearest');
  const peak = `${compare(exact_of(peak_text), falls.peak) === 0 ? '' : 'about '}${peak_text} g`;
  const upper = node_text(falls.node);
  if (falls.kind === 'at node') {
    return {
      sentence: `The shock falls to ${allowed} g at ${upper} ${unit} from the source: ${allowed} g is ${figure_nodes[falls.node].percent} % of the peak at the source (${peak}), the curve's value at its node at ${upper} ${unit}.`,
      label: `${allowed} g at ${upper} ${unit}`,
    };
  }
  let at = exact_written(in_unit(falls.crossing), 3, 'up');
  for (let digits = 4; compare(exact_of(at), exact_of(upper)) > 0; ++digits) {
    at = exact_written(in_unit(falls.crossing), digits, 'up');
  }
  const lower = node_text(falls.node - 1);
  const percent = exact_written(falls.percent, 3, 'nearest');
  return {
    sentence: `The shock falls to ${allowed} g at ${at} ${unit} from the source: ${allowed} g is ${percent} % of the peak at the source (${peak}), which the curve reaches between its nodes at ${lower} ${unit} and ${upper} ${unit}.`,
    label: `${allowed} g at ${at} ${unit}`,
  };
}
