// What the page's tests share: Chromium (or Firefox) with the page's folder served, the frames
// zorva-capture writes, and checks of what the page shows against them, run in the page itself
// so that large pictures stay there.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {after, before, describe} from 'node:test';
import {chromium, firefox} from 'playwright-core';

import {serveFolder} from './static_server.js';

export const FRAME_BYTES = 64000;
export const PALETTE_BYTES = 768;
export const HANG_GUARD_MS = 60000;  // only ends a page that never gets there; nothing is timed

export const siteDir = process.env.ZORVA_SITE_DIR;
const capturePath = process.env.ZORVA_CAPTURE;
const screenshotDir = process.env.ZORVA_SCREENSHOT_DIR;
const pictureAreaPath = process.env.ZORVA_PICTURE_AREA;
// Debian's Firefox ESR, for the tests that apply to it too; they are skipped where it is not.
export const firefoxPath = process.env.ZORVA_FIREFOX || '/usr/bin/firefox-esr';

// The viewports a visitor brings: a desktop, and a phone held upright and sideways.
export const DESKTOP = {
  viewport: {width: 1280, height: 800}
};
export const PHONE = {
  viewport: {width: 390, height: 844},
  deviceScaleFactor: 3,
  isMobile: true,
  hasTouch: true,
};
export const PHONE_SIDEWAYS = {
  ...PHONE,
  viewport: {width: 844, height: 390}
};

// Frame n as zorva-capture writes it: the frame bytes, then the palette's levels.
export function capturedFrame(n) {
  const folder = mkdtempSync(join(tmpdir(), 'zorva-page-test-'));
  try {
    const out = join(folder, 'frame.raw');
    execFileSync(capturePath, ['--frames', String(n), '-o', out], {stdio: 'pipe'});
    const raw = readFileSync(out);
    assert.equal(raw.length, FRAME_BYTES + PALETTE_BYTES);
    return {frame: raw.subarray(0, FRAME_BYTES), palette: raw.subarray(FRAME_BYTES)};
  } finally {
    rmSync(folder, {recursive: true, force: true});
  }
}

// Chromium, with its sandbox where that can start. As root it cannot at all; as a plain user it
// needs user namespaces, which a chroot or a locked-down container does not give, and there the
// browser is started without it, said once: it only ever loads the project's own page, from the
// loopback address.
async function launchChromium() {
  const options = {
    executablePath: process.env.ZORVA_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: [
      '--disable-gpu', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync', '--disable-quic'
    ],
  };
  if (process.getuid() !== 0) {
    try {
      return await chromium.launch({...options, chromiumSandbox: true});
    } catch (error) {
      if (!/sandbox/i.test(error.message)) throw error;
      process.stderr.write(
          'page tests: Chromium\'s sandbox cannot start here (no user namespaces), so Chromium ' +
          'runs without it, for the project\'s own page on loopback\n');
    }
  }
  return chromium.launch({...options, chromiumSandbox: false});
}

// Firefox as it is installed, through WebDriver BiDi (playwright-core's moz-firefox channel,
// which needs no browser of Playwright's own), with the preferences given.
function launchFirefox(firefoxUserPrefs) {
  return firefox.launch(
      {channel: 'moz-firefox', executablePath: firefoxPath, headless: true, firefoxUserPrefs});
}

export function haveFirefox() { return existsSync(firefoxPath); }

// Runs the tests that tests() declares once in each browser, Chromium and Firefox ESR (skipped
// where Firefox is not installed), each in a browser of its own started before them and closed
// after; use(opened) hands it to the tests, and use(undefined) once it is closed.
export function inEachBrowser(tests, use) {
  for (const kind of ['chromium', 'firefox']) {
    describe(kind, {skip: kind === 'firefox' && !haveFirefox() && 'no Firefox ESR here'}, () => {
      let opened;
      before(async () => {
        opened = await startBrowser(kind);
        use(opened);
      });
      after(async () => {
        await opened?.close();
        opened = undefined;
        use(undefined);
      });
      tests();
    });
  }
}

