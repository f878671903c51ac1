// The page as a desktop and a phone show it, in headless Chromium: the picture where the window
// would put it, on whole device pixels, its rows and columns as wide as the window's rule makes
// them at every device pixel ratio (in Firefox ESR too, which scales the 2D canvas itself); a
// held touch that ends the run where a tap does not; full screen from the control and from a
// double click; the icon drawn from the demo; and the one-file page opened from disk.
//
// Needs what page.test.js needs, and ZORVA_PICTURE_AREA (zorva-picture-area, which says where the
// window puts the picture); ZORVA_ICON, if set, is the installed icon to compare the page's with.
import assert from 'node:assert/strict';
import {existsSync, readFileSync} from 'node:fs';
import {join} from 'node:path';
import {after, before, test} from 'node:test';

import {capturedFrame, checkCanvas, checkScreenshot, DESKTOP, HANG_GUARD_MS, haveFirefox, openPage, PHONE, PHONE_SIDEWAYS, pictureArea, screenshot, siteDir, startBrowser, waitForFrames, waitForState} from './page_harness.js';

const ICON_FRAME = 60;
const iconPath = process.env.ZORVA_ICON;

let chromium;

before(async () => {
  chromium = await startBrowser();
});

after(async () => {
  await chromium?.close();
});

function url(query) { return `${chromium.server.origin}/index.html?${query}`; }

// The display's place in device pixels, and the picture's in it by the window's rule.
async function expectPlace(page) {
  const place = await page.evaluate(() => {
    const ratio = window.devicePixelRatio;
    const box = document.getElementById('display').getBoundingClientRect();
    const left = Math.round(box.left * ratio);
    const top = Math.round(box.top * ratio);
    return {
      ...window.zorva.place,
      expectedLeft: left,
      expectedTop: top,
      expectedWidth: Math.round(box.right * ratio) - left,
      expectedHeight: Math.round(box.bottom * ratio) - top,
    };
  });
  assert.deepEqual(
      [place.left, place.top, place.width, place.height],
      [place.expectedLeft, place.expectedTop, place.expectedWidth, place.expectedHeight]);
  // The size and the pre-scale as the rule says; the place as near the middle as the device
  // pixels that layout can place exactly allow.
  const want = pictureArea(place.width, place.height);
  for (const key of ['w', 'h', 'across', 'down']) assert.equal(place[key], want[key], key);
  for (const key of ['x', 'y']) {
    assert.ok(Math.abs(place[key] - want[key]) < Math.max(1, place.ratio), `${key} ${place[key]}`);
  }
  return place;
}

const VIEWS = [
  ['desktop', DESKTOP],
  ['desktop-dpr3', {...DESKTOP, deviceScaleFactor: 3}],
  ['phone', PHONE],
  ['phone-sideways', PHONE_SIDEWAYS],
];

// Drawn by WebGL from the frame's bytes and the DAC, and by the 2D canvas from the host's pixels,
// which the browser scales: Chromium, and Firefox (which has no WebGL 2 here) on its own filter.
const DRAWINGS = [['chromium', ['webgl2', '2d']], ['firefox', ['2d']]];

for (const [kind, drawings] of DRAWINGS) {
  test(
      `the picture shows each frame pixel as the window's rule makes it, at every size, in ${kind}`,
      {skip: kind === 'firefox' && !haveFirefox() && 'no Firefox ESR here'}, async () => {
        const opened = kind === 'chromium' ? chromium : await startBrowser(kind);
        try {
          await checkViews(opened, drawings);
        } finally {
          if (opened !== chromium) await opened.close();
        }
      });
}

