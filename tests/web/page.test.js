// The page on a desktop in headless Chromium, drawing with the 2D canvas, whose pixels the tests
// read back: the frames it shows are the ones zorva-capture writes, keys reach the emulated
// keyboard as the PC's, and a held Escape ends the run with the farewell line on the text screen
// and exit code 0, announced, after which every key is the browser's again.
//
// Needs ZORVA_SITE_DIR (the folder scripts/web-build makes) and ZORVA_CAPTURE (the zorva-capture
// binary); ZORVA_SCREENSHOT_DIR, if set, receives screenshots of the pages.
import assert from 'node:assert/strict';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {capturedFrame, checkCanvas, expectFrame, HANG_GUARD_MS, openPage, screenshot, siteDir, startBrowser, waitForFrames, waitForState} from './page_harness.js';

let chromium;

before(async () => {
  chromium = await startBrowser();
});

after(async () => {
  await chromium?.close();
});

// A page of the test's own on the desktop, drawing with the 2D canvas, closed when the test ends:
// held at frame 0, or running at the demo's pace and past its first frames.
async function desktopPage(t, {held}) {
  const page = await openPage(
      chromium.browser, {viewport: {width: 960, height: 800}},
      `${chromium.server.origin}/index.html?${held ? 'pause-at=0&' : ''}draw=2d`);
  t.after(() => page.context().close());
  if (held) {
    await waitForState(page, ['paused', 'ended', 'failed']);
  } else {
    await waitForFrames(page, 2);
  }
  return page;
}

// Holds Escape until the run is over.
async function holdEscapeToTheEnd(page) {
  await page.keyboard.down('Escape');
  await waitForState(page, ['ended', 'failed']);
  await page.keyboard.up('Escape');
}

// Whether a key pressed now would be left to the browser: a cancelable keydown not prevented.
function keyPrevented(page, code, key, modifiers = {}) {
  return page.evaluate(([c, k, m]) => {
    const event =
        new KeyboardEvent('keydown', {code: c, key: k, cancelable: true, bubbles: true, ...m});
    document.dispatchEvent(event);
    return event.defaultPrevented;
  }, [code, key, modifiers]);
}

test('frame 0 on the page is the frame zorva-capture writes, byte for byte', async (t) => {
  const page = await desktopPage(t, {held: true});
  assert.deepEqual(page.errors, []);
  assert.equal(await page.textContent('#hint'), 'Hold Escape to end the demo.');
  assert.equal(await page.evaluate(() => window.zorva.state), 'paused');
  assert.equal(await page.evaluate(() => window.zorva.frame), 0);
  const expected = capturedFrame(0);
  const frame = Buffer.from(await page.evaluate(() => window.zorva.frameBytes()));
  const palette = Buffer.from(await page.evaluate(() => window.zorva.paletteLevels()));
  assert.ok(frame.equals(expected.frame), 'frame bytes differ');
  assert.ok(palette.equals(expected.palette), 'palette levels differ');
  const {wrong, first} = await checkCanvas(page, expected);
  assert.equal(wrong, 0, `${wrong} canvas pixels differ, the first at ${first}`);
});

test('frames from across the cycle are zorva-capture\'s', async (t) => {
  const page = await desktopPage(t, {held: true});
  // The bands' counter goes round in 246 frames, the inset's in 100.
  for (const n of [1, 99, 245, 246, 347]) await expectFrame(page, n);
  const {wrong, first} = await checkCanvas(page, capturedFrame(347));
  assert.equal(wrong, 0, `${wrong} canvas pixels differ, the first at ${first}`);
});

test(
    'a key pressed after Escape keeps the run going, as the port then holds its code',
    async (t) => {
      const page = await desktopPage(t, {held: true});
      // Both presses reach the keyboard at the poll the run is held at.
      await page.keyboard.down('Escape');
      await page.keyboard.down('a');
      await page.evaluate(() => window.zorva.resume());
      await waitForFrames(page, 5);
      assert.equal(await page.evaluate(() => window.zorva.state), 'running');
      // The release of A is now the last code at the port: Escape still held, the run goes on.
      await page.keyboard.up('a');
      await waitForFrames(page, 5);
      assert.equal(await page.evaluate(() => window.zorva.state), 'running');
      await page.keyboard.up('Escape');
    });

