// The picture through WebGL 2, where the browser has it: the frame's 64,000 palette indices and
// the DAC's 768 levels go to the graphics card as they are, and one fragment shader looks the
// colours up and scales by the window's rule, each screen pixel sampling the frame repeated by
// the whole-number pre-scale at its middle, linearly. The page's processor does no pixel work.

const VERTEX_SHADER = `#version 300 es
in vec2 corner;
void main() { gl_Position = vec4(corner, 0.0, 1.0); }`;

const FRAGMENT_SHADER = `#version 300 es
precision highp float;
precision highp int;
uniform highp usampler2D frame;  // the frame's palette indices, a texel each
uniform highp usampler2D dac;    // 256 × 1 red, green, blue levels 0..63
uniform vec2 size;               // the picture's width and height in pixels
uniform vec2 prescale;           // the whole-number factors across and down
uniform float canvasHeight;
out vec4 colour;

// round(level × 255 / 63) for each component, as every host shows a DAC level.
vec3 colourAt(ivec2 pixel) {
  uint index = texelFetch(frame, pixel, 0).r;
  uvec3 levels = texelFetch(dac, ivec2(int(index), 0), 0).rgb;
  return vec3((levels * 255u + 31u) / 63u) / 255.0;
}

// Along one axis: the two frame pixels a screen pixel mixes and the second one's weight.
vec3 tap(float at, float source, float factor, float length) {
  float prescaled = source * factor;
  float x = clamp((at + 0.5) * prescaled / length - 0.5, 0.0, prescaled - 1.0);
  float left = floor(x);
  float right = min(left + 1.0, prescaled - 1.0);
  float a = floor(left / factor);
  float b = floor(right / factor);
  return vec3(a, b, a == b ? 0.0 : x - left);
}

void main() {
  vec2 at = vec2(gl_FragCoord.x, canvasHeight - gl_FragCoord.y) - 0.5;
  if (at.x < 0.0 || at.y < 0.0 || at.x >= size.x || at.y >= size.y) {
    colour = vec4(0.0, 0.0, 0.0, 1.0);
    return;
  }
  vec2 source = vec2(textureSize(frame, 0));
  vec3 across = tap(at.x, source.x, prescale.x, size.x);
  vec3 down = tap(at.y, source.y, prescale.y, size.y);
  ivec2 a = ivec2(across.x, down.x);
  ivec2 b = ivec2(across.y, down.y);
  vec3 upper = mix(colourAt(a), colourAt(ivec2(b.x, a.y)), across.z);
  vec3 lower = mix(colourAt(ivec2(a.x, b.y)), colourAt(b), across.z);
  colour = vec4(mix(upper, lower, down.z), 1.0);
}`;

function compile(gl, type, source) {
  const shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  return gl.getShaderParameter(shader, gl.COMPILE_STATUS) ? shader : null;
}

function integerTexture(gl, unit, width, height) {
  const texture = gl.createTexture();
  gl.activeTexture(gl.TEXTURE0 + unit);
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  return {texture, width, height};
}

// The program, buffers and textures on a context; null where the shaders do not build.
function setUp(gl) {
  const program = gl.createProgram();
  const vertex = compile(gl, gl.VERTEX_SHADER, VERTEX_SHADER);
  const fragment = compile(gl, gl.FRAGMENT_SHADER, FRAGMENT_SHADER);
  if (vertex === null || fragment === null) return null;
  gl.attachShader(program, vertex);
  gl.attachShader(program, fragment);
  gl.linkProgram(program);
  if (!gl.getProgramParameter(program, gl.LINK_STATUS)) return null;
  gl.useProgram(program);
  // Two triangles over the whole canvas.
  gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, -1, 1, 1, 1]), gl.STATIC_DRAW);
  const corner = gl.getAttribLocation(program, 'corner');
  gl.enableVertexAttribArray(corner);
  gl.vertexAttribPointer(corner, 2, gl.FLOAT, false, 0, 0);
  gl.pixelStorei(gl.UNPACK_ALIGNMENT, 1);
  const frame = integerTexture(gl, 0, 0, 0);  // sized by the first frame drawn
  const dac = integerTexture(gl, 1, 256, 1);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGB8UI, 256, 1, 0, gl.RGB_INTEGER, gl.UNSIGNED_BYTE, null);
  const uniform = (name) => gl.getUniformLocation(program, name);
  gl.uniform1i(uniform('frame'), 0);
  gl.uniform1i(uniform('dac'), 1);
  return {
    frame,
    dac,
    // The levels last sent, none at first: a level is at most 63.
    shownLevels: new Uint8Array(768).fill(255),
    place: {
      size: uniform('size'),
      prescale: uniform('prescale'),
      canvasHeight: uniform('canvasHeight')
    },
  };
}