async function checkViews(opened, drawings) {
  const expected = capturedFrame(ICON_FRAME);
  for (const drawing of drawings) {
    for (const [view, options] of VIEWS) {
      const name = `${opened.kind}-${view}-${drawing}`;
      const page = await openPage(
          opened.browser, options,
          `${opened.server.origin}/index.html?fps=0&pause-at=${ICON_FRAME}&draw=${drawing}`);
      await waitForState(page, ['paused', 'ended', 'failed']);
      assert.equal(await page.evaluate(() => window.zorva.frame), ICON_FRAME, name);
      assert.equal(await page.evaluate(() => window.zorva.drawing), drawing, name);
      const place = await expectPlace(page);
      if (drawing === '2d') {
        const canvas = await checkCanvas(page, expected);
        assert.equal(
            canvas.wrong, 0, `${name}: canvas pixels differ, the first at ${canvas.first}`);
      }
      const shot = await screenshot(page, `${name}.png`);
      const result = await checkScreenshot(page, shot, expected);
      assert.equal(result.wrong, 0, `${name}: ${result.wrong} pixels wrong: ${result.faults}`);
      assert.equal(result.outsideNotBlack, 0, `${name}: pixels beside the picture are not black`);
      assert.ok(result.pure > result.mixed, `${name}: ${result.pure} pure, ${result.mixed} mixed`);
      if (view === 'desktop') {
        // 800 rows of 200: each frame row exactly four rows high, none mixed.
        assert.deepEqual([place.h, place.down], [800, 4]);
      }
      if (view === 'phone-sideways') {
        // Held sideways, the picture takes the phone's whole height.
        assert.equal(place.h, 390 * 3);
      }
      assert.deepEqual(page.errors, [], name);
      await page.context().close();
    }
  }
}