test('Pause holds the run on its frame until another key is pressed', async (t) => {
  const page = await desktopPage(t, {held: false});
  await page.keyboard.press('Pause');
  await page.waitForFunction(() => window.zorva.keyboardPaused, null, {timeout: HANG_GUARD_MS});
  assert.equal(await page.textContent('#hint'), 'Paused: press a key to go on.');
  const held = await page.evaluate(() => window.zorva.frame);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.zorva.frame), held, 'a frame came while paused');
  await page.keyboard.press('Space');
  await page.waitForFunction((from) => window.zorva.frame > from, held, {timeout: HANG_GUARD_MS});
  assert.equal(await page.evaluate(() => window.zorva.keyboardPaused), false);
  assert.equal(await page.textContent('#hint'), 'Hold Escape to end the demo.');
});

const BROWSER_KEYS = [['F5', 'F5'], ['F11', 'F11'], ['F12', 'F12'], ['Tab', 'Tab']];

test('holding Escape ends the run: black screen, the farewell line, exit code 0', async (t) => {
  const page = await desktopPage(t, {held: false});
  // While the run goes, the PC's keys are the demo's, F11 toggling full screen among them; Tab
  // alone moves the focus, as on any page.
  for (const [code, key] of BROWSER_KEYS) {
    assert.equal(await keyPrevented(page, code, key), code !== 'Tab', code);
  }
  await holdEscapeToTheEnd(page);
  assert.equal(await page.evaluate(() => window.zorva.state), 'ended');
  assert.equal(await page.evaluate(() => window.zorva.exitCode), 0);
  assert.equal(await page.textContent('#exit-code'), '0');
  assert.equal(await page.textContent('#text-screen'), 'ZORVA demoja.\n');
  assert.ok(await page.isVisible('#text-screen'));
  // Announced once: the live region says what the screen says, and the exit code.
  assert.equal(await page.getAttribute('#run-end', 'role'), 'status');
  assert.equal(await page.textContent('#run-end'), 'ZORVA demoja. The run ended with exit code 0.');
  const pixels = await page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
  });
  assert.ok(
      pixels.every((value, i) => value === (i % 4 === 3 ? 255 : 0)), 'the screen is not black');
  // The page getting the keys again does not bring back the hint to hold Escape.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  assert.equal(await page.textContent('#hint'), 'The demo has ended.');
  assert.deepEqual(page.errors, []);
  await screenshot(page, 'ended.png');
});

test('after the end every key is the browser\'s again', async (t) => {
  const page = await desktopPage(t, {held: false});
  await holdEscapeToTheEnd(page);
  assert.equal(await page.evaluate(() => window.zorva.state), 'ended');
  for (const [code, key] of [...BROWSER_KEYS, ['Escape', 'Escape'], ['KeyA', 'a']]) {
    assert.equal(await keyPrevented(page, code, key), false, code);
  }
  assert.equal(await keyPrevented(page, 'Enter', 'Enter', {altKey: true}), false, 'Alt+Enter');
});

test(
    'the picture takes the keyboard focus, from the full-screen control by Shift+Tab',
    async (t) => {
      const page = await desktopPage(t, {held: true});
      await page.focus('#fullscreen');
      await page.keyboard.press('Shift+Tab');
      assert.equal(await page.evaluate(() => document.activeElement?.id), 'screen');
    });

test('opened as a file, the served page points to the one-file page', async () => {
  const filePage = await chromium.browser.newPage();
  await filePage.goto(`file://${join(siteDir, 'index.html')}`);
  assert.match(await filePage.textContent('#hint'), /zorva\.html/);
  await filePage.close();
});

