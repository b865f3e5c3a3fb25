// The frame of an exported page in Debian's chromium (headless, software WebGL through
// SwiftShader), driven by playwright-core:
//   node page_frames.js PAGE_DIR SHOT.png FRAMES
// Opens PAGE_DIR/index.html from disk, waits until the viewer has drawn, then draws FRAMES
// frames of the starting view one after another, each followed by a one-pixel read-back so the
// time is the frame's whole work (script, driver and rasteriser), not only its commands. Prints
// "load_ms:N" (from opening the page to its first frame), "frame_ms:I:N" per frame, the draw
// calls of one frame as "draws:N", and saves the 800 x 600 canvas of the last frame to SHOT.png.
// Bounded: gives up after 20 minutes.
'use strict';
const path = require('path');
const { chromium } = require('playwright-core');

const deadline = setTimeout(() => {
  console.log('error:timed out');
  process.exit(3);
}, 20 * 60 * 1000);

async function main() {
  const [dir, shot, framesText] = process.argv.slice(2);
  const frames = Math.max(1, parseInt(framesText || '10', 10));
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'] });
  try {
    const page = await browser.newPage({ viewport: { width: 1200, height: 700 } });
    page.on('console', (m) => { if (m.type() === 'error') console.log('error:' + m.text()); });
    page.on('pageerror', (e) => console.log('error:' + e));
    const opened = Date.now();
    await page.goto('file://' + path.resolve(dir, 'index.html'));
    await page.waitForFunction(() => window.qvState === 'ready' && window.qvFrames > 0, null,
                               { timeout: 15 * 60 * 1000, polling: 100 });
    console.log('load_ms:' + (Date.now() - opened));
    const result = await page.evaluate((n) => {
      // Counts the draw calls of one frame, whichever way the page makes them.
      let draws = 0;
      const counted = [];
      const count = (obj, name) => {
        if (!obj || typeof obj[name] !== 'function') return;
        const real = obj[name];
        obj[name] = function () { draws++; return real.apply(this, arguments); };
        counted.push([obj, name, real]);
      };
      count(gl, 'drawElements');
      count(gl, 'drawArrays');
      const ext = gl.getExtension('ANGLE_instanced_arrays');
      count(ext, 'drawElementsInstancedANGLE');
      count(ext, 'drawArraysInstancedANGLE');
      const pixel = new Uint8Array(4);
      const finish = () => gl.readPixels(0, 0, 1, 1, gl.RGBA, gl.UNSIGNED_BYTE, pixel);
      drawScene();
      finish();
      const perFrame = draws;
      for (const [obj, name, real] of counted) obj[name] = real;
      const times = [];
      for (let i = 0; i < n; i++) {
        const start = performance.now();
        drawScene();
        finish();
        times.push(performance.now() - start);
      }
      return { times, draws: perFrame };
    }, frames);
    result.times.forEach((t, i) => console.log('frame_ms:' + i + ':' + t.toFixed(1)));
    console.log('draws:' + result.draws);
    await page.screenshot({ path: shot, clip: { x: 50, y: 30, width: 800, height: 600 } });
  } finally {
    await browser.close();
  }
  console.log('done');
}

main().then(() => clearTimeout(deadline), (e) => {
  console.log('error:' + String(e).split('\n')[0]);
  clearTimeout(deadline);
  process.exit(2);
});