// The picture's drawer on canvas, or null where the browser has no WebGL 2 (the page then draws
// with the 2D canvas). The browser may take the graphics card's state away at any time (a phone
// putting the page in the background, a driver reset): the drawer then draws nothing until the
// context is given back, builds its state again and calls onRestored, so that the page redraws.
export function createGlPicture(canvas, onRestored) {
  const gl = canvas.getContext('webgl2', {alpha: false, antialias: false, depth: false});
  if (gl === null) return null;
  let state = setUp(gl);
  if (state === null) return null;
  canvas.addEventListener('webglcontextlost', (event) => {
    event.preventDefault();  // asks the browser for the context back
    state = null;
  });
  canvas.addEventListener('webglcontextrestored', () => {
    state = setUp(gl);
    if (state !== null) onRestored();
  });

  return {
    // frameBytes: the frame's palette indices, frameSize.width × frameSize.height of them; levels:
    // the DAC's 768 levels; or both null for black. at: the picture's size and pre-scale {w, h,
    // across, down}; the canvas is the picture's, so it starts at the canvas's top left corner.
    draw(frameBytes, levels, at, frameSize) {
      if (state === null || gl.isContextLost()) return;
      gl.viewport(0, 0, canvas.width, canvas.height);
      if (frameBytes === null) {
        gl.clearColor(0, 0, 0, 1);
        gl.clear(gl.COLOR_BUFFER_BIT);
        return;
      }
      const {frame, dac, shownLevels, place} = state;
      gl.activeTexture(gl.TEXTURE0);
      gl.bindTexture(gl.TEXTURE_2D, frame.texture);
      if (frame.width !== frameSize.width || frame.height !== frameSize.height) {
        frame.width = frameSize.width;
        frame.height = frameSize.height;
        gl.texImage2D(
            gl.TEXTURE_2D, 0, gl.R8UI, frame.width, frame.height, 0, gl.RED_INTEGER,
            gl.UNSIGNED_BYTE, null);
      }
      gl.texSubImage2D(
          gl.TEXTURE_2D, 0, 0, 0, frame.width, frame.height, gl.RED_INTEGER, gl.UNSIGNED_BYTE,
          frameBytes);
      // The DAC goes up only when it has changed: most frames keep the palette.
      let changed = false;
      for (let i = 0; i < levels.length && !changed; ++i) changed = levels[i] !== shownLevels[i];
      if (changed) {
        shownLevels.set(levels);
        gl.activeTexture(gl.TEXTURE1);
        gl.bindTexture(gl.TEXTURE_2D, dac.texture);
        gl.texSubImage2D(
            gl.TEXTURE_2D, 0, 0, 0, 256, 1, gl.RGB_INTEGER, gl.UNSIGNED_BYTE, shownLevels);
      }
      gl.uniform2f(place.size, at.w, at.h);
      gl.uniform2f(place.prescale, at.across, at.down);
      gl.uniform1f(place.canvasHeight, canvas.height);
      gl.drawArrays(gl.TRIANGLE_STRIP, 0, 4);
    },
  };
}
