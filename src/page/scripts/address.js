// The link that reopens a calculation: the fields kept in the page's address after '#', as
// in #start=12&end=100&unit=in&level=5000&allowed=1000&margin=6. The address follows the
// user's typing, replaced rather than added to the history, so that Back leaves the page
// instead of stepping through keys. Opening such a link, or changing the address while the
// page is open, fills the fields: each part as given, with the message typing it gets, and
// each field the link does not name with its default. Nothing is sent anywhere: the fragment
// never leaves the browser.
// Needs: velmora_page.fields, velmora_page.fragment
// Provides: nothing; it keeps the address and the fields in step.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const { fields } = page;
  const { texts_of, fragment_of } = page.fragment;
  // The least time between two changes of the address. Browsers ignore a page that changes
  // its address too often (chromium, more than 200 times in 10 s), and typing is faster.
  const least_interval_ms = 100;

  let last_written = 0;
  let write_timer = 0;

  // Replaces the page's address with one whose fragment holds the fields as they are now.
  function write_address() {
    window.clearTimeout(write_timer);
    write_timer = 0;
    last_written = performance.now();
    const address = new URL(window.location.href);
    address.hash = fragment_of(fields.texts(), fields.order);
    if (address.href === window.location.href) {
      return;
    }
    try {
      history.replaceState(history.state, '', address.href);
    } catch (failure) {
      // Some embeddings refuse the page its own address; the fields work on without the link.
      const note = document.getElementById('link-note');
      note.textContent =
        `This browser does not let the page keep the fields in its address (${failure.message || failure}), ` +
        'so the address does not reopen this calculation.';
      note.hidden = false;
    }
  }

  // Writes the address now, or once the least interval since the last write has passed.
  function follow_typing() {
    const wait = last_written + least_interval_ms - performance.now();
    if (wait <= 0) {
      write_address();
    } else if (!write_timer) {
      write_timer = window.setTimeout(write_address, wait);
    }
  }

  // Fills the fields from the address, when it holds a fragment.
  function read_address() {
    if (window.location.hash.length > 1) {
      fields.fill(texts_of(window.location.hash, fields.order));
    }
  }

  fields.ready.then((answered) => {
    if (!answered) {
      return;
    }
    read_address();
    window.addEventListener('hashchange', read_address);
    fields.on_show((answer, { brought_by }) => {
      if (brought_by === 'user') {
        follow_typing();
      }
    });
  });
})();
