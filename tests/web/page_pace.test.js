// The page's pace and its way of drawing, in headless Chromium and headless Firefox ESR: where
// showing a frame takes longer than a frame, the demo still keeps its time, showing fewer frames
// than are due; the address forces a way of drawing, a renderer that the browser names as
// software is never tried, and WebGL 2 that shows too few frames in the run's first moments is
// left for the 2D canvas, each said in the console and in window.zorva.
//
// Needs what page.test.js needs; Firefox's tests are skipped where it is not installed.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {DESKTOP, HANG_GUARD_MS, inEachBrowser, openPage, waitForFrames, waitForMessage} from './page_harness.js';

// Longer than a frame at the VGA's pace (14.3 ms): a display that cannot show every frame.
const SLOW_SHOW_MS = 25;
// How long the pace is watched, and how far from pace × that time the demo's frame counter may
// be: a busy machine may hold the page back for a while at either end of the watch.
const WATCH_MS = 5000;
const PACE_SLACK_SECONDS = 0.4;

let current;

function url(query) { return `${current.server.origin}/index.html?${query}`; }

// Runs in the page before its scripts: showing a frame takes at least `slowMs` longer, in the
// calls that put it on the screen, WebGL's draw and the 2D canvas's putImageData; and, where
// `renderer` is given, WebGL says that it is the renderer's name, as a browser on another machine
// would. Also keeps, in window.firstPictureIn2d, the share of pixels that are not black on the
// canvas that takes WebGL's place, as it is once the task that put it there is over, before
// any paint.
function pretendDisplay({slowMs, renderer}) {
  const busy = (ms) => {
    const until = performance.now() + ms;
    while (performance.now() < until) { /* the display is busy */
    }
  };
  const slowed = (prototype, name) => {
    const original = prototype[name];
    prototype[name] = function(...args) {
      busy(slowMs);
      return original.apply(this, args);
    };
  };
  // A mutation is told of in a microtask, after the task and before the next paint; the canvas
  // in the page as it is parsed is left alone.
  new MutationObserver((records) => {
    for (const record of records) {
      for (const node of record.addedNodes) {
        if (node.id !== 'screen' || window.zorva === undefined) continue;
        const {data} = node.getContext('2d').getImageData(0, 0, node.width, node.height);
        let lit = 0;
        for (let i = 0; i < data.length; i += 4) lit += data[i] + data[i + 1] + data[i + 2] > 0;
        window.firstPictureIn2d ??= lit / (node.width * node.height);
      }
    }
  }).observe(document, {childList: true, subtree: true});
  if (slowMs > 0) {
    slowed(CanvasRenderingContext2D.prototype, 'putImageData');
    if (window.WebGL2RenderingContext) slowed(WebGL2RenderingContext.prototype, 'drawArrays');
  }
  if (renderer !== null && window.WebGL2RenderingContext) {
    const RENDERER = 0x1f01;
    const UNMASKED_RENDERER_WEBGL = 0x9246;
    const getParameter = WebGL2RenderingContext.prototype.getParameter;
    WebGL2RenderingContext.prototype.getParameter = function(name) {
      if (name === RENDERER || name === UNMASKED_RENDERER_WEBGL) return renderer;
      return getParameter.call(this, name);
    };
  }
}

async function openPretending(t, query, display) {
  const page = await openPage(
      current.browser, DESKTOP, url(query), {script: pretendDisplay, argument: display});
  t.after(() => page.context().close());
  return page;
}

// The demo's frame, the page's counts and the time, read at one moment.
function sample(page) {
  return page.evaluate(
      () => ({frame: window.zorva.frame, frames: {...window.zorva.frames}, at: performance.now()}));
}

function browserHasWebGl2(page) {
  return page.evaluate(() => document.createElement('canvas').getContext('webgl2') !== null);
}

