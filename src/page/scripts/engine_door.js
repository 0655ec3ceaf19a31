// The one door to velmora's engine, in the page and in the batch's worker alike: the only
// script that names the engine's raw calls. It starts an instance of an engine and turns its
// calls into plain functions: a field's text in, an answer out, statuses by their names as the
// engine gives them (engine/page_calls.hpp).
// Needs: nothing when it runs; an engine factory (velmora_wasm_engine or velmora_js_engine)
//   handed to open_engine, which the engine's own script defines.
// Provides: velmora_page.open_engine
//   velmora_page.open_engine(factory, module, streams)  a promise of a door to a fresh instance
//     that factory makes, or a rejection when it cannot start, a refused instantiation of the
//     compiled WebAssembly module included; module is null for the JavaScript engine; streams,
//     optional, is { read(size), write(stream, bytes) }, the program's standard streams.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const encoder = new TextEncoder();

  // Starts one instance; the streams are the program's, read and written through page_io.js.
  function start_instance(factory, module, streams) {
    return new Promise((resolve, reject) => {
      const settings = { onAbort: reject };
      if (streams) {
        settings.velmoraRead = streams.read;
        settings.velmoraWrite = streams.write;
      }
      if (module) {
        settings.instantiateWasm = (imports, receive) => {
          WebAssembly.instantiate(module, imports).then(
            (instance) => receive(instance, module),
            reject,
          );
          return {};
        };
      }
      factory(settings).then(resolve, reject);
    });
  }

  // A reader of bytes for the program's standard input, from the first byte on.
  function reader_of(bytes) {
    let unread = bytes;
    return (size) => {
      const piece = unread.subarray(0, size);
      unread = unread.subarray(piece.length);
      return piece;
    };
  }

  // The plain functions over one instance.
  function door_to(engine) {
    const text_at = (pointer) => engine.UTF8ToString(pointer);

    // Hands a text to the engine as the input of its next read.
    function hand_in(text) {
      engine.velmoraRead = reader_of(encoder.encode(text));
    }

    // The units a distance can be typed in, by the engine's names for them: 'in', 'mm', 'm'.
    const units = [];
    for (let name; (name = text_at(engine._velmora_unit_name(units.length)));) {
      units.push(name);
    }
    const unit_index = (unit) => units.indexOf(unit);

    // A field's text read by the console's token rules: its status, its value (NaN but for a
    // number), and whether a text that is not a number can still become one as the user types.
    // A distance in metres ('m') is read in millimetres, its decimal point moved three places.
    function read_field(text, unit = null) {
      hand_in(text);
      const status = text_at(engine._velmora_read_field());
      let value = status === 'number' ? engine._velmora_field_value() : NaN;
      if (status === 'number' && unit === 'm') {
        hand_in(text);
        value = engine._velmora_read_metres();
      }
      let unfinished = false;
      if (status === 'not_a_number') {
        hand_in(text);
        unfinished = engine._velmora_field_is_unfinished() !== 0;
      }
      return { status, value, unfinished, text };
    }

    // The console's check of a pair, read in a unit, and when it is accepted, its remaining
    // fractions and ratio as the console writes them without the padding blanks, and its
    // distances in inches.
    function calculate(start, end, unit) {
      const verdict = text_at(engine._velmora_calculate(start, end, unit_index(unit)));
      if (verdict !== 'accepted') {
        return { verdict };
      }
      const [start_text, end_text, ratio_text] = [0, 1, 2].map((part) =>
        text_at(engine._velmora_result_text(part)).trim(),
      );
      const [start_inches, end_inches] = [3, 4].map((part) => engine._velmora_result_value(part));
      return { verdict, start_text, end_text, ratio_text, start_inches, end_inches };
    }

    // Where a shock of level g at start, read in a unit, falls to allowed g, decided on the
    // decimals typed: its kind, the distance (inch) where the curve falls to it and the node at
    // it or ending its piece, and the numbers as the engine writes them ('' where the kind has
    // none): the distance in the unit rounded up, the percent of the peak, the peak, whether
    // that is the peak exactly, and the lowest level rounded up.
    function where_level_falls(level, allowed, start, unit) {
      const kind = text_at(
        engine._velmora_where_level_falls(level, allowed, start, unit_index(unit)),
      );
      const [distance_text, percent_text, peak_text, lowest_text] = [0, 1, 2, 3].map((part) =>
        text_at(engine._velmora_falls_text(part)),
      );
      return {
        kind,
        distance: engine._velmora_falls_distance(),
        node: engine._velmora_falls_node(),
        distance_text,
        percent_text,
        peak_text,
        peak_exact: engine._velmora_falls_peak_exact() !== 0,
        lowest_text,
      };
    }

    // The curve's nodes, from the engine's own table.
    function nodes() {
      const all = [];
      for (let node = 0; node <= engine._velmora_last_node(); ++node) {
        all.push({
          distance: engine._velmora_node_distance(node),
          percent: engine._velmora_node_percent(node),
        });
      }
      return all;
    }

    // Names by their numbers in a record, as the engine gives them, up to the first empty one.
    function names_of(name_call) {
      const names = [];
      let name = text_at(name_call(0));
      while (name !== '') {
        names.push(name);
        name = text_at(name_call(names.length));
      }
      return names;
    }

    // A reader of the batch's records for on_record. The engine hands each record over
    // (engine/batch_records.js) as the addresses of its numbers, in the order of page_record
    // (answers/batch_records.hpp), and of its result's texts. Read for each record into the
    // same object, so that a million records make no garbage.
    function record_reader(on_record) {
      const kinds = names_of((number) => engine._velmora_record_name(0, number));
      const verdicts = names_of((number) => engine._velmora_record_name(1, number));
      const record = {
        start: {},
        end: {},
        result: {},
        result_texts: new Uint8Array(0),
        result_text_lengths: [0, 0, 0],
      };
      const read_place = (place, at) => {
        place.line = engine.HEAPF64[at];
        place.offset = engine.HEAPF64[at + 1];
        place.length = engine.HEAPF64[at + 2];
      };
      return (numbers_address, texts_address) => {
        const numbers = engine.HEAPF64;
        const at = numbers_address >> 3;
        record.kind = kinds[numbers[at]];
        record.verdict = verdicts[numbers[at + 1]];
        read_place(record.start, at + 2);
        read_place(record.end, at + 5);
        record.start_value = numbers[at + 8];
        record.end_value = numbers[at + 9];
        record.result.start_fraction = numbers[at + 10];
        record.result.end_fraction = numbers[at + 11];
        record.result.ratio = numbers[at + 12];
        const lengths = record.result_text_lengths;
        lengths[0] = numbers[at + 13];
        lengths[1] = numbers[at + 14];
        lengths[2] = numbers[at + 15];
        const count = lengths[0] + lengths[1] + lengths[2];
        if (count > record.result_texts.length) {
          record.result_texts = new Uint8Array(count);
        }
        for (let index = 0; index < count; ++index) {
          record.result_texts[index] = engine.HEAPU8[texts_address + index];
        }
        on_record(record);
      };
    }

    // Runs the program on a batch, as `velmora < cases.txt` runs: read(size) gives the next
    // bytes of its input, write(stream, bytes) takes what it writes, and on_record(record),
    // when given, each record of what the dialogue met (dialogue_records.hpp) as it meets it:
    // { kind, verdict, start, end, start_value, end_value, result, result_texts,
    // result_text_lengths }, with start and end { line, offset, length } of their tokens,
    // result the three numbers of a calculated pair, and result_texts the bytes of their texts
    // as the console writes them, unpadded, one after another, with their lengths; the same
    // object each time, good only during the call. Gives the program's exit status and the
    // bytes of the input it took as tokens or white space; what lies beyond was never read.
    function run_program(read, write, on_record = null) {
      engine.velmoraRead = read;
      engine.velmoraWrite = write;
      if (on_record) {
        engine.velmoraRecord = record_reader(on_record);
        engine._velmora_watch_batch();
      }
      const status = engine.callMain([]);
      return { status, used: engine._velmora_input_bytes_used() };
    }

    // A table of pairs read into the console's cases text (answers/table_cases.hpp): its
    // status's name, the cases as bytes, the separator, whether it had a header row, its
    // pairs, those refused, its faulty rows and the first one's line and two cells as text.
    function read_table(bytes) {
      engine.velmoraRead = reader_of(bytes);
      const pieces = [];
      engine.velmoraWrite = (stream, piece) => pieces.push(piece.slice());
      const status = text_at(engine._velmora_read_table());
      engine.velmoraWrite = undefined;
      const cases = new Uint8Array(pieces.reduce((sum, piece) => sum + piece.length, 0));
      let offset = 0;
      for (const piece of pieces) {
        cases.set(piece, offset);
        offset += piece.length;
      }
      const [separator, header, pairs, refused, faulty_rows, line, ...cut] = [
        0, 1, 2, 3, 4, 5, 6, 7,
      ].map((part) => engine._velmora_table_number(part));
      return {
        status,
        cases,
        separator: String.fromCharCode(separator),
        header: header !== 0,
        pairs,
        refused,
        faulty_rows,
        line,
        cells: [0, 1].map((cell) => ({
          text: text_at(engine._velmora_table_cell(cell)),
          cut: cut[cell] !== 0,
        })),
      };
    }

    // The first token of a batch's input beyond the used bytes, { offset, line }, or null.
    function first_unread(input, used) {
      engine.velmoraRead = reader_of(input);
      if (engine._velmora_find_unread(used) === 0) {
        return null;
      }
      return { offset: engine._velmora_unread_offset(), line: engine._velmora_unread_line() };
    }

    // A margin in dB as typed, with its number: its verdict, and what its level is (a
    // margin_kind's name). The margin is kept for test_level.
    function read_margin(text, value) {
      hand_in(text);
      const verdict = text_at(engine._velmora_read_margin(value));
      return { verdict, kind: text_at(engine._velmora_margin_kind()) };
    }

    return {
      units,
      read_field,
      calculate,
      // Whether a level in g, read as a field (read_field's reading), can be taken, as its
      // typed decimals say at the limits: a level_verdict's name.
      check_level: (reading) => {
        hand_in(reading.text);
        return text_at(engine._velmora_check_level(reading.value));
      },
      lowest_level: () => engine._velmora_lowest_level(),
      highest_level: () => engine._velmora_highest_level(),
      // The level at the ending for a level at the starting point, for the pair calculated last,
      // and the same with the margin read last, each written rounded up; '' when it cannot be.
      level_at_ending: (level) => text_at(engine._velmora_level_at_ending(level)),
      read_margin,
      test_level: (level) => text_at(engine._velmora_test_level(level)),
      where_level_falls,
      // A number written out in full with digits significant digits, or with 0 exactly; '' when
      // it cannot be written.
      write_number: (value, digits) => text_at(engine._velmora_write_number(value, digits)),
      // A distance in inches written in a unit, as write_number writes.
      write_distance: (inches, unit, digits) =>
        text_at(engine._velmora_write_distance(inches, unit_index(unit), digits)),
      nodes,
      percent_at: (distance) => engine._velmora_percent_remaining_at(distance),
      run_program,
      first_unread,
      read_table,
    };
  }

  page.open_engine = async (factory, module, streams = null) =>
    door_to(await start_instance(factory, module, streams));
})();
