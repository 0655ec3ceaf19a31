// The fields as the part of the page's address after '#': start=12&end=100&level=5000, each
// text percent-encoded. Pure: it touches no part of the page.
// Needs: nothing.
// Provides: velmora_page.fragment
//   velmora_page.fragment.texts_of(fragment, names)  the texts a fragment ('#...' or without
//     the '#') gives, by field name; parts that are not name=text with one of names, or whose
//     text is not properly percent-encoded, give nothing.
//   velmora_page.fragment.fragment_of(texts, names)  the fragment for the texts: each of names
//     whose text holds more than blanks, in the order of names; '' when none does.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});

  function texts_of(fragment, names) {
    const texts = {};
    for (const part of fragment.replace(/^#/, '').split('&')) {
      const equals = part.indexOf('=');
      const name = part.slice(0, equals);
      if (equals < 0 || !names.includes(name)) {
        continue;
      }
      try {
        texts[name] = decodeURIComponent(part.slice(equals + 1));
      } catch {
        // A broken escape such as %ZZ: the field keeps its default.
      }
    }
    return texts;
  }

  function fragment_of(texts, names) {
    const parts = names
      .filter((name) => typeof texts[name] === 'string' && texts[name].trim() !== '')
      .map((name) => `${name}=${encodeURIComponent(texts[name])}`);
    return parts.length > 0 ? `#${parts.join('&')}` : '';
  }

  page.fragment = { texts_of, fragment_of };
})();
