// Running the batch: Calculate runs the program on the cases in a worker, off the page's main
// thread, as `velmora < cases.txt` runs. Results are kept as the program's own bytes, which
// Save as results.txt gives whole, and the table of results from the same run as CSV bytes,
// which Save as a table gives. Both are kept as blobs, a piece at a time as they come, so that
// the browser holds them once, and Save makes no copy; the page itself keeps only the pieces
// it shows. The Results area shows the results whole up to the batch texts' shown limit and
// beyond that their first and last lines. While a batch runs, its
// progress shows and it can be cancelled; changing the cases cancels it, and always clears
// the results, so that results never stand beside other cases. Calculate is off while there
// are no cases to run (batch_cases.ready()).
// Needs: velmora_page.engine, velmora_page.cannot_start_text, velmora_page.batch_text,
//   velmora_page.batch_cases
// Provides: nothing; it works Calculate, Cancel and both Saves, the progress and the batch's
//   status.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const {
    input_limit,
    shown_limit,
    shown_lines,
    size_text,
    counted,
    too_large,
    shown_text,
    mistakes_text,
  } = page.batch_text;
  const element = (id) => document.getElementById(id);
  // The status the program ends a normal run with.
  const normal_exit_status = 1;

  const results_area = element('results');
  const status_line = element('batch-status');

  let engine = null; // the started engine, which makes the batch's workers
  let idle_worker = null; // a worker ready for the next batch
  let run = null; // the batch running now
  let results = null; // the last batch's output and table, each kept_bytes()

  // Bytes kept for Save as blobs, a piece at a time, with the first piece and the last two
  // kept as bytes to show: { add(piece), blobs, shown, length }.
  function kept_bytes() {
    const kept = { blobs: [], shown: [], length: 0 };
    kept.add = (piece) => {
      kept.blobs.push(new Blob([piece]));
      kept.length += piece.length;
      kept.shown.push(piece);
      if (kept.shown.length > 3) {
        kept.shown.splice(1, 1);
      }
    };
    return kept;
  }

  // Calculate is on when the engine has started, no batch runs and there are cases to run.
  function allow_calculate() {
    element('calculate').disabled = !engine || run !== null || !page.batch_cases.ready();
  }

  // Shows whether a batch runs: Calculate is off and Cancel on while it does.
  function show_running(running) {
    const had_focus = document.activeElement;
    allow_calculate();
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

  // What the status says after a normal end: the count, the input errors, and any cases left
  // unread.
  function finished_text(done, input) {
    const count = [`Calculated ${counted(done.cases, 'case', 'cases')}.`, mistakes_text(done)]
      .filter(Boolean)
      .join(' ');
    if (!done.unread) {
      return count;
    }
    return (
      `${count} velmora stopped before the end of the cases: ${size_text(input.length - done.unread.offset)} ` +
      `from line ${done.unread.line.toLocaleString('en-US')} on were not read. ` +
      'It stops at the first answer to "Another calculation?" that is not 1. Most often the cases lack those ' +
      'answers: each case is a starting point, an ending, and 1 to go on, or 2 after the last.'
    );
  }

  function finish(done, input) {
    results = { output: run.output, table: run.table };
    run = null;
    show_running(false);
    const { output } = results;
    results_area.value = shown_text(output.shown, output.length, done.lines);
    element('save-results').disabled = false;
    element('save-table').disabled = false;
    let text =
      done.status === normal_exit_status
        ? finished_text(done, input)
        : `velmora stopped with status ${done.status}: ${done.errors.trim()}`;
    if (output.length > shown_limit) {
      text +=
        ` Results shows the first and last ${shown_lines} lines; Save as results.txt gives all ` +
        `${size_text(output.length)}.`;
    }
    status_line.textContent = text;
    // Marked, as the start below, for whoever measures the page.
    performance.mark('velmora-batch-end');
  }

  function fail(message) {
    stop_worker();
    status_line.textContent =
      `velmora could not run the cases (${message}). Reload the page and try again, ` +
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

  function clear_results() {
    results = null;
    results_area.value = '';
    element('save-results').disabled = true;
    element('save-table').disabled = true;
    status_line.textContent = '';
  }

  // Cancels the running batch, if any, saying why; otherwise clears the results.
  function cancel(why) {
    if (!run) {
      clear_results();
      return;
    }
    const count = run.cases;
    stop_worker();
    clear_results();
    status_line.textContent = `${why} No results are kept (${counted(count, 'case was', 'cases were')} done).`;
  }

  function calculate() {
    if (run || !engine || !page.batch_cases.ready()) {
      return;
    }
    const input = page.batch_cases.bytes();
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
    const this_run = {
      worker,
      output: kept_bytes(),
      table: kept_bytes(),
      total: input.length,
      cases: 0,
    };
    run = this_run;
    worker.onmessage = ({ data }) => {
      if (run !== this_run) {
        return;
      }
      if (data.type === 'output') {
        run.output.add(new Uint8Array(data.bytes));
      } else if (data.type === 'table') {
        run.table.add(new Uint8Array(data.bytes));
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
    worker.postMessage({ job: 'run', input: copy.buffer, module }, [copy.buffer]);
  }

  // Saves bytes kept as a file of the given name and type.
  function save(kept, name, type) {
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob(kept.blobs, { type }));
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  element('calculate').addEventListener('click', calculate);
  element('cancel').addEventListener('click', () => cancel('Cancelled.'));
  element('save-results').addEventListener('click', () => {
    if (results) {
      save(results.output, 'results.txt', 'text/plain');
    }
  });
  element('save-table').addEventListener('click', () => {
    if (results) {
      save(results.table, 'results.csv', 'text/csv');
    }
  });
  page.batch_cases.on_change(cancel);
  page.batch_cases.on_ready(allow_calculate);
  page.batch_cases.on_note((text) => {
    status_line.textContent = [status_line.textContent, text].filter(Boolean).join(' ');
  });

  element('calculate').disabled = true;
  page.engine.then(
    (started) => {
      engine = started;
      allow_calculate();
      element('engine-note').textContent =
        started.name === 'WebAssembly'
          ? 'It runs as WebAssembly.'
          : 'It runs as plain JavaScript, since this browser runs no WebAssembly here; batches take longer.';
    },
    (failure) => {
      status_line.textContent = page.cannot_start_text(failure);
    },
  );
})();
