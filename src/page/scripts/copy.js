// Copy result: the answer shown, as lines of a label, a tab and a value, which a spreadsheet
// pastes into two columns, with the link to the calculation last, put on the clipboard.
// The clipboard is open to a page only in a secure context (https, a file opened from disk,
// this computer's own addresses); elsewhere, as on a plain-http intranet host, or when the
// browser refuses, the text is shown selected for the user to copy, and the page says so.
// Needs: velmora_page.fields, velmora_page.announce, velmora_page.fragment
// Provides: nothing; it works the Copy result button.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const element = (id) => document.getElementById(id);
  const button = element('copy-result');
  const status = element('copy-status');
  const selectable = element('copy-text');
  const { fields } = page;

  // Says what Copy did, on the page and to a screen reader.
  function say(text) {
    status.textContent = text;
    page.announce(text);
  }

  // The answer shown now as lines of a label, a tab and a value: the fields as typed, the
  // fractions and ratio as the console writes them without their padding blanks, the levels,
  // and the link that reopens the calculation; empty when nothing is shown.
  function copy_text() {
    const shown = fields.answer();
    if (!shown || (!shown.result && !shown.falls_to)) {
      return '';
    }
    const texts = fields.texts();
    const labels = fields.labels();
    const typed = (which) => [labels[which], texts[which].trim()];
    const lines = [typed('start')];
    if (shown.result) {
      lines.push(
        typed('end'),
        ['Remaining fraction at the starting point', shown.result.start_text],
        ['Remaining fraction at the ending', shown.result.end_text],
        ['Remaining ratio, ending over starting point', shown.result.ratio_text],
      );
    }
    if (shown.ending_level || shown.falls_to) {
      lines.push(typed('level'));
    }
    if (shown.ending_level) {
      lines.push(['Level at the ending (g)', shown.ending_level]);
    }
    if (shown.test_level) {
      lines.push(typed('margin'), [`${shown.test_level.name} (g)`, shown.test_level.text]);
    }
    if (shown.falls_to) {
      lines.push(typed('allowed'), [
        'Where the shock falls to the allowed level',
        shown.falls_to.sentence,
      ]);
    }
    const link = new URL(window.location.href);
    link.hash = page.fragment.fragment_of(texts, fields.order);
    lines.push(['Link', link.href]);
    return `${lines.map((line) => line.join('\t')).join('\n')}\n`;
  }

  // Shows the text selected in its own area, for the user to copy, and says why.
  function select_for_user(text, reason) {
    selectable.value = text;
    selectable.hidden = false;
    selectable.focus();
    selectable.select();
    say(`${reason} The result is selected below: press Ctrl+C (on a Mac, Command+C) to copy it.`);
  }

  let copied = null; // the text Copy took, while it is still the answer shown

  async function copy() {
    const text = copy_text();
    if (!text) {
      return;
    }
    copied = text;
    if (!window.isSecureContext || !navigator.clipboard?.writeText) {
      select_for_user(
        text,
        'This browser lets a page use the clipboard only over https, from disk or from this computer.',
      );
      return;
    }
    try {
      await navigator.clipboard.writeText(text);
      if (copied === text) {
        selectable.hidden = true;
        say('The result is on the clipboard.');
      }
    } catch (failure) {
      if (copied === text) {
        select_for_user(
          text,
          `The browser did not let the page use the clipboard (${failure.message || failure}).`,
        );
      }
    }
  }

  // Copy is offered while there is an answer; what Copy said, and the text shown for the user
  // to copy, go once the answer changes.
  function follow_answer() {
    const text = copy_text();
    button.disabled = text === '';
    if (copied !== null && copied !== text) {
      copied = null;
      status.textContent = '';
      selectable.hidden = true;
      selectable.value = '';
    }
  }

  button.addEventListener('click', copy);
  fields.on_show(follow_answer);
  fields.ready.then(follow_answer);
})();
