// The page's side of velmora's standard streams, linked into the WebAssembly
// module's JavaScript. The page sets Module.velmoraInput (a Uint8Array) before
// it runs anything that reads, and finds what was written in
// Module.velmoraOutput and Module.velmoraErrors (arrays of Uint8Array pieces).
mergeInto(LibraryManager.library, {
  velmora_page_read: function (into, size) {
    const input = Module['velmoraInput'] || new Uint8Array(0);
    const position = Module['velmoraInputPosition'] || 0;
    const piece = input.subarray(position, position + size);
    HEAPU8.set(piece, into);
    Module['velmoraInputPosition'] = position + piece.length;
    return piece.length;
  },
  velmora_page_write: function (stream, bytes, size) {
    const pieces = stream === 1 ? 'velmoraOutput' : 'velmoraErrors';
    if (!Module[pieces]) {
      Module[pieces] = [];
    }
    Module[pieces].push(HEAPU8.slice(bytes, bytes + size));
  },
});
