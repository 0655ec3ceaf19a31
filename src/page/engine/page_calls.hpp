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

// The name of the distance unit at an index ("in", "mm", "m"), from 0 on; empty beyond the last.
VELMORA_PAGE_CALL const char* velmora_unit_name(int unit);

// The text handed in last read as a number in metres, in millimetres: its token's decimal point
// moved three places (distance_units.hpp). Only for a text read as a number.
VELMORA_PAGE_CALL double velmora_read_metres();

// Checks a pair of distances, read in a unit (in inches for the inch, in millimetres for the
// others, metres as velmora_read_metres gives them), as the console checks a pair and, when it
// is accepted, keeps it and works out its result in inches; gives the name of the
// pair_verdict.
VELMORA_PAGE_CALL const char* velmora_calculate(double start, double end, int unit);

// A number of the result kept last: 0 the starting point's fraction, 1 the ending's, 2 the
// ratio, 3 the starting point and 4 the ending in inches; NaN for any other part.
VELMORA_PAGE_CALL double velmora_result_value(int part);

// The same number written as the console writes it, with "%6.3g"; empty for any other part.
VELMORA_PAGE_CALL const char* velmora_result_text(int part);

// Whether a level in g, read from the text handed in last, can be taken, as its decimals say at
// the limits; gives the name of the level_verdict.
VELMORA_PAGE_CALL const char* velmora_check_level(double level);

// The lowest and the highest level taken, in g.
VELMORA_PAGE_CALL double velmora_lowest_level();
VELMORA_PAGE_CALL double velmora_highest_level();

// The level at the ending in g for a level at the starting point, for the pair kept last: the
// level times the ratio exactly, rounded up to three significant digits; empty when it cannot
// be written.
VELMORA_PAGE_CALL const char* velmora_level_at_ending(double level);

// Reads the text handed in last, whose number is margin, as a margin in dB and keeps it; gives
// the name of its margin_verdict.
VELMORA_PAGE_CALL const char* velmora_read_margin(double margin);

// The name of the margin_kind of the margin kept last.
VELMORA_PAGE_CALL const char* velmora_margin_kind();

// The level at the ending times 10^(margin / 20), for the pair and the margin taken kept last,
// rounded up to three significant digits, never below it; empty when it cannot be written.
VELMORA_PAGE_CALL const char* velmora_test_level(double level);

// Works out where a shock of level g at start, read in a unit, falls to allowed g and keeps
// it; gives the name of its falls_kind.
VELMORA_PAGE_CALL const char* velmora_where_level_falls(double level, double allowed, double start,
                                                        int unit);

// Of where a level falls, as worked out last: the distance (inch) where the curve falls to it,
// and the node at it or that ends its piece (-1 for none).
VELMORA_PAGE_CALL double velmora_falls_distance();
VELMORA_PAGE_CALL int velmora_falls_node();

// Of where a level falls, as worked out last, a number as written (level_falls): 0 the
// distance in the starting point's unit, 1 the percent of the peak, 2 the peak, 3 the lowest
// level; empty for any other part, and for one the answer has not.
VELMORA_PAGE_CALL const char* velmora_falls_text(int part);

// 1 when the peak as written is the peak exactly, else 0.
VELMORA_PAGE_CALL int velmora_falls_peak_exact();

// A number written out in full with digits significant digits (1 to 17), or with 0 the fewest
// that read back as it; empty when it cannot be written.
VELMORA_PAGE_CALL const char* velmora_write_number(double value, int digits);

// A distance in inches written in a unit: the decimal of its double times the unit's exact
// size, with digits significant digits (1 to 17) to the nearest, or with 0 all of the
// product's up to 17; empty when it cannot be written.
VELMORA_PAGE_CALL const char* velmora_write_distance(double inches, int unit, int digits);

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
