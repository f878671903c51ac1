// The page around the emulated PC: starts the run, draws what the host shows into the canvas or
// the text screen, queues the keys pressed on the page (and a held touch, as Escape) for the next
// keyboard poll, goes full screen and saves the picture on request, announces the end of the run
// and starts it again on request. window.zorva tells how the run stands and lets tests hold it at
// a frame.
//
// The address may set three things: ?fps=N paces the frames at N a second (0: as fast as the
// machine goes; the VGA's 70.086 unless set), ?pause-at=N holds the run at frame N as if
// zorva.pauseAt(N) had been called at once, and ?draw=2d or ?draw=webgl2 draws that way, where
// the page otherwise chooses by what reaches the screen (drawing_choice.js). Their values follow
// the native programs' rules, decimal digits only; one that does not is named in the console, and
// the default is used.
import {createWebGlTrial, softwareRenderer} from './drawing_choice.js';
import {createGlPicture} from './gl_picture.js';
import {keyEvent} from './keys.js';
import {canWritePng, indexedPng} from './png_file.js';
import createZorva from './zorva.js';

const PALETTE_BYTES = 768;
const KEY_QUEUE_LIMIT = 256;
// A press on the picture held this long is Escape held, until it ends; one that ends sooner is a
// tap, and two taps this close together toggle full screen. The hold starts only after the time
// in which a second tap would come, so a double tap is never taken for it.
const HOLD_DELAY_MS = 500;
const DOUBLE_TAP_MS = 400;
const DOUBLE_TAP_DISTANCE = 40;  // CSS pixels between the two taps, at most

const parameters = new URLSearchParams(location.search);

// Names a value of the address that is not taken, and what is done instead.
function refuseParameter(name, value, rule, instead) {
  console.warn(`zorva: ?${name}=${JSON.stringify(value)} is ${rule}; ${instead}`);
}

// A frame number as zorva-capture takes one: decimal digits, from 0 to 999,999,999.
function frameParameter(name) {
  if (!parameters.has(name)) return null;
  const value = parameters.get(name);
  if (/^[0-9]{1,9}$/.test(value)) return Number(value);
  refuseParameter(
      name, value, 'not a frame number (a whole decimal number from 0 to 999999999)',
      'not holding the run');
  return null;
}

// The pace, read by the module's own rule, the one every host follows, once it is loaded.
const paceText = parameters.get('fps');

function paceParameter(loaded) {
  const vga = loaded.ccall('zorva_vga_frames_per_second', 'number', [], []);
  if (paceText === null) return vga;
  const bytes = new TextEncoder().encode(paceText);
  const pace = loaded.ccall(
      'zorva_frames_per_second_from', 'number', ['array', 'number'], [bytes, bytes.length]);
  if (pace >= 0) return pace;
  const slowest = loaded.ccall('zorva_slowest_frames_per_second', 'number', [], []);
  refuseParameter(
      'fps', paceText,
      `not a number of frames a second (0 for as fast as possible, or a decimal number from ${
          slowest.toFixed(6)} up)`,
      `playing at ${vga.toFixed(3)}`);
  return vga;
}

const drawingText = parameters.get('draw');
if (drawingText !== null && drawingText !== '2d' && drawingText !== 'webgl2') {
  refuseParameter('draw', drawingText, 'neither "2d" nor "webgl2"', 'drawing as the browser can');
}

const drawingAsked = drawingText === '2d' || drawingText === 'webgl2' ? drawingText : null;

// The picture's canvas, drawn by WebGL 2 (glPicture) or the 2D canvas (context). A canvas keeps
// the kind of context it was first given, so leaving WebGL for the 2D canvas takes a new one.
let canvas = document.getElementById('screen');
let glPicture = null;
let context = null;
const display = document.getElementById('display');
const textScreen = document.getElementById('text-screen');
const focusRing = document.getElementById('focus-ring');
const hint = document.getElementById('hint');
const runEnd = document.getElementById('run-end');
const standardOutput = document.getElementById('standard-output');
const fullscreenButton = document.getElementById('fullscreen');
const saveButton = document.getElementById('save-picture');
const playAgainButton = document.getElementById('play-again');
const icon = document.getElementById('icon');


