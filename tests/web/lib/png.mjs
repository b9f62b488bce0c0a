// A small PNG reader for the screenshots the game writes: 8 bits per channel, grey, RGB,
// palette, grey+alpha or RGBA, not interlaced. Every picture comes back as RGB bytes so
// that a screenshot and a canvas read-back compare pixel for pixel.
import { inflateSync } from 'node:zlib';

const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
const channelsOf = { 0: 1, 2: 3, 3: 1, 4: 2, 6: 4 };

function chunks(bytes) {
  const list = [];
  let at = signature.length;
  while (at + 8 <= bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    if (at + 12 + length > bytes.length) throw new Error(`PNG chunk ${type} runs past the end`);
    list.push({ type, data: bytes.subarray(at + 8, at + 8 + length) });
    at += 12 + length;
    if (type === 'IEND') break;
  }
  return list;
}

function paeth(a, b, c) {
  const p = a + b - c;
  const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; returns the raw samples without filter bytes.
function unfilter(data, width, height, bpp) {
  const stride = width * bpp;
  const out = Buffer.alloc(stride * height);
  for (let y = 0; y < height; y++) {
    const filter = data[y * (stride + 1)];
    const row = data.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    const cur = y * stride, prev = (y - 1) * stride;
    for (let x = 0; x < stride; x++) {
      const a = x >= bpp ? out[cur + x - bpp] : 0;
      const b = y > 0 ? out[prev + x] : 0;
      const c = x >= bpp && y > 0 ? out[prev + x - bpp] : 0;
      let v;
      switch (filter) {
        case 0: v = row[x]; break;
        case 1: v = row[x] + a; break;
        case 2: v = row[x] + b; break;
        case 3: v = row[x] + ((a + b) >> 1); break;
        case 4: v = row[x] + paeth(a, b, c); break;
        default: throw new Error(`PNG row ${y} has filter type ${filter}`);
      }
      out[cur + x] = v & 0xff;
    }
  }
  return out;
}

/** Decodes a PNG into { width, height, rgb } (rgb: width*height*3 bytes). */
export function decodePng(input) {
  const bytes = Buffer.from(input.buffer ? input.buffer.slice(input.byteOffset, input.byteOffset + input.byteLength) : input);
  if (bytes.length < 8 || !bytes.subarray(0, 8).equals(signature)) throw new Error('not a PNG file');
  const list = chunks(bytes);
  const header = list.find((c) => c.type === 'IHDR');
  if (!header) throw new Error('PNG without IHDR');
  const width = header.data.readUInt32BE(0), height = header.data.readUInt32BE(4);
  const depth = header.data[8], colourType = header.data[9], interlace = header.data[12];
  if (depth !== 8) throw new Error(`PNG bit depth ${depth} is not read here`);
  if (interlace !== 0) throw new Error('interlaced PNG is not read here');
  const channels = channelsOf[colourType];
  if (!channels) throw new Error(`PNG colour type ${colourType}`);
  const palette = list.find((c) => c.type === 'PLTE')?.data;
  if (colourType === 3 && !palette) throw new Error('palette PNG without PLTE');
  const compressed = Buffer.concat(list.filter((c) => c.type === 'IDAT').map((c) => c.data));
  const inflated = inflateSync(compressed);
  if (inflated.length !== (width * channels + 1) * height) {
    throw new Error(`PNG image data is ${inflated.length} bytes, not ${(width * channels + 1) * height}`);
  }
  const samples = unfilter(inflated, width, height, channels);
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    const s = i * channels;
    let r, g, b;
    if (colourType === 2 || colourType === 6) [r, g, b] = [samples[s], samples[s + 1], samples[s + 2]];
    else if (colourType === 3) [r, g, b] = palette.subarray(samples[s] * 3, samples[s] * 3 + 3);
    else r = g = b = samples[s];
    rgb[i * 3] = r; rgb[i * 3 + 1] = g; rgb[i * 3 + 2] = b;
  }
  return { width, height, rgb };
}

/** RGB bytes from RGBA bytes (a canvas's getImageData), with any pixel not opaque named. */
export function rgbFromRgba(rgba, width, height) {
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; i++) {
    if (rgba[i * 4 + 3] !== 255) {
      throw new Error(`pixel (${i % width},${Math.floor(i / width)}) has alpha ${rgba[i * 4 + 3]}`);
    }
    rgb[i * 3] = rgba[i * 4]; rgb[i * 3 + 1] = rgba[i * 4 + 1]; rgb[i * 3 + 2] = rgba[i * 4 + 2];
  }
  return { width, height, rgb };
}

const hex = (rgb, i) => rgb.subarray(i * 3, i * 3 + 3).toString('hex');

/**
 * Compares two pictures; returns null when they are the same size and every pixel is
 * equal, or a sentence saying how they differ (size, number of pixels, first difference).
 */
export function pictureDifference(got, want) {
  if (got.width !== want.width || got.height !== want.height) {
    return `the picture is ${got.width}x${got.height}, not ${want.width}x${want.height}`;
  }
  let count = 0, first = -1;
  for (let i = 0; i < want.width * want.height; i++) {
    if (got.rgb[i * 3] !== want.rgb[i * 3] || got.rgb[i * 3 + 1] !== want.rgb[i * 3 + 1] ||
        got.rgb[i * 3 + 2] !== want.rgb[i * 3 + 2]) {
      if (first < 0) first = i;
      count++;
    }
  }
  if (count === 0) return null;
  const x = first % want.width, y = Math.floor(first / want.width);
  return `${count} of ${want.width * want.height} pixels differ; the first at (${x},${y}) is ` +
    `#${hex(got.rgb, first)}, not #${hex(want.rgb, first)}`;
}
