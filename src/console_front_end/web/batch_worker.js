// The batch's worker: runs the program on a batch's cases off the page's main thread, as
// `velmora < cases.txt` runs, in a fresh instance of the engine whose script comes before
// this one in the worker, started by engine_instance.js, which comes just before it. It takes one message per batch, { input, module }: the cases'
// bytes and the compiled WebAssembly module (null for the JavaScript engine). It answers:
//   { type: 'progress', read, cases }   now and then while the program runs;
//   { type: 'output', bytes }           the next piece of standard output, in order;
//   { type: 'done', status, errors, read, used, cases, lines }  once the program has ended;
//   { type: 'failed', message }         when the engine could not run at all.
// read is the bytes of the cases handed to the program, used those it took as tokens or
// white space, cases the results written and lines the line ends of the output, both
// counted in the output's own bytes.
'use strict';

// Standard output is handed to the page in pieces of this size, and progress at most
// this often.
const output_piece_bytes = 1 << 20;
const progress_interval_ms = 100;

// Every result ends with these bytes: the end of its "%6.3g remaining ratio" line.
const result_end = new TextEncoder().encode(' remaining ratio\n');

// Counts result_end, and line ends, in a stream of bytes given piece by piece, a match
// across pieces included (Knuth-Morris-Pratt, so that no byte is looked at twice).
function result_counter() {
  const fallback = new Uint8Array(result_end.length);
  for (let index = 1, matched = 0; index < result_end.length; ++index) {
    while (matched > 0 && result_end[index] !== result_end[matched]) {
      matched = fallback[matched - 1];
    }
    if (result_end[index] === result_end[matched]) {
      ++matched;
    }
    fallback[index] = matched;
  }
  let matched = 0;
  const counter = { count: 0, lines: 0 };
  counter.add = (bytes) => {
    for (let index = 0; index < bytes.length; ++index) {
      const byte = bytes[index];
      if (byte === 10) {
        ++counter.lines;
      }
      while (matched > 0 && byte !== result_end[matched]) {
        matched = fallback[matched - 1];
      }
      if (byte === result_end[matched]) {
        ++matched;
      }
      if (matched === result_end.length) {
        ++counter.count;
        matched = fallback[matched - 1];
      }
    }
  };
  return counter;
}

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
const engine_factory = typeof velmora_wasm_engine === 'function' ? velmora_wasm_engine : velmora_js_engine;

async function run_batch({ input, module }) {
  const cases = new Uint8Array(input);
  const results = result_counter();
  const output = output_sender();
  const errors = [];
  let read = 0;
  let progress_sent = performance.now();
  const velmoraRead = (size) => {
    const piece = cases.subarray(read, read + size);
    read += piece.length;
    if (performance.now() - progress_sent >= progress_interval_ms) {
      progress_sent = performance.now();
      self.postMessage({ type: 'progress', read, cases: results.count });
    }
    return piece;
  };
  const velmoraWrite = (stream, bytes) => {
    if (stream === 1) {
      results.add(bytes);
      output.add(bytes);
    } else {
      errors.push(...bytes);
    }
  };
  const instance = await velmora_start_instance(engine_factory, { velmoraRead, velmoraWrite }, module);
  const status = instance.callMain([]);
  output.send();
  const used = instance._velmora_input_bytes_used();
  const error_text = new TextDecoder().decode(new Uint8Array(errors));
  self.postMessage({ type: 'done', status, errors: error_text, read, used, cases: results.count, lines: results.lines });
}

self.onmessage = ({ data }) => {
  run_batch(data).catch((failure) => self.postMessage({ type: 'failed', message: String(failure) }));
};