function paceTests() {
  // Each case: the address's query and the drawing it runs with where the browser has WebGL 2.
  const SLOW_DISPLAYS = [['draw=2d', '2d'], ['draw=webgl2', 'webgl2']];
  for (const [query, drawing] of SLOW_DISPLAYS) {
    test(`the demo keeps its pace where showing a frame is slow, ?${query}`, async (t) => {
      const page = await openPretending(t, query, {slowMs: SLOW_SHOW_MS, renderer: null});
      await waitForFrames(page, 30);
      const wanted = (await browserHasWebGl2(page)) ? drawing : '2d';
      assert.equal(await page.evaluate(() => window.zorva.drawing), wanted);
      const pace = await page.evaluate(() => window.zorva.framesPerSecond);
      const start = await sample(page);
      await page.waitForTimeout(WATCH_MS);
      const end = await sample(page);
      const seconds = (end.at - start.at) / 1000;
      const frames = end.frame - start.frame;
      assert.ok(
          Math.abs(frames - pace * seconds) <= pace * PACE_SLACK_SECONDS,
          `${frames} frames in ${seconds.toFixed(2)} s, where ${(pace * seconds).toFixed(0)} ` +
              'are due');
      const due = end.frames.due - start.frames.due;
      const shown = end.frames.shown - start.frames.shown;
      const skipped = end.frames.skipped - start.frames.skipped;
      assert.equal(due, frames, 'every frame of the demo is due');
      // A frame takes at least SLOW_SHOW_MS to show, so no more than 1000 / SLOW_SHOW_MS (40) a
      // second are: well under the 70 due.
      assert.ok(shown > 0 && shown < 0.8 * due, `${shown} of ${due} shown`);
      assert.equal(skipped, due - shown);
      assert.deepEqual(page.errors, []);
    });
  }

  // Each case: the address's query, the display pretended, the drawing wanted where the browser
  // has WebGL 2 (null: the case needs it) and where it has none, and what the reason must say.
  const CHOICES = [
    ['draw=2d', {slowMs: 0, renderer: null}, '2d', '2d', /^the address asks for it/],
    [
      'draw=webgl2', {slowMs: 0, renderer: 'llvmpipe (LLVM 15.0.7, 256 bits)'}, 'webgl2', '2d',
      /^the address asks for it|^the browser has no WebGL 2/
    ],
    [
      '', {slowMs: 0, renderer: 'llvmpipe (LLVM 15.0.7, 256 bits)'}, '2d', '2d',
      /processor here \(llvmpipe|^the browser has no WebGL 2/
    ],
    [
      '', {slowMs: 0, renderer: 'Google SwiftShader'}, '2d', '2d',
      /processor here \(Google SwiftShader\)|^the browser has no WebGL 2/
    ],
    [
      '', {slowMs: SLOW_SHOW_MS, renderer: 'A graphics card'}, '2d', null,
      /^WebGL 2 showed [0-9]+ of the [0-9]+ frames due in [0-9.]+ s .*, too few$/
    ],
  ];
  for (const [query, display, withWebGl, withoutWebGl, reason] of CHOICES) {
    test(`?${query} with ${JSON.stringify(display)} draws with ${withWebGl}`, async (t) => {
      const page = await openPretending(t, query, display);
      const has = await browserHasWebGl2(page);
      if (!has && withoutWebGl === null) {
        t.skip('no WebGL 2 in this browser');
        return;
      }
      await page.waitForFunction(
          () => window.zorva.drawingReason !== null || window.zorva.state === 'failed', null,
          {timeout: HANG_GUARD_MS});
      const wanted = has ? withWebGl : withoutWebGl;
      assert.equal(await page.evaluate(() => window.zorva.drawing), wanted);
      const why = await page.evaluate(() => window.zorva.drawingReason);
      assert.match(why, reason);
      const name = wanted === '2d' ? 'the 2D canvas' : 'WebGL 2';
      assert.ok(
          await waitForMessage(page, `zorva: drawing with ${name}: ${why}`),
          page.messages.join('\n'));
      if (/too few$/.test(why)) {
        // The frame on the screen is drawn again at once on the 2D canvas, not black until a
        // paint: the demo's frames after its first second are nearly all lit.
        const lit = await page.evaluate(() => window.firstPictureIn2d);
        assert.ok(lit > 0.5, `${lit} of the first 2D picture's pixels lit`);
      }
      // The picture goes on, on the canvas of the drawing chosen, which keeps the picture's name.
      await waitForFrames(page, 5);
      assert.equal(await page.evaluate(() => window.zorva.state), 'running');
      assert.ok(
          await page.evaluate(() => document.getElementById('screen').hasAttribute('aria-label')));
      assert.deepEqual(page.errors, []);
    });
  }
}

inEachBrowser(paceTests, (opened) => {
  current = opened;
});
