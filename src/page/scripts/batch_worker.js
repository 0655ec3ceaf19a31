// The batch's worker: runs the program on a batch's cases off the page's main thread, as
// `velmora < cases.txt` runs, in a fresh instance of the engine whose script comes first in
// the worker. It takes one message per batch, { input, module }: the cases' bytes and the
// compiled WebAssembly module (null for the JavaScript engine). It answers:
//   { type: 'progress', read, cases }   now and then while the program runs;
//   { type: 'output', bytes }           the next piece of standard output, in order;
//   { type: 'done', status, errors, read, used, unread, cases, lines }  once it has ended;
//   { type: 'failed', message }         when the engine could not run at all.
// read is the bytes of the cases handed to the program, used those it took as tokens or
// white space, unread null or { offset, line } of the first token it never read (by the
// console's own rules for white space and line ends), cases the results written and lines the
// line ends of the output, both counted in the output's own bytes.
// Needs: velmora_page.open_engine, velmora_page.result_counter, and an engine factory
//   (velmora_wasm_engine or velmora_js_engine) from the engine's script before these.
// Provides: nothing; it answers the page's messages.
'use strict';
(() => {
  const page = globalThis.velmora_page;

  // Standard output is handed to the page in pieces of this size, and progress at most
  // this often.
  const output_piece_bytes = 1 << 20;
  const progress_interval_ms = 100;

  // Collects standard output and hands it to the page a full piece at a time.
  function output_sender() {
    let piece = new Uint8Array(output_piece_bytes);
    let length = 0;
    const send = () => {
      if (length > 0) {
        const bytes = piece.slice(0, length).buffer;
        self.postMessage({ type: 'output', bytes }, [bytes]);
        length = 0;
      }
    };
    const add = (bytes) => {
      let offset = 0;
      while (offset < bytes.length) {
        const taken = Math.min(bytes.length - offset, piece.length - length);
        piece.set(bytes.subarray(offset, offset + taken), length);
        length += taken;
        offset += taken;
        if (length === piece.length) {
          send();
          piece = new Uint8Array(output_piece_bytes);
        }
      }
    };
    return { add, send };
  }

  // The engine whose script came first in the worker.
  const engine_factory =
    typeof velmora_wasm_engine === 'function' ? velmora_wasm_engine : velmora_js_engine;

  async function run_batch({ input, module }) {
    const cases = new Uint8Array(input);
    const results = page.result_counter();
    const output = output_sender();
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
    const { status, used } = door.run_program(read_cases, write);
    output.send();
    const unread = door.first_unread(cases, used);
    const error_text = new TextDecoder().decode(new Uint8Array(errors));
    self.postMessage({
      type: 'done',
      status,
      errors: error_text,
      read,
      used,
      unread,
      cases: results.count,
      lines: results.lines,
    });
  }

  self.onmessage = ({ data }) => {
    run_batch(data).catch((failure) =>
      self.postMessage({ type: 'failed', message: String(failure) }),
    );
  };
})();
