// ESLint's settings for the page's JavaScript and its tests. The paths are from the top of the
// tree, where it runs: `npm run lint` here, as scripts/web-test does.
import js from '@eslint/js';
import globals from 'globals';

export default [
  js.configs.recommended,
  {
    linterOptions: {reportUnusedDisableDirectives: 'error'},
    rules: {
      // `== null` is kept for what may be null or undefined alike.
      'eqeqeq': ['error', 'always', {null: 'ignore'}],
      'no-var': 'error',
      'prefer-const': 'error',
      'array-callback-return': 'error',
      'consistent-return': 'error',
      'no-self-compare': 'error',
      'no-template-curly-in-string': 'error',
      'no-throw-literal': 'error',
      'no-unmodified-loop-condition': 'error',
      'no-unreachable-loop': 'error',
    },
  },
  {
    files: ['hosts/web/*.js'],
    languageOptions: {globals: globals.browser},
  },
  {
    // Node's test runner, and the functions that page.evaluate runs in the page.
    files: ['tests/web/*.js'],
    languageOptions: {globals: {...globals.node, ...globals.browser}},
  },
];
