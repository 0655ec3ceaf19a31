// The fields' answer, worked out from their texts: the two distances in their unit with the
// remaining fractions and ratio, and the optional levels in g with the level at the ending, the
// level with a margin in dB, and where the shock falls to the allowed level; each error worded
// once, for the field it belongs to. Every number, and every decision on what a field's text
// means, comes from the engine through its door; this script only words them. It touches no
// part of the page.
// Needs: velmora_page.pair_refusal; a door (engine_door.js) handed to answer_fields.
// Provides: velmora_page.field_answers
//   velmora_page.field_answers.order   the fields' names, the unit's among them, in the page's
//                                      order
//   velmora_page.field_answers.labels(unit)  each field's label, by name, for distances in unit
//   velmora_page.field_answers.answer_fields(door, texts, left)  the answer for the fields'
//     texts, by name, with left[name] true for a field the user has left since typing in it:
//     { errors, result, ending_level, test_level, falls_to }; errors maps a field's name to its
//     message; test_level is { name, text }; the others are null when there is none.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});

  // 0 writes a number exactly.
  const exactly = 0;

  const order = ['start', 'end', 'unit', 'level', 'allowed', 'margin'];
  const numbers = order.filter((which) => which !== 'unit');
  const distances = ['start', 'end'];
  const names = {
    start: 'starting point',
    end: 'ending',
    level: 'level at the starting point',
    allowed: 'allowed level',
    margin: 'margin',
  };
  // Each unit by the engine's name for it: its label, its words and two examples.
  const units = {
    in: ['inch', 'inches', '12 or 0.5'],
    mm: ['mm', 'millimetres', '300 or 12.5'],
    m: ['m', 'metres', '0.3 or 1.25'],
  };
  // What a number field other than a distance holds, the unit it is in, and an example.
  const quantities = {
    level: ['level', 'g', '5000'],
    allowed: ['level', 'g', '1000'],
    margin: ['margin', 'dB', '6'],
  };
  // The level with a margin, by what the margin is.
  const with_margin = {
    qualification: 'Qualification test level',
    predicted_environment: 'Maximum predicted environment',
  };

  const level_label = 'Level at the starting point (g)';
  const labels = (unit) => ({
    start: `Starting point (${units[unit]?.[0] ?? unit})`,
    end: `Ending (${units[unit]?.[0] ?? unit})`,
    unit: 'Unit of distance',
    level: level_label,
    allowed: 'Allowed level (g)',
    margin: 'Margin (dB)',
  });

  const decimal_comma = (name) =>
    `The ${name} is not a number: the decimal mark is a point, as in 1.5.`;
  const nan_distance = (unit) => page.pair_refusal('not_a_number', units[unit][1]);
  const below_zero = page.pair_refusal('start_below_zero');

  // The words for a distance field whose text cannot be taken, or null when it can.
  function distance_problem(reading, which, unit) {
    const name = names[which];
    const [, words, examples] = units[unit] ?? [];
    if (reading.status === 'not_a_number') {
      return reading.text.includes(',')
        ? decimal_comma(name)
        : `The ${name} is not a number. Type a distance in ${words}, such as ${examples}.`;
    }
    if (reading.status === 'more_than_one') {
      return `Type the ${name} as one number of ${words}, without a unit or spaces, such as ${examples}.`;
    }
    return null;
  }

  // The words for a level's or the margin's field whose text cannot be taken, or null when it
  // can. A comma between groups of three digits is taken for a thousands separator.
  function number_problem(reading, which) {
    const name = names[which];
    const [what, unit, example] = quantities[which];
    const text = reading.text.trim();
    if (reading.status === 'not_a_number') {
      if (/^[+-]?\d{1,3}(,\d{3})+(\.\d*)?$/.test(text)) {
        return `Leave out the thousands separators: type the ${name} as ${text.replaceAll(',', '')}, not ${text}.`;
      }
      return text.includes(',')
        ? decimal_comma(name)
        : `The ${name} is not a number. Type a ${what} in ${unit}, such as ${example}.`;
    }
    if (reading.status === 'more_than_one') {
      return `Type the ${name} as one number of ${unit}, without a unit or spaces, such as ${example}.`;
    }
    return null;
  }

  // The words for a level that reads as a number but cannot be taken, or null when it can.
  function level_refused(door, reading, which) {
    const name = names[which];
    switch (door.check_level(reading)) {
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

  // The words for a margin that reads as a number but cannot be taken, or null when it can.
  function margin_refused(margin) {
    switch (margin.verdict) {
      case 'accepted':
        return null;
      case 'beyond_limit':
        return 'The margin must be from -20 dB to +20 dB.';
      default:
        return 'NaN is not a margin. Type a number of dB.';
    }
  }

  // The field a refused pair is blamed on, and the words for it.
  function pair_problem(verdict, start, unit) {
    switch (verdict) {
      case 'start_below_zero':
        return { which: 'start', text: below_zero };
      case 'end_below_start':
        return { which: 'end', text: page.pair_refusal(verdict) };
      case 'not_a_number':
        return { which: Number.isNaN(start.value) ? 'start' : 'end', text: nan_distance(unit) };
      default:
        return { which: 'end', text: 'velmora could not write the result for these distances.' };
    }
  }

  // Where a shock of level g at start falls to allowed g: the sentence that says so, with the
  // curve's mark and its label where there is a distance to mark, and the texts written for it
  // (each empty when the engine could not write it); or the words for the starting point when
  // the curve cannot be read there. The engine decides on the decimals typed and writes every
  // number of the answer, distances in the unit: the distance rounded up, away from the source,
  // so that the shock is at or below the allowed level there; the lowest level where it never
  // falls to it rounded up, which keeps it above the allowed level.
  function level_falls(door, level, allowed, start, unit) {
    const falls = door.where_level_falls(level.value, allowed.value, start.value, unit);
    const allowed_text = door.write_number(allowed.value, exactly);
    const node_text = (node) => door.write_distance(node.distance, unit, exactly);
    const nodes = door.nodes();
    if (falls.kind === 'met_at_start') {
      const level_text = door.write_number(level.value, exactly);
      return {
        sentence: `The shock is already at or below ${allowed_text} g at the starting point, where it is ${level_text} g.`,
        texts: [allowed_text, level_text],
      };
    }
    if (falls.kind === 'never') {
      const [last] = nodes.slice(-1);
      const floor = door.write_number(last.percent, exactly);
      const from = node_text(last);
      const lowest = falls.lowest_text;
      return {
        sentence: `The shock never falls to ${allowed_text} g: the curve levels off at ${floor} % of the peak from ${from} ${unit} on, ${lowest} g for this shock.`,
        texts: [allowed_text, floor, from, lowest],
      };
    }
    if (falls.kind === 'between_nodes' || falls.kind === 'at_node') {
      const at_node = falls.kind === 'at_node';
      const at = falls.distance_text;
      const upper = node_text(nodes[falls.node]);
      const lower = at_node ? '' : node_text(nodes[falls.node - 1]);
      const peak = `${falls.peak_exact ? '' : 'about '}${falls.peak_text} g`;
      const where = at_node
        ? `the curve's value at its node at ${upper} ${unit}`
        : `which the curve reaches between its nodes at ${lower} ${unit} and ${upper} ${unit}`;
      return {
        sentence: `The shock falls to ${allowed_text} g at ${at} ${unit} from the source: ${allowed_text} g is ${falls.percent_text} % of the peak at the source (${peak}), ${where}.`,
        mark: { distance: falls.distance, label: `${allowed_text} g at ${at} ${unit}` },
        texts: [allowed_text, at, falls.percent_text, falls.peak_text, upper].concat(
          at_node ? [] : [lower],
        ),
      };
    }
    if (falls.kind === 'off_the_curve') {
      return { problem: Number.isNaN(start.value) ? nan_distance(unit) : below_zero };
    }
    return { texts: [''] };
  }

  // The errors a reading gives now: those of its text, told at once when the text can no longer
  // become a number and otherwise once the field is left.
  function text_problem(reading, which, left, unit) {
    const problem = distances.includes(which)
      ? distance_problem(reading, which, unit)
      : number_problem(reading, which);
    return problem && (!reading.unfinished || left[which]) ? problem : null;
  }

  function answer_fields(door, texts, left) {
    const errors = {};
    const unit = door.units.includes(texts.unit) ? texts.unit : null;
    if (!unit) {
      errors.unit = `The link gives the unit as "${texts.unit}", which the page does not take: choose inches, millimetres or metres.`;
    }
    // Distances are read in their unit, and not at all in a unit the page does not take.
    const readings = Object.fromEntries(
      numbers.map((which) => [
        which,
        distances.includes(which)
          ? door.read_field(unit ? texts[which] : '', unit)
          : door.read_field(texts[which]),
      ]),
    );
    const { start, end, level, allowed, margin } = readings;
    for (const which of numbers) {
      const problem = text_problem(readings[which], which, left, unit);
      if (problem) {
        errors[which] = problem;
      }
    }
    const is_number = (which) => readings[which].status === 'number' && !errors[which];
    let result = null;
    if (is_number('start') && is_number('end')) {
      const calculated = door.calculate(start.value, end.value, unit);
      if (calculated.verdict === 'accepted') {
        result = { ...calculated, start: calculated.start_inches, end: calculated.end_inches };
      } else {
        const { which, text } = pair_problem(calculated.verdict, start, unit);
        errors[which] = text;
      }
    }
    for (const which of ['level', 'allowed']) {
      const refused = is_number(which) ? level_refused(door, readings[which], which) : null;
      if (refused) {
        errors[which] = refused;
      }
    }
    const margin_read = is_number('margin') ? door.read_margin(margin.text, margin.value) : null;
    if (margin_read && margin_refused(margin_read)) {
      errors.margin = margin_refused(margin_read);
    }
    for (const which of ['allowed', 'margin']) {
      if (is_number(which) && level.status === 'empty') {
        errors[which] =
          `The ${names[which]} needs a level at the starting point: type one in ${level_label}.`;
      }
    }
    let ending_level = null;
    let test_level = null;
    if (result && is_number('level')) {
      ending_level = door.level_at_ending(level.value);
      if (!ending_level) {
        errors.level = 'velmora could not write the level at the ending for these values.';
      } else if (is_number('margin')) {
        const name =
          with_margin[margin_read.kind] ??
          `Level at the ending with a margin of ${margin.text.trim()} dB`;
        test_level = { name, text: door.test_level(level.value) };
        if (!test_level.text) {
          errors.margin = 'velmora could not write the level with this margin for these values.';
        }
      }
    }
    let falls_to = null;
    if (is_number('level') && is_number('allowed') && is_number('start')) {
      falls_to = level_falls(door, level, allowed, start, unit);
      if (falls_to.problem) {
        errors.start = falls_to.problem;
        falls_to = null;
      } else if (falls_to.texts.includes('')) {
        errors.allowed =
          'velmora could not write where the shock falls to the allowed level for these values.';
        falls_to = null;
      }
    }
    return {
      errors,
      result,
      ending_level: errors.level ? null : ending_level,
      test_level: errors.level || errors.margin ? null : test_level,
      falls_to,
    };
  }

  page.field_answers = {
    order,
    labels,
    answer_fields,
  };
})();
