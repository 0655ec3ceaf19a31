// The page's engine: the calls the page's scripts make into velmora beside running the program
// itself (main) on a batch. Each is marked here, where it is declared, to be kept and exported
// by the engine's build; engine_door.js is the one script that calls them by name.
// Texts go in as the input of the next read (page_io.js); a text given back lives in static
// data until the next call that gives one; a status comes back as its name.
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define VELMORA_PAGE_CALL EMSCRIPTEN_KEEPALIVE
#else
#define VELMORA_PAGE_CALL
#endif

extern "C" {

// Reads the text handed in last as one field; gives the name of its field_status.
VELMORA_PAGE_CALL const char* velmora_read_field();

// The value of the number in the field read last.
VELMORA_PAGE_CALL double velmora_field_value();

// 1 when the text handed in last is one token that is not a number yet but the start of one,
// as while a number is being typed ("-", "1e", "nan("); else 0.
VELMORA_PAGE_CALL int velmora_field_is_unfinished();

// Checks a pair of distances as the console does and, when it is accepted, works out its
// result and keeps it; gives the name of the pair_verdict.
VELMORA_PAGE_CALL const char* velmora_calculate(double start, double end);

// A number of the result kept last: 0 the starting point's fraction, 1 the ending's, 2 the
// ratio; NaN for any other part.
VELMORA_PAGE_CALL double velmora_result_value(int part);

// The same number written as the console writes it, with "%6.3g"; empty for any other part.
VELMORA_PAGE_CALL const char* velmora_result_text(int part);

// Whether a level in g can be taken; gives the name of the level_verdict.
VELMORA_PAGE_CALL const char* velmora_check_level(double level);

// The lowest and the highest level taken, in g.
VELMORA_PAGE_CALL double velmora_lowest_level();
VELMORA_PAGE_CALL double velmora_highest_level();

// The level at the ending in g for a level at the starting point: the level times the full
// ratio of the result kept last, not the ratio as written.
VELMORA_PAGE_CALL double velmora_level_at_ending(double level);

// Works out where a shock of level g at start (inch) falls to allowed g and keeps it; gives
// the name of its falls_kind.
VELMORA_PAGE_CALL const char* velmora_where_level_falls(double level, double allowed, double start);

// Of where a level falls, as worked out last: the distance (inch) where the curve falls to it,
// and the node at it or that ends its piece (-1 for none).
VELMORA_PAGE_CALL double velmora_falls_distance();
VELMORA_PAGE_CALL int velmora_falls_node();

// Of where a level falls, as worked out last, a number as written (level_falls): 0 the
// distance, 1 the percent of the peak, 2 the peak, 3 the lowest level; empty for any other
// part, and for one the answer has not.
VELMORA_PAGE_CALL const char* velmora_falls_text(int part);

// 1 when the peak as written is the peak exactly, else 0.
VELMORA_PAGE_CALL int velmora_falls_peak_exact();

// A number written out in full with digits significant digits (1 to 17), or with 0 the fewest
// that read back as it; empty when it cannot be written.
VELMORA_PAGE_CALL const char* velmora_write_number(double value, int digits);

// The index of the curve's last node.
VELMORA_PAGE_CALL int velmora_last_node();

// The distance of a node from the shock source in inches, and its remaining percent; NaN for
// no node.
VELMORA_PAGE_CALL double velmora_node_distance(int node);
VELMORA_PAGE_CALL double velmora_node_percent(int node);

// The remaining percent at a distance of 0 or more inches, by the curve's own lookup.
VELMORA_PAGE_CALL double velmora_percent_remaining_at(double distance);

// After a batch: the bytes of standard input the program took as tokens or white space, or
// skipped with a rejected line: those read from the page less those still unread in the token
// reader's buffer. What lies beyond them was never read.
VELMORA_PAGE_CALL double velmora_input_bytes_used();

// After a batch, with the input handed in again from its start: finds the first token beyond
// the used bytes and keeps where it is; 1 when there is one, else 0.
VELMORA_PAGE_CALL int velmora_find_unread(double used);

// The offset of the unread token found last, in bytes, and its line, the first being 1.
VELMORA_PAGE_CALL double velmora_unread_offset();
VELMORA_PAGE_CALL double velmora_unread_line();
}
