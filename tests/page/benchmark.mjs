// The page's benchmark: measures and writes down, judges nothing. Each figure comes from a
// fresh chromium, the page opened from disk:
//   - 10^5 cases by the engine alone (its factory called on the page, no worker, no page)
//     and through the page (Calculate until the results show), for WebAssembly and for the
//     plain JavaScript engine with the JIT on, and through the page with the JIT off;
//   - 10^5 and 10^6 cases through the page: the longest main-thread task during the batch,
//     the longest a key typed into the fields meanwhile waited for its answer, and the tab's
//     peak memory (the largest peak resident size of chromium's page processes);
//   - 10^6 cases: the time Save as results.txt and Save as a table each take, from the click
//     to the whole file written, and the peak memory of the page's process and of the
//     browser's own, which keeps the files the page has made.
// Written to artifacts/benchmark.txt and to standard output.
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { artifacts, launch_browser, open_page, typed_cases } from './browser.mjs';

// The largest peak resident size, in MB, of the browser's processes of a type: 'renderer' for
// its page processes (the page and its worker live in one), 'browser' for its own.
async function peak_page_memory(browser, type = 'renderer') {
  const session = await browser.newBrowserCDPSession();
  const { processInfo } = await session.send('SystemInfo.getProcessInfo');
  let peak = 0;
  for (const { id: pid } of processInfo.filter((info) => info.type === type)) {
    try {
      const status = readFileSync(`/proc/${pid}/status`, 'utf8');
      peak = Math.max(peak, Number(/VmHWM:\s+(\d+)/.exec(status)[1]) / 1024);
    } catch {
      // The process has ended.
    }
  }
  return peak;
}

// Refuses the WebAssembly compile, so that the page runs its plain JavaScript engine.
function refuse_webassembly() {
  WebAssembly.compile = () => Promise.reject(new Error('refused for the benchmark'));
}

// Watches long main-thread tasks and the time keys wait, from before the page's scripts.
function watch_main_thread() {
  window.longest_task = 0;
  window.longest_key = 0;
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      window.longest_task = Math.max(window.longest_task, entry.duration);
    }
  }).observe({ type: 'longtask', buffered: true });
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (['keydown', 'keypress', 'keyup', 'input'].includes(entry.name)) {
        window.longest_key = Math.max(window.longest_key, entry.duration);
      }
    }
  }).observe({ type: 'event', durationThreshold: 16, buffered: true });
}

// Runs cases through the page, opened as a file or typed (pasted) into Cases; gives the
// time from Calculate to the results shown, the longest task and key wait during the
// batch, and the peak memory.
async function through_page(
  cases,
  { flags = [], script = null, type_keys = false, typed = false, save = false } = {},
) {
  const browser = await launch_browser(flags);
  try {
    const { page } = await open_page(browser, {
      accept_downloads: save,
      init_script: script
        ? `(${watch_main_thread})(); (${script})();`
        : `(${watch_main_thread})();`,
    });
    if (typed) {
      // As a paste: the text, then the input event.
      await page.locator('#cases').evaluate((area, text) => {
        area.value = text;
        area.dispatchEvent(
          new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }),
        );
      }, cases);
    } else {
      const path = `${artifacts}/benchmark-cases.txt`;
      writeFileSync(path, cases);
      const [chooser] = await Promise.all([
        page.waitForEvent('filechooser'),
        page.getByRole('button', { name: 'Open a cases file' }).click(),
      ]);
      await chooser.setFiles(path);
      await page.waitForFunction(
        () => performance.getEntriesByName('velmora-cases-opened').length > 0,
      );
    }
    await page.waitForTimeout(500);
    await page.evaluate(() => {
      window.longest_task = 0;
      window.longest_key = 0;
    });
    await page.getByRole('button', { name: 'Calculate' }).click();
    if (type_keys) {
      // Keys typed into a field while the batch runs, each answered before the next.
      while (await page.locator('#progress').isVisible()) {
        await page.locator('#end').press('End');
        await page.locator('#end').press('0');
        await page.locator('#end').press('Backspace');
        await page.waitForTimeout(50);
      }
    }
    await page.waitForFunction(
      () => performance.getEntriesByName('velmora-batch-end').length > 0,
      null,
      { timeout: 600000 },
    );
    const figures = await page.evaluate(() => {
      const [start] = performance.getEntriesByName('velmora-batch-start');
      const [end] = performance.getEntriesByName('velmora-batch-end');
      return {
        ms: end.startTime - start.startTime,
        longest_task: window.longest_task,
        longest_key: window.longest_key,
      };
    });
    figures.status = await page.locator('#batch-status').textContent();
    if (save) {
      figures.save_ms = {};
      for (const name of ['Save as results.txt', 'Save as a table']) {
        const clicked = performance.now();
        const [download] = await Promise.all([
          page.waitForEvent('download'),
          page.getByRole('button', { name }).click(),
        ]);
        const size = statSync(await download.path()).size;
        figures.save_ms[name] = { ms: performance.now() - clicked, mb: size / 1e6 };
        await download.delete();
      }
      figures.browser_peak_mb = await peak_page_memory(browser, 'browser');
    }
    figures.peak_mb = await peak_page_memory(browser);
    return figures;
  } finally {
    await browser.close();
  }
}

