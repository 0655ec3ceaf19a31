// The fields on the page and their answer shown: each error beside its own field, the labels
// in the unit chosen, the result, the level at the ending and with a margin, where the shock
// falls to the allowed level, and the curve. The answer follows every key; a field is marked
// invalid once its text can no longer become a number, or when the user leaves it.
// Needs: velmora_page.engine, velmora_page.cannot_start_text, velmora_page.field_answers,
//   velmora_page.draw_curve
// Provides: velmora_page.fields
//   velmora_page.fields.order           the fields' names in order, the unit's among them
//   velmora_page.fields.labels()        their labels now, by name
//   velmora_page.fields.texts()         what the fields hold, by name; the unit's name
//   velmora_page.fields.answer()        the answer shown now, or null before the first
//   velmora_page.fields.fill(texts)     puts a link's texts in, each as given, with the message
//                                       typing it would get, and the default in every field
//                                       the link does not name; a unit the page does not
//                                       take leaves none chosen, and is told
//   velmora_page.fields.on_show(listener)  listener(answer, how) is told after each answer
//     shown; how is { brought_by: 'user' for typing, 'link' for a link's texts, or 'page';
//     announce_now: true when the user is done with a field, or a link filled them }
//   velmora_page.fields.ready           a promise of true once the fields are answered, or of
//                                       false when no engine could start
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const { order, labels, answer_fields } = page.field_answers;
  const element = (id) => document.getElementById(id);

  const inputs = Object.fromEntries(order.map((which) => [which, element(which)]));
  const defaults = Object.fromEntries(order.map((which) => [which, inputs[which].defaultValue]));
  defaults.unit = inputs.unit.value;
  let unit_given = ''; // a link's unit that no option is, while none is chosen

  let door = null; // the engine's door, once started
  let first_result_shown = false;
  let shown = null; // the answer shown now
  const listeners = []; // told after every answer shown, and how it came
  const left = Object.fromEntries(order.map((which) => [which, false])); // left since typed in

  const texts = () => {
    const all = Object.fromEntries(order.map((which) => [which, inputs[which].value]));
    all.unit = inputs.unit.selectedIndex < 0 ? unit_given : all.unit;
    return all;
  };
  const labels_now = () => labels(texts().unit);

  // Shows the fields' answer now, and tells the listeners how it came.
  function show({ brought_by = 'page', announce_now = false } = {}) {
    const answer = answer_fields(door, texts(), left);
    shown = answer;
    for (const which of ['start', 'end']) {
      document.querySelector(`label[for="${which}"]`).textContent = labels_now()[which];
    }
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
    element('test-level-row').hidden = !answer.test_level;
    element('test-level-name').textContent = answer.test_level
      ? `${answer.test_level.name} (g)`
      : '';
    element('test-level').textContent = answer.test_level?.text || '';
    element('falls-to').hidden = !answer.falls_to;
    element('falls-to').textContent = answer.falls_to ? answer.falls_to.sentence : '';
    const unit = answer.errors.unit ? defaults.unit : texts().unit;
    page.draw_curve(door, answer.result, answer.falls_to?.mark || null, unit);
    if (answer.result && !first_result_shown) {
      first_result_shown = true;
      performance.mark('velmora-first-result');
    }
    for (const listener of listeners) {
      listener(answer, { brought_by, announce_now });
    }
  }

  // Shows the answer after the user typed in a field, left it, or changed it.
  function update(how) {
    if (door) {
      show({ brought_by: 'user', ...how });
    }
  }

  function fill(given) {
    for (const which of order) {
      const text = given[which];
      inputs[which].value = typeof text === 'string' ? text : defaults[which];
      left[which] = true;
    }
    unit_given = given.unit ?? '';
    if (door) {
      show({ brought_by: 'link', announce_now: true });
    }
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
        if (door) {
          show();
        }
      });
    }
  });

  page.fields = {
    order,
    labels: labels_now,
    texts,
    answer: () => shown,
    fill,
    on_show: (listener) => listeners.push(listener),
  };

  page.fields.ready = page.engine.then(
    (started) => {
      door = started.door;
      element('waiting').hidden = false;
      show();
      return true;
    },
    (failure) => {
      const waiting = element('waiting');
      waiting.hidden = false;
      waiting.textContent = page.cannot_start_text(failure);
      return false;
    },
  );
})();
