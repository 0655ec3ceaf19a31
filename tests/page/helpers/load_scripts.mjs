// Loads the page's pure scripts into a context of their own, as classic scripts, for node's
// test runner: what they provide is on the context's velmora_page.
import { readFileSync } from 'node:fs';
import vm from 'node:vm';

const scripts = new URL('../../../src/page/scripts/', import.meta.url);

// Runs the named scripts of src/page/scripts, in order, in a fresh context; gives its
// velmora_page. Values made inside the context (its Uint8Arrays) belong to that context.
export function load_scripts(...names) {
  const context = vm.createContext({ TextEncoder, TextDecoder });
  for (const name of names) {
    vm.runInContext(readFileSync(new URL(name, scripts), 'utf8'), context, { filename: name });
  }
  return context.velmora_page;
}

// The text of bytes made inside or outside the context.
export const text_of = (bytes) => new TextDecoder().decode(Uint8Array.from(bytes));

// A text as UTF-8 bytes, cut into pieces at the given offsets.
export function pieces_of(text, cuts) {
  const bytes = new TextEncoder().encode(text);
  const pieces = [];
  let from = 0;
  for (const cut of [...cuts, bytes.length]) {
    pieces.push(bytes.subarray(from, cut));
    from = cut;
  }
  return pieces;
}