test('the picture comes back when the browser gives back a lost graphics context', async () => {
  const expected = capturedFrame(ICON_FRAME);
  const page =
      await openPage(chromium.browser, DESKTOP, url(`fps=0&pause-at=${ICON_FRAME}&draw=webgl2`));
  await waitForState(page, ['paused', 'ended', 'failed']);
  assert.equal(await page.evaluate(() => window.zorva.drawing), 'webgl2');
  // Lost, as a phone may lose it with the page in the background, and then given back, while
  // the run is held on its frame and draws nothing new of its own.
  const events = await page.evaluate(async (guard) => {
    const canvas = document.getElementById('screen');
    const losing = canvas.getContext('webgl2').getExtension('WEBGL_lose_context');
    const seen = [];
    const next = (name) => new Promise((resolve) => canvas.addEventListener(name, () => {
      seen.push(name);
      resolve();
    }, {once: true}));
    const lost = next('webglcontextlost');
    losing.loseContext();
    await lost;
    // The browser takes the context back only once the event that said it was lost is over.
    await new Promise((resolve) => setTimeout(resolve, 0));
    const restored = next('webglcontextrestored');
    losing.restoreContext();
    // A page that does not ask for it back never gets it: the wait is bounded, so that the test
    // then fails on the events seen rather than hanging.
    await Promise.race([restored, new Promise((resolve) => setTimeout(resolve, guard))]);
    await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
    return seen;
  }, HANG_GUARD_MS / 2);
  assert.deepEqual(events, ['webglcontextlost', 'webglcontextrestored']);
  const shot = await screenshot(page, 'context-restored.png');
  const result = await checkScreenshot(page, shot, expected);
  assert.equal(result.wrong, 0, `${result.wrong} pixels wrong after the restore: ${result.faults}`);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the icon is drawn from the demo, and no favicon.ico is asked for', async () => {
  const page = await openPage(chromium.browser, DESKTOP, url(`fps=0&pause-at=${ICON_FRAME}`));
  await waitForState(page, ['paused', 'ended', 'failed']);
  const href = await page.getAttribute('#icon', 'href');
  assert.match(href, /^data:image\/png;base64,/);
  assert.ok(!page.requested.includes('/favicon.ico'), `asked for ${page.requested}`);
  // The same pixels as the installed icon, which the build draws from the same frame.
  if (iconPath !== undefined && existsSync(iconPath)) {
    const installed = `data:image/png;base64,${readFileSync(iconPath).toString('base64')}`;
    const differ = await page.evaluate(async ([a, b]) => {
      const pixels = async (source) => {
        const bitmap = await createImageBitmap(await (await fetch(source)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        canvas.getContext('2d').drawImage(bitmap, 0, 0);
        return canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data;
      };
      const [x, y] = [await pixels(a), await pixels(b)];
      return x.length !== y.length ? -1 : x.filter((v, i) => v !== y[i]).length;
    }, [href, installed]);
    assert.equal(differ, 0, 'the page\'s icon differs from the installed one');
  }
  await page.context().close();
});

// One finger on the picture's middle, through the browser's own touch input. The place is found
// before the finger comes down, so that nothing asked of the page comes between a touch's start
// and its end: on a busy machine that alone could last longer than the hold's delay. A time, in
// seconds since the epoch, is the event's own time stamp instead of the time it is sent.
async function finger(page) {
  const box = await page.locator('#screen').boundingBox();
  const session = await page.context().newCDPSession(page);
  const point = {x: box.x + box.width / 2, y: box.y + box.height / 2};
  const send = (type, touchPoints, timestamp) =>
      session.send('Input.dispatchTouchEvent', {type, touchPoints, timestamp});
  return {
    down: (time) => send('touchStart', [point], time),
    up: (time) => send('touchEnd', [], time),
  };
}

// Which element has the focus, and whether it shows it as the keyboard's.
function focus(page) {
  return page.evaluate(
      () => [document.activeElement?.id, document.activeElement?.matches(':focus-visible')]);
}

test('on a phone a tap goes on, and a held touch ends the run as a held Escape', async () => {
  const page = await openPage(chromium.browser, PHONE, url(''));
  await waitForFrames(page, 2);
  assert.equal(
      await page.textContent('#hint'),
      'Touch and hold the picture to end the demo; double-tap for full screen.');
  const touch = await finger(page);
  await touch.down();
  await touch.up();
  // The picture has the focus, with no outline: that is for the keyboard's focus.
  assert.deepEqual(await focus(page), ['screen', false]);
  // Well past the hold's delay: 70 frames a second.
  await waitForFrames(page, 70);
  assert.equal(await page.evaluate(() => window.zorva.state), 'running');
  await touch.down();
  await waitForState(page, ['ended', 'failed']);
  await touch.up();
  assert.equal(await page.evaluate(() => window.zorva.exitCode), 0);
  assert.equal(await page.textContent('#text-screen'), 'ZORVA demoja.\n');
  await screenshot(page, 'phone-ended.png');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

const HOLD_DELAY_MS = 500;

test(
    'on a phone a tap whose release the page handles late, being busy, is still a tap',
    async () => {
      const page = await openPage(chromium.browser, PHONE, url(''));
      await waitForFrames(page, 2);
      // Once the page has handled the touch's start, it is kept busy for twice the hold's delay,
      // and the release, its own time 80 ms after the start's, comes only once the page has shown
      // three more frames, its timers run: the hold was due long before by the handlers' times. A
      // release that waits in the page's queue while it is busy is handled before its timers by
      // Chromium, which would hide a hold begun too soon; this one must only reach the page
      // within the hold's delay after those three frames.
      await page.evaluate((delay) => {
        const canvas = document.getElementById('screen');
        const seen = (window.lateTap = {});
        const busy = (milliseconds) => {
          const end = performance.now() + milliseconds;
          while (performance.now() < end) {
            // nothing but the time
          }
        };
        canvas.addEventListener('pointerdown', (event) => {
          seen.down = {handled: performance.now(), time: event.timeStamp};
          busy(2 * delay);
        }, {once: true});
        // Just after the page's own handler: what it has queued for the PC by then.
        canvas.addEventListener('pointerup', (event) => {
          const queued = window.zorva.queuedKeys();
          seen.up = {handled: performance.now(), time: event.timeStamp, queued};
        }, {once: true});
      }, HOLD_DELAY_MS);
      const touch = await finger(page);
      const start = Date.now() / 1000;
      await touch.down(start);
      await waitForFrames(page, 3);
      await touch.up(start + 0.08);
      await page.waitForFunction(
          () => window.lateTap.up !== undefined, null, {timeout: HANG_GUARD_MS});
      const {down, up} = await page.evaluate(() => window.lateTap);
      assert.ok(
          up.handled - down.handled >= 2 * HOLD_DELAY_MS,
          `handled ${up.handled - down.handled} ms apart`);
      assert.ok(Math.abs(up.time - down.time - 80) < 1, `${up.time - down.time} ms apart`);
      // No Escape went to the PC, not even pressed and released at once (its make code is 01).
      assert.deepEqual(
          up.queued.filter((event) => (event & 0xff) === 0x01), [], 'Escape was queued');
      await waitForFrames(page, 70);
      assert.equal(
          await page.evaluate(() => window.zorva.state), 'running', 'the tap was taken for a hold');
      // A touch held as long ends the run as ever.
      const held = Date.now() / 1000;
      await touch.down(held);
      await waitForState(page, ['ended', 'failed']);
      await touch.up();
      assert.equal(await page.evaluate(() => window.zorva.exitCode), 0);
      assert.deepEqual(page.errors, []);
      await page.context().close();
    });

function fullscreenState(page) {
  return page.evaluate(() => ({
                         on: document.fullscreenElement !== null,
                         place: window.zorva.place,
                         size: [innerWidth, innerHeight],
                         state: window.zorva.state,
                       }));
}

async function expectFullscreen(page, on) {
  await page.waitForFunction(
      (wanted) => (document.fullscreenElement !== null) === wanted, on, {timeout: HANG_GUARD_MS});
  // The picture is placed anew once the display has its new size.
  await page.waitForFunction(() => {
    const box = document.getElementById('display').getBoundingClientRect();
    return window.zorva.place.width === Math.round(box.width * devicePixelRatio);
  }, null, {timeout: HANG_GUARD_MS});
  const state = await fullscreenState(page);
  assert.equal(state.on, on);
  assert.equal(state.state, 'running', 'full screen changed the run');
  if (on) {
    // The display alone, the picture the largest 4:3 area of the screen.
    assert.deepEqual([state.place.width, state.place.height], state.size);
    const want = pictureArea(...state.size);
    assert.deepEqual([state.place.w, state.place.h], [want.w, want.h]);
  }
  return state;
}

test('full screen comes and goes by the control, a double click, F11 and Alt+Enter', async () => {
  const page = await openPage(chromium.browser, DESKTOP, url(''));
  await waitForFrames(page, 2);
  await page.click('#fullscreen');
  await expectFullscreen(page, true);
  assert.equal(await page.textContent('#fullscreen'), 'Leave full screen');
  await screenshot(page, 'fullscreen.png');
  await page.click('#fullscreen');
  await expectFullscreen(page, false);
  await page.dblclick('#screen');
  await expectFullscreen(page, true);
  await page.dblclick('#screen');
  await expectFullscreen(page, false);
  // The window's own keys for it.
  await page.keyboard.press('F11');
  await expectFullscreen(page, true);
  await page.keyboard.press('Alt+Enter');
  await expectFullscreen(page, false);
  // A double click is no hold: the run goes on.
  await waitForFrames(page, 35);
  assert.equal(await page.evaluate(() => window.zorva.state), 'running');
  assert.deepEqual(page.errors, []);
  await page.context().close();
});

test('the one-file page runs from a file: address and shows frame 0 byte for byte', async () => {
  const page =
      await openPage(chromium.browser, DESKTOP, `file://${join(siteDir, 'zorva.html')}?pause-at=0`);
  await waitForState(page, ['paused', 'ended', 'failed']);
  assert.equal(await page.evaluate(() => window.zorva.frame), 0);
  const expected = capturedFrame(0);
  const frame = Buffer.from(await page.evaluate(() => window.zorva.frameBytes()));
  assert.ok(frame.equals(expected.frame), 'frame bytes differ');
  const palette = Buffer.from(await page.evaluate(() => window.zorva.paletteLevels()));
  assert.ok(palette.equals(expected.palette), 'palette levels differ');
  const result = await checkScreenshot(page, await screenshot(page, 'one-file.png'), expected);
  assert.equal(result.wrong, 0, `${result.wrong} pixels wrong: ${result.faults}`);
  // Nothing is loaded beside it.
  assert.deepEqual(page.requested.filter((path) => !path.endsWith('/zorva.html')), []);
  assert.deepEqual(page.errors, []);
  await page.context().close();
});
