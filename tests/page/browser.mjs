// Helpers for the page's tests: Debian's chromium driven by playwright-core, the
// page opened from disk with every request watched, and the native program run
// as the oracle for the same input.
import { spawnSync } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import { pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

// Set by CTest: the built page, the native program, the browser and the artifacts folder.
function required(name) {
  const value = process.env[name];
  if (!value) {
    throw new Error(`${name} is not set; run the page's tests through ctest --test-dir build-web`);
  }
  return value;
}

export const page_file = required('VELMORA_PAGE');
export const page_url = pathToFileURL(page_file).href;
export const native_program = required('VELMORA_NATIVE_PROGRAM');
export const artifacts = required('VELMORA_ARTIFACTS');
mkdirSync(artifacts, { recursive: true });

// Flags for chromium here: as root, without a GPU, and with every background connection of
// its own (updates, sync, safe browsing) turned off, so that only the page can make requests.
const chromium_flags = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

// Chromium as the tests run it; extra_flags such as '--js-flags=--jitless', which switches
// the JIT and with it WebAssembly off, as a managed office browser may have it.
export async function launch_browser(extra_flags = []) {
  return chromium.launch({
    executablePath: process.env.VELMORA_CHROMIUM || '/usr/bin/chromium',
    args: [...chromium_flags, ...extra_flags],
  });
}

// How long opening the page may take, to its first result: a page that never starts fails
// its test at once, not after Playwright's default 30 s for each step.
export const open_timeout_ms = 10000;

// Opens the page at a width, from disk unless another address is given (which may end in a
// fragment, #...), and waits for its first result, unless wait_for_result is false. Every
// request the page makes is listed in requests, and every request but the page's own file is
// refused; a request that the page's own policy refuses before it is made is listed in
// blocked. init_script runs in the page before its own scripts; the context's other options
// are Playwright's.
export async function open_page(
  browser,
  {
    width = 1280,
    height = 900,
    accept_downloads = false,
    url = page_url,
    init_script = null,
    wait_for_result = true,
    context_options = {},
  } = {},
) {
  const context = await browser.newContext({
    viewport: { width, height },
    acceptDownloads: accept_downloads,
    ...context_options,
  });
  context.setDefaultTimeout(open_timeout_ms);
  if (init_script) {
    await context.addInitScript(init_script);
  }
  const requests = [];
  const blocked = [];
  const document_url = url.split('#')[0]; // a request never carries the fragment
  await context.route(
    () => true,
    (route) => {
      return route.request().url() === document_url ? route.continue() : route.abort();
    },
  );
  const page = await context.newPage();
  const errors = [];
  page.on('request', (request) => requests.push(request.url()));
  page.on('console', (message) => {
    if (/Content Security Policy|Refused to/i.test(message.text())) {
      blocked.push(message.text());
    }
  });
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(url);
  if (wait_for_result) {
    await page.waitForFunction(
      () => performance.getEntriesByName('velmora-first-result').length > 0,
    );
  }
  context.setDefaultTimeout(30000);
  return { context, page, requests, blocked, errors };
}

// What the native program writes to standard output for input, and its exit status.
export function run_native(input) {
  const run = spawnSync(native_program, [], { input, maxBuffer: 1024 * 1024 * 1024 });
  if (run.error) {
    throw run.error;
  }
  return { output: run.stdout, status: run.status };
}

// The three numbers of the native program's last result, as it writes them without
// the blanks of their fields.
export function native_result(start_text, end_text) {
  const { output } = run_native(`${start_text}\n${end_text}\n2\n`);
  const found = /\n {2}(.{6}) {2}(.{6}) \n\n\n {2}(.{6}) remaining ratio\n/.exec(
    output.toString('latin1'),
  );
  if (!found) {
    throw new Error(`no result from the native program for ${start_text} and ${end_text}`);
  }
  return found.slice(1, 4).map((text) => text.trim());
}

// Many cases as people type them, with one decimal each, such as "96.9 234.9 1".
export function typed_cases(count) {
  const lines = [];
  for (let index = 0; index < count; ++index) {
    const start = index % 970;
    lines.push(`${start / 10} ${(start + (index % 13) * 115) / 10} ${index + 1 < count ? 1 : 2}`);
  }
  return `${lines.join('\n')}\n`;
}
