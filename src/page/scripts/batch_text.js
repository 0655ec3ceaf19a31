// Texts of the batch: counts and sizes as people read them, the limits the page keeps to, and
// long outputs shown in part, their first and last lines with one line saying how much lies
// between. Pure: it touches no part of the page.
// Needs: nothing.
// Provides: velmora_page.batch_text
//   .input_limit, .shown_limit, .shown_lines  the most bytes of cases taken at once, the most
//     bytes a text area shows whole, and the lines shown at either end beyond that
//   .size_text(bytes), .counted(count, one, many)  '1,234 bytes' or '12.3 MB'; '2 cases'
//   .too_large(bytes, what)  the words refusing cases over the limit, what being 'x.txt is'
//   .first_lines(pieces, count), .last_lines(pieces, count), .line_ends(bytes), .joined(pieces)
//     over a text kept as byte pieces (Uint8Array): its first count lines, its last count lines,
//     the count of its LF bytes, and all of it in one array
//   .shown_text(pieces, length, lines)  a text of length bytes and lines line ends, whole up to
//     shown_limit, else its first and last shown_lines lines; pieces need hold only those
//   .mistakes_text(done)  what a batch's end says of its input errors and of the answers
//     asked again (the worker's done message), '' when there were none
//   .table_text(name, table)  what opening the table named name found (the worker's
//     table_read message): the pairs read, or why nothing runs
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const decoder = new TextDecoder();

  // The most cases the page takes at once, in bytes: about a million cases as people write
  // them, whose results, some 150 MB, the page keeps for Save.
  const input_limit = 16e6;
  // The most bytes a text area shows whole, and the lines shown at either end beyond that.
  // A text area takes about a millisecond per kilobyte to lay out, all of it on the main
  // thread, so that the page would not answer a key for that long: 100 KB keep that wait
  // near 100 ms, the most the page lets the fields wait.
  const shown_limit = 1e5;
  const shown_lines = 300;

  function size_text(bytes) {
    return bytes < 1e5
      ? `${bytes.toLocaleString('en-US')} bytes`
      : `${(bytes / 1e6).toFixed(1)} MB`;
  }

  function counted(count, one, many) {
    return `${count.toLocaleString('en-US')} ${count === 1 ? one : many}`;
  }

  function too_large(bytes, what) {
    return (
      `${what} ${size_text(bytes)}; the page takes at most ${size_text(input_limit)} at once. ` +
      'Split the cases into smaller files, or run the console program: velmora < cases.txt > results.txt'
    );
  }

  function joined(pieces) {
    const total = pieces.reduce((sum, piece) => sum + piece.length, 0);
    const bytes = new Uint8Array(total);
    let offset = 0;
    for (const piece of pieces) {
      bytes.set(piece, offset);
      offset += piece.length;
    }
    return bytes;
  }

  // The bytes of pieces up to and including the count-th line end, or all of them.
  function first_lines(pieces, count) {
    const taken = [];
    let found = 0;
    for (const piece of pieces) {
      let from = 0;
      while (found < count) {
        const line_end = piece.indexOf(10, from);
        if (line_end < 0) {
          break;
        }
        ++found;
        from = line_end + 1;
      }
      taken.push(found < count ? piece : piece.subarray(0, from));
      if (found === count) {
        break;
      }
    }
    return joined(taken);
  }

  // The bytes of the last count lines of pieces, which end with a line end.
  function last_lines(pieces, count) {
    const taken = [];
    let found = 0;
    for (let index = pieces.length - 1; index >= 0; --index) {
      const piece = pieces[index];
      let before = piece.length - 1;
      while (found <= count && before >= 0) {
        const line_end = piece.lastIndexOf(10, before);
        if (line_end < 0) {
          break;
        }
        ++found;
        before = line_end - 1;
      }
      if (found > count) {
        taken.unshift(piece.subarray(before + 2));
        break;
      }
      taken.unshift(piece);
    }
    return joined(taken);
  }

  function line_ends(bytes) {
    let count = 0;
    for (let at = bytes.indexOf(10); at >= 0; at = bytes.indexOf(10, at + 1)) {
      ++count;
    }
    return count;
  }

  function shown_text(pieces, length, lines) {
    if (length <= shown_limit) {
      return decoder.decode(joined(pieces));
    }
    const head = first_lines(pieces, shown_lines);
    const tail = last_lines(pieces, shown_lines);
    const hidden_lines = lines - 2 * shown_lines;
    const hidden_bytes = length - head.length - tail.length;
    return (
      `${decoder.decode(head)}[… ${counted(hidden_lines, 'line', 'lines')} (${size_text(hidden_bytes)}) not shown here …]\n` +
      decoder.decode(tail)
    );
  }

  // The input errors and the answers asked again, each { count, line } of the first.
  function mistakes_text({ input_errors, asked_again }) {
    const texts = [];
    if (input_errors.count > 0) {
      texts.push(
        `${counted(input_errors.count, 'input error', 'input errors')}, the first on line ` +
          `${input_errors.line.toLocaleString('en-US')}: velmora answered each with "Input error.  Try again.", ` +
          'for a pair it refuses or a token that is not a number, which takes the rest of its line. ' +
          'Save as a table gives each with its reason.',
      );
    }
    if (asked_again.count > 0) {
      texts.push(
        `${counted(asked_again.count, 'answer', 'answers')} to "Another calculation?" ` +
          `${asked_again.count === 1 ? 'was' : 'were'} not a whole number and asked again, the first on line ` +
          `${asked_again.line.toLocaleString('en-US')}.`,
      );
    }
    return texts.join(' ');
  }

  const separator_names = { ',': 'commas', ';': 'semicolons', '\t': 'tabs' };

  // A cell of a table as the message shows it, quoted.
  const cell_text = ({ text, cut }) => `"${text}${cut ? '…' : ''}"`;

  function table_text(name, table) {
    const nothing_run = 'Nothing was run; Calculate waits until cases are opened or typed again.';
    const at_line = `${name}, line ${table.line.toLocaleString('en-US')}:`;
    if (table.status === 'unicode_text') {
      return (
        `${name} is saved as Unicode text (UTF-16), which velmora does not read. ` +
        `Save it as CSV (UTF-8) or plain CSV, and open it again. ${nothing_run}`
      );
    }
    if (table.status === 'decimal_comma') {
      const [cell] = table.cells.filter(({ text }) => text.includes(','));
      return (
        `${at_line} ${cell_text(cell)} has a decimal comma; velmora reads a point, as in ` +
        `${cell.text.trim().replaceAll(',', '.')}. Save the table with a point as its decimal mark, ` +
        `or replace the commas. ${nothing_run}`
      );
    }
    if (table.status !== 'read') {
      const more = table.faulty_rows - 1;
      return (
        `${at_line} ${cell_text(table.cells[0])} and ${cell_text(table.cells[1])} are not two numbers. ` +
        'Each row needs a starting point and an ending in its first two cells, such as 12,100' +
        `${more > 0 ? `; ${counted(more, 'more row is', 'more rows are')} not either` : ''}. ${nothing_run}`
      );
    }
    if (table.pairs === 0) {
      return `${name} holds no pairs. ${nothing_run}`;
    }
    const refused =
      table.refused === 0
        ? ''
        : ` ${counted(table.refused, 'pair', 'pairs')} of them velmora refuses ` +
          `(Save as a table gives why); each stands without an answer, so that the next pair is read as a pair.`;
    return (
      `${name}: ${counted(table.pairs, 'pair', 'pairs')} read into Cases as the console's cases` +
      `${table.header ? ', the header row left out' : ''}; cells separated by ${separator_names[table.separator]}.` +
      refused
    );
  }

  page.batch_text = {
    mistakes_text,
    table_text,
    input_limit,
    shown_limit,
    shown_lines,
    size_text,
    counted,
    too_large,
    first_lines,
    last_lines,
    line_ends,
    joined,
    shown_text,
  };
})();