// Chromium (or, asked for, Firefox, with firefoxPrefs if given), and the page's folder on a local
// server; close() ends both. Whatever fails on the way, nothing started is left running.
export async function startBrowser(kind = 'chromium', {firefoxPrefs = {}} = {}) {
  assert.ok(siteDir && capturePath, 'ZORVA_SITE_DIR and ZORVA_CAPTURE must be set');
  assert.ok(existsSync(join(siteDir, 'index.html')), `no page in ${siteDir}: build it first`);
  assert.ok(existsSync(capturePath), `${capturePath} is not there: build it first`);
  const browser = kind === 'firefox' ? await launchFirefox(firefoxPrefs) : await launchChromium();
  let server;
  try {
    server = await serveFolder(siteDir);
  } catch (error) {
    await browser.close();
    throw error;
  }
  return {
    kind,
    server,
    browser,
    close: async () => {
      await browser.close();
      await server.close();
    },
  };
}

// A new page in a context of its own; errors, console messages and the paths asked for are kept
// on it from before it loads. script, if given, is a function that runs in the page before the
// page's own scripts, with argument.
export async function openPage(browser, options, url, {script, argument} = {}) {
  const context = await browser.newContext(options);
  if (script !== undefined) await context.addInitScript(script, argument);
  const page = await context.newPage();
  page.errors = [];
  page.messages = [];
  page.requested = [];
  page.on('pageerror', (error) => page.errors.push(String(error)));
  page.on('console', (message) => page.messages.push(message.text()));
  page.on('request', (request) => page.requested.push(new URL(request.url()).pathname));
  await page.goto(url);
  return page;
}

