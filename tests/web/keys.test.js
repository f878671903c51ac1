// The page's keyboard: KeyboardEvent.code to the PC's set-1 scan codes, and what the BIOS types.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import * as keys from '../../hosts/web/keys.js';

function press(code, key, modifiers = {}) {
  return keys.keyEvent({code, key, altKey: false, ctrlKey: false, ...modifiers}, false);
}

function typed(make, character) { return make | character << 8 | keys.KEY_TYPED; }

// Browsers report AltGr as Ctrl and Alt together.
const ALT_GRAPH = {
  ctrlKey: true,
  altKey: true,
  getModifierState: (m) => m === 'AltGraph'
};

test('presses give the make code and the character the BIOS types', () => {
  const cases = [
    ['Escape', 'Escape', {}, typed(0x01, 0x1b)],
    ['KeyA', 'a', {}, typed(0x1e, 0x61)],
    ['KeyA', 'A', {shiftKey: true}, typed(0x1e, 0x41)],
    ['KeyQ', 'a', {}, typed(0x10, 0x61)],  // a French layout: the key's place, the layout's letter
    ['KeyC', 'c', {ctrlKey: true}, typed(0x2e, 0x03)],
    ['Digit1', '1', {ctrlKey: true}, typed(0x02, 0)],
    ['KeyX', 'x', {altKey: true}, typed(0x2d, 0)],
    ['KeyQ', '@', ALT_GRAPH, typed(0x10, 0x40)],  // AltGr on a German layout
    ['Space', ' ', {}, typed(0x39, 0x20)],
    ['Enter', 'Enter', {}, typed(0x1c, 0x0d)],
    ['Backspace', 'Backspace', {}, typed(0x0e, 0x08)],
    ['Tab', 'Tab', {}, typed(0x0f, 0x09)],
    ['Backquote', '`', {}, typed(0x29, 0x60)],
    ['F1', 'F1', {}, typed(0x3b, 0)],
    ['F12', 'F12', {}, typed(0x58, 0)],
    ['Numpad8', '8', {}, typed(0x48, 0x38)],
    ['Numpad8', 'ArrowUp', {}, typed(0x48, 0)],  // Num Lock off: the old keypad arrow
    ['NumpadEnter', 'Enter', {}, typed(0x1c, 0x0d)],
    ['NumpadDivide', '/', {}, typed(0x35, 0x2f)],
    ['ArrowUp', 'ArrowUp', {}, typed(0x48, 0xe0)],  // the grey arrow beside it
    ['Delete', 'Delete', {}, typed(0x53, 0xe0)],
    ['KeyE', '€', {}, typed(0x12, 0)],               // no code page character for it
    ['ShiftLeft', 'Shift', {shiftKey: true}, 0x2a],  // shift states: not typed
    ['ControlRight', 'Control', {ctrlKey: true}, 0x1d],
    ['CapsLock', 'CapsLock', {}, 0x3a],
  ];
  for (const [code, key, modifiers, expected] of cases) {
    assert.equal(press(code, key, modifiers), expected, `${code} ${key}`);
  }
});

test('auto-repeat sends the make code again; a release sends only the release', () => {
  const first = press('KeyZ', 'z');
  assert.equal(keys.keyEvent({code: 'KeyZ', key: 'z', repeat: true}, false), first);
  assert.equal(keys.keyEvent({code: 'KeyZ', key: 'z'}, true), 0x2c | keys.KEY_RELEASED);
  assert.equal(
      keys.keyEvent({code: 'ArrowLeft', key: 'ArrowLeft'}, true), 0x4b | keys.KEY_RELEASED);
  assert.equal(keys.keyEvent({code: 'ShiftRight', key: 'Shift'}, true), 0x36 | keys.KEY_RELEASED);
});

test('Print Screen is one event for its press and one for its release, typing nothing', () => {
  assert.equal(keys.keyEvent({code: 'PrintScreen', key: 'PrintScreen'}, false), keys.PRINT_SCREEN);
  assert.equal(
      keys.keyEvent({code: 'PrintScreen', key: 'PrintScreen'}, true),
      keys.PRINT_SCREEN | keys.KEY_RELEASED);
});

test('Pause is one event for its press, none for a repeat or the release; Ctrl+Pause none', () => {
  assert.equal(keys.keyEvent({code: 'Pause', key: 'Pause'}, false), keys.PAUSE_PRESSED);
  assert.equal(keys.keyEvent({code: 'Pause', key: 'Pause', repeat: true}, false), null);
  assert.equal(keys.keyEvent({code: 'Pause', key: 'Pause'}, true), null);
  assert.equal(keys.keyEvent({code: 'Pause', key: 'Cancel', ctrlKey: true}, false), null);
});

test('keys a PC keyboard lacks are not passed on', () => {
  for (const code of ['', 'F13', 'Fn', 'AudioVolumeUp', 'toString']) {
    assert.equal(keys.scanCode(code), null, code);
    assert.equal(keys.keyEvent({code, key: 'x'}, false), null, code);
    assert.equal(keys.keyEvent({code, key: 'x'}, true), null, code);
  }
});

// A slip in the tables shows as a gap or a code given twice.
test('the keys of a 102-key keyboard have every make code once', () => {
  const plain = Object.values(keys.MAKE_CODES).sort((a, b) => a - b);
  const expected = [];
  for (let make = 0x01; make <= 0x58; ++make) {
    if (make !== 0x54 && make !== 0x55) expected.push(make);  // no key sends 54h or 55h
  }
  assert.deepEqual(plain, expected);
  const extended = Object.values(keys.EXTENDED_MAKE_CODES);
  assert.equal(new Set(extended).size, extended.length);
  for (const make of extended) assert.ok(make > 0 && make < 0x80, `E0 ${make.toString(16)}`);
  for (const code of Object.keys(keys.EXTENDED_MAKE_CODES)) {
    assert.ok(!Object.hasOwn(keys.MAKE_CODES, code), code);
  }
});
