// The batch: cases typed or opened from a file, run by the program in a worker, off the
// page's main thread, as `velmora < cases.txt` runs. Results are kept as the program's own
// bytes, which Save gives whole; the Results area shows them whole up to shown_limit and
// beyond that their first and last lines. While a batch runs, its progress shows and it can
// be cancelled; changing the cases, by typing or by opening a file, cancels it.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const element = (id) => document.getElementById(id);
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // The most cases the page takes at once, in bytes: about a million cases as people
  // write them, whose results, some 150 MB, the page keeps for Save.
  const input_limit = 16e6;
  // The most bytes a text area shows whole, and the lines shown at either end beyond that.
  // A text area takes about a millisecond per kilobyte to lay out, all of it on the main
  // thread, so that the page would not answer a key for that long: 100 KB keep that wait
  // near 100 ms, the most the page lets the fields wait.
  const shown_limit = 1e5;
  const shown_lines = 300;
  // The status the program ends a normal run with.
  const normal_exit_status = 1;

  const cases = element('cases');
  const results_area = element('results');
  const status_line = element('batch-status');

  let engine = null;         // the started engine, which makes the batch's workers
  let idle_worker = null;    // a worker ready for the next batch
  let run = null;            // the batch running now
  let results = null;        // the last batch's output: { pieces, length }
  let opened_file = null;    // the bytes of the cases file opened last, and its text as shown

  // A count of bytes in megabytes, or in bytes when small.
  function size_text(bytes) {
    return bytes < 1e5 ? `${bytes.toLocaleString('en-US')} bytes` : `${(bytes / 1e6).toFixed(1)} MB`;
  }

  // A count of things, with its noun.
  function counted(count, one, many) {
    return `${count.toLocaleString('en-US')} ${count === 1 ? one : many}`;
  }

  // ---- Texts shown in part ------------------------------------------------------

  // The bytes of pieces up to and including the count-th line end, or all of them.
  function first_lines(pieces, count) {
    const taken = [];
    let found = 0;
    for (const piece of pieces) {
      let from = 0;
      while (found < count) {
        const line_end = piece.indexOf(10, from);
        if (line_end < 0) {
          break;
        }
        ++found;
        from = line_end + 1;
      }
      taken.push(found < count ? piece : piece.subarray(0, from));
      if (found === count) {
        break;
      }
    }
    return joined(taken);
  }

  // The bytes of the last count lines of pieces, which end with a line end.
  function last_lines(pieces, count) {
    const taken = [];
    let found = 0;
    for (let index = pieces.length - 1; index >= 0; --index) {
      const piece = pieces[index];
      let before = piece.length - 1;
      while (found <= count && before >= 0) {
        const line_end = piece.lastIndexOf(10, before);
        if (line_end < 0) {
          break;
        }
        ++found;
        before = line_end - 1;
      }
      if (found > count) {
        taken.unshift(piece.subarray(before + 2));
        break;
      }
      taken.unshift(piece);
    }
    return joined(taken);
  }

  // The count of line ends (LF) in bytes.
  function line_ends(bytes) {
    let count = 0;
    for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) {
      ++count;
    }
    return count;
  }

  // The text of pieces, whole when they are small enough to show, else their first and last
  // lines with one line saying how much lies between; lines is the count of their line ends.
  function shown_text(pieces, length, lines) {
    if (length <= shown_limit) {
      return decoder.decode(joined(pieces));
    }
    const head = first_lines(pieces, shown_lines);
    const tail = last_lines(pieces, shown_lines);
    const hidden_lines = lines - 2 * shown_lines;
    const hidden_bytes = length - head.length - tail.length;
    return `${decoder.decode(head)}[… ${counted(hidden_lines, 'line', 'lines')} (${size_text(hidden_bytes)}) not shown here …]\n` +
      decoder.decode(tail);
  }

  // All pieces joined into one array.
  function joined(pieces) {
    const total = pieces.reduce((sum, piece) => sum + piece.length, 0);
    const bytes = new Uint8Array(total);
    let offset = 0;
    for (const piece of pieces) {
      bytes.set(piece, offset);
      offset += piece.length;
    }
    return bytes;
  }

  // ---- The cases ------------------------------------------------------------------

  // The cases as bytes: the opened file's own bytes while its text is unchanged, so that
  // the batch reads what `velmora < cases.txt` would read; otherwise the text typed.
  function cases_bytes() {
    if (opened_file && opened_file.text === cases.value) {
      return opened_file.bytes;
    }
    return encoder.encode(cases.value);
  }

  // The words refusing cases over the limit.
  function too_large(bytes, what) {
    return `${what} ${size_text(bytes)}; the page takes at most ${size_text(input_limit)} at once. ` +
      'Split the cases into smaller files, or run the console program: velmora < cases.txt > results.txt';
  }

  // Shows cases kept as bytes, opened from a file or pasted: whole when small enough, else
  // in part and read-only, since the part shown is not what Calculate runs. what names
  // them in the status, and how to change them.
  function show_kept_cases(bytes, what) {
    const whole = bytes.length <= shown_limit;
    cases.readOnly = !whole;
    cases.value = whole ? decoder.decode(bytes) : shown_text([bytes], bytes.length, line_ends(bytes));
    opened_file = { bytes, text: cases.value };
    element('clear-cases').hidden = whole;
    if (!whole) {
      const shown_in_part = `${what.name} ${size_text(bytes.length)}: Cases shows the first and last ` +
        `${shown_lines} lines, and Calculate runs all of it. ${what.change}`;
      status_line.textContent = [status_line.textContent, shown_in_part].filter(Boolean).join(' ');
    }
  }

  // Keeps cases pasted beyond what a text area shows quickly as bytes, shown in part, before
  // the page lays out megabytes of text.
  function keep_pasted_cases() {
    show_kept_cases(encoder.encode(cases.value), {
      name: 'The cases pasted are',
      change: 'To change them, edit them elsewhere and paste or open them again.',
    });
  }

  async function open_cases_file() {
    const chooser = element('cases-file');
    const [file] = chooser.files;
    // Emptied, so that choosing the same file again, after editing it, reads it again.
    chooser.value = '';
    if (!file) {
      return;
    }
    if (run) {
      cancel('Cancelled: another cases file was opened.');
    } else {
      clear_results();
    }
    if (file.size > input_limit) {
      status_line.textContent = too_large(file.size, `${file.name} is`);
    } else {
      show_kept_cases(new Uint8Array(await file.arrayBuffer()), {
        name: `${file.name} is`,
        change: 'To change it, edit the file and open it again.',
      });
    }
    // The opening is done: marked for whoever measures or tests the page.
    performance.mark('velmora-cases-opened');
  }

  // Leaves a file shown in part, for cases typed afresh.
  function type_cases_instead() {
    if (run) {
      cancel('Cancelled: the cases changed.');
    } else {
      clear_results();
    }
    opened_file = null;
    cases.readOnly = false;
    cases.value = '';
    element('clear-cases').hidden = true;
    cases.focus();
  }

  // ---- Running a batch --------------------------------------------------------------

  // Shows whether a batch runs: Calculate is off and Cancel on while it does.
  function show_running(running) {
    const had_focus = document.activeElement;
    element('calculate').disabled = running;
    element('cancel').disabled = !running;
    element('progress').hidden = !running;
    if (running && had_focus === element('calculate')) {
      element('cancel').focus();
    } else if (!running && had_focus === element('cancel')) {
      element('calculate').focus();
    }
  }

  function show_progress(read, count) {
    element('progress-bar').value = run.total > 0 ? read / run.total : 1;
    element('progress-text').textContent =
      `${counted(count, 'case', 'cases')} done, ${size_text(read)} of ${size_text(run.total)} read`;
  }

  // The line a byte of the cases is on, counting line ends as the program does: LF, CR LF or a lone CR.
  function line_of(bytes, offset) {
    let line = 1;
    for (let index = 0; index < offset; ++index) {
      if (bytes[index] === 10 || (bytes[index] === 13 && bytes[index + 1] !== 10)) {
        ++line;
      }
    }
    return line;
  }

  // The offset of the first byte at or after from that is not white space, or -1.
  function next_token_at(bytes, from) {
    for (let index = from; index < bytes.length; ++index) {
      if (![32, 9, 10, 11, 12, 13].includes(bytes[index])) {
        return index;
      }
    }
    return -1;
  }

  // What the status says after a normal end: the count, and any cases left unread.
  function finished_text(done, input) {
    const count = `Calculated ${counted(done.cases, 'case', 'cases')}.`;
    const unread_at = next_token_at(input, done.used);
    if (unread_at < 0) {
      return count;
    }
    return `${count} velmora stopped before the end of the cases: ${size_text(input.length - unread_at)} ` +
      `from line ${line_of(input, unread_at).toLocaleString('en-US')} on were not read. ` +
      'It stops at the first answer to "Another calculation?" that is not 1. Most often the cases lack those ' +
      'answers: each case is a starting point, an ending, and 1 to go on, or 2 after the last.';
  }

  function finish(done, input) {
    results = { pieces: run.pieces, length: run.length };
    run = null;
    show_running(false);
    results_area.value = shown_text(results.pieces, results.length, done.lines);
    element('save-results').disabled = false;
    let text = done.status === normal_exit_status
      ? finished_text(done, input)
      : `velmora stopped with status ${done.status}: ${done.errors.trim()}`;
    if (results.length > shown_limit) {
      text += ` Results shows the first and last ${shown_lines} lines; Save as results.txt gives all ` +
        `${size_text(results.length)}.`;
    }
    status_line.textContent = text;
    // Marked, as the start below, for whoever measures the page.
    performance.mark('velmora-batch-end');
  }

  function fail(message) {
    stop_worker();
    status_line.textContent = `velmora could not run the cases (${message}). Reload the page and try again, ` +
      'or run the console program: velmora < cases.txt > results.txt';
  }

  // Ends the running batch's worker, which cannot be stopped otherwise, and forgets the batch.
  function stop_worker() {
    if (run) {
      run.worker.terminate();
      if (idle_worker && idle_worker.worker === run.worker) {
        idle_worker = null;
      }
      run = null;
      show_running(false);
    }
  }

  // Cancels the running batch, if any, saying why.
  function cancel(why) {
    if (run) {
      const count = run.cases;
      stop_worker();
      clear_results();
      status_line.textContent = `${why} No results are kept (${counted(count, 'case was', 'cases were')} done).`;
    }
  }

  function calculate() {
    if (run || !engine) {
      return;
    }
    const input = cases_bytes();
    clear_results();
    if (input.length > input_limit) {
      status_line.textContent = too_large(input.length, 'These cases are');
      return;
    }
    try {
      idle_worker ??= engine.new_worker();
    } catch (failure) {
      fail(failure.message || String(failure));
      return;
    }
    const { worker, module } = idle_worker;
    const this_run = { worker, pieces: [], length: 0, total: input.length, cases: 0 };
    run = this_run;
    worker.onmessage = ({ data }) => {
      if (run !== this_run) {
        return;
      }
      if (data.type === 'output') {
        const piece = new Uint8Array(data.bytes);
        run.pieces.push(piece);
        run.length += piece.length;
      } else if (data.type === 'progress') {
        run.cases = data.cases;
        show_progress(data.read, data.cases);
      } else if (data.type === 'done') {
        finish(data, input);
      } else {
        fail(data.message);
      }
    };
    worker.onerror = (event) => {
      event.preventDefault();
      if (run === this_run) {
        fail(event.message || 'the worker failed');
      }
    };
    show_running(true);
    show_progress(0, 0);
    status_line.textContent = `Calculating ${size_text(input.length)} of cases…`;
    performance.mark('velmora-batch-start');
    const copy = input.slice();
    worker.postMessage({ input: copy.buffer, module }, [copy.buffer]);
  }

  function clear_results() {
    results = null;
    results_area.value = '';
    element('save-results').disabled = true;
    status_line.textContent = '';
  }

  function save_results() {
    if (!results) {
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob(results.pieces, { type: 'text/plain' }));
    link.download = 'results.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  element('calculate').addEventListener('click', calculate);
  element('cancel').addEventListener('click', () => cancel('Cancelled.'));
  element('save-results').addEventListener('click', save_results);
  element('open-cases').addEventListener('click', () => element('cases-file').click());
  element('cases-file').addEventListener('change', open_cases_file);
  element('clear-cases').addEventListener('click', type_cases_instead);
  cases.addEventListener('input', () => {
    if (run) {
      cancel('Cancelled: the cases changed.');
    } else {
      clear_results();
    }
    if (cases.value.length > shown_limit) {
      keep_pasted_cases();
    }
  });

  element('calculate').disabled = true;
  page.engine.then((started) => {
    engine = started;
    element('calculate').disabled = false;
    element('engine-note').textContent = started.name === 'WebAssembly'
      ? 'It runs as WebAssembly.'
      : 'It runs as plain JavaScript, since this browser runs no WebAssembly here; batches take longer.';
  }, (failure) => {
    status_line.textContent = `velmora cannot start in this browser (${failure.message || failure}). ` +
      'Open the page in a current Chrome, Edge or Firefox, or run the console program velmora.';
  });
})();
