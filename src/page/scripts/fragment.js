// The fields as the part of the page's address after '#': start=12&end=100&level=5000, each
// text percent-encoded. Pure: it touches no part of the page.
// Needs: nothing.
// Provides: velmora_page.fragment
//   velmora_page.fragment.texts_of(fragment, names)  the texts a fragment ('#...' or without
//     the '#') gives, by field name; parts that are not name=text with one of names give
//     nothing, and a text that is not properly percent-encoded is given as it stands.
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
      const text = part.slice(equals + 1);
      try {
        texts[name] = decodeURIComponent(text);
      } catch {
        texts[name] = text; // a broken escape such as %ZZ, shown for the field to refuse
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
