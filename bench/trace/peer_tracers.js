// Runs the npm peer tracers on one PNG and writes their SVG files beside each other.
//   node peer_tracers.js SOURCE.png OUT_PREFIX RUNS
// Prints one line per peer: "name median_ms svg_path". Times cover the trace only (the PNG is
// decoded once before timing): the median of RUNS traces after one warm-up trace.
'use strict';
const fs = require('fs');
const path = require('path');
const modules = path.join(__dirname, 'node_peer', 'node_modules');
const { PNG } = require(path.join(modules, 'pngjs'));

const [source, prefix, runsText] = process.argv.slice(2);
const runs = Math.max(1, parseInt(runsText || '3', 10));
const png = PNG.sync.read(fs.readFileSync(source));
const rgba = Buffer.from(png.data);

function median(fn) {
  let result = fn();  // warm-up
  const times = [];
  for (let i = 0; i < runs; i++) {
    const t = process.hrtime.bigint();
    result = fn();
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  times.sort((a, b) => a - b);
  const mid = Math.floor(times.length / 2);
  const ms = times.length % 2 ? times[mid] : (times[mid - 1] + times[mid]) / 2;
  return { ms, result };
}

function report(name, run) {
  try {
    const { ms, result } = median(run);
    const out = `${prefix}.${name}.svg`;
    fs.writeFileSync(out, result);
    console.log(`${name} ${ms.toFixed(2)} ${out}`);
  } catch (e) {
    console.log(`${name} failed ${String(e && e.message ? e.message : e).replace(/\s+/g, ' ')}`);
  }
}

// A tracer of the same clustering-and-splines family, with the application's settings.
try {
  const v = require(path.join(modules, '@neplex', 'vectorizer'));
  const config = {
    colorMode: v.ColorMode.Color, hierarchical: v.Hierarchical.Stacked, filterSpeckle: 4, colorPrecision: 4,
    layerDifference: 16, mode: v.PathSimplifyMode.Spline, cornerThreshold: 60, lengthThreshold: 4.0,
    maxIterations: 10, spliceThreshold: 45, pathPrecision: 2,
  };
  report('vtracer', () => v.vectorizeRawSync(rgba, { width: png.width, height: png.height }, config));
} catch (e) {
  console.log(`vtracer failed ${e.message}`);
}

// imagetracerjs with its default options (16-colour palette, 8-pixel path omission).
try {
  const ImageTracer = require(path.join(modules, 'imagetracerjs'));
  const imgd = { width: png.width, height: png.height, data: new Uint8ClampedArray(rgba) };
  report('imagetracerjs', () => ImageTracer.imagedataToSVG(imgd, {}));
} catch (e) {
  console.log(`imagetracerjs failed ${e.message}`);
}
