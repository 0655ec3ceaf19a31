// The batch's cases: typed into Cases, pasted, opened from a file, or read from a table of pairs
// (CSV) in the batch's worker. An opened file is kept as its own bytes, so that the batch reads
// what `velmora < cases.txt` would read; cases beyond what a text area shows quickly are kept as
// bytes and shown in part, read-only, since the part shown is not what Calculate runs. A file
// refused, as too large or as a table that is not pairs, leaves nothing to run until cases are
// opened or typed again, so that Calculate never runs cases the user did not mean.
// Needs: velmora_page.batch_text, velmora_page.engine
// Provides: velmora_page.batch_cases
//   velmora_page.batch_cases.bytes()  the cases as the batch is to read them
//   velmora_page.batch_cases.ready()  false from a refused file, or while a table is read,
//     until cases are opened or typed again: there is nothing to run
//   velmora_page.batch_cases.on_change(listener)  listener(why) is told when the cases change,
//     before anything else is done about it; why is the words for a batch it cancels
//   velmora_page.batch_cases.on_ready(listener)  listener(ready) is told when ready() changes
//   velmora_page.batch_cases.on_note(listener)  listener(text) is told what the page has to
//     say of the cases: that they are shown in part, refused, or read from a table
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const {
    input_limit,
    shown_limit,
    shown_lines,
    size_text,
    too_large,
    shown_text,
    line_ends,
    table_text,
  } = page.batch_text;
  const element = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();
  const cases = element('cases');

  const change_listeners = [];
  const ready_listeners = [];
  const note_listeners = [];
  let opened_file = null; // the bytes of the cases opened or pasted last, and their text as shown
  let ready = true; // whether there are cases to run
  let opening = 0; // counts the files chosen, so that a table read late is not shown

  const changed = (why) => change_listeners.forEach((listener) => listener(why));
  const note = (text) => note_listeners.forEach((listener) => listener(text));
  function set_ready(now) {
    if (ready !== now) {
      ready = now;
      ready_listeners.forEach((listener) => listener(ready));
    }
  }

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

  // The file chosen in a file input, which is emptied, so that choosing the same file again,
  // after editing it, reads it again; null when none was chosen. A file too large is refused.
  function chosen_file(input_id, why) {
    const chooser = element(input_id);
    const [file] = chooser.files;
    chooser.value = '';
    if (!file) {
      return null;
    }
    ++opening;
    changed(why);
    if (file.size > input_limit) {
      set_ready(false);
      note(
        `${too_large(file.size, `${file.name} is`)} Calculate waits until cases are opened or typed again.`,
      );
      return null;
    }
    return file;
  }

  // The opening is done: marked for whoever measures or tests the page.
  const mark_opened = () => performance.mark('velmora-cases-opened');

  async function open_cases_file() {
    const file = chosen_file('cases-file', 'Cancelled: another cases file was opened.');
    if (file) {
      show_kept_cases(new Uint8Array(await file.arrayBuffer()), {
        name: `${file.name} is`,
        change: 'To change it, edit the file and open it again.',
      });
      set_ready(true);
    }
    mark_opened();
  }

  // Reads a table's bytes into cases in a worker of its own, off the page's main thread.
  async function read_table(table_bytes) {
    const { worker, module } = (await page.engine).new_worker();
    try {
      return await new Promise((resolve, reject) => {
        worker.onmessage = ({ data }) =>
          data.type === 'table_read' ? resolve(data) : reject(new Error(data.message));
        worker.onerror = (event) => {
          event.preventDefault();
          reject(new Error(event.message || 'the worker failed'));
        };
        const input = table_bytes.buffer;
        worker.postMessage({ job: 'read_table', input, module }, [input]);
      });
    } finally {
      worker.terminate();
    }
  }

  async function open_table_file() {
    const file = chosen_file('table-file', 'Cancelled: a table was opened.');
    if (!file) {
      mark_opened();
      return;
    }
    const this_opening = opening;
    set_ready(false);
    let table;
    try {
      table = await read_table(new Uint8Array(await file.arrayBuffer()));
    } catch (failure) {
      table = { failure };
    }
    if (this_opening !== opening) {
      return;
    }
    if (table.failure) {
      note(`velmora could not read ${file.name} (${table.failure.message}).`);
    } else if (table.status === 'read' && table.pairs > 0) {
      note(table_text(file.name, table));
      show_kept_cases(new Uint8Array(table.cases), {
        name: 'Its cases are',
        change: 'To change them, edit the table and open it again.',
      });
      set_ready(true);
    } else {
      note(table_text(file.name, table));
    }
    mark_opened();
  }

  // Leaves cases shown in part, for cases typed afresh.
  function type_cases_instead() {
    changed('Cancelled: the cases changed.');
    ++opening;
    set_ready(true);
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
    ++opening;
    set_ready(true);
    if (cases.value.length > shown_limit) {
      show_kept_cases(encoder.encode(cases.value), {
        name: 'The cases pasted are',
        change: 'To change them, edit them elsewhere and paste or open them again.',
      });
    }
  }

  element('open-cases').addEventListener('click', () => element('cases-file').click());
  element('cases-file').addEventListener('change', open_cases_file);
  element('open-table').addEventListener('click', () => element('table-file').click());
  element('table-file').addEventListener('change', open_table_file);
  element('clear-cases').addEventListener('click', type_cases_instead);
  cases.addEventListener('input', follow_typing);

  page.batch_cases = {
    bytes,
    ready: () => ready,
    on_change: (listener) => change_listeners.push(listener),
    on_ready: (listener) => ready_listeners.push(listener),
    on_note: (listener) => note_listeners.push(listener),
  };
})();