const zorva = {
  state: 'loading',  // then 'running', 'paused', 'ended' or 'failed'
  frame: -1,         // the number of the frame on the screen, from 0
  exitCode: null,
  keyboardPaused: false,  // held by the Pause key, until another key
  framesPerSecond: null,  // the pace of the run, once it starts
  pauseFrame: frameParameter('pause-at'),
  resumeWaiter: null,
  heap: null,
  framePointer: 0,
  dacPointer: 0,
  // How long the page was busy for each frame, from the end of one wait to the start of the
  // next: the program's frame, showing it, and the page's own part.
  work: {frames: 0, totalMs: 0, showMs: 0},
  // The run's frames: due (every poll of the program, each at its time), shown (drawn on the
  // screen) and skipped (due but never drawn: a newer one came before the browser painted, or
  // the host left it out as late).
  frames: {due: 0, shown: 0, skipped: 0},
  // Where the picture is, in device pixels of the display, and its whole-number pre-scale.
  place: null,
  // How the picture is drawn, '2d' or 'webgl2', and why; the reason is null while WebGL 2 is on
  // trial in the run's first moments.
  drawing: null,
  drawingReason: null,

  // Holds the run at the first frame numbered frame or later, once it is on the screen.
  pauseAt(frame) { this.pauseFrame = frame; },
  resume() {
    const waiter = this.resumeWaiter;
    this.resumeWaiter = null;
    if (waiter !== null) {
      this.state = 'running';
      waiter();
    }
  },
  // The frame buffer's 64,000 bytes and the DAC's 256 entries of red, green and blue levels
  // (0..63), as the emulated PC holds them now.
  frameBytes() {
    return Array.from(this.heap.subarray(this.framePointer, this.framePointer + screenSize.bytes));
  },
  paletteLevels() {
    return Array.from(this.heap.subarray(this.dacPointer, this.dacPointer + PALETTE_BYTES));
  },
  // The key events queued for the PC's next keyboard poll, packed as key_events.h says.
  queuedKeys() { return keyQueue.slice(); },
};
window.zorva = zorva;

function running() { return zorva.state !== 'ended' && zorva.state !== 'failed'; }

// Key events wait here for the next keyboard poll, the way a keyboard controller and the BIOS
// would have taken them while the program computed its frame.
const keyQueue = [];
const heldKeys = new Set();

// Returns the packed event queued, or null for a key that the PC lacks.
function queueKey(event, released) {
  const packed = keyEvent(event, released);
  if (packed === null) return null;
  if (keyQueue.length < KEY_QUEUE_LIMIT) keyQueue.push(packed);
  if (released) {
    heldKeys.delete(event.code);
  } else {
    heldKeys.add(event.code);
  }
  return packed;
}

// Takes a queued event back, if the PC has not read it yet; returns whether it was still there.
function unqueueKey(packed) {
  const at = keyQueue.lastIndexOf(packed);
  if (at >= 0) keyQueue.splice(at, 1);
  return at >= 0;
}

// Alt+Enter and F11 belong to the page, as to the window: they toggle full screen.
function isFullscreenKey(event) {
  return event.code === 'F11' ||
      (event.altKey && (event.code === 'Enter' || event.code === 'NumpadEnter'));
}

// Ctrl+F5 and Print Screen save the picture, as in the window; with Shift at the monitor's shape.
function isSaveKey(event) {
  return event.code === 'PrintScreen' || (event.code === 'F5' && event.ctrlKey);
}

const CONTROL_KEYS = new Set(['Enter', 'NumpadEnter', 'Space']);

