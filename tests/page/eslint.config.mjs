// eslint's rules for the page's scripts and their tests, run from the top of the source tree:
//   tests/page/node_modules/.bin/eslint --config tests/page/eslint.config.mjs
// The layout of the code is prettier's (prettier.config.json), not eslint's.
import js from '@eslint/js';
import globals from 'globals';

// What every script and test is held to beyond eslint's recommended rules.
const house_rules = {
  eqeqeq: 'error',
  'no-var': 'error',
  'prefer-const': 'error',
  'no-shadow': 'error',
  'no-implicit-globals': 'error',
  'no-unused-vars': ['error', { args: 'after-used', caughtErrors: 'none' }],
};

export default [
  { ignores: ['**/node_modules/**', 'build*/**'] },
  js.configs.recommended,
  {
    // The page's scripts: classic scripts in the page and in the batch's worker, meeting only
    // through globalThis.velmora_page and the engines' factories.
    files: ['src/page/scripts/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: {
        ...globals.browser,
        ...globals.worker,
        velmora_wasm_engine: 'readonly',
        velmora_js_engine: 'readonly',
      },
    },
    rules: { ...house_rules, strict: ['error', 'global'] },
  },
  {
    // The console's web seam and the batch's records: JavaScript libraries that emscripten
    // links into an engine.
    files: ['src/console_front_end/web/**/*.js', 'src/page/engine/**/*.js'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'script',
      globals: {
        mergeInto: 'readonly',
        LibraryManager: 'readonly',
        Module: 'readonly',
        HEAPU8: 'readonly',
        HEAPF64: 'readonly',
      },
    },
    rules: house_rules,
  },
  {
    // The tests: node modules, some of whose functions run inside the page.
    files: ['tests/page/**/*.mjs'],
    languageOptions: {
      ecmaVersion: 2022,
      sourceType: 'module',
      globals: {
        ...globals.node,
        ...globals.browser,
        velmora_page: 'readonly',
        axe: 'readonly',
        velmora_wasm_engine: 'readonly',
        velmora_js_engine: 'readonly',
      },
    },
    rules: house_rules,
  },
];
