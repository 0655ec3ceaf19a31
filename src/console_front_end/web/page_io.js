// The page's side of velmora's standard streams, linked into the engine's JavaScript.
// Whoever makes an instance gives it two functions: Module.velmoraRead(size), which gives
// the next bytes of standard input as a Uint8Array of at most size bytes (an empty one
// once the input has ended), and Module.velmoraWrite(stream, bytes), which takes the bytes
// written to stream 1 (standard output) or 2 (standard error). Those bytes are a view of
// the engine's memory, good only during the call: whoever keeps them copies them.
mergeInto(LibraryManager.library, {
  velmora_page_read: function (into, size) {
    const piece = Module['velmoraRead'](size);
    HEAPU8.set(piece, into);
    return piece.length;
  },
  velmora_page_write: function (stream, bytes, size) {
    Module['velmoraWrite'](stream, HEAPU8.subarray(bytes, bytes + size));
  },
});
