// The page's controls as visitors use them, in headless Chromium and headless Firefox ESR: Tab
// moves the focus between the picture and the controls while the run goes, and the PC never gets
// it; the outline shows for the keyboard's focus only; "Save picture" and the window's keys for it
// download the frame on the screen as zorva-capture's PNG of that frame; after the end "Play again"
// runs the demo anew from frame 0; and axe-core finds nothing on the page that would keep a visitor
// out.
//
// Needs what page.test.js needs; Firefox's tests are skipped where it is not installed
// (ZORVA_FIREFOX names it where it is not /usr/bin/firefox-esr).
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {createRequire} from 'node:module';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {test} from 'node:test';
import {inflateSync} from 'node:zlib';

import {capturedFrame, DESKTOP, expectFrame, HANG_GUARD_MS, inEachBrowser, openPage, PHONE, PHONE_SIDEWAYS, screenshot, waitForFrames, waitForState} from './page_harness.js';

const axePath = createRequire(import.meta.url).resolve('axe-core');
const capturePath = process.env.ZORVA_CAPTURE;

// The browser that the tests now running drive, with the page's server.
let current;

function url(query) { return `${current.server.origin}/index.html?${query}`; }

// A page of the test's own, closed when the test ends: held at a frame, or running at the demo's
// pace and past its first frames.
async function openHeld(t, options, frame, query = '') {
  const page = await openPage(current.browser, options, url(`pause-at=${frame}${query}`));
  t.after(() => page.context().close());
  await waitForState(page, ['paused', 'ended', 'failed']);
  assert.equal(await page.evaluate(() => window.zorva.frame), frame);
  return page;
}

async function openRunning(t, options, query = '') {
  const page = await openPage(current.browser, options, url(query));
  t.after(() => page.context().close());
  await waitForFrames(page, 2);
  return page;
}

// Which element has the focus, and whether it shows it as the keyboard's.
function focus(page) {
  return page.evaluate(
      () => [document.activeElement?.id, document.activeElement?.matches(':focus-visible')]);
}

// The key events queued for the PC, as "make 2a" and "break 2a", from the packing that
// key_events.h describes.
async function queuedKeys(page) {
  const packed = await page.evaluate(() => window.zorva.queuedKeys());
  return packed.map((event) => {
    const code = (event & 0xff).toString(16).padStart(2, '0');
    return `${event & (1 << 16) ? 'break' : 'make'} ${code}`;
  });
}

// Headless Firefox refuses the page full screen, so that there only what the page does around
// it is checked: where the focus goes.
async function expectFullscreen(page, on) {
  if (current.kind === 'firefox') return;
  await page.waitForFunction(
      (wanted) => (document.fullscreenElement !== null) === wanted, on, {timeout: HANG_GUARD_MS});
}

