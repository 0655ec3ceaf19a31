// The page's side of the batch's records, linked into the engine's JavaScript. Whoever runs a
// batch with records gives the instance Module.velmoraRecord(numbers, texts): numbers, a
// Float64Array of a record's numbers in page_record's order (answers/batch_records.hpp), and
// texts, a Uint8Array of the result's texts. Both are views of the engine's memory, good only
// during the call: whoever keeps them copies them.
mergeInto(LibraryManager.library, {
  velmora_page_record: function (numbers, count, texts, texts_length) {
    Module['velmoraRecord'](
      HEAPF64.subarray(numbers >> 3, (numbers >> 3) + count),
      HEAPU8.subarray(texts, texts + texts_length),
    );
  },
});
