// Starts velmora's engine for the page, and gives the batch its worker. The page carries the
// program's C++ twice: compiled to WebAssembly, and compiled to plain JavaScript for a browser
// whose WebAssembly is switched off or refused. The second is unpacked (it is carried
// compressed by gzip, in base64) and evaluated only when the first cannot start, so that a
// browser with WebAssembly never spends time on it. Neither is ever evaluated from a string:
// each runs as an inline script, which the page's policy allows, and in the worker as part of
// a blob: script.
// Needs: velmora_page.open_engine
// Provides: velmora_page.engine, velmora_page.cannot_start_text
//   velmora_page.engine  a promise of { door, name, new_worker() }, or rejected with the reason
//     neither engine could start; new_worker() gives { worker, module }: a worker that runs
//     batches, and the compiled WebAssembly module to hand it with each (null for JavaScript).
//   velmora_page.cannot_start_text(failure)  the words for a page whose engine cannot start.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const text_of = (id) => document.getElementById(id).textContent;

  // Runs a script's text as an inline script of its own.
  function run_script(text) {
    const script = document.createElement('script');
    script.textContent = text;
    document.head.appendChild(script);
    script.remove();
  }

  // The bytes the page carries in base64 in the element of an id.
  function carried_bytes(id) {
    const text = atob(text_of(id).trim());
    const bytes = new Uint8Array(text.length);
    for (let index = 0; index < text.length; ++index) {
      bytes[index] = text.charCodeAt(index);
    }
    return bytes;
  }

  // The text the page carries compressed by gzip, in base64, in the element of an id.
  async function unpacked_text(id) {
    if (typeof DecompressionStream !== 'function') {
      throw new Error('this browser cannot unpack the plain JavaScript engine either');
    }
    const packed = new Blob([carried_bytes(id)]).stream();
    return new Response(packed.pipeThrough(new DecompressionStream('gzip'))).text();
  }

  // A maker of workers that run batches with the engine's script, the scripts the page carries
  // once for itself and the worker (the worker's element names them, in order), and the
  // worker's own scripts, which it carries together as one text.
  function worker_maker(engine_script, module) {
    const shared = document.getElementById('batch-worker').dataset.shared.split(',');
    const ids = [...shared.filter(Boolean).map((name) => `script-${name}`), 'batch-worker'];
    const texts = [engine_script, ...ids.map(text_of)];
    const source = new Blob([texts.join('\n')], { type: 'text/javascript' });
    const address = URL.createObjectURL(source);
    return () => ({ worker: new Worker(address), module });
  }

  async function start_webassembly() {
    if (typeof WebAssembly !== 'object' || WebAssembly === null) {
      throw new Error('this browser runs no WebAssembly');
    }
    const module = await WebAssembly.compile(carried_bytes('engine-module'));
    const engine_script = text_of('engine-wasm');
    run_script(engine_script);
    const door = await page.open_engine(globalThis.velmora_wasm_engine, module);
    return { door, name: 'WebAssembly', new_worker: worker_maker(engine_script, module) };
  }

  async function start_javascript() {
    const engine_script = await unpacked_text('engine-js');
    run_script(engine_script);
    const door = await page.open_engine(globalThis.velmora_js_engine, null);
    return { door, name: 'JavaScript', new_worker: worker_maker(engine_script, null) };
  }

  page.cannot_start_text = (failure) =>
    `velmora cannot start in this browser (${failure.message || failure}). ` +
    'Open the page in a current Chrome, Edge or Firefox, or run the console program velmora.';

  // Where WebAssembly is missing, refused or fails to start, the JavaScript engine takes over;
  // when that fails too, the reason given is the first engine's and the second's.
  page.engine = start_webassembly().catch((webassembly_failure) =>
    start_javascript().then(
      (engine) => ({ ...engine, webassembly_failure }),
      (failure) => {
        throw new Error(
          `${webassembly_failure}; the JavaScript engine did not start either: ${failure}`,
        );
      },
    ),
  );
})();