function controlTests() {
  test('Tab moves the focus between the picture and the controls while the run goes', async (t) => {
    const page = await openRunning(t, DESKTOP);
    const steps = [
      ['Tab', 'screen'],
      ['Tab', 'fullscreen'],
      ['Tab', 'save-picture'],
      ['Shift+Tab', 'fullscreen'],
      ['Shift+Tab', 'screen'],
    ];
    for (const [key, reached] of steps) {
      await page.keyboard.press(key);
      assert.deepEqual(await focus(page), [reached, true], `${key} to ${reached}`);
    }
    assert.equal(await page.evaluate(() => window.zorva.state), 'running');
    assert.deepEqual(page.errors, []);
  });

  test('the PC never gets Tab, nor the keys that press the focused control', async (t) => {
    // Held at frame 0, the keys wait in the queue for the next poll, where the test reads them.
    const page = await openHeld(t, DESKTOP, 0);
    const cases = [
      // The focus on, the keys pressed, what reaches the PC.
      ['screen', 'Tab', []],
      ['fullscreen', 'Shift+Tab', ['make 2a', 'break 2a']],
      ['save-picture', 'Tab', []],
      ['save-picture', 'Escape', ['make 01', 'break 01']],
      ['fullscreen', 'KeyA', ['make 1e', 'break 1e']],
      ['fullscreen', 'Space', []],
    ];
    for (const [on, key, reaching] of cases) {
      await page.focus(`#${on}`);
      const before = (await queuedKeys(page)).length;
      await page.keyboard.press(key);
      assert.deepEqual((await queuedKeys(page)).slice(before), reaching, `${key} on ${on}`);
    }
    // Space pressed the full-screen control.
    await expectFullscreen(page, true);
    assert.deepEqual(page.errors, []);
  });

  test('a click leaves no outline on the picture; the keyboard\'s focus shows one', async (t) => {
    const page = await openRunning(t, DESKTOP);
    await page.click('#screen');
    assert.deepEqual(await focus(page), ['screen', false], 'clicked');
    await page.keyboard.press('Tab');
    await page.keyboard.press('Shift+Tab');
    assert.deepEqual(await focus(page), ['screen', true], 'by the keyboard');
    // Far from the first click, so that the two are no double click, whatever came between.
    await page.click('#screen', {position: {x: 10, y: 10}});
    assert.deepEqual(await focus(page), ['screen', false], 'clicked after the keyboard');
    assert.equal(await page.evaluate(() => document.fullscreenElement), null);
    // The full-screen control hands the focus to the picture as it got it.
    await page.click('#fullscreen');
    await expectFullscreen(page, true);
    assert.deepEqual(await focus(page), ['screen', false], 'after a click on the control');
    await page.keyboard.press('F11');
    await expectFullscreen(page, false);
    await page.focus('#fullscreen');
    await page.keyboard.press('Enter');
    await expectFullscreen(page, true);
    assert.deepEqual(await focus(page), ['screen', true], 'after Enter on the control');
    await page.keyboard.press('F11');
    await expectFullscreen(page, false);
    assert.equal(await page.evaluate(() => window.zorva.state), 'running');
    assert.deepEqual(page.errors, []);
  });

  // A PNG file's chunks, by type, the IDAT chunks joined.
  function pngChunks(file) {
    assert.deepEqual([...file.subarray(0, 8)], [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
    const chunks = {IDAT: Buffer.alloc(0)};
    for (let at = 8; at < file.length;) {
      const length = file.readUInt32BE(at);
      const type = file.toString('latin1', at + 4, at + 8);
      const data = file.subarray(at + 8, at + 8 + length);
      chunks[type] = type === 'IDAT' ? Buffer.concat([chunks.IDAT, data]) : data;
      at += 12 + length;
    }
    return chunks;
  }

  // The indexed PNG the page writes: 8-bit palette indices, the DAC's colours as its palette, each
  // frame pixel a block of blockWidth × blockHeight, the rows unfiltered.
  function expectIndexedPng(file, {frame, palette}, blockWidth, blockHeight) {
    const {IHDR, PLTE, IDAT} = pngChunks(file);
    const width = 320 * blockWidth;
    const height = 200 * blockHeight;
    assert.deepEqual(
        [IHDR.readUInt32BE(0), IHDR.readUInt32BE(4), ...IHDR.subarray(8)],
        [width, height, 8, 3, 0, 0, 0]);
    assert.deepEqual([...PLTE], [...palette].map((level) => Math.round((level * 255) / 63)));
    const rows = inflateSync(IDAT);
    assert.equal(rows.length, (width + 1) * height);
    let wrong = 0;
    for (let y = 0; y < height; ++y) {
      const row = rows.subarray(y * (width + 1), (y + 1) * (width + 1));
      assert.equal(row[0], 0, `row ${y}'s filter`);
      for (let x = 0; x < width; ++x) {
        if (row[1 + x] !== frame[Math.floor(y / blockHeight) * 320 + Math.floor(x / blockWidth)]) {
          ++wrong;
        }
      }
    }
    assert.equal(wrong, 0, `${wrong} pixels are not the frame's`);
  }

  // Frame n as zorva-capture writes it as a picture, with --aspect or not.
  function capturedPicture(n, aspect) {
    const folder = mkdtempSync(join(tmpdir(), 'zorva-page-test-'));
    try {
      const out = join(folder, 'frame.png');
      execFileSync(
          capturePath, ['--frames', String(n), ...(aspect ? ['--aspect'] : []), '-o', out],
          {stdio: 'pipe'});
      return readFileSync(out);
    } finally {
      rmSync(folder, {recursive: true, force: true});
    }
  }

  // How many pixels of two PNG files differ, as the browser decodes them; -1 where their sizes do.
  function differingPixels(page, a, b) {
    return page.evaluate(async ([first, second]) => {
      const pixels = async (base64) => {
        const blob = await (await fetch(`data:image/png;base64,${base64}`)).blob();
        const bitmap = await createImageBitmap(blob);
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        return context.getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const [x, y] = [await pixels(first), await pixels(second)];
      if (x.length !== y.length) return -1;
      let differ = 0;
      for (let i = 0; i < x.length; i += 4) {
        if (x[i] !== y[i] || x[i + 1] !== y[i + 1] || x[i + 2] !== y[i + 2] ||
            x[i + 3] !== y[i + 3]) {
          ++differ;
        }
      }
      return differ;
    }, [a.toString('base64'), b.toString('base64')]);
  }

  // The file that save() makes the page download. Playwright passes on no download from Firefox
  // through WebDriver BiDi, so there the link the page clicks is read instead of followed.
  async function download(page, save) {
    if (current.kind === 'firefox') {
      await page.evaluate(() => {
        window.links = [];
        HTMLAnchorElement.prototype.click = function() { window.links.push(this); };
      });
      await save();
      await page.waitForFunction(() => window.links.length > 0, null, {timeout: HANG_GUARD_MS});
      const [name, bytes] = await page.evaluate(async () => {
        const link = window.links[0];
        const blob = await (await fetch(link.href)).blob();
        return [link.download, Array.from(new Uint8Array(await blob.arrayBuffer()))];
      });
      assert.match(name, /^zorva-\d{8}-\d{6}-\d{3}\.png$/);
      return Buffer.from(bytes);
    }
    const [file] =
        await Promise.all([page.waitForEvent('download', {timeout: HANG_GUARD_MS}), save()]);
    assert.match(file.suggestedFilename(), /^zorva-\d{8}-\d{6}-\d{3}\.png$/);
    return readFileSync(await file.path());
  }

  test(
      'Save picture downloads zorva-capture\'s frame, at 320×200 and with Shift at 1600×1200',
      async (t) => {
        // Drawn with the 2D canvas, which keeps up with the run unpaced.
        const page = await openHeld(t, DESKTOP, 0, '&fps=0&draw=2d');
        // Frames from across the cycle (the bands' counter goes round in 246 frames, the inset's in
        // 100), each saved by the control and by the window's keys, which never reach the PC.
        const saves = [
          [0, (shift) => page.click('#save-picture', {modifiers: shift ? ['Shift'] : []})],
          [99, (shift) => page.keyboard.press(shift ? 'Control+Shift+F5' : 'Control+F5')],
          // Playwright's keyboard has no Print Screen for Firefox.
          [
            246,
            (shift) => current.kind === 'firefox' ?
                page.keyboard.press(shift ? 'Control+Shift+F5' : 'Control+F5') :
                page.keyboard.press(shift ? 'Shift+PrintScreen' : 'PrintScreen')
          ],
          [347, (shift) => page.click('#save-picture', {modifiers: shift ? ['Shift'] : []})],
        ];
        for (const [n, save] of saves) {
          const expected = n === 0 ? capturedFrame(0) : await expectFrame(page, n);
          for (const shift of [false, true]) {
            const name = `frame ${n}${shift ? ' with Shift' : ''}`;
            const before = await queuedKeys(page);
            const saved = await download(page, () => save(shift));
            expectIndexedPng(saved, expected, shift ? 5 : 1, shift ? 6 : 1);
            assert.equal(
                await differingPixels(page, saved, capturedPicture(n, shift)), 0,
                `${name}: the pixels differ from zorva-capture's`);
            const reaching = (await queuedKeys(page)).slice(before.length);
            assert.ok(
                reaching.every((key) => / (1d|2a)$/.test(key)),
                `${name}: ${reaching} reached the PC`);
            assert.equal(await page.evaluate(() => window.zorva.frame), n, name);
          }
        }
        assert.deepEqual(page.errors, []);
      });

  test('after a held Escape, Play again runs the demo from frame 0 and ends again', async (t) => {
    const page = await openRunning(t, DESKTOP, 'fps=0&draw=2d');
    const visible = () => Promise.all(
        ['#fullscreen', '#save-picture', '#play-again'].map((control) => page.isVisible(control)));
    assert.deepEqual(await visible(), [true, true, false]);
    for (let run = 1; run <= 2; ++run) {
      await page.keyboard.down('Escape');
      await waitForState(page, ['ended', 'failed']);
      await page.keyboard.up('Escape');
      assert.equal(await page.evaluate(() => window.zorva.exitCode), 0, `run ${run}`);
      assert.equal(await page.textContent('#text-screen'), 'ZORVA demoja.\n');
      assert.equal(
          await page.textContent('#run-end'), 'ZORVA demoja. The run ended with exit code 0.');
      // Only Play again is left, and the end is said in the one live region.
      assert.deepEqual(await visible(), [false, false, true], `run ${run}`);
      if (run === 2) break;
      await screenshot(page, `${current.kind}-play-again.png`);
      await page.evaluate(() => window.zorva.pauseAt(0));
      await page.click('#play-again');
      await waitForState(page, ['paused', 'ended', 'failed']);
      assert.equal(await page.evaluate(() => window.zorva.frame), 0);
      const first = capturedFrame(0);
      const frame = Buffer.from(await page.evaluate(() => window.zorva.frameBytes()));
      const palette = Buffer.from(await page.evaluate(() => window.zorva.paletteLevels()));
      assert.ok(frame.equals(first.frame), 'frame 0 of the new run differs');
      assert.ok(palette.equals(first.palette), 'the palette of the new run\'s frame 0 differs');
      assert.equal(await page.textContent('#run-end'), '');
      assert.ok(!(await page.isVisible('#text-screen')));
      assert.deepEqual(await visible(), [true, true, false]);
      assert.deepEqual(await focus(page), ['screen', false]);
      // Nothing of the first run is left in the second: frames on are zorva-capture's too.
      await expectFrame(page, 246);
      await page.evaluate(() => window.zorva.resume());
      await waitForFrames(page, 2);
    }
    assert.deepEqual(page.errors, []);
  });

  async function violations(page) {
    await page.addScriptTag({path: axePath});
    const found = await page.evaluate(async () => (await window.axe.run(document)).violations);
    return found.map(({id, nodes}) => `${id}: ${nodes.map((node) => node.target).join(', ')}`);
  }

  test('axe-core finds nothing that would keep a visitor out, running or ended', async (t) => {
    for (const [view, options] of [
             ['desktop', DESKTOP], ['phone', PHONE], ['phone-sideways', PHONE_SIDEWAYS]]) {
      const page = await openHeld(t, options, 60, '&fps=0');
      assert.deepEqual(await violations(page), [], view);
      await screenshot(page, `${current.kind}-controls-${view}.png`);
    }
    const page = await openRunning(t, DESKTOP);
    await page.keyboard.down('Escape');
    await waitForState(page, ['ended', 'failed']);
    await page.keyboard.up('Escape');
    assert.deepEqual(await violations(page), [], 'ended');
    // One live region, and the text screen, which it repeats, left out for assistive technology.
    assert.equal(await page.locator('[role=status], [role=alert], [aria-live], output').count(), 1);
    assert.equal(await page.getAttribute('#text-screen', 'aria-hidden'), 'true');
  });
}

inEachBrowser(controlTests, (opened) => {
  current = opened;
});
