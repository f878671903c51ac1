// Pictures of palette indices as indexed-colour PNG files: the kind zorva-capture writes for a
// frame at its own size, its pixels the frame's bytes and its palette the DAC's colours. The
// browser's own zlib compresses the rows (CompressionStream 'deflate' is the zlib format PNG asks
// for), so the page carries no compressor of its own.

const SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];
const COLOUR_TYPE_INDEXED = 3;

// Whether this browser can write one.
export function canWritePng() { return typeof CompressionStream === 'function'; }

const CRC_TABLE = Array.from({length: 256}, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// One chunk: its length, its type, its data and the CRC of the type and data.
function chunk(type, data) {
  const bytes = new Uint8Array(12 + data.length);
  const view = new DataView(bytes.buffer);
  view.setUint32(0, data.length);
  for (let i = 0; i < 4; ++i) bytes[4 + i] = type.charCodeAt(i);
  bytes.set(data, 8);
  view.setUint32(8 + data.length, crc32(bytes.subarray(4, 8 + data.length)));
  return bytes;
}

// A PNG of width × height indices, each source pixel drawn as a block of blockWidth ×
// blockHeight: pixels holds (width / blockWidth) × (height / blockHeight) indices, row by row,
// and colours 256 red, green, blue triples. Resolves to the file as a Blob.
export async function indexedPng(
    {pixels, colours, width, height, blockWidth = 1, blockHeight = 1}) {
  const header = new Uint8Array(13);
  const headerView = new DataView(header.buffer);
  headerView.setUint32(0, width);
  headerView.setUint32(4, height);
  header.set([8, COLOUR_TYPE_INDEXED, 0, 0, 0], 8);  // 8 bits, no interlace
  // Each row after the filter byte 0 (none); a row that repeats the one above is copied.
  const sourceWidth = width / blockWidth;
  const rows = new Uint8Array((width + 1) * height);
  for (let y = 0; y < height; ++y) {
    const at = y * (width + 1);
    if (y % blockHeight !== 0) {
      rows.copyWithin(at, at - (width + 1), at);
      continue;
    }
    const source = (y / blockHeight) * sourceWidth;
    for (let x = 0; x < width; ++x) rows[at + 1 + x] = pixels[source + Math.floor(x / blockWidth)];
  }
  const compressed =
      await new Response(new Blob([rows]).stream().pipeThrough(new CompressionStream('deflate')))
          .arrayBuffer();
  return new Blob(
      [
        new Uint8Array(SIGNATURE), chunk('IHDR', header), chunk('PLTE', colours),
        chunk('IDAT', new Uint8Array(compressed)), chunk('IEND', new Uint8Array(0))
      ],
      {type: 'image/png'});
}