// What a key press does when it is the page's own, as the window's own keys are the window's:
// {browsers, run}, where browsers says that the browser's own action goes ahead, and run is the
// page's, if any. Null for the keys of the PC.
function pageKeyAction(event) {
  if (isFullscreenKey(event)) return {browsers: false, run: toggleFullscreen};
  if (isSaveKey(event)) return {browsers: false, run: () => savePicture(event.shiftKey)};
  // The focus moves as on any page, between the picture and the controls, and the control that
  // has it is pressed as controls are.
  if (event.code === 'Tab') return {browsers: true};
  if (document.activeElement instanceof HTMLButtonElement && CONTROL_KEYS.has(event.code)) {
    return {browsers: true};
  }
  return null;
}
// The page's own keys held down, whose release is the page's too, each with whether the browser
// acts on it.
const pageKeys = new Map();

function onKey(event, released) {
  // Once the run has ended, every key is the browser's again.
  if (!running()) return;
  if (released && pageKeys.has(event.code)) {
    if (!pageKeys.get(event.code)) event.preventDefault();
    pageKeys.delete(event.code);
    return;
  }
  if (released && event.code === 'PrintScreen') {
    // Some systems pass the browser the release of Print Screen alone.
    event.preventDefault();
    savePicture(event.shiftKey);
    return;
  }
  const action = released ? null : pageKeyAction(event);
  if (action !== null) {
    pageKeys.set(event.code, action.browsers);
    if (!action.browsers) event.preventDefault();
    if (!event.repeat) action.run?.();
    return;
  }
  // The browser keeps its own shortcuts; every other PC key belongs to the demo alone.
  if (queueKey(event, released) !== null && !event.ctrlKey && !event.metaKey) {
    event.preventDefault();
  }
}

document.addEventListener('keydown', (event) => onKey(event, false));
document.addEventListener('keyup', (event) => onKey(event, true));

// The picture takes the focus, outlined only where the focus came from the keyboard.
function focusPicture(fromKeyboard) {
  if (document.activeElement === canvas && !fromKeyboard) canvas.blur();
  canvas.focus({preventScroll: true, focusVisible: fromKeyboard});
}

// Full screen: the display alone, the picture in the largest 4:3 area of the screen.
function isFullscreen() { return document.fullscreenElement != null; }

function toggleFullscreen() {
  const done = isFullscreen() ? document.exitFullscreen() :
                                document.documentElement.requestFullscreen({navigationUI: 'hide'});
  done?.catch?.(() => {});  // refused: the page stays as it is
}

document.addEventListener('fullscreenchange', () => {
  fullscreenButton.setAttribute('aria-pressed', String(isFullscreen()));
  fullscreenButton.textContent = isFullscreen() ? 'Leave full screen' : 'Full screen';
  placePicture();
});
// A control pressed from the keyboard (a click of no pointer's, detail 0) hands the picture the
// focus with the keyboard's outline.
fullscreenButton.addEventListener('click', (event) => {
  toggleFullscreen();
  focusPicture(event.detail === 0);
});

// A touch, pen or mouse button held on the picture is Escape held; taps and clicks do nothing
// but the double one, which toggles full screen. What a press was, a tap or a hold, and how far
// apart two taps were, is told by the events' own time stamps, not by when their handlers ran: on
// a busy page those come late.
const ESCAPE = {
  code: 'Escape',
  key: 'Escape'
};
let press = null;    // {pointerId, start, timer, escape}, escape the press queued once held
let lastTap = null;  // {time, x, y}

// The hold begins once the page has been free to hear of a release for the hold's whole delay:
// after a timer that came this much late, the page was busy, and a release may still wait to be
// handled; so it waits the delay again, but a page that stays busy gets the hold all the same.
const BUSY_PAGE_MS = 50;
const HOLD_WAITS = 3;

function awaitHold(waits) {
  const due = performance.now() + HOLD_DELAY_MS;
  press.timer = setTimeout(() => {
    if (press === null || !running()) return;
    if (performance.now() - due > BUSY_PAGE_MS && waits < HOLD_WAITS) {
      awaitHold(waits + 1);
    } else {
      press.escape = queueKey(ESCAPE, false);
    }
  }, HOLD_DELAY_MS);
}

