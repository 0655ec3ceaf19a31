// The engine's calls for the batch beside the program itself: the records of a batch as the
// program runs it, and a table of pairs read into cases text. Marked for export where
// declared, as the page's other calls are (page_calls.hpp); engine_door.js is the one script
// that calls them by name.
#pragma once

#include <cstddef>

#include "page_calls.hpp"

extern "C" {

// Given by batch_records.js: hands one record of the running batch to the page, its numbers
// at numbers and its result's texts at texts (page_record, batch_records.hpp).
void velmora_page_record(const double* numbers, const char* texts);

// Has every record of the batch that main runs next handed to the page as the dialogue meets
// it (dialogue_records.hpp), by velmora_page_record.
VELMORA_PAGE_CALL void velmora_watch_batch();

// The name of a record's kind (list 0, a record_kind) or verdict (list 1, a pair_verdict) by
// its number in the record; empty beyond the last.
VELMORA_PAGE_CALL const char* velmora_record_name(int list, int number);

// Reads the text handed in as a table of pairs (table_cases.hpp), writing its cases text to
// standard output (page_io.js), and keeps what it held; gives the name of its table_status.
VELMORA_PAGE_CALL const char* velmora_read_table();

// A number of the table read last: 0 the separator's character code, 1 whether it had a
// header row (1 or 0), 2 its pairs, 3 those of them refused, 4 its faulty rows, 5 the line of
// the first faulty row, 6 and 7 whether that row's first and second cells were cut (1 or 0).
VELMORA_PAGE_CALL double velmora_table_number(int part);

// One of the first two cells of the first faulty row, 0 or 1, as far as it is kept (up to a
// NUL byte).
VELMORA_PAGE_CALL const char* velmora_table_cell(int cell);
}
