// The page in headless Chromium: the frames it shows are the ones zorva-capture writes, its canvas
// shows them in the DAC's colours, keys reach the emulated keyboard as the PC's, and a held
// Escape ends the run with the farewell line on the text screen and exit code 0.
//
// Needs ZORVA_SITE_DIR (the folder scripts/web-build makes) and ZORVA_CAPTURE (the zorva-capture
// binary); ZORVA_SCREENSHOT_DIR, if set, receives screenshots of the running and the ended page.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdirSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, test} from 'node:test';
import {chromium} from 'playwright-core';

import {serveFolder} from './static_server.js';

const FRAME_BYTES = 64000;
const PALETTE_BYTES = 768;
const HANG_GUARD_MS = 60000;  // only ends a page that never gets there; nothing is timed

const siteDir = process.env.ZORVA_SITE_DIR;
const capturePath = process.env.ZORVA_CAPTURE;
const screenshotDir = process.env.ZORVA_SCREENSHOT_DIR;

// Frame 0 as zorva-capture writes it: the frame bytes, then the palette's levels.
function capturedFrameZero() {
  const folder = mkdtempSync(join(tmpdir(), 'zorva-page-test-'));
  try {
    execFileSync(capturePath, ['--frames', '0', '-o', join(folder, 'frame.raw')], {stdio: 'pipe'});
    const raw = readFileSync(join(folder, 'frame.raw'));
    assert.equal(raw.length, FRAME_BYTES + PALETTE_BYTES);
    return {frame: raw.subarray(0, FRAME_BYTES), palette: raw.subarray(FRAME_BYTES)};
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// The canvas's 320×200 pixels as red, green, blue, alpha bytes.
function canvasPixels(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('screen');
    return Array.from(canvas.getContext('2d').getImageData(0, 0, 320, 200).data);
  });
}

function waitForState(page, states) {
  return page.waitForFunction(
      (wanted) => wanted.includes(window.zorva.state), states, {timeout: HANG_GUARD_MS});
}

async function screenshot(page, name) {
  if (screenshotDir === undefined) return;
  mkdirSync(screenshotDir, {recursive: true});
  await page.screenshot({path: join(screenshotDir, name)});
}

let server;
let browser;
let page;
const pageErrors = [];

before(async () => {
  assert.ok(siteDir && capturePath, 'ZORVA_SITE_DIR and ZORVA_CAPTURE must be set');
  server = await serveFolder(siteDir);
  browser = await chromium.launch({
    executablePath: process.env.ZORVA_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    // Chromium's sandbox cannot start as root.
    chromiumSandbox: process.getuid() !== 0,
    args: [
      '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic'
    ],
  });
  page = await browser.newPage({viewport: {width: 960, height: 800}});
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  await page.goto(`${server.origin}/index.html?pause-at=0`);
  await waitForState(page, ['paused', 'ended', 'failed']);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('frame 0 on the page is the frame zorva-capture writes, byte for byte', async () => {
  assert.deepEqual(pageErrors, []);
  assert.equal(await page.textContent('#hint'), 'Hold Escape to end the demo.');
  assert.equal(await page.evaluate(() => window.zorva.state), 'paused');
  assert.equal(await page.evaluate(() => window.zorva.frame), 0);
  const expected = capturedFrameZero();
  const frame = Buffer.from(await page.evaluate(() => window.zorva.frameBytes()));
  const palette = Buffer.from(await page.evaluate(() => window.zorva.paletteLevels()));
  assert.ok(frame.equals(expected.frame), 'frame bytes differ');
  assert.ok(palette.equals(expected.palette), 'palette levels differ');
});

test(
    'the canvas shows frame 0 in the DAC colours, each level as round(level × 255 / 63)',
    async () => {
      const {frame, palette} = capturedFrameZero();
      const pixels = await canvasPixels(page);
      assert.equal(pixels.length, FRAME_BYTES * 4);
      let wrong = 0;
      let first = -1;
      for (let i = 0; i < FRAME_BYTES; ++i) {
        const levels = palette.subarray(3 * frame[i], 3 * frame[i] + 3);
        const want = [...Array.from(levels, (level) => Math.round((level * 255) / 63)), 255];
        if (want.some((value, c) => pixels[4 * i + c] !== value)) {
          ++wrong;
          if (first < 0) first = i;
        }
      }
      assert.equal(
          wrong, 0,
          `${wrong} pixels differ, the first at x ${first % 320}, y ${Math.floor(first / 320)}`);
      await screenshot(page, 'running.png');
    });

test(
    'a key pressed after Escape keeps the run going, as the port then holds its code', async () => {
      // Both presses reach the keyboard at the poll the run is held at.
      await page.keyboard.down('Escape');
      await page.keyboard.down('a');
      await page.evaluate(() => window.zorva.resume());
      await page.waitForFunction(
          () => window.zorva.frame >= 5 || window.zorva.state !== 'running', null,
          {timeout: HANG_GUARD_MS});
      assert.equal(await page.evaluate(() => window.zorva.state), 'running');
      // The release of A is now the last code at the port: Escape still held, the run goes on.
      await page.keyboard.up('a');
      const released = await page.evaluate(() => window.zorva.frame);
      await page.waitForFunction(
          (from) => window.zorva.frame >= from + 5 || window.zorva.state !== 'running', released,
          {timeout: HANG_GUARD_MS});
      assert.equal(await page.evaluate(() => window.zorva.state), 'running');
      await page.keyboard.up('Escape');
    });

test('Pause holds the run on its frame until another key is pressed', async () => {
  await page.keyboard.press('Pause');
  await page.waitForFunction(() => window.zorva.keyboardPaused, null, {timeout: HANG_GUARD_MS});
  assert.equal(await page.textContent('#hint'), 'Paused: press a key to go on.');
  const held = await page.evaluate(() => window.zorva.frame);
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await page.evaluate(() => window.zorva.frame), held, 'a frame came while paused');
  await page.keyboard.press('Space');
  await page.waitForFunction(
      (from) => window.zorva.frame > from, held, {timeout: HANG_GUARD_MS});
  assert.equal(await page.evaluate(() => window.zorva.keyboardPaused), false);
  assert.equal(await page.textContent('#hint'), 'Hold Escape to end the demo.');
});

test('holding Escape ends the run: black screen, the farewell line, exit code 0', async () => {
  await page.keyboard.down('Escape');
  await waitForState(page, ['ended', 'failed']);
  await page.keyboard.up('Escape');
  assert.equal(await page.evaluate(() => window.zorva.state), 'ended');
  assert.equal(await page.evaluate(() => window.zorva.exitCode), 0);
  assert.equal(await page.textContent('#exit-code'), '0');
  assert.ok(await page.isVisible('#exit-code'));
  assert.equal(await page.textContent('#text-screen'), 'ZORVA demoja.\n');
  assert.ok(await page.isVisible('#text-screen'));
  const pixels = await canvasPixels(page);
  assert.ok(
      pixels.every((value, i) => value === (i % 4 === 3 ? 255 : 0)), 'the screen is not black');
  // The page getting the keys again does not bring back the hint to hold Escape.
  await page.evaluate(() => window.dispatchEvent(new Event('focus')));
  assert.equal(await page.textContent('#hint'), 'The demo has ended.');
  assert.deepEqual(pageErrors, []);
  await screenshot(page, 'ended.png');
});

test('opened as a file, the page says to serve it instead', async () => {
  const filePage = await browser.newPage();
  await filePage.goto(`file://${join(siteDir, 'index.html')}`);
  assert.match(await filePage.textContent('#hint'), /web server/);
  await filePage.close();
});