function startPress(event) {
  if (!event.isPrimary || press !== null) return;
  focusPicture(false);
  if (!running()) return;
  event.preventDefault();
  canvas.setPointerCapture?.(event.pointerId);
  press = {pointerId: event.pointerId, start: event.timeStamp, timer: 0, escape: null};
  awaitHold(1);
}

function endPress(event) {
  if (press === null || event.pointerId !== press.pointerId) return;
  clearTimeout(press.timer);
  const {start, escape} = press;
  press = null;
  if (escape !== null) {
    // A touch that ended before the hold was due, its release handled late, was a tap after
    // all: its Escape is taken back if the PC has not read it yet.
    const tap = event.timeStamp - start < HOLD_DELAY_MS && unqueueKey(escape);
    if (!tap) {
      queueKey(ESCAPE, true);
      lastTap = null;
      return;
    }
    heldKeys.delete(ESCAPE.code);
  }
  if (event.type !== 'pointerup') return;
  const now = event.timeStamp;
  const near = lastTap !== null &&
      Math.hypot(event.clientX - lastTap.x, event.clientY - lastTap.y) <= DOUBLE_TAP_DISTANCE;
  if (near && now - lastTap.time <= DOUBLE_TAP_MS) {
    lastTap = null;
    toggleFullscreen();
  } else {
    lastTap = {time: now, x: event.clientX, y: event.clientY};
  }
}

// On the picture's canvas, and on the one that takes its place where the drawing changes.
function listenOnPicture(element) {
  element.addEventListener('pointerdown', startPress);
  element.addEventListener('pointerup', endPress);
  element.addEventListener('pointercancel', endPress);
  // No menu, selection or magnifier on a long press.
  element.addEventListener('contextmenu', (event) => event.preventDefault());
  // The browser's own double-tap zoom and double-click selection stay off the picture.
  element.addEventListener('dblclick', (event) => event.preventDefault());
}
listenOnPicture(canvas);

// The hint says how to end the run with what the visitor has in hand.
const touchFirst = matchMedia('(pointer: coarse)').matches;

function showHint() {
  if (!running()) return;
  if (zorva.keyboardPaused) {
    hint.textContent = 'Paused: press a key to go on.';
  } else if (touchFirst) {
    // Where the browser allows no full screen, there is none to offer.
    hint.textContent = document.fullscreenEnabled ?
        'Touch and hold the picture to end the demo; double-tap for full screen.' :
        'Touch and hold the picture to end the demo.';
  } else if (!document.hasFocus()) {
    hint.textContent = 'Click the page so that it gets the keys.';
  } else {
    hint.textContent = 'Hold Escape to end the demo.';
  }
}

window.addEventListener('focus', showHint);
// A key held while the page loses the keyboard is never seen released: release it now.
window.addEventListener('blur', () => {
  for (const code of heldKeys) queueKey({code}, true);
  showHint();
});
showHint();

// The picture's place: the display's area in whole device pixels, the picture in it by the
// window's rule (from the program module), and the canvas over the device pixels it covers.
// WebGL draws every screen pixel itself, the frame repeated by the whole-number pre-scale and
// then smoothly (linearly) scaled to the picture's size, on a canvas that the browser shows as it
// is. The 2D canvas holds the frame alone, 320 × 200, and the browser scales it to the picture's
// size as it shows it, by nearest neighbour: exactly the window's rule where the picture is a
// whole number of times the frame, and elsewhere the same picture but for the one screen pixel
// between two frame pixels, which takes the colour of one of them rather than a mix. Each step
// of scaling the page took itself cost more than the rest of its frame (the pre-scale 65 us a
// frame in Chromium and some 900 us in Firefox).
let module = null;
// The frame's size in pixels and the text screen's in characters, as the module gives them:
// {width, height, bytes, columns, rows}.
let screenSize = null;
let showing = 'frame';     // or 'text'
let framePending = false;  // a frame waits to be drawn at the browser's next paint
// Whether the next paint is asked for. The page asks for the one after it at each paint while
// frames come: asked for anew from a poll, each paint cost headless Chromium some 60 us there.
let paintAsked = false;
// The frame that the host showed last, as the emulated PC held it then: its bytes and the DAC's
// levels, views of the host's copy in the module's memory. The picture is drawn from it, and
// saved from it, while the program goes on to the next.
const shown = {
  frame: null,
  levels: null,
  ready: false
};

