// The page around the emulated PC: starts the run, draws what the host shows into the canvas or
// the text screen, queues the keys pressed on the page for the next keyboard poll, and shows the
// exit code at the end. window.zorva tells how the run stands and lets tests hold it at a frame.
//
// The address may set two things: ?fps=N paces the frames at N a second (0: as fast as the
// machine goes; the VGA's 70.086 unless set), and ?pause-at=N holds the run at frame N as if
// zorva.pauseAt(N) had been called at once.
import {keyEvent} from './keys.js';
import createZorva from './zorva.js';

const FRAME_WIDTH = 320;
const FRAME_HEIGHT = 200;
const FRAME_BYTES = FRAME_WIDTH * FRAME_HEIGHT;
const PALETTE_BYTES = 768;
const KEY_QUEUE_LIMIT = 256;

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const textScreen = document.getElementById('text-screen');
const hint = document.getElementById('hint');
const exitCodeOutput = document.getElementById('exit-code');
const standardOutput = document.getElementById('standard-output');

const parameters = new URLSearchParams(location.search);

function numberParameter(name, fallback, isValid) {
  if (!parameters.has(name)) return fallback;
  const value = Number(parameters.get(name));
  return isValid(value) ? value : fallback;
}

// null: the VGA's own pace, which the program module knows.
const framesPerSecond = numberParameter('fps', null, (v) => Number.isFinite(v) && v >= 0);
const zorva = {
  state: 'loading',  // then 'running', 'paused', 'ended' or 'failed'
  frame: -1,         // the number of the frame on the screen, from 0
  exitCode: null,
  keyboardPaused: false,  // held by the Pause key, until another key
  pauseFrame: numberParameter('pause-at', null, (v) => Number.isInteger(v) && v >= 0),
  resumeWaiter: null,
  heap: null,
  framePointer: 0,
  dacPointer: 0,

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
    return Array.from(this.heap.subarray(this.framePointer, this.framePointer + FRAME_BYTES));
  },
  paletteLevels() {
    return Array.from(this.heap.subarray(this.dacPointer, this.dacPointer + PALETTE_BYTES));
  },
};
window.zorva = zorva;

// Key events wait here for the next keyboard poll, the way a keyboard controller and the BIOS
// would have taken them while the program computed its frame.
const keyQueue = [];
const heldKeys = new Set();

function queueKey(event, released) {
  const packed = keyEvent(event, released);
  if (packed === null) return false;
  if (keyQueue.length < KEY_QUEUE_LIMIT) keyQueue.push(packed);
  if (released) {
    heldKeys.delete(event.code);
  } else {
    heldKeys.add(event.code);
  }
  return true;
}

function onKey(event, released) {
  // The browser keeps its own shortcuts; every other PC key belongs to the demo alone.
  if (queueKey(event, released) && !event.ctrlKey && !event.metaKey) event.preventDefault();
}

document.addEventListener('keydown', (event) => onKey(event, false));
document.addEventListener('keyup', (event) => onKey(event, true));

function showFocus() {
  if (zorva.state === 'ended' || zorva.state === 'failed') return;
  if (!document.hasFocus()) {
    hint.textContent = 'Click the page so that it gets the keys.';
  } else {
    hint.textContent =
        zorva.keyboardPaused ? 'Paused: press a key to go on.' : 'Hold Escape to end the demo.';
  }
}

window.addEventListener('focus', showFocus);
// A key held while the page loses the keyboard is never seen released: release it now.
window.addEventListener('blur', () => {
  for (const code of heldKeys) queueKey({code}, true);
  showFocus();
});
showFocus();

// What the host calls, through the module.
const page = {
  imageData: null,

  attach(heap, canvasPixels, framePointer, dacPointer) {
    zorva.heap = heap;
    zorva.framePointer = framePointer;
    zorva.dacPointer = dacPointer;
    const pixels = new Uint8ClampedArray(heap.buffer, canvasPixels, FRAME_BYTES * 4);
    this.imageData = new ImageData(pixels, FRAME_WIDTH, FRAME_HEIGHT);
  },
  showFrame() {
    textScreen.hidden = true;
    context.putImageData(this.imageData, 0, 0);
  },
  // The text screen's rows as bytes; the screen itself is black where nothing is written.
  showText(bytes) {
    context.fillStyle = '#000';
    context.fillRect(0, 0, FRAME_WIDTH, FRAME_HEIGHT);
    textScreen.textContent =
        Array.from(bytes, (b) => (b === 10 || (b >= 32 && b < 127) ? String.fromCharCode(b) : ' '))
            .join('');
    textScreen.hidden = false;
  },
  atPoll(frame) {
    zorva.frame = frame;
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
    showFocus();
  },
  standardOutput(c) {
    standardOutput.hidden = false;
    standardOutput.textContent += String.fromCharCode(c);
  },
};

async function run() {
  const module = await createZorva({page});
  zorva.state = 'running';
  const pace = framesPerSecond ?? module.ccall('zorva_vga_frames_per_second', 'number', [], []);
  const exitCode = await module.ccall('zorva_run', 'number', ['number'], [pace], {async: true});
  zorva.exitCode = exitCode;
  zorva.state = 'ended';
  exitCodeOutput.textContent = String(exitCode);
  exitCodeOutput.parentElement.hidden = false;
  hint.textContent = 'The demo has ended.';
}

run().catch((error) => {
  zorva.state = 'failed';
  hint.textContent = `The demo could not run: ${error}`;
  throw error;
});
