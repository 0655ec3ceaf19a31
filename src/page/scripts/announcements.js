// What a screen reader hears: one hidden live region, read once each time its text changes.
// The fields' answer is put there once the user pauses typing, or at once when the user leaves
// a field or a link fills them: the errors, then the result, the level at the ending and with
// a margin, and where the shock falls to the allowed level. It never holds an answer that is
// no longer shown: once the answer changes, the region is emptied until the new one is
// announced.
// Needs: velmora_page.fields
// Provides: velmora_page.announce
//   velmora_page.announce(text)  puts text into the live region now, in place of what is there,
//     to be read even when it is the same text again.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const region = document.getElementById('announcement');
  // How long a pause in typing is before the answer is announced.
  const pause_ms = 700;

  let pause_timer = 0;
  let shown_words = ''; // the words of the answer shown now

  // What a screen reader hears for an answer; nothing while the user has yet to type.
  function spoken(answer) {
    const heard = page.fields.order.map((which) => answer.errors[which]).filter(Boolean);
    if (answer.result) {
      const { start_text, end_text, ratio_text } = answer.result;
      heard.push(
        `Remaining ratio ${ratio_text}. Remaining fraction ${start_text} at the starting point, ${end_text} at the ending.`,
      );
    }
    if (answer.ending_level) {
      heard.push(`Level at the ending ${answer.ending_level} g.`);
    }
    if (answer.test_level) {
      heard.push(`${answer.test_level.name} ${answer.test_level.text} g.`);
    }
    if (answer.falls_to) {
      heard.push(answer.falls_to.sentence);
    }
    return heard.join(' ');
  }

  // Puts text into the live region, which a screen reader then reads, even when it is the same.
  function say(text) {
    window.clearTimeout(pause_timer);
    region.textContent = text;
  }

  // Puts an answer's words into the live region, unless they are there already.
  function announce(text) {
    window.clearTimeout(pause_timer);
    if (region.textContent !== text) {
      region.textContent = text;
    }
  }

  // Empties the live region once the answer changes, then announces the new one now, or
  // restarts the pause after each key, so that a value is read out only once the user has
  // stopped typing it.
  function follow_answer(answer, { brought_by, announce_now }) {
    const words = spoken(answer);
    if (words !== shown_words) {
      shown_words = words;
      region.textContent = '';
    }
    if (announce_now) {
      announce(words);
    } else if (brought_by === 'user') {
      window.clearTimeout(pause_timer);
      pause_timer = window.setTimeout(() => announce(shown_words), pause_ms);
    }
  }

  page.announce = say;
  page.fields.on_show(follow_answer);
})();
