// The batch's cases: typed into Cases, pasted, or opened from a file. An opened file is kept as
// its own bytes, so that the batch reads what `velmora < cases.txt` would read; cases beyond
// what a text area shows quickly are kept as bytes and shown in part, read-only, since the part
// shown is not what Calculate runs.
// Needs: velmora_page.batch_text
// Provides: velmora_page.batch_cases
//   velmora_page.batch_cases.bytes()  the cases as the batch is to read them
//   velmora_page.batch_cases.on_change(listener)  listener(why) is told when the cases change,
//     before anything else is done about it; why is the words for a batch it cancels
//   velmora_page.batch_cases.on_note(listener)  listener(text) is told what the page has to
//     say of the cases: that they are shown in part, or refused as too large
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const { input_limit, shown_limit, shown_lines, size_text, too_large, shown_text, line_ends } =
    page.batch_text;
  const element = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const cases = element('cases');

  const change_listeners = [];
  const note_listeners = [];
  let opened_file = null; // the bytes of the cases opened or pasted last, and their text as shown

  const changed = (why) => change_listeners.forEach((listener) => listener(why));
  const note = (text) => note_listeners.forEach((listener) => listener(text));

  function bytes() {
    if (opened_file && opened_file.text === cases.value) {
      return opened_file.bytes;
    }
    return encoder.encode(cases.value);
  }

  // Shows cases kept as bytes, opened from a file or pasted: whole when small enough, else in
  // part and read-only. what names them in the note, and how to change them.
  function show_kept_cases(kept, what) {
    const whole = kept.length <= shown_limit;
    cases.readOnly = !whole;
    cases.value = whole ? decoder.decode(kept) : shown_text([kept], kept.length, line_ends(kept));
    opened_file = { bytes: kept, text: cases.value };
    element('clear-cases').hidden = whole;
    if (!whole) {
      note(
        `${what.name} ${size_text(kept.length)}: Cases shows the first and last ` +
          `${shown_lines} lines, and Calculate runs all of it. ${what.change}`,
      );
    }
  }

  async function open_cases_file() {
    const chooser = element('cases-file');
    const [file] = chooser.files;
    // Emptied, so that choosing the same file again, after editing it, reads it again.
    chooser.value = '';
    if (!file) {
      return;
    }
    changed('Cancelled: another cases file was opened.');
    if (file.size > input_limit) {
      note(too_large(file.size, `${file.name} is`));
    } else {
      show_kept_cases(new Uint8Array(await file.arrayBuffer()), {
        name: `${file.name} is`,
        change: 'To change it, edit the file and open it again.',
      });
    }
    // The opening is done: marked for whoever measures or tests the page.
    performance.mark('velmora-cases-opened');
  }

  // Leaves cases shown in part, for cases typed afresh.
  function type_cases_instead() {
    changed('Cancelled: the cases changed.');
    opened_file = null;
    cases.readOnly = false;
    cases.value = '';
    element('clear-cases').hidden = true;
    cases.focus();
  }

  // Typing changes the cases; cases pasted beyond what a text area shows quickly are kept as
  // bytes, shown in part, before the page lays out megabytes of text.
  function follow_typing() {
    changed('Cancelled: the cases changed.');
    if (cases.value.length > shown_limit) {
      show_kept_cases(encoder.encode(cases.value), {
        name: 'The cases pasted are',
        change: 'To change them, edit them elsewhere and paste or open them again.',
      });
    }
  }

  element('open-cases').addEventListener('click', () => element('cases-file').click());
  element('cases-file').addEventListener('change', open_cases_file);
  element('clear-cases').addEventListener('click', type_cases_instead);
  cases.addEventListener('input', follow_typing);

  page.batch_cases = {
    bytes,
    on_change: (listener) => change_listeners.push(listener),
    on_note: (listener) => note_listeners.push(listener),
  };
})();
