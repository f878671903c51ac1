// The PC keyboard as the page sees it: each KeyboardEvent.code of a key that a 102-key PC
// keyboard has becomes the key's scan code in set 1, the set the keyboard controller passes to
// port 60h, and each press the character that the BIOS types into its buffer. Events are packed
// into one integer each, as key_events.h describes.

// Keys whose make code the keyboard sends on its own.
export const MAKE_CODES = {
  Escape: 0x01,
  Digit1: 0x02,
  Digit2: 0x03,
  Digit3: 0x04,
  Digit4: 0x05,
  Digit5: 0x06,
  Digit6: 0x07,
  Digit7: 0x08,
  Digit8: 0x09,
  Digit9: 0x0a,
  Digit0: 0x0b,
  Minus: 0x0c,
  Equal: 0x0d,
  Backspace: 0x0e,
  Tab: 0x0f,
  KeyQ: 0x10,
  KeyW: 0x11,
  KeyE: 0x12,
  KeyR: 0x13,
  KeyT: 0x14,
  KeyY: 0x15,
  KeyU: 0x16,
  KeyI: 0x17,
  KeyO: 0x18,
  KeyP: 0x19,
  BracketLeft: 0x1a,
  BracketRight: 0x1b,
  Enter: 0x1c,
  ControlLeft: 0x1d,
  KeyA: 0x1e,
  KeyS: 0x1f,
  KeyD: 0x20,
  KeyF: 0x21,
  KeyG: 0x22,
  KeyH: 0x23,
  KeyJ: 0x24,
  KeyK: 0x25,
  KeyL: 0x26,
  Semicolon: 0x27,
  Quote: 0x28,
  Backquote: 0x29,
  ShiftLeft: 0x2a,
  Backslash: 0x2b,
  KeyZ: 0x2c,
  KeyX: 0x2d,
  KeyC: 0x2e,
  KeyV: 0x2f,
  KeyB: 0x30,
  KeyN: 0x31,
  KeyM: 0x32,
  Comma: 0x33,
  Period: 0x34,
  Slash: 0x35,
  ShiftRight: 0x36,
  NumpadMultiply: 0x37,
  AltLeft: 0x38,
  Space: 0x39,
  CapsLock: 0x3a,
  F1: 0x3b,
  F2: 0x3c,
  F3: 0x3d,
  F4: 0x3e,
  F5: 0x3f,
  F6: 0x40,
  F7: 0x41,
  F8: 0x42,
  F9: 0x43,
  F10: 0x44,
  NumLock: 0x45,
  ScrollLock: 0x46,
  Numpad7: 0x47,
  Numpad8: 0x48,
  Numpad9: 0x49,
  NumpadSubtract: 0x4a,
  Numpad4: 0x4b,
  Numpad5: 0x4c,
  Numpad6: 0x4d,
  NumpadAdd: 0x4e,
  Numpad1: 0x4f,
  Numpad2: 0x50,
  Numpad3: 0x51,
  Numpad0: 0x52,
  NumpadDecimal: 0x53,
  IntlBackslash: 0x56,
  F11: 0x57,
  F12: 0x58,
};

// The keys added beside the older ones, which send E0h before the make code of their twin.
export const EXTENDED_MAKE_CODES = {
  NumpadEnter: 0x1c,
  ControlRight: 0x1d,
  NumpadDivide: 0x35,
  AltRight: 0x38,
  Home: 0x47,
  ArrowUp: 0x48,
  PageUp: 0x49,
  ArrowLeft: 0x4b,
  ArrowRight: 0x4d,
  End: 0x4f,
  ArrowDown: 0x50,
  PageDown: 0x51,
  Insert: 0x52,
  Delete: 0x53,
  MetaLeft: 0x5b,
  MetaRight: 0x5c,
  ContextMenu: 0x5d,
};

// Keys the BIOS keeps as shift states rather than typing them.
const SHIFT_STATE_KEYS = new Set([
  'ShiftLeft',
  'ShiftRight',
  'ControlLeft',
  'ControlRight',
  'AltLeft',
  'AltRight',
  'CapsLock',
  'NumLock',
  'ScrollLock',
  'MetaLeft',
  'MetaRight',
]);

// Characters of keys whose KeyboardEvent.key is a name.
const NAMED_CHARACTERS = {
  Enter: 0x0d,
  Backspace: 0x08,
  Tab: 0x09,
  Escape: 0x1b
};

// What the BIOS types for an extended key that has no character of its own.
const EXTENDED_CHARACTER = 0xe0;

export const KEY_RELEASED = 1 << 16;
export const KEY_TYPED = 1 << 17;
export const PAUSE_PRESSED = 1 << 18;
export const PRINT_SCREEN = 1 << 19;

// The key's set-1 scan code: { make, extended }, or null for a key a PC keyboard lacks.
export function scanCode(code) {
  if (Object.hasOwn(MAKE_CODES, code)) return {make: MAKE_CODES[code], extended: false};
  if (Object.hasOwn(EXTENDED_MAKE_CODES, code)) {
    return {make: EXTENDED_MAKE_CODES[code], extended: true};
  }
  return null;
}

// The character the BIOS types for a press, from the key as the visitor's layout reads it:
// Ctrl with a letter gives its control code, Alt gives none. AltGr, which browsers report as
// Ctrl and Alt together, only picks the layout's character.
function typedCharacter(event, extended) {
  const key = event.key;
  const altGraph = event.getModifierState?.('AltGraph') ?? false;
  if (event.altKey && !altGraph) return 0;
  if (event.ctrlKey && !altGraph)
    return /^[A-Za-z]$/.test(key) ? key.toUpperCase().charCodeAt(0) & 0x1f : 0;
  if (key.length === 1 && key >= ' ' && key <= '~') return key.charCodeAt(0);
  if (Object.hasOwn(NAMED_CHARACTERS, key)) return NAMED_CHARACTERS[key];
  return extended ? EXTENDED_CHARACTER : 0;
}

// The packed event for a keydown (auto-repeat included) or a keyup, or null when the key is not
// one of the PC's.
export function keyEvent(event, released) {
  // Pause sends all its bytes with the press, none with the release, and does not repeat; with
  // Ctrl it is Break, which the page leaves out.
  if (event.code === 'Pause') {
    return released || event.ctrlKey || event.repeat ? null : PAUSE_PRESSED;
  }
  // Print Screen sends four bytes for each press and each release, and types nothing. (While the
  // demo runs, page.js keeps the key for saving the picture, as the window does.)
  if (event.code === 'PrintScreen') return released ? PRINT_SCREEN | KEY_RELEASED : PRINT_SCREEN;
  const scan = scanCode(event.code);
  if (scan === null) return null;
  if (released) return scan.make | KEY_RELEASED;
  if (SHIFT_STATE_KEYS.has(event.code)) return scan.make;
  return scan.make | typedCharacter(event, scan.extended) << 8 | KEY_TYPED;
}
