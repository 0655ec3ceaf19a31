// The page's side of the batch's records, linked into the engine's JavaScript. Whoever runs a
// batch with records gives the instance Module.velmoraRecord(numbers, texts): the addresses
// in the engine's memory of a record's numbers, doubles in page_record's order
// (answers/batch_records.hpp), and of its result's texts. They hold the record only during
// the call: whoever keeps it copies it.
mergeInto(LibraryManager.library, {
  velmora_page_record: function (numbers, texts) {
    Module['velmoraRecord'](numbers, texts);
  },
});
