// The page's work per frame in headless Chromium, for scripts/web-bench: at ?fps=0, on a desktop
// and a phone, drawn by WebGL and by the 2D canvas, the time the page was busy for each frame
// (the program's frame as WebAssembly, showing it, and the page's own part), from the host's own
// count, and the part of it spent showing the frame.
//
// Needs ZORVA_SITE_DIR and ZORVA_CAPTURE as the tests do. Prints one line a case.
import {DESKTOP, openPage, PHONE, startBrowser, waitForFrames} from './page_harness.js';

const WARM_UP_FRAMES = 100;
const MEASURED_FRAMES = 1000;
const VIEWS = [['desktop 1280×800', DESKTOP], ['phone 390×844 ×3', PHONE]];

const chromium = await startBrowser();
try {
  for (const drawing of ['webgl2', '2d']) {
    for (const [name, options] of VIEWS) {
      const page = await openPage(
          chromium.browser, options, `${chromium.server.origin}/index.html?fps=0&draw=${drawing}`);
      await waitForFrames(page, WARM_UP_FRAMES);
      const before = await page.evaluate(() => ({...window.zorva.work, at: performance.now()}));
      await waitForFrames(page, MEASURED_FRAMES);
      const after = await page.evaluate(() => ({...window.zorva.work, at: performance.now()}));
      const frames = after.frames - before.frames;
      const work = (1000 * (after.totalMs - before.totalMs)) / frames;
      const show = (1000 * (after.showMs - before.showMs)) / frames;
      const apart = (1000 * (after.at - before.at)) / frames;
      console.log(`page, ${name}, ${drawing}: work ${work.toFixed(1)} us a frame, of which ${
          show.toFixed(1)} us showing it (frames ${apart.toFixed(0)} us apart: the timers)`);
      await page.context().close();
    }
  }
} finally {
  await chromium.close();
}