// Whether the page has written text to its console, waited for until HANG_GUARD_MS: a message
// reaches the test on its own way, after what the page did next (Firefox's in particular).
export async function waitForMessage(page, text) {
  const deadline = Date.now() + HANG_GUARD_MS;
  while (!page.messages.includes(text) && Date.now() < deadline) {
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  return page.messages.includes(text);
}

export function waitForState(page, states) {
  return page.waitForFunction(
      (wanted) => wanted.includes(window.zorva.state), states, {timeout: HANG_GUARD_MS});
}

// Waits until frame `frames` frames after the one on the screen now has been shown, or the run
// has stopped.
export async function waitForFrames(page, frames) {
  const from = await page.evaluate(() => window.zorva.frame);
  await page.waitForFunction(
      ([start, count]) => window.zorva.frame >= start + count || window.zorva.state !== 'running',
      [from, frames], {timeout: HANG_GUARD_MS});
}

// Holds the run at frame n (running it there from where it is held) and compares the frame and
// the palette with zorva-capture's.
export async function expectFrame(page, n) {
  await page.evaluate((frame) => {
    window.zorva.pauseAt(frame);
    window.zorva.resume();
  }, n);
  await page.waitForFunction(
      (frame) => window.zorva.state !== 'running' && window.zorva.frame >= frame ||
          window.zorva.state === 'ended',
      n, {timeout: HANG_GUARD_MS});
  assert.equal(await page.evaluate(() => window.zorva.frame), n);
  const expected = capturedFrame(n);
  const frame = Buffer.from(await page.evaluate(() => window.zorva.frameBytes()));
  const palette = Buffer.from(await page.evaluate(() => window.zorva.paletteLevels()));
  assert.ok(frame.equals(expected.frame), `frame ${n}: the bytes differ`);
  assert.ok(palette.equals(expected.palette), `frame ${n}: the palette differs`);
  return expected;
}

export async function screenshot(page, name) {
  // One picture, kept where asked as well as returned: the file is the very one checked.
  if (screenshotDir === undefined) return page.screenshot();
  mkdirSync(screenshotDir, {recursive: true});
  return page.screenshot({path: join(screenshotDir, name)});
}

// The frame as the 2D canvas holds it, for the browser to scale: each pixel the DAC colour,
// round(level × 255 / 63), of its frame pixel. Returns the number of pixels that differ and the
// first of them.
export function checkCanvas(page, {frame, palette}) {
  return page.evaluate(([frameBytes, levels]) => {
    const canvas = document.getElementById('screen');
    const drawn = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const pixels = drawn.data;
    if (drawn.width !== 320 || drawn.height !== 200) {
      return {
        wrong: drawn.width * drawn.height,
        first: `a canvas of ${drawn.width} × ${drawn.height}`
      };
    }
    let wrong = 0;
    let first = null;
    for (let y = 0; y < drawn.height; ++y) {
      for (let x = 0; x < drawn.width; ++x) {
        const index = frameBytes[y * 320 + x];
        const at = 4 * (y * drawn.width + x);
        for (let c = 0; c < 3; ++c) {
          if (pixels[at + c] !== Math.round((levels[3 * index + c] * 255) / 63)) {
            ++wrong;
            first ??= `x ${x}, y ${y}`;
            break;
          }
        }
      }
    }
    return {wrong, first};
  }, [Array.from(frame), Array.from(palette)]);
}

// Where the window puts the picture in an area of width × height pixels, as zorva-picture-area
// says from the window's own rule: the largest centred 4:3 area, and the largest whole-number
// pre-scale within it.
export function pictureArea(width, height) {
  assert.ok(pictureAreaPath, 'ZORVA_PICTURE_AREA must be set');
  const answer = execFileSync(pictureAreaPath, [String(width), String(height)], {stdio: 'pipe'});
  const [x, y, w, h, across, down] = String(answer).trim().split(' ').map(Number);
  return {x, y, w, h, across, down};
}

// Checks a screenshot in device pixels against the frame: the picture at its place, each screen
// pixel sampling the pre-scaled picture at its middle, linearly, so that each frame row and
// column is as many screen pixels wide as the rule makes it. Where the frame pixels it then
// mixes are one colour, it must be that colour exactly; where they are two or four, each
// component must lie between theirs (one level of rounding either way). Around the picture, the
// display is black. Returns counts and the first faults.
export function checkScreenshot(page, shot, {frame, palette}) {
  return page.evaluate(async ([png, frameBytes, levels]) => {
    const place = window.zorva.place;
    const bitmap =
        await createImageBitmap(await (await fetch(`data:image/png;base64,${png}`)).blob());
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const context = canvas.getContext('2d');
    context.drawImage(bitmap, 0, 0);
    const shown = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
    // Along one axis: for each screen pixel, the frame pixels it mixes (one or two).
    const taps = (source, factor, length) => {
      const prescaled = source * factor;
      return Array.from({length}, (_, i) => {
        const at = Math.min(Math.max(((i + 0.5) * prescaled) / length - 0.5, 0), prescaled - 1);
        const left = Math.floor(at);
        const right = Math.min(left + 1, prescaled - 1);
        const fraction = at - left;
        const a = Math.floor(left / factor);
        const b = Math.floor(right / factor);
        if (a === b || fraction < 1e-9) return [a];
        return fraction > 1 - 1e-9 ? [b] : [a, b];
      });
    };
    const columns = taps(320, place.across, place.w);
    const rows = taps(200, place.down, place.h);
    const colour = (x, y) => {
      const index = frameBytes[y * 320 + x];
      return [0, 1, 2].map((c) => Math.round((levels[3 * index + c] * 255) / 63));
    };
    const result = {pure: 0, mixed: 0, wrong: 0, faults: [], outsideNotBlack: 0};
    const fault = (text) => {
      ++result.wrong;
      if (result.faults.length < 5) result.faults.push(text);
    };
    const x0 = place.left + place.x;
    const y0 = place.top + place.y;
    for (let y = 0; y < place.h; ++y) {
      for (let x = 0; x < place.w; ++x) {
        const at = 4 * ((y0 + y) * bitmap.width + x0 + x);
        const got = [shown[at], shown[at + 1], shown[at + 2]];
        const sources = [];
        for (const sy of rows[y]) {
          for (const sx of columns[x]) sources.push(colour(sx, sy));
        }
        const alike = sources.every((c) => c.every((v, i) => v === sources[0][i]));
        if (alike) {
          ++result.pure;
          if (got.some((v, i) => v !== sources[0][i])) {
            fault(`x ${x}, y ${y}: ${got} for ${sources[0]}`);
          }
        } else {
          ++result.mixed;
          for (let c = 0; c < 3; ++c) {
            const values = sources.map((s) => s[c]);
            if (got[c] < Math.min(...values) - 1 || got[c] > Math.max(...values) + 1) {
              fault(`x ${x}, y ${y}: ${got} mixing ${sources.join(' / ')}`);
              break;
            }
          }
        }
      }
    }
    // The display's pixels beside the picture.
    for (let y = place.top; y < place.top + place.height; ++y) {
      for (let x = place.left; x < place.left + place.width; ++x) {
        if (x >= x0 && x < x0 + place.w && y >= y0 && y < y0 + place.h) continue;
        const at = 4 * (y * bitmap.width + x);
        if (shown[at] + shown[at + 1] + shown[at + 2] !== 0) ++result.outsideNotBlack;
      }
    }
    return result;
  }, [shot.toString('base64'), Array.from(frame), Array.from(palette)]);
}
