// The tests' own reading of the figure, written here from the figure alone and not from the
// page's code: the curve's formula in double, the remaining ratio, the level at the ending,
// where the shock falls to an allowed level, and numbers rounded as the C library rounds
// them (a decimal tie to the even digit, on the double's exact value), which JavaScript's
// toPrecision does not (it rounds a tie up).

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

// The level at the ending in g: the level times the full ratio.
export function level_at_ending(level, start, end) {
  return level * ratio_of(start, end);
}

// Where a shock of level g at start falls to allowed g, by inverting the figure's straight
// piece that crosses the allowed level's percent: { kind, distance, percent, lower, upper,
// lowest }, kind one of 'met', 'between', 'at node', 'never'.
export function falls_to(level, allowed, start) {
  const percent = (allowed / level) * percent_at(start);
  const lowest = level * ratio_of(start, Math.max(start, 500));
  if (allowed >= level || percent_at(start) <= percent) {
    return { kind: 'met', percent, lowest };
  }
  if (percent < figure_nodes[last].percent) {
    return { kind: 'never', percent, lowest };
  }
  let upper = 1;
  while (figure_nodes[upper].distance <= start || figure_nodes[upper].percent > percent) {
    ++upper;
  }
  const a = figure_nodes[upper - 1];
  const b = figure_nodes[upper];
  if (percent === b.percent) {
    return {
      kind: 'at node',
      distance: b.distance,
      percent,
      lower: a.distance,
      upper: b.distance,
      lowest,
    };
  }
  const distance =
    a.distance + ((a.percent - percent) / (a.percent - b.percent)) * (b.distance - a.distance);
  return { kind: 'between', distance, percent, lower: a.distance, upper: b.distance, lowest };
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