function placePicture() {
  if (module === null) return;
  const ratio = window.devicePixelRatio || 1;
  const box = display.getBoundingClientRect();
  const left = Math.round(box.left * ratio);
  const top = Math.round(box.top * ratio);
  const width = Math.round(box.right * ratio) - left;
  const height = Math.round(box.bottom * ratio) - top;
  const pointer = module._zorva_picture_place(width, height);
  const [x, y, w, h, across, down] =
      Array.from(module.HEAP32.subarray(pointer / 4, pointer / 4 + 6));
  // Layout counts in 64ths of a CSS pixel, and the browser shifts a canvas whose place there is not
  // its place in device pixels, and filters one whose size is not, if only by a fraction. So the
  // picture starts at the nearest device pixel that layout can name exactly (at most a few device
  // pixels from the middle), and WebGL's canvas ends at the next such pixel after the picture,
  // black beyond it.
  const exact = (devicePixel) => Number.isInteger(Math.round(devicePixel * 64 / ratio * 1e6) / 1e6);
  const nearestExact = (from, directions) => {
    for (let distance = 0; distance < 64; ++distance) {
      for (const direction of directions) {
        if (exact(from + direction * distance)) return from + direction * distance;
      }
    }
    return from;
  };
  const x0 = nearestExact(left + x, [-1, 1]);
  const y0 = nearestExact(top + y, [-1, 1]);
  zorva.place = {ratio, left, top, width, height, x: x0 - left, y: y0 - top, w, h, across, down};
  const style = canvas.style;
  style.left = `${x0 / ratio}px`;
  style.top = `${y0 / ratio}px`;
  const sized = (pixelsWide, pixelsHigh) => {
    // A canvas given its size again is cleared.
    if (canvas.width !== pixelsWide || canvas.height !== pixelsHigh) {
      canvas.width = pixelsWide;
      canvas.height = pixelsHigh;
    }
  };
  if (glPicture === null) {
    // Scaled by the browser from a size that layout names exactly, by a transform, which is not
    // rounded to layout's 64ths as a size would be.
    style.width = `${screenSize.width}px`;
    style.height = `${screenSize.height}px`;
    style.transformOrigin = '0 0';
    style.transform = `scale(${w / ratio / screenSize.width}, ${h / ratio / screenSize.height})`;
    sized(screenSize.width, screenSize.height);
  } else {
    const right = nearestExact(x0 + w, [1]);
    const bottom = nearestExact(y0 + h, [1]);
    style.width = `${(right - x0) / ratio}px`;
    style.height = `${(bottom - y0) / ratio}px`;
    style.transform = '';
    sized(right - x0, bottom - y0);
  }
  for (const over of [textScreen.style, focusRing.style]) {
    over.left = `${x0 / ratio}px`;
    over.top = `${y0 / ratio}px`;
    over.width = `${w / ratio}px`;
    over.height = `${h / ratio}px`;
  }
  const text = textScreen.style;
  text.fontSize = `${w / ratio / (screenSize.columns * 0.6)}px`;
  text.lineHeight = `${h / ratio / screenSize.rows}px`;
  redraw();
}