// Runs cases by the engine alone, on the page's main thread: a fresh instance through the
// engine's door, and the program, as the worker runs them; gives the time the program took.
async function engine_alone(cases, { script = null } = {}) {
  const browser = await launch_browser();
  try {
    const { page } = await open_page(browser, { init_script: script });
    return await page.evaluate(async (text) => {
      const engine = await velmora_page.engine;
      const factory = engine.name === 'WebAssembly' ? velmora_wasm_engine : velmora_js_engine;
      const module = engine.new_worker().module;
      const bytes = new TextEncoder().encode(text);
      const times = [];
      for (let round = 0; round < 3; ++round) {
        let read = 0;
        const door = await velmora_page.open_engine(factory, module);
        const read_cases = (size) => {
          const piece = bytes.subarray(read, read + size);
          read += piece.length;
          return piece;
        };
        const start = performance.now();
        door.run_program(read_cases, () => {});
        times.push(performance.now() - start);
      }
      return Math.min(...times);
    }, cases);
  } finally {
    await browser.close();
  }
}

const hundred_thousand = typed_cases(1e5);
const million = typed_cases(1e6);
const seconds = (ms) => `${(ms / 1000).toFixed(2)} s`;
const lines = [];
const say = (line) => {
  lines.push(line);
  console.log(line);
};

say(`10^5 cases (${(hundred_thousand.length / 1e6).toFixed(2)} MB in), opened as a file:`);
const wasm_alone = await engine_alone(hundred_thousand);
const wasm_page = await through_page(hundred_thousand, { type_keys: true });
say(
  `  WebAssembly, engine alone: ${seconds(wasm_alone)}; through the page: ${seconds(wasm_page.ms)} (${wasm_page.status})`,
);
say(
  `  longest main-thread task during the batch: ${wasm_page.longest_task.toFixed(0)} ms (0: none of 50 ms or more); ` +
    `longest wait of a key: ${wasm_page.longest_key.toFixed(0)} ms (0: none of 16 ms or more); peak memory ${wasm_page.peak_mb.toFixed(0)} MB`,
);
const js_alone = await engine_alone(hundred_thousand, { script: refuse_webassembly });
const js_page = await through_page(hundred_thousand, { script: refuse_webassembly });
say(
  `  plain JavaScript, JIT on, engine alone: ${seconds(js_alone)} (${(js_alone / wasm_alone).toFixed(1)} x WebAssembly); ` +
    `through the page: ${seconds(js_page.ms)}`,
);
const jitless_page = await through_page(hundred_thousand, { flags: ['--js-flags=--jitless'] });
say(
  `  plain JavaScript, JIT off (--jitless), through the page: ${seconds(jitless_page.ms)} (${jitless_page.status})`,
);

say(`10^6 cases (${(million.length / 1e6).toFixed(2)} MB in), WebAssembly:`);
for (const typed of [false, true]) {
  const million_page = await through_page(million, { type_keys: true, typed, save: !typed });
  say(
    `  ${typed ? 'typed (pasted) into Cases' : 'opened as a file'}, through the page: ${seconds(million_page.ms)} (${million_page.status})`,
  );
  say(
    `    longest main-thread task during the batch: ${million_page.longest_task.toFixed(0)} ms; ` +
      `longest wait of a key: ${million_page.longest_key.toFixed(0)} ms; peak memory ${million_page.peak_mb.toFixed(0)} MB`,
  );
  if (million_page.save_ms) {
    const saved = Object.entries(million_page.save_ms).map(
      ([name, { ms, mb }]) => `${name} ${seconds(ms)} (${mb.toFixed(1)} MB)`,
    );
    say(
      `    ${saved.join('; ')}; peak memory with both saved: the page's ${million_page.peak_mb.toFixed(0)} MB, ` +
        `the browser's own ${million_page.browser_peak_mb.toFixed(0)} MB`,
    );
  }
}

writeFileSync(`${artifacts}/benchmark.txt`, `${lines.join('\n')}\n`);
