// Starts one instance of velmora's engine, in the page and in the batch's worker alike.
//   velmora_start_instance(factory, options, module)
//     a promise of the instance that factory (velmora_wasm_engine or velmora_js_engine)
//     makes with options, or a rejection when it cannot start, a refused instantiation of
//     the compiled WebAssembly module included; module is null for the JavaScript engine.
'use strict';

function velmora_start_instance(factory, options, module) {
  return new Promise((resolve, reject) => {
    const settings = { ...options, onAbort: reject };
    if (module) {
      settings.instantiateWasm = (imports, receive) => {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
        return {};
      };
    }
    factory(settings).then(resolve, reject);
  });
}