function redraw() {
  const place = zorva.place;
  if (place === null) return;
  const blank = showing !== 'frame' || !shown.ready;
  if (glPicture !== null) {
    glPicture.draw(blank ? null : shown.frame, blank ? null : shown.levels, place, screenSize);
  } else if (blank) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, canvas.width, canvas.height);
  } else {
    module._zorva_shown_frame_to_canvas_pixels();
    context.putImageData(page.imageData, 0, 0);
  }
}

// The way of drawing settled, and said where a developer sees it.
function settleDrawing(drawing, reason) {
  zorva.drawing = drawing;
  zorva.drawingReason = reason;
  console.info(`zorva: drawing with ${drawing === '2d' ? 'the 2D canvas' : 'WebGL 2'}: ${reason}`);
}

// A canvas like the picture's, in its place, for a drawing of another kind.
function replaceCanvas() {
  const replacement = canvas.cloneNode(false);
  const focused = document.activeElement === canvas;
  canvas.replaceWith(replacement);
  canvas = replacement;
  listenOnPicture(canvas);
  if (focused) canvas.focus({preventScroll: true});
}

function drawIn2d(reason) {
  glPicture = null;
  // Read back only by tests, but kept in the processor's memory, where putImageData writes it:
  // Firefox took twice as long to put a frame into a canvas of its graphics memory.
  const options = {alpha: false, willReadFrequently: true};
  context = canvas.getContext('2d', options);
  if (context === null) {
    replaceCanvas();
    context = canvas.getContext('2d', options);
  }
  settleDrawing('2d', reason);
}

// What a WebGL 2 context on a canvas of its own says: null where the browser gives none, else
// the software renderer's name or null.
function probeWebGl() {
  const gl = document.createElement('canvas').getContext('webgl2');
  if (gl === null) return null;
  const renderer = softwareRenderer(gl);
  gl.getExtension('WEBGL_lose_context')?.loseContext();
  return {renderer};
}

// WebGL 2's first moments, where it is on trial; null once it has been settled.
let webGlTrial = null;

// As the address asks, else WebGL 2 where the browser has it and does not say that the processor
// draws it, on trial; else the 2D canvas.
function chooseDrawing() {
  if (drawingAsked === '2d') {
    drawIn2d('the address asks for it (?draw=2d)');
    return;
  }
  if (drawingAsked === null) {
    const probe = probeWebGl();
    if (probe === null) {
      drawIn2d('the browser has no WebGL 2');
      return;
    }
    if (probe.renderer !== null) {
      drawIn2d(`WebGL 2 is drawn by the processor here (${probe.renderer})`);
      return;
    }
  }
  glPicture = createGlPicture(canvas, () => redraw());
  if (glPicture === null) {
    drawIn2d('the browser has no WebGL 2 that draws the picture');
  } else if (drawingAsked === 'webgl2') {
    settleDrawing('webgl2', 'the address asks for it (?draw=webgl2)');
  } else {
    zorva.drawing = 'webgl2';
    webGlTrial = createWebGlTrial();
  }
}

// At each poll of a run drawn with WebGL on trial: once the trial is over, WebGL is kept or left.
function watchTrial() {
  const verdict = webGlTrial.observe(performance.now(), zorva.frames);
  if (verdict === null) return;
  webGlTrial = null;
  if (verdict.keep) {
    settleDrawing('webgl2', verdict.reason);
    return;
  }
  drawIn2d(`${verdict.reason}, too few`);
  // The frame on the screen until the next paint, drawn anew with the 2D canvas.
  placePicture();
}

new ResizeObserver(placePicture).observe(display);
window.addEventListener('resize', placePicture);

function countFrames(shownNow, dueNow) {
  const frames = zorva.frames;
  frames.shown += shownNow;
  frames.due += dueNow;
  frames.skipped = frames.due - frames.shown;
}

