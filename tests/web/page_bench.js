// The page at the demo's pace, for scripts/web-bench: drawn by WebGL 2 and by the 2D canvas in
// headless Chromium, and by the 2D canvas in headless Firefox ESR, on a desktop and a phone: the
// frames due and shown a second, by the page's own counts, and the time the page was busy for
// each frame (the program's frame as WebAssembly, showing it, and the page's own part), from the
// host's count, with the part of it spent showing the frame; beside them the native frame of the
// same run, ZORVA_NATIVE_FRAME_US where it is given.
//
// Needs ZORVA_SITE_DIR and ZORVA_CAPTURE as the tests do. Prints one line a case.
import {DESKTOP, haveFirefox, openPage, PHONE, startBrowser, waitForFrames} from './page_harness.js';

const WARM_UP_FRAMES = 70;
const MEASURED_MS = 5000;
const VIEWS = [['desktop 1280×800', DESKTOP], ['phone 390×844 ×3', PHONE]];
const CASES = [['chromium', ['webgl2', '2d']], ['firefox', ['2d']]];
const native = process.env.ZORVA_NATIVE_FRAME_US;

function sample(page) {
  return page.evaluate(() => ({
                         work: {...window.zorva.work},
                         frames: {...window.zorva.frames},
                         at: performance.now(),
                       }));
}

for (const [kind, drawings] of CASES) {
  if (kind === 'firefox' && !haveFirefox()) {
    console.log('page, firefox: not measured, no Firefox ESR here');
    continue;
  }
  const browser = await startBrowser(kind);
  try {
    for (const drawing of drawings) {
      for (const [name, options] of VIEWS) {
        const page = await openPage(
            browser.browser, options, `${browser.server.origin}/index.html?draw=${drawing}`);
        await waitForFrames(page, WARM_UP_FRAMES);
        const before = await sample(page);
        await page.waitForTimeout(MEASURED_MS);
        const after = await sample(page);
        const seconds = (after.at - before.at) / 1000;
        const polls = after.work.frames - before.work.frames;
        const work = (1000 * (after.work.totalMs - before.work.totalMs)) / polls;
        const show = (1000 * (after.work.showMs - before.work.showMs)) / polls;
        const due = (after.frames.due - before.frames.due) / seconds;
        const shown = (after.frames.shown - before.frames.shown) / seconds;
        const drawn = await page.evaluate(() => window.zorva.drawing);
        console.log(`page, ${kind}, ${name}, ${drawn}: ${
            shown.toFixed(1)} frames shown a second of ${due.toFixed(1)} due; work ${
            work.toFixed(0)} us a frame, of which ${show.toFixed(0)} us showing it${
            native ? `; native BM_Frame ${Number(native).toFixed(2)} us` : ''}`);
        await page.context().close();
      }
    }
  } finally {
    await browser.close();
  }
}
