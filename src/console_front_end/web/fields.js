// The fields and their answer: the two distances with the remaining fractions and ratio,
// and the optional levels in g with the level at the ending and where the shock falls to
// the allowed level. Every number the page shows, and every decision on what a field's
// text means, comes from the engine, that is from the program's own C++; this script moves
// text in and out. The answer follows every key; a screen reader hears it, or an error,
// once the user pauses; each error is told beside its own field; a field is marked invalid
// once its text can no longer become a number, or when the user leaves it.
//   velmora_page.fields  for the link and Copy result: order, the fields' names; texts(),
//     what they hold; fill(texts), which puts a link's texts in; copy_text(), the answer as
//     plain text; on_show(listener), told after each answer shown; ready, a promise of
//     true once the fields are answered, or false when no engine could start.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const element = (id) => document.getElementById(id);
  const encoder = new TextEncoder();

  // What the engine's velmora_read_field gives.
  const field = { empty: 0, number: 1, not_a_number: 2, more_than_one: 3 };
  // What the engine's velmora_calculate gives.
  const verdict = { accepted: 0, start_below_zero: 1, end_below_start: 2, not_a_number: 3, not_written: 4 };
  // What the engine's velmora_check_level gives.
  const level_verdict = { accepted: 0, not_above_zero: 1, above_limit: 2, not_a_number: 3 };
  // What the engine's velmora_where_level_falls gives, and the parts of its answer.
  const falls = { met_at_start: 0, between_nodes: 1, at_node: 2, never: 3, off_the_curve: 4 };
  const falls_part = { distance: 0, percent: 1, node: 2, lowest_level: 3 };
  // Significant digits of the numbers the page works out; 0 writes a number exactly.
  const shown_digits = 3;
  const exactly = 0;
  // How long a pause in typing is before the answer is announced.
  const pause_ms = 700;

  const order = ['start', 'end', 'level', 'allowed'];
  const distances = ['start', 'end'];
  const inputs = Object.fromEntries(order.map((which) => [which, element(which)]));
  const names = { start: 'starting point', end: 'ending', level: 'level at the starting point', allowed: 'allowed level' };
  const labels = {
    start: 'Starting point (inch)', end: 'Ending (inch)', level: 'Level at the starting point (g)', allowed: 'Allowed level (g)',
  };
  const examples = { level: '5000', allowed: '1000' };
  const defaults = Object.fromEntries(order.map((which) => [which, inputs[which].defaultValue]));

  let engine = null;             // the instance that answers the fields, once started
  let announce_timer = 0;
  let first_result_shown = false;
  let shown = null;              // the answer shown now
  const listeners = [];          // told after every answer shown, and what brought it
  const left = Object.fromEntries(order.map((which) => [which, false]));  // left since typed in

  // Hands a text to the engine as the input of its next read.
  function hand_in(text) {
    let bytes = encoder.encode(text);
    engine.velmoraRead = (size) => {
      const piece = bytes.subarray(0, size);
      bytes = bytes.subarray(piece.length);
      return piece;
    };
  }

  // A text read by the console's token rules: its status, its value, and whether a text that
  // is not a number can still become one as the user types on.
  function read_text(text) {
    hand_in(text);
    const status = engine._velmora_read_field();
    const value = status === field.number ? engine._velmora_field_value() : NaN;
    let unfinished = false;
    if (status === field.not_a_number) {
      hand_in(text);
      unfinished = engine._velmora_field_is_unfinished() !== 0;
    }
    return { status, value, unfinished, text };
  }

  // A number written by the engine: with digits significant digits, or exactly.
  function written(value, digits) {
    return engine.UTF8ToString(engine._velmora_write_number(value, digits));
  }

  // The words for a distance field whose text cannot be taken, or null when it can.
  function distance_problem(reading, which) {
    const name = names[which];
    if (reading.status === field.not_a_number) {
      return reading.text.includes(',')
        ? `The ${name} is not a number: the decimal mark is a point, as in 1.5.`
        : `The ${name} is not a number. Type a distance in inches, such as 12 or 0.5.`;
    }
    if (reading.status === field.more_than_one) {
      return `Type the ${name} as one number of inches, without a unit or spaces, such as 12 or 0.5.`;
    }
    return null;
  }

  // The words for a level field whose text cannot be taken, or null when it can. A comma
  // between groups of three digits is taken for a thousands separator.
  function level_problem(reading, which) {
    const name = names[which];
    const text = reading.text.trim();
    if (reading.status === field.not_a_number) {
      if (/^[+-]?\d{1,3}(,\d{3})+(\.\d*)?$/.test(text)) {
        return `Leave out the thousands separators: type the ${name} as ${text.replaceAll(',', '')}, not ${text}.`;
      }
      return text.includes(',')
        ? `The ${name} is not a number: the decimal mark is a point, as in 1.5.`
        : `The ${name} is not a number. Type a level in g, such as ${examples[which]}.`;
    }
    if (reading.status === field.more_than_one) {
      return `Type the ${name} as one number of g, without a unit or spaces, such as ${examples[which]}.`;
    }
    return null;
  }

  // The words for a level that reads as a number but cannot be taken, or null when it can.
  function level_refused(reading, which) {
    const name = names[which];
    switch (engine._velmora_check_level(reading.value)) {
      case level_verdict.accepted:
        return null;
      case level_verdict.not_above_zero:
        return `The ${name} must be above 0 g.`;
      case level_verdict.above_limit:
        return `The ${name} must be at most ${written(engine._velmora_highest_level(), exactly)} g (ten million g).`;
      default:
        return 'NaN is not a level. Type a number of g.';
    }
  }

  // The field a refused pair is blamed on, and the words for it.
  function pair_problem(code, start) {
    switch (code) {
      case verdict.start_below_zero:
        return { which: 'start', text: 'The starting point must be 0 or more.' };
      case verdict.end_below_start:
        return { which: 'end', text: 'The ending must not be less than the starting point.' };
      case verdict.not_a_number:
        return { which: Number.isNaN(start.value) ? 'start' : 'end', text: 'NaN is not a distance. Type a number of inches.' };
      default:
        return { which: 'end', text: 'velmora could not write the result for these distances.' };
    }
  }

  // The remaining fractions and ratio of an accepted pair, as the console writes them.
  function pair_result(start, end) {
    const [start_text, end_text, ratio_text] = [0, 1, 2].map((part) =>
      engine.UTF8ToString(engine._velmora_result_text(part)).trim());
    return { start: start.value, end: end.value, start_text, end_text, ratio_text };
  }

  // Where a shock of level g at start falls to allowed g: the sentence that says so, with
  // the curve's mark and its label where there is a distance to mark, and the texts written
  // for it (each empty when the engine could not write it); or the words for the starting
  // point when the curve cannot be read there.
  function level_falls(level, allowed, start) {
    const kind = engine._velmora_where_level_falls(level.value, allowed.value, start.value);
    const value = (part) => engine._velmora_falls_value(part);
    const allowed_text = written(allowed.value, exactly);
    if (kind === falls.met_at_start) {
      const level_text = written(level.value, exactly);
      return {
        sentence: `The shock is already at or below ${allowed_text} g at the starting point, where it is ${level_text} g.`,
        texts: [allowed_text, level_text],
      };
    }
    if (kind === falls.never) {
      // The lowest level is written with the digits that keep it above the allowed level,
      // so that it never reads as if the shock came down to it.
      const last = engine._velmora_last_node();
      const floor = written(engine._velmora_node_percent(last), exactly);
      const from = written(engine._velmora_node_distance(last), exactly);
      const lowest = engine.UTF8ToString(engine._velmora_write_above(value(falls_part.lowest_level), allowed.value));
      return {
        sentence: `The shock never falls to ${allowed_text} g: the curve levels off at ${floor} % of the peak from ${from} in on, ${lowest} g for this shock.`,
        texts: [allowed_text, floor, from, lowest],
      };
    }
    if (kind === falls.between_nodes || kind === falls.at_node) {
      const distance = value(falls_part.distance);
      const node = value(falls_part.node);
      const node_text = (index) => written(engine._velmora_node_distance(index), exactly);
      const upper = node_text(node);
      const at = kind === falls.at_node ? upper : written(distance, shown_digits);
      const percent = written(value(falls_part.percent), shown_digits);
      const lower = kind === falls.at_node ? '' : node_text(node - 1);
      const where = kind === falls.at_node
        ? `the curve's value at its node at ${upper} in`
        : `which the curve reaches between its nodes at ${lower} in and ${upper} in`;
      return {
        sentence: `The shock falls to ${allowed_text} g at ${at} in from the source: ${allowed_text} g is ${percent} % of the peak, ${where}.`,
        mark: { distance, label: `${allowed_text} g at ${at} in` },
        texts: kind === falls.at_node ? [allowed_text, upper, percent] : [allowed_text, upper, at, percent, lower],
      };
    }
    return { problem: Number.isNaN(start.value) ? 'NaN is not a distance. Type a number of inches.' : 'The starting point must be 0 or more.' };
  }

  // The errors a reading gives now: those of its text, told at once when the text can no
  // longer become a number and otherwise once the field is left.
  function text_problem(reading, which) {
    const problem = distances.includes(which) ? distance_problem(reading, which) : level_problem(reading, which);
    return problem && (!reading.unfinished || left[which]) ? problem : null;
  }

  // What the fields give: the errors by field, the result's texts, the level at the ending
  // and where the shock falls to the allowed level, each null when there is none.
  function evaluate() {
    const readings = Object.fromEntries(order.map((which) => [which, read_text(inputs[which].value)]));
    const { start, end, level, allowed } = readings;
    const errors = {};
    for (const which of order) {
      const problem = text_problem(readings[which], which);
      if (problem) {
        errors[which] = problem;
      }
    }
    const is_number = (which) => readings[which].status === field.number && !errors[which];
    let result = null;
    if (is_number('start') && is_number('end')) {
      const code = engine._velmora_calculate(start.value, end.value);
      if (code === verdict.accepted) {
        result = pair_result(start, end);
      } else {
        const { which, text } = pair_problem(code, start);
        errors[which] = text;
      }
    }
    for (const which of ['level', 'allowed']) {
      const refused = is_number(which) ? level_refused(readings[which], which) : null;
      if (refused) {
        errors[which] = refused;
      }
    }
    if (is_number('allowed') && level.status === field.empty) {
      errors.allowed = `The allowed level needs a level at the starting point: type one in ${labels.level}.`;
    }
    let ending_level = null;
    if (result && is_number('level')) {
      ending_level = written(engine._velmora_level_at_ending(level.value), shown_digits);
      if (!ending_level) {
        errors.level = 'velmora could not write the level at the ending for these values.';
      }
    }
    let falls_to = null;
    if (is_number('level') && is_number('allowed') && is_number('start')) {
      falls_to = level_falls(level, allowed, start);
      if (falls_to.problem) {
        errors.start = falls_to.problem;
        falls_to = null;
      } else if (falls_to.texts.includes('')) {
        errors.allowed = 'velmora could not write where the shock falls to the allowed level for these values.';
        falls_to = null;
      }
    }
    return { errors, result, ending_level: errors.level ? null : ending_level, falls_to };
  }

  // What a screen reader hears for an answer: the errors, then the result, the level at the
  // ending and where the shock falls to the allowed level; nothing while the user has yet to
  // type.
  function spoken(answer) {
    const heard = order.map((which) => answer.errors[which]).filter(Boolean);
    if (answer.result) {
      const { start_text, end_text, ratio_text } = answer.result;
      heard.push(`Remaining ratio ${ratio_text}. Remaining fraction ${start_text} at the starting point, ${end_text} at the ending.`);
    }
    if (answer.ending_level) {
      heard.push(`Level at the ending ${answer.ending_level} g.`);
    }
    if (answer.falls_to) {
      heard.push(answer.falls_to.sentence);
    }
    return heard.join(' ');
  }

  // Shows an answer: each error beside its field, the result or the waiting hint, the level
  // at the ending, where the shock falls to the allowed level, and the curve; then tells the
  // listeners what brought it: 'user' for typing, 'link' for a link's texts, or 'page'.
  function show(answer, brought_by = 'page') {
    shown = answer;
    for (const which of order) {
      const error = answer.errors[which] || '';
      element(`${which}-error`).textContent = error;
      inputs[which].setAttribute('aria-invalid', String(error !== ''));
    }
    element('result').hidden = !answer.result;
    element('waiting').hidden = Boolean(answer.result) || Object.keys(answer.errors).length > 0;
    if (answer.result) {
      element('start-fraction').textContent = answer.result.start_text;
      element('end-fraction').textContent = answer.result.end_text;
      element('ratio').textContent = answer.result.ratio_text;
    }
    element('ending-level-row').hidden = !answer.ending_level;
    element('ending-level').textContent = answer.ending_level || '';
    element('falls-to').hidden = !answer.falls_to;
    element('falls-to').textContent = answer.falls_to ? answer.falls_to.sentence : '';
    page.draw_curve(engine, answer.result, answer.falls_to?.mark || null);
    if (answer.result && !first_result_shown) {
      first_result_shown = true;
      performance.mark('velmora-first-result');
    }
    for (const listener of listeners) {
      listener(brought_by);
    }
  }

  // Puts the answer into the live region, which a screen reader reads once.
  function announce(answer) {
    window.clearTimeout(announce_timer);
    const text = spoken(answer);
    const region = element('announcement');
    if (region.textContent !== text) {
      region.textContent = text;
    }
  }

  // Shows what the fields give now; announces it after a pause, or at once.
  function update({ announce_now = false, brought_by = 'user' } = {}) {
    if (!engine) {
      return;
    }
    const answer = evaluate();
    show(answer, brought_by);
    window.clearTimeout(announce_timer);
    if (announce_now) {
      announce(answer);
    } else {
      announce_timer = window.setTimeout(() => announce(evaluate()), pause_ms);
    }
  }

  // The answer shown now as plain text, one line each: the fields as typed, the fractions and
  // ratio as the console writes them without their padding blanks, and the levels; empty when
  // nothing is shown.
  function copy_text() {
    if (!shown || (!shown.result && !shown.falls_to)) {
      return '';
    }
    const typed = (which) => `${labels[which]}: ${inputs[which].value.trim()}`;
    const lines = [typed('start')];
    if (shown.result) {
      lines.push(typed('end'),
        `Remaining fraction at the starting point: ${shown.result.start_text}`,
        `Remaining fraction at the ending: ${shown.result.end_text}`,
        `Remaining ratio, ending over starting point: ${shown.result.ratio_text}`);
    }
    if (shown.ending_level || shown.falls_to) {
      lines.push(typed('level'));
    }
    if (shown.ending_level) {
      lines.push(`Level at the ending (g): ${shown.ending_level}`);
    }
    if (shown.falls_to) {
      lines.push(typed('allowed'), shown.falls_to.sentence);
    }
    return `${lines.join('\n')}\n`;
  }

  // Puts texts into the fields, as a link gives them: each that reads as one number, and the
  // default for each other field; then shows and announces the answer.
  function fill(texts) {
    for (const which of order) {
      const text = texts[which];
      const taken = engine && typeof text === 'string' && read_text(text).status === field.number;
      inputs[which].value = taken ? text : defaults[which];
      left[which] = true;
    }
    update({ announce_now: true, brought_by: 'link' });
  }

  for (const which of order) {
    inputs[which].addEventListener('input', () => {
      left[which] = false;
      update();
    });
    inputs[which].addEventListener('change', () => {
      left[which] = true;
      update({ announce_now: true });
    });
    inputs[which].addEventListener('blur', () => {
      if (!left[which]) {
        left[which] = true;
        update({ announce_now: true });
      }
    });
  }
  element('distances').addEventListener('submit', (event) => event.preventDefault());
  let resize_pending = false;
  window.addEventListener('resize', () => {
    if (!resize_pending) {
      resize_pending = true;
      requestAnimationFrame(() => {
        resize_pending = false;
        if (engine) {
          show(evaluate());
        }
      });
    }
  });

  page.fields = {
    order,
    texts: () => Object.fromEntries(order.map((which) => [which, inputs[which].value])),
    fill,
    copy_text,
    on_show: (listener) => listeners.push(listener),
  };

  page.fields.ready = page.engine.then((started) => {
    engine = started.instance;
    element('waiting').hidden = false;
    show(evaluate());
    return true;
  }, (failure) => {
    const waiting = element('waiting');
    waiting.hidden = false;
    waiting.textContent = `velmora cannot start in this browser (${failure.message || failure}). ` +
      'Open the page in a current Chrome, Edge or Firefox, or run the console program velmora.';
    return false;
  });
})();
