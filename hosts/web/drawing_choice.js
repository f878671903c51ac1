// Which way the page draws the picture: with WebGL 2 where its frames reach the screen, else with
// the 2D canvas. A graphics card draws a frame with WebGL in a fraction of a millisecond; WebGL
// drawn by the processor instead (SwiftShader, llvmpipe: a browser without a usable graphics
// driver) paints a frame at 1280×800 in tens of milliseconds and holds the browser's painting to
// that, where the 2D canvas, scaled by the browser, keeps up. So WebGL is left out where the
// browser names a renderer of that kind, and else tried for the run's first moments and left out
// where it shows fewer frames than the display could.

// The words by which browsers name WebGL drawn by the processor.
const SOFTWARE_RENDERER = /SwiftShader|llvmpipe|softpipe|lavapipe|software|Basic Render/i;
// What Chromium and Safari say where the renderer's own name is behind an extension.
const MASKED_RENDERER = /^WebKit WebGL$/;

// The renderer's name, where it says that WebGL 2 is drawn by the processor; else null.
export function softwareRenderer(gl) {
  let name = gl.getParameter(gl.RENDERER);
  // Asked only where needed: Firefox names the renderer itself and calls the extension outdated.
  if (typeof name !== 'string' || MASKED_RENDERER.test(name)) {
    const info = gl.getExtension('WEBGL_debug_renderer_info');
    if (info !== null) name = gl.getParameter(info.UNMASKED_RENDERER_WEBGL);
  }
  return typeof name === 'string' && SOFTWARE_RENDERER.test(name) ? name : null;
}

// The trial: the frames shown from FROM_SECONDS to TO_SECONDS after the run's first frame (the
// first half second builds the shader and the textures), against the frames due in that time, or
// the display's refresh where that is fewer (taken as DISPLAY_FRAMES_PER_SECOND, what nearly every
// display shows). WebGL is kept where it showed at least KEEP_SHARE of them.
const FROM_SECONDS = 0.5;
const TO_SECONDS = 2;
const DISPLAY_FRAMES_PER_SECOND = 60;
const KEEP_SHARE = 0.9;

// Watches the frames of a run drawn with WebGL. observe(nowMs, frames), at each poll with the
// page's counts {due, shown}, returns null until the trial is over, then once its verdict:
// {keep, reason}.
export function createWebGlTrial() {
  let startMs = null;
  let from = null;  // the counts when the measured time began
  let done = false;
  return {
    observe(nowMs, frames) {
      if (done) return null;
      startMs ??= nowMs;
      const seconds = (nowMs - startMs) / 1000;
      if (seconds < FROM_SECONDS) return null;
      from ??= {atMs: nowMs, due: frames.due, shown: frames.shown};
      if (seconds < TO_SECONDS) return null;
      done = true;
      const measured = (nowMs - from.atMs) / 1000;
      const due = frames.due - from.due;
      const shown = frames.shown - from.shown;
      const showable = Math.min(due, DISPLAY_FRAMES_PER_SECOND * measured);
      const rate = (shown / measured).toFixed(1);
      return {
        keep: shown >= KEEP_SHARE * showable,
        reason: `WebGL 2 showed ${shown} of the ${due} frames due in ${measured.toFixed(1)} s (${
            rate} a second)`,
      };
    },
  };
}
