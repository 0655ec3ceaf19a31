// The two distance fields and their result. Every number the page shows, and every
// decision on what a field's text means, comes from the engine, that is from the
// program's own C++; this script moves text in and out. The result follows every key;
// a screen reader hears it, or an error, once the user pauses; each error is told
// beside its own field; a field is marked invalid once its text can no longer become a
// number, or when the user leaves it.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const element = (id) => document.getElementById(id);
  const encoder = new TextEncoder();

  // What the engine's velmora_read_field gives.
  const field = { empty: 0, number: 1, not_a_number: 2, more_than_one: 3 };
  // What the engine's velmora_calculate gives.
  const verdict = { accepted: 0, start_below_zero: 1, end_below_start: 2, not_a_number: 3, not_written: 4 };
  // How long a pause in typing is before the answer is announced.
  const pause_ms = 700;

  const inputs = { start: element('start'), end: element('end') };
  const names = { start: 'starting point', end: 'ending' };

  let engine = null;             // the instance that answers the fields, once started
  let announce_timer = 0;
  let first_result_shown = false;
  const left = { start: false, end: false };  // the user has left the field since typing in it

  // Hands a text to the engine as the input of its next read.
  function hand_in(text) {
    let bytes = encoder.encode(text);
    engine.velmoraRead = (size) => {
      const piece = bytes.subarray(0, size);
      bytes = bytes.subarray(piece.length);
      return piece;
    };
  }

  // One field's text read by the console's token rules: its status, its value, and
  // whether a text that is not a number can still become one as the user types on.
  function read_field(which) {
    const text = inputs[which].value;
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

  // The words for a field whose text cannot be taken, or null when it can.
  function field_problem(reading, which) {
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

  // The field a refused pair is blamed on, and the words for it.
  function pair_problem(code, start, end) {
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

  // What both fields give: the errors by field, the result's texts, or neither while the
  // user has yet to type.
  function evaluate() {
    const start = read_field('start');
    const end = read_field('end');
    const errors = {};
    for (const [which, reading] of [['start', start], ['end', end]]) {
      const problem = field_problem(reading, which);
      if (problem && (!reading.unfinished || left[which])) {
        errors[which] = problem;
      }
    }
    if (Object.keys(errors).length > 0 || start.status !== field.number || end.status !== field.number) {
      return { errors, result: null };
    }
    const code = engine._velmora_calculate(start.value, end.value);
    if (code !== verdict.accepted) {
      const { which, text } = pair_problem(code, start, end);
      return { errors: { [which]: text }, result: null };
    }
    const [start_text, end_text, ratio_text] = [0, 1, 2].map((part) =>
      engine.UTF8ToString(engine._velmora_result_text(part)).trim());
    return { errors, result: { start: start.value, end: end.value, start_text, end_text, ratio_text } };
  }

  // What a screen reader hears for an answer: the result, or the errors; nothing while
  // the user has yet to type both distances.
  function spoken(answer) {
    if (answer.result) {
      const { start_text, end_text, ratio_text } = answer.result;
      return `Remaining ratio ${ratio_text}. Remaining fraction ${start_text} at the starting point, ${end_text} at the ending.`;
    }
    return ['start', 'end'].map((which) => answer.errors[which]).filter(Boolean).join(' ');
  }

  // Shows an answer: each error beside its field, and the result or the waiting hint.
  function show(answer) {
    for (const which of ['start', 'end']) {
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
    page.draw_curve(engine, answer.result);
    if (answer.result && !first_result_shown) {
      first_result_shown = true;
      performance.mark('velmora-first-result');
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
  function update({ announce_now = false } = {}) {
    if (!engine) {
      return;
    }
    const answer = evaluate();
    show(answer);
    window.clearTimeout(announce_timer);
    if (announce_now) {
      announce(answer);
    } else {
      announce_timer = window.setTimeout(() => announce(evaluate()), pause_ms);
    }
  }

  for (const which of ['start', 'end']) {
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

  page.engine.then((started) => {
    engine = started.instance;
    element('waiting').hidden = false;
    show(evaluate());
  }, (failure) => {
    const waiting = element('waiting');
    waiting.hidden = false;
    waiting.textContent = `velmora cannot start in this browser (${failure.message || failure}). ` +
      'Open the page in a current Chrome, Edge or Firefox, or run the console program velmora.';
  });
})();
