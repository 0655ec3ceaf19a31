// The batch's table: a CSV row for each pair the batch read, written from the records of the
// run that wrote its transcript (the door's run_program), never from a second reading of the
// cases, so that the table and the transcript cannot disagree. Written as bytes in pieces,
// as the transcript is, so that a million rows take no more memory than their text. Pure: it
// touches no part of the page.
// Needs: velmora_page.pair_refusal
// Provides: velmora_page.batch_table
//   .columns  the names of the table's columns, its header row
//   .reason_of(record)  why a pair was not calculated, as the page words it; '' for one that was
//   .byte_pieces(send, piece_bytes)  { add(bytes), add_from(bytes, from, count), add_text(text),
//     end() }: bytes, some of them, or ASCII text, gathered into pieces of piece_bytes, each
//     handed to send(buffer) once full, the rest at end()
//   .writer(input, send, piece_bytes)  { add(record), end(), input_errors, asked_again }: the
//     table of the batch whose cases' bytes are input, its rows from each record added (the
//     door's records), its pieces handed to send; input_errors counts the pairs and tokens that
//     the console answered with "Input error", asked_again the answers to "Another
//     calculation?" that were no integer; each is { count, line }, line that of the first.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});

  const columns = [
    'Line in the cases',
    'Starting point (inch)',
    'Ending (inch)',
    'Remaining fraction at the starting point',
    'Remaining fraction at the ending',
    'Remaining ratio',
    'Remaining fraction at the starting point, full precision',
    'Remaining fraction at the ending, full precision',
    'Remaining ratio, full precision',
    'Outcome',
    'Reason',
  ];

  // Each record's outcome, and its reason where the console's check has none to give.
  const outcomes = {
    calculated: ['calculated', ''],
    refused: ['refused', ''],
    start_not_a_number: [
      'input error',
      'The starting point is not a number; velmora skipped the rest of its line.',
    ],
    end_not_a_number: [
      'input error',
      'The ending is not a number; velmora skipped the rest of its line.',
    ],
    ended_after_start: ['no ending', 'The cases end after this starting point.'],
  };

  // A batch's distances are in inches, as the console reads them.
  const reason_of = (record) =>
    record.kind === 'refused'
      ? page.pair_refusal(record.verdict, 'inches')
      : outcomes[record.kind][1];

  const quote = 34;
  const comma = 44;

  function byte_pieces(send, piece_bytes) {
    let piece = new Uint8Array(piece_bytes);
    let length = 0;
    const hand_on = () => {
      send(piece.buffer);
      piece = new Uint8Array(piece_bytes);
      length = 0;
    };
    const add = (bytes) => {
      for (let offset = 0; offset < bytes.length;) {
        const taken = Math.min(bytes.length - offset, piece_bytes - length);
        piece.set(bytes.subarray(offset, offset + taken), length);
        length += taken;
        offset += taken;
        if (length === piece_bytes) {
          hand_on();
        }
      }
    };
    const add_from = (bytes, from, count) => {
      for (let index = from; index < from + count; ++index) {
        piece[length++] = bytes[index];
        if (length === piece_bytes) {
          hand_on();
        }
      }
    };
    const add_text = (text) => {
      for (let index = 0; index < text.length; ++index) {
        piece[length++] = text.charCodeAt(index);
        if (length === piece_bytes) {
          hand_on();
        }
      }
    };
    const end = () => {
      if (length > 0) {
        send(piece.buffer.slice(0, length));
        length = 0;
      }
    };
    return { add, add_from, add_text, end };
  }

  // The first bytes by which a spreadsheet takes a cell for a formula: = + - @, tab and CR.
  const formula_starts = [61, 43, 45, 64, 9, 13];

  // A token of the input as one CSV cell: quoted, with its quotes doubled, when it holds a
  // comma or a quote (a token never holds a line end). A token that is no number and starts
  // as a formula does ("=HYPERLINK(...)", "@SUM(...)") gets a leading apostrophe as well, so
  // that a spreadsheet opening the table shows it as text and never runs it; a number, such as
  // -0.5, is written as typed.
  function add_token(pieces, input, { offset, length }, is_number) {
    const as_formula = !is_number && length > 0 && formula_starts.includes(input[offset]);
    let plain = !as_formula;
    for (let index = offset; index < offset + length && plain; ++index) {
      plain = input[index] !== comma && input[index] !== quote;
    }
    if (plain) {
      pieces.add_from(input, offset, length);
      return;
    }
    pieces.add_text(as_formula ? '"\'' : '"');
    for (let index = offset; index < offset + length; ++index) {
      pieces.add_from(input, index, 1);
      if (input[index] === quote) {
        pieces.add_text('"');
      }
    }
    pieces.add_text('"');
  }

  // A text of the page's as one CSV cell.
  const text_cell = (text) => (/[",]/.test(text) ? `"${text.replaceAll('"', '""')}"` : text);

  // A tally of records: how many, and the line of the first.
  function tally() {
    const counted = { count: 0, line: 0 };
    counted.add = (line) => {
      if (counted.count++ === 0) {
        counted.line = line;
      }
    };
    return counted;
  }

  function writer(input, send, piece_bytes = 1 << 20) {
    const pieces = byte_pieces(send, piece_bytes);
    const input_errors = tally();
    const asked_again = tally();
    pieces.add_text(`${columns.map(text_cell).join(',')}\r\n`);

    function add_result(record) {
      let from = 0;
      for (const length of record.result_text_lengths) {
        pieces.add_text(',');
        pieces.add_from(record.result_texts, from, length);
        from += length;
      }
      const { start_fraction, end_fraction, ratio } = record.result;
      pieces.add_text(`,${String(start_fraction)},${String(end_fraction)},${String(ratio)}`);
    }

    function add(record) {
      if (record.kind === 'answer_not_an_integer') {
        asked_again.add(record.start.line);
        return;
      }
      const [outcome] = outcomes[record.kind];
      if (outcome === 'refused' || outcome === 'input error') {
        input_errors.add(record.start.line);
      }
      pieces.add_text(`${record.start.line},`);
      add_token(pieces, input, record.start, record.kind !== 'start_not_a_number');
      pieces.add_text(',');
      add_token(pieces, input, record.end, record.kind !== 'end_not_a_number');
      if (record.kind === 'calculated') {
        add_result(record);
      } else {
        pieces.add_text(',,,,,,');
      }
      pieces.add_text(`,${outcome},${text_cell(reason_of(record))}\r\n`);
    }

    return { add, end: pieces.end, input_errors, asked_again };
  }

  page.batch_table = { columns, reason_of, byte_pieces, writer };
})();
