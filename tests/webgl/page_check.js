// Opens exported pages from disk in Debian's chromium (headless, software WebGL) and records
// what a person would see:
//   node page_check.js SHOTS_DIR NAME=PAGE_DIR ...
// For each page: waits until the viewer has drawn, saves SHOTS_DIR/NAME.png (the 800 x 600
// canvas) and prints where in it the page's starting camera shows each object and each name:
// "at:NAME:a:I:X:Y" for a[I] (the floor left out) and "at:NAME:b:I:X:Y" for b[I], in pixels of
// the canvas. The first page is also dragged with the left button (NAME_dragged.png) and opened
// once more with WebGL switched off (NAME_nowebgl.png). A NAME ending in "@objects" opens its
// page drawing object by object (window.qvNoInstancing), one ending in "@plain" also without
// leaving out what lies outside the view (window.qvNoCulling); each page says how it drew as
// "mode:NAME:instanced" or "mode:NAME:objects". Prints "error:PAGE:TEXT" for every console
// error or page error, and "done" at the end. Bounded: gives up after 150 seconds.
'use strict';
const path = require('path');
const { chromium } = require('playwright-core');

const deadline = setTimeout(() => {
  console.log('error:all:timed out');
  process.exit(3);
}, 150000);

const baseArgs = ['--no-sandbox', '--no-first-run', '--disable-background-networking',
                  '--disable-component-update', '--disable-sync', '--enable-unsafe-swiftshader'];
const canvas = { x: 50, y: 30, width: 800, height: 600 };

async function openPage(browser, name, dir, wanted) {
  const page = await browser.newPage({ viewport: { width: 1200, height: 700 } });
  const objects = name.endsWith('@objects') || name.endsWith('@plain');
  const plain = name.endsWith('@plain');
  await page.addInitScript(([o, p]) => {
    if (o) window.qvNoInstancing = true;
    if (p) window.qvNoCulling = true;
  }, [objects, plain]);
  page.on('console', (m) => {
    if (m.type() === 'error') console.log(`error:${name}:${m.text()}`);
  });
  page.on('pageerror', (e) => console.log(`error:${name}:${e}`));
  await page.goto('file://' + path.resolve(dir, 'index.html'));
  await page.waitForFunction(wanted, null, { timeout: 60000 });
  return page;
}

async function main() {
  const [shots, ...pages] = process.argv.slice(2);
  const list = pages.map((p) => p.split('='));
  const browser = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                          args: baseArgs });
  try {
    for (let i = 0; i < list.length; i++) {
      const [name, dir] = list[i];
      const page = await openPage(browser, name, dir,
                                  () => window.qvState === 'ready' && window.qvFrames > 0);
      await page.screenshot({ path: path.join(shots, name + '.png'), clip: canvas });
      const mode = await page.evaluate(() => (window.qvBatches ? 'instanced' : 'objects'));
      console.log(`mode:${name}:${mode}`);
      const spots = await page.evaluate(() => {
        const m = glMatrix.mat4.multiply(glMatrix.mat4.create(), qvProjection, qvView);
        const at = (o) => {
          const v = glMatrix.vec4.transformMat4([], [o.px, o.py, o.pz, 1], m);
          return [(v[0] / v[3] * 0.5 + 0.5) * 800, (0.5 - v[1] / v[3] * 0.5) * 600];
        };
        const out = [];
        for (let k = 1; k < a.ne; k++) out.push(['a', k].concat(at(a[k])));
        for (let k = 0; k < b.ne; k++) out.push(['b', k].concat(at(b[k])));
        return out;
      });
      for (const s of spots) console.log(`at:${name}:${s.join(':')}`);
      if (i === 0) {
        const frames = await page.evaluate(() => window.qvFrames);
        await page.mouse.move(450, 330);
        await page.mouse.down();
        await page.mouse.move(530, 390, { steps: 8 });
        await page.mouse.up();
        await page.waitForFunction((n) => window.qvFrames > n, frames, { timeout: 30000 });
        await page.screenshot({ path: path.join(shots, name + '_dragged.png'), clip: canvas });
      }
      await page.close();
    }
  } finally {
    await browser.close();
  }
  // The same page in a browser without WebGL.
  const [name, dir] = list[0];
  const plain = await chromium.launch({ executablePath: '/usr/bin/chromium', headless: true,
                                        args: baseArgs.concat(['--disable-webgl',
                                                               '--disable-3d-apis']) });
  try {
    const page = await openPage(plain, name + '_nowebgl', dir,
                                () => window.qvState === 'fallback');
    await page.screenshot({ path: path.join(shots, name + '_nowebgl.png'), clip: canvas });
  } finally {
    await plain.close();
  }
  console.log('done');
}

main().then(() => {
  clearTimeout(deadline);
}, (e) => {
  console.log('error:all:' + String(e).split('\n')[0]);
  clearTimeout(deadline);
  process.exit(2);
});