// The address's values, by the native programs' rules: decimal digits only, the pace from
// 0.000001 (a frame in 11.6 days) up or 0, a frame number from 0 to 999,999,999. Anything else is
// named in the console, and the default is used: the VGA's pace, no hold, WebGL 2 where it is
// there. Each case: the address's query, then the pace, the frame held at (null: none), the
// drawing, and what the console must name (null: nothing).
const VGA_PACE = 70.086;
const ADDRESS_CASES = [
  ['draw=2d', VGA_PACE, null, '2d', null],
  ['fps=0&draw=2d', 0, null, '2d', null],
  ['fps=12.5&draw=2d', 12.5, null, '2d', null],
  ['fps=.5&draw=2d', 0.5, null, '2d', null],
  ['fps=0.000001&draw=2d', 0.000001, null, '2d', null],
  ['fps=&draw=2d', VGA_PACE, null, '2d', '?fps=""'],
  ['fps=0x10&draw=2d', VGA_PACE, null, '2d', '?fps="0x10"'],
  ['fps=1e3&draw=2d', VGA_PACE, null, '2d', '?fps="1e3"'],
  ['fps=%2B5&draw=2d', VGA_PACE, null, '2d', '?fps="+5"'],
  ['fps=%205&draw=2d', VGA_PACE, null, '2d', '?fps=" 5"'],
  ['fps=Infinity&draw=2d', VGA_PACE, null, '2d', '?fps="Infinity"'],
  ['fps=0.0000001&draw=2d', VGA_PACE, null, '2d', '?fps="0.0000001"'],
  ['fps=5%000&draw=2d', VGA_PACE, null, '2d', '?fps="5\\u00000"'],
  ['pause-at=7&draw=2d', VGA_PACE, 7, '2d', null],
  ['pause-at=&draw=2d', VGA_PACE, null, '2d', '?pause-at=""'],
  ['pause-at=0x10&draw=2d', VGA_PACE, null, '2d', '?pause-at="0x10"'],
  ['pause-at=1e2&draw=2d', VGA_PACE, null, '2d', '?pause-at="1e2"'],
  ['pause-at=-1&draw=2d', VGA_PACE, null, '2d', '?pause-at="-1"'],
  ['pause-at=1000000000&draw=2d', VGA_PACE, null, '2d', '?pause-at="1000000000"'],
  ['draw=canvas', VGA_PACE, null, null, '?draw="canvas"'],
];

for (const [query, pace, heldAt, drawing, named] of ADDRESS_CASES) {
  test(`the address ?${query}`, async (t) => {
    const context = await chromium.browser.newContext({viewport: {width: 960, height: 800}});
    t.after(() => context.close());
    const page = await context.newPage();
    const warnings = [];
    page.on('console', (message) => warnings.push(message.text()));
    await page.goto(`${chromium.server.origin}/index.html?${query}`);
    if (heldAt !== null) {
      await waitForState(page, ['paused', 'ended', 'failed']);
      assert.equal(await page.evaluate(() => window.zorva.frame), heldAt);
    } else {
      await waitForState(page, ['running', 'paused', 'ended', 'failed']);
    }
    // The first frame is shown at once at any pace; at the VGA's, more follow.
    if (pace === VGA_PACE && heldAt === null) await waitForFrames(page, 2);
    assert.equal(
        await page.evaluate(() => window.zorva.state), heldAt === null ? 'running' : 'paused');
    const taken = await page.evaluate(() => window.zorva.framesPerSecond);
    // The VGA's pace is its dot clock over its frame, 70.086 to three places.
    const within = pace === VGA_PACE ? 0.0005 : 1e-12;
    assert.ok(Math.abs(taken - pace) < within, `paced at ${taken}, not ${pace}`);
    if (drawing !== null) assert.equal(await page.evaluate(() => window.zorva.drawing), drawing);
    const naming = warnings.filter((text) => text.startsWith('zorva: ?'));
    if (named === null) {
      assert.deepEqual(naming, []);
    } else {
      assert.equal(naming.length, 1, naming.join('\n'));
      assert.ok(naming[0].startsWith(`zorva: ${named} is `), naming[0]);
    }
  });
}