// What the host calls, through the module.
const page = {
  imageData: null,
  drawAtPaint: null,  // drawFrame, bound once: a paint asked for costs no new function

  attach(heap, canvasPixels, shownFrame, shownDac, framePointer, dacPointer) {
    zorva.heap = heap;
    zorva.framePointer = framePointer;
    zorva.dacPointer = dacPointer;
    shown.frame = new Uint8Array(heap.buffer, shownFrame, screenSize.bytes);
    shown.levels = new Uint8Array(heap.buffer, shownDac, PALETTE_BYTES);
    const pixels = new Uint8ClampedArray(heap.buffer, canvasPixels, screenSize.bytes * 4);
    this.imageData = new ImageData(pixels, screenSize.width, screenSize.height);
    this.drawAtPaint = () => this.drawFrame(true);
  },
  // A new frame is on the emulated screen. It is drawn when the browser next paints, so that the
  // demo never waits on the drawing: where the browser paints fewer frames a second than the
  // demo makes (a display of 60 Hz, or software WebGL), the frames between are left out and the
  // demo keeps its pace.
  showFrame() {
    if (showing !== 'frame') {
      textScreen.hidden = true;
      showing = 'frame';
    }
    shown.ready = true;
    framePending = true;
    if (!paintAsked) {
      paintAsked = true;
      requestAnimationFrame(this.drawAtPaint);
    }
    // Where the run is held, the frame on the screen is the one it is held at.
    if (zorva.state === 'paused') this.drawFrame();
  },
  // The newest frame shown; at once where the run is held or the picture is saved, so that the
  // frame on the screen is the one it is held at, or saved.
  drawFrame(atPaint = false) {
    if (atPaint) paintAsked = framePending;
    if (!framePending) return;
    framePending = false;
    const start = performance.now();
    if (atPaint) requestAnimationFrame(this.drawAtPaint);
    if (showing === 'frame') {
      redraw();
      countFrames(1, 0);
    }
    const spent = performance.now() - start;
    zorva.work.showMs += spent;
    zorva.work.totalMs += spent;
  },
  // The text screen's rows as bytes; the screen itself is black where nothing is written.
  showText(bytes) {
    showing = 'text';
    framePending = false;
    redraw();
    textScreen.textContent =
        Array.from(bytes, (b) => (b === 10 || (b >= 32 && b < 127) ? String.fromCharCode(b) : ' '))
            .join('');
    textScreen.hidden = false;
  },
  atPoll(frame) {
    zorva.frame = frame;
    countFrames(0, 1);
    if (webGlTrial !== null) watchTrial();
    if (zorva.pauseFrame === null || frame < zorva.pauseFrame) return false;
    zorva.pauseFrame = null;
    zorva.state = 'paused';
    return true;
  },
  waitForResume() {
    return new Promise((resolve) => {
      zorva.resumeWaiter = resolve;
    });
  },
  takeKeyEvent() { return keyQueue.length > 0 ? keyQueue.shift() : -1; },
  // The PC's BIOS holds the run after Pause until a key is pressed.
  keyboardPaused(paused) {
    zorva.keyboardPaused = paused;
    showHint();
  },
  standardOutput(c) {
    standardOutput.hidden = false;
    standardOutput.textContent += String.fromCharCode(c);
  },
  frameWork(milliseconds) {
    zorva.work.frames += 1;
    zorva.work.totalMs += milliseconds;
  },
  // side × side red, green, blue triples, drawn from the demo's frame as the installed icon is.
  setIcon(rgb, side) {
    const iconCanvas = document.createElement('canvas');
    iconCanvas.width = side;
    iconCanvas.height = side;
    const pixels = new ImageData(side, side);
    for (let i = 0; i < side * side; ++i) {
      pixels.data.set(rgb.subarray(3 * i, 3 * i + 3), 4 * i);
      pixels.data[4 * i + 3] = 255;
    }
    iconCanvas.getContext('2d').putImageData(pixels, 0, 0);
    icon.type = 'image/png';
    icon.href = iconCanvas.toDataURL('image/png');
  },
};

