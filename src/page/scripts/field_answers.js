// The fields' answer, worked out from their texts: the two distances with the remaining
// fractions and ratio, and the optional levels in g with the level at the ending and where the
// shock falls to the allowed level; each error worded once, for the field it belongs to. Every
// number, and every decision on what a field's text means, comes from the engine through its
// door; this script only words them. It touches no part of the page.
// Needs: nothing when it runs; a door (engine_door.js) handed to answer_fields.
// Provides: velmora_page.field_answers
//   velmora_page.field_answers.order   the fields' names, in the page's order
//   velmora_page.field_answers.labels  each field's label, by name
//   velmora_page.field_answers.answer_fields(door, texts, left)  the answer for the fields'
//     texts, by name, with left[name] true for a field the user has left since typing in it:
//     { errors, result, ending_level, falls_to }; errors maps a field's name to its message,
//     and the others are null when there is none.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});

  // Significant digits of the numbers the page works out; 0 writes a number exactly.
  const shown_digits = 3;
  const exactly = 0;

  const order = ['start', 'end', 'level', 'allowed'];
  const distances = ['start', 'end'];
  const names = {
    start: 'starting point',
    end: 'ending',
    level: 'level at the starting point',
    allowed: 'allowed level',
  };
  const labels = {
    start: 'Starting point (inch)',
    end: 'Ending (inch)',
    level: 'Level at the starting point (g)',
    allowed: 'Allowed level (g)',
  };
  const examples = { level: '5000', allowed: '1000' };

  const decimal_comma = (name) =>
    `The ${name} is not a number: the decimal mark is a point, as in 1.5.`;
  const nan_distance = 'NaN is not a distance. Type a number of inches.';
  const below_zero = 'The starting point must be 0 or more.';

  // The words for a distance field whose text cannot be taken, or null when it can.
  function distance_problem(reading, which) {
    const name = names[which];
    if (reading.status === 'not_a_number') {
      return reading.text.includes(',')
        ? decimal_comma(name)
        : `The ${name} is not a number. Type a distance in inches, such as 12 or 0.5.`;
    }
    if (reading.status === 'more_than_one') {
      return `Type the ${name} as one number of inches, without a unit or spaces, such as 12 or 0.5.`;
    }
    return null;
  }

  // The words for a level field whose text cannot be taken, or null when it can. A comma
  // between groups of three digits is taken for a thousands separator.
  function level_problem(reading, which) {
    const name = names[which];
    const text = reading.text.trim();
    if (reading.status === 'not_a_number') {
      if (/^[+-]?\d{1,3}(,\d{3})+(\.\d*)?$/.test(text)) {
        return `Leave out the thousands separators: type the ${name} as ${text.replaceAll(',', '')}, not ${text}.`;
      }
      return text.includes(',')
        ? decimal_comma(name)
        : `The ${name} is not a number. Type a level in g, such as ${examples[which]}.`;
    }
    if (reading.status === 'more_than_one') {
      return `Type the ${name} as one number of g, without a unit or spaces, such as ${examples[which]}.`;
    }
    return null;
  }

  // The words for a level that reads as a number but cannot be taken, or null when it can.
  function level_refused(door, reading, which) {
    const name = names[which];
    switch (door.check_level(reading.value)) {
      case 'accepted':
        return null;
      case 'not_above_zero':
      case 'below_lowest':
        return `The ${name} must be at least ${door.write_number(door.lowest_level(), exactly)} g (a thousandth of a g).`;
      case 'above_limit':
        return `The ${name} must be at most ${door.write_number(door.highest_level(), exactly)} g (ten million g).`;
      default:
        return 'NaN is not a level. Type a number of g.';
    }
  }

  // The field a refused pair is blamed on, and the words for it.
  function pair_problem(verdict, start) {
    switch (verdict) {
      case 'start_below_zero':
        return { which: 'start', text: below_zero };
      case 'end_below_start':
        return { which: 'end', text: 'The ending must not be less than the starting point.' };
      case 'not_a_number':
        return { which: Number.isNaN(start.value) ? 'start' : 'end', text: nan_distance };
      default:
        return { which: 'end', text: 'velmora could not write the result for these distances.' };
    }
  }

  // Where a shock of level g at start falls to allowed g: the sentence that says so, with the
  // curve's mark and its label where there is a distance to mark, and the texts written for it
  // (each empty when the engine could not write it); or the words for the starting point when
  // the curve cannot be read there. The engine decides on the decimals typed and writes every
  // number of the answer: the distance rounded up, away from the source, so that the shock is
  // at or below the allowed level there; the lowest level where it never falls to it with the
  // digits that keep it above the allowed level.
  function level_falls(door, level, allowed, start) {
    const falls = door.where_level_falls(level.value, allowed.value, start.value);
    const allowed_text = door.write_number(allowed.value, exactly);
    if (falls.kind === 'met_at_start') {
      const level_text = door.write_number(level.value, exactly);
      return {
        sentence: `The shock is already at or below ${allowed_text} g at the starting point, where it is ${level_text} g.`,
        texts: [allowed_text, level_text],
      };
    }
    if (falls.kind === 'never') {
      const [last] = door.nodes().slice(-1);
      const floor = door.write_number(last.percent, exactly);
      const from = door.write_number(last.distance, exactly);
      const lowest = falls.lowest_text;
      return {
        sentence: `The shock never falls to ${allowed_text} g: the curve levels off at ${floor} % of the peak from ${from} in on, ${lowest} g for this shock.`,
        texts: [allowed_text, floor, from, lowest],
      };
    }
    if (falls.kind === 'between_nodes' || falls.kind === 'at_node') {
      const nodes = door.nodes();
      const node_text = (index) => door.write_number(nodes[index].distance, exactly);
      const at_node = falls.kind === 'at_node';
      const at = falls.distance_text;
      const upper = node_text(falls.node);
      const lower = at_node ? '' : node_text(falls.node - 1);
      const peak = `${falls.peak_exact ? '' : 'about '}${falls.peak_text} g`;
      const where = at_node
        ? `the curve's value at its node at ${upper} in`
        : `which the curve reaches between its nodes at ${lower} in and ${upper} in`;
      return {
        sentence: `The shock falls to ${allowed_text} g at ${at} in from the source: ${allowed_text} g is ${falls.percent_text} % of the peak at the source (${peak}), ${where}.`,
        mark: { distance: falls.distance, label: `${allowed_text} g at ${at} in` },
        texts: [allowed_text, at, falls.percent_text, falls.peak_text, upper].concat(
          at_node ? [] : [lower],
        ),
      };
    }
    if (falls.kind === 'off_the_curve') {
      return { problem: Number.isNaN(start.value) ? nan_distance : below_zero };
    }
    return { texts: [''] };
  }

  // The errors a reading gives now: those of its text, told at once when the text can no longer
  // become a number and otherwise once the field is left.
  function text_problem(reading, which, left) {
    const problem = distances.includes(which)
      ? distance_problem(reading, which)
      : level_problem(reading, which);
    return problem && (!reading.unfinished || left[which]) ? problem : null;
  }

  function answer_fields(door, texts, left) {
    const readings = Object.fromEntries(
      order.map((which) => [which, door.read_field(texts[which])]),
    );
    const { start, end, level, allowed } = readings;
    const errors = {};
    for (const which of order) {
      const problem = text_problem(readings[which], which, left);
      if (problem) {
        errors[which] = problem;
      }
    }
    const is_number = (which) => readings[which].status === 'number' && !errors[which];
    let result = null;
    if (is_number('start') && is_number('end')) {
      const calculated = door.calculate(start.value, end.value);
      if (calculated.verdict === 'accepted') {
        result = { start: start.value, end: end.value, ...calculated };
      } else {
        const { which, text } = pair_problem(calculated.verdict, start);
        errors[which] = text;
      }
    }
    for (const which of ['level', 'allowed']) {
      const refused = is_number(which) ? level_refused(door, readings[which], which) : null;
      if (refused) {
        errors[which] = refused;
      }
    }
    if (is_number('allowed') && level.status === 'empty') {
      errors.allowed = `The allowed level needs a level at the starting point: type one in ${labels.level}.`;
    }
    let ending_level = null;
    if (result && is_number('level')) {
      ending_level = door.write_number(door.level_at_ending(level.value), shown_digits);
      if (!ending_level) {
        errors.level = 'velmora could not write the level at the ending for these values.';
      }
    }
    let falls_to = null;
    if (is_number('level') && is_number('allowed') && is_number('start')) {
      falls_to = level_falls(door, level, allowed, start);
      if (falls_to.problem) {
        errors.start = falls_to.problem;
        falls_to = null;
      } else if (falls_to.texts.includes('')) {
        errors.allowed =
          'velmora could not write where the shock falls to the allowed level for these values.';
        falls_to = null;
      }
    }
    return { errors, result, ending_level: errors.level ? null : ending_level, falls_to };
  }

  page.field_answers = {
    order,
    labels,
    answer_fields,
  };
})();
