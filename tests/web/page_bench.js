// The page at the demo's pace, for scripts/web-bench: drawn by WebGL 2 and by the 2D canvas in
// headless Chromium, and by the 2D canvas in headless Firefox ESR, on a desktop and a phone: the
// frames due and shown a second, by the page's own counts, and the time the page was busy for
// each frame (the program's frame as WebAssembly, showing it, and the page's own part), from the
// host's count, with the part of it spent showing the frame; in Chromium the time its main thread
// was busy, by the browser's count; beside them the native frame of the same run,
// ZORVA_NATIVE_FRAME_US where it is given. Headless, both browsers paint 60 times a second, fewer
// than the 70 frames due; Firefox is also measured painting 144 times a second, as on a faster
// display (Chromium's --disable-frame-rate-limit leaves its headless painting at 60).
//
// Needs ZORVA_SITE_DIR and ZORVA_CAPTURE as the tests do. Prints one line a case.
import {DESKTOP, haveFirefox, openPage, PHONE, startBrowser, waitForFrames} from './page_harness.js';

const WARM_UP_FRAMES = 70;
const MEASURED_MS = 5000;
const DESKTOP_VIEW = ['desktop 1280×800', DESKTOP];
const VIEWS = [DESKTOP_VIEW, ['phone 390×844 ×3', PHONE]];
const FAST_DISPLAY_HZ = 144;
const CASES = [
  {kind: 'chromium', drawings: ['webgl2', '2d'], views: VIEWS, name: 'chromium'},
  {kind: 'firefox', drawings: ['2d'], views: VIEWS, name: 'firefox'},
  {
    kind: 'firefox',
    drawings: ['2d'],
    views: [DESKTOP_VIEW],
    name: `firefox at ${FAST_DISPLAY_HZ} Hz`,
    firefoxPrefs: {'layout.frame_rate': FAST_DISPLAY_HZ},
  },
];
const native = process.env.ZORVA_NATIVE_FRAME_US;

// The page's counts, and in Chromium the time its main thread spent on tasks of any kind so far,
// by the browser's own count (the DevTools protocol's TaskDuration): the painting of the
// document and the canvas's own work, done after the page's calls return, among them.
async function sample(page, devTools) {
  const counts = await page.evaluate(() => ({
                                       work: {...window.zorva.work},
                                       frames: {...window.zorva.frames},
                                       at: performance.now(),
                                     }));
  if (devTools === null) return counts;
  const {metrics} = await devTools.send('Performance.getMetrics');
  return {...counts, taskMs: 1000 * metrics.find((m) => m.name === 'TaskDuration').value};
}

for (const {kind, drawings, views, name: browserName, firefoxPrefs} of CASES) {
  if (kind === 'firefox' && !haveFirefox()) {
    console.log(`page, ${browserName}: not measured, no Firefox ESR here`);
    continue;
  }
  const browser = await startBrowser(kind, {firefoxPrefs});
  try {
    for (const drawing of drawings) {
      for (const [name, options] of views) {
        const page = await openPage(
            browser.browser, options, `${browser.server.origin}/index.html?draw=${drawing}`);
        let devTools = null;
        if (kind === 'chromium') {
          devTools = await page.context().newCDPSession(page);
          await devTools.send('Performance.enable');
        }
        await waitForFrames(page, WARM_UP_FRAMES);
        const before = await sample(page, devTools);
        await page.waitForTimeout(MEASURED_MS);
        const after = await sample(page, devTools);
        const seconds = (after.at - before.at) / 1000;
        const polls = after.work.frames - before.work.frames;
        const work = (1000 * (after.work.totalMs - before.work.totalMs)) / polls;
        const show = (1000 * (after.work.showMs - before.work.showMs)) / polls;
        const due = (after.frames.due - before.frames.due) / seconds;
        const shown = (after.frames.shown - before.frames.shown) / seconds;
        const tasks = devTools === null ?
            '' :
            `; main thread busy ${
                ((1000 * (after.taskMs - before.taskMs)) / polls).toFixed(0)} us a frame`;
        const drawn = await page.evaluate(() => window.zorva.drawing);
        console.log(`page, ${browserName}, ${name}, ${drawn}: ${
            shown.toFixed(1)} frames shown a second of ${due.toFixed(1)} due; work ${
            work.toFixed(0)} us a frame, of which ${show.toFixed(0)} us showing it${tasks}${
            native ? `; native BM_Frame ${Number(native).toFixed(2)} us` : ''}`);
        await page.context().close();
      }
    }
  } finally {
    await browser.close();
  }
}