// The controls that the run's state calls for: full screen and saving the picture while it goes,
// where the browser can do them, and playing again once it has ended.
function showControls() {
  const going = running();
  fullscreenButton.hidden = !going || !document.fullscreenEnabled;
  saveButton.hidden = !going || !canWritePng();
  playAgainButton.hidden = zorva.state !== 'ended';
}
showControls();

// The picture on the screen, saved as zorva-capture writes that frame: a PNG of the frame's
// bytes with the DAC's colours, at 320 × 200 or, at the monitor's shape, each pixel drawn 5 wide
// and 6 high. Named as the window names its screenshots, by the local time.
const MONITOR_SHAPE_BLOCK = {
  width: 5,
  height: 6
};

function pictureName(time) {
  const two = (n) => String(n).padStart(2, '0');
  const date = `${time.getFullYear()}${two(time.getMonth() + 1)}${two(time.getDate())}`;
  const clock = `${two(time.getHours())}${two(time.getMinutes())}${two(time.getSeconds())}`;
  return `zorva-${date}-${clock}-${String(time.getMilliseconds()).padStart(3, '0')}.png`;
}

async function savePicture(monitorShape) {
  if (!canWritePng() || showing !== 'frame' || !shown.ready) return;
  page.drawFrame();
  const time = new Date();
  // Copied now: the run goes on while the file is made.
  const pixels = shown.frame.slice();
  const colours = shown.levels.map((level) => Math.round(((level & 0x3f) * 255) / 63));
  const block = monitorShape ? MONITOR_SHAPE_BLOCK : {width: 1, height: 1};
  const file = await indexedPng({
    pixels,
    colours,
    width: screenSize.width * block.width,
    height: screenSize.height * block.height,
    blockWidth: block.width,
    blockHeight: block.height,
  });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(file);
  link.download = pictureName(time);
  link.click();
  // The browser reads the file from its address in its own time.
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

saveButton.addEventListener('click', (event) => savePicture(event.shiftKey));

// A run of the demo on a PC powered on anew, from frame 0 to its end; the page starts as fresh.
async function play() {
  keyQueue.length = 0;
  heldKeys.clear();
  pageKeys.clear();
  if (press !== null) clearTimeout(press.timer);
  press = null;
  lastTap = null;
  Object.assign(zorva, {frame: -1, exitCode: null, keyboardPaused: false, state: 'running'});
  zorva.frames = {due: 0, shown: 0, skipped: 0};
  shown.ready = false;
  showing = 'frame';
  textScreen.hidden = true;
  runEnd.textContent = '';
  standardOutput.textContent = '';
  standardOutput.hidden = true;
  redraw();
  showControls();
  showHint();
  const pace = paceParameter(module);
  zorva.framesPerSecond = pace;
  const exitCode = await module.ccall('zorva_run', 'number', ['number'], [pace], {async: true});
  zorva.exitCode = exitCode;
  zorva.state = 'ended';
  hint.textContent = 'The demo has ended.';
  // Said once, by assistive technology too: the farewell on the screen and the exit code.
  const farewell = textScreen.hidden ? '' : `${textScreen.textContent.trim()} `;
  runEnd.textContent = `${farewell}The run ended with exit code `;
  const code = document.createElement('span');
  code.id = 'exit-code';
  code.textContent = String(exitCode);
  runEnd.append(code, '.');
  // Full screen has no control once the run is over.
  if (isFullscreen()) toggleFullscreen();
  showControls();
}

function failed(error) {
  zorva.state = 'failed';
  hint.textContent = `The demo could not run: ${error}`;
  showControls();
  throw error;
}

playAgainButton.addEventListener('click', (event) => {
  focusPicture(event.detail === 0);
  play().catch(failed);
});

async function load() {
  const loaded = await createZorva({page});
  const at = loaded._zorva_screen_size() / 4;
  const [width, height, columns, rows] = Array.from(loaded.HEAP32.subarray(at, at + 4));
  screenSize = {width, height, bytes: width * height, columns, rows};
  module = loaded;
  chooseDrawing();
  placePicture();
}

load().then(play).catch(failed);
