// The batch's worker: runs the program on a batch's cases off the page's main thread, as
// `velmora < cases.txt` runs, and reads a table of pairs into cases, each job in a fresh
// instance of the engine whose script comes first in the worker. It takes one message per
// job, { job, input, module }: job 'run' or 'read_table', the bytes of the cases or of the
// table, and the compiled WebAssembly module (null for the JavaScript engine).
// To 'run' it answers:
//   { type: 'progress', read, cases }   now and then while the program runs;
//   { type: 'output', bytes }           the next piece of standard output, in order;
//   { type: 'table', bytes }            the next piece of the table of results, in order;
//   { type: 'done', status, errors, read, used, unread, cases, lines, input_errors,
//     asked_again }                     once it has ended;
//   { type: 'failed', message }         when the engine could not run at all.
// read is the bytes of the cases handed to the program, used those it took as tokens or
// white space, unread null or { offset, line } of the first token it never read (by the
// console's own rules for white space and line ends), cases the results written and lines the
// line ends of the output, both counted in the output's own bytes. The table is CSV, a row for
// each pair the program read, from the records of the same run (batch_table.js);
// input_errors counts what the program answered with "Input error", asked_again the answers
// to "Another calculation?" that were no integer, each { count, line } with the line of the
// first in the cases.
// To 'read_table' it answers { type: 'table_read', status, cases, separator, header, pairs,
// refused, faulty_rows, line, cells } (the door's read_table, cases as an ArrayBuffer), or
// { type: 'failed', message }.
// Needs: velmora_page.open_engine, velmora_page.result_counter, velmora_page.batch_table, and
//   an engine factory (velmora_wasm_engine or velmora_js_engine) from the engine's script
//   before these.
// Provides: nothing; it answers the page's messages.
'use strict';
(() => {
  const page = globalThis.velmora_page;

  // Standard output and the table are handed to the page in pieces of this size, and
  // progress at most this often.
  const piece_bytes = 1 << 20;
  const progress_interval_ms = 100;

  // The engine whose script came first in the worker.
  const engine_factory =
    typeof velmora_wasm_engine === 'function' ? velmora_wasm_engine : velmora_js_engine;

  // Hands a piece of the output or of the table to the page.
  const sender = (type) => (bytes) => self.postMessage({ type, bytes }, [bytes]);

  async function run_batch({ input, module }) {
    const cases = new Uint8Array(input);
    const results = page.result_counter();
    const output = page.batch_table.byte_pieces(sender('output'), piece_bytes);
    const table = page.batch_table.writer(cases, sender('table'), piece_bytes);
    const errors = [];
    let read = 0;
    let progress_sent = performance.now();
    const read_cases = (size) => {
      const piece = cases.subarray(read, read + size);
      read += piece.length;
      if (performance.now() - progress_sent >= progress_interval_ms) {
        progress_sent = performance.now();
        self.postMessage({ type: 'progress', read, cases: results.count });
      }
      return piece;
    };
    const write = (stream, bytes) => {
      if (stream === 1) {
        results.add(bytes);
        output.add(bytes);
      } else {
        errors.push(...bytes);
      }
    };
    const door = await page.open_engine(engine_factory, module);
    const { status, used } = door.run_program(read_cases, write, table.add);
    output.end();
    table.end();
    const unread = door.first_unread(cases, used);
    const error_text = new TextDecoder().decode(new Uint8Array(errors));
    const tallied = ({ count, line }) => ({ count, line });
    self.postMessage({
      type: 'done',
      status,
      errors: error_text,
      read,
      used,
      unread,
      cases: results.count,
      lines: results.lines,
      input_errors: tallied(table.input_errors),
      asked_again: tallied(table.asked_again),
    });
  }

  async function read_table({ input, module }) {
    const door = await page.open_engine(engine_factory, module);
    const table = door.read_table(new Uint8Array(input));
    const cases = table.cases.buffer;
    self.postMessage({ type: 'table_read', ...table, cases }, [cases]);
  }

  self.onmessage = ({ data }) => {
    const job = data.job === 'read_table' ? read_table : run_batch;
    job(data).catch((failure) => self.postMessage({ type: 'failed', message: String(failure) }));
  };
})();
