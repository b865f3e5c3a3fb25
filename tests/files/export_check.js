// Reads exported draw.io documents and SVG pictures back the way other tools do, in Debian's
// chromium (headless) driven by playwright-core:
//   node export_check.js MXCLIENT SHOTS_DIR FILE...
// A .drawio file is parsed by mxGraph's own mxUtils.parseXml and decoded by its mxCodec into an
// mxGraphModel (MXCLIENT is mxGraph's mxClient.js); an .svg file is opened as a page, as a
// browser shows it, and its picture saved as SHOTS_DIR/<file name>.png at the SVG's size.
// Prints what was read, one fact a line: "FILE_INDEX<TAB>OBJECT<TAB>FACT<TAB>VALUE", the value
// (and a property's name inside FACT "prop:NAME") as the hexadecimal bytes of its UTF-8, so
// that any text comes back exactly. "error:..." lines report what could not be read; "done"
// ends a good run. Bounded: gives up after 120 seconds.
'use strict';
const fs = require('fs');
const path = require('path');
const { chromium } = require('playwright-core');

const deadline = setTimeout(() => {
  console.log('error:all:timed out');
  process.exit(3);
}, 120000);

const hex = (s) => Buffer.from(String(s), 'utf8').toString('hex');

function print(index, facts) {
  for (const [object, fact, value] of facts) console.log(`${index}\t${object}\t${fact}\t${hex(value)}`);
}

// In the page: every cell of the decoded model with its facts.
function decodeDrawio(text) {
  const out = [];
  const hexName = (s) => Array.from(new TextEncoder().encode(s))
    .map((b) => b.toString(16).padStart(2, '0')).join('');
  const fact = (object, name, value) => out.push([object, name, String(value)]);
  const doc = mxUtils.parseXml(text);
  if (doc.getElementsByTagName('parsererror').length > 0) {
    fact('doc', 'error', doc.getElementsByTagName('parsererror')[0].textContent);
    return out;
  }
  fact('doc', 'root', doc.documentElement.nodeName);
  fact('doc', 'compressed', doc.documentElement.getAttribute('compressed'));
  const diagram = doc.documentElement.getElementsByTagName('diagram')[0];
  fact('doc', 'page', diagram.getAttribute('name'));
  const node = diagram.getElementsByTagName('mxGraphModel')[0];
  const model = new mxGraphModel();
  new mxCodec(node.ownerDocument).decode(node, model);
  const root = model.getRoot();
  fact('doc', 'layers', model.getChildCount(root));
  const describe = (c) => {
    const id = c.getId();
    fact(id, 'kind', c.isVertex() ? 'vertex' : c.isEdge() ? 'edge' : 'layer');
    fact(id, 'parent', model.getParent(c).getId());
    fact(id, 'index', model.getParent(c).getIndex(c));
    const v = c.getValue();
    if (v != null && typeof v === 'object') {
      fact(id, 'label', v.getAttribute('label'));
      for (const a of Array.from(v.attributes))
        if (a.name !== 'label' && a.name !== 'id') fact(id, 'prop:' + hexName(a.name), a.value);
    } else {
      fact(id, 'label', v == null ? '' : v);
    }
    const g = model.getGeometry(c);
    if (g) {
      if (g.relative) fact(id, 'relative', g.x);
      else fact(id, 'geometry', [g.x, g.y, g.width, g.height].join(' '));
      if (g.points) fact(id, 'points', g.points.map((p) => p.x + ' ' + p.y).join(' '));
      if (g.sourcePoint) fact(id, 'sourcePoint', g.sourcePoint.x + ' ' + g.sourcePoint.y);
      if (g.targetPoint) fact(id, 'targetPoint', g.targetPoint.x + ' ' + g.targetPoint.y);
    }
    const source = model.getTerminal(c, true), target = model.getTerminal(c, false);
    if (source) fact(id, 'source', source.getId());
    if (target) fact(id, 'target', target.getId());
    for (const part of (model.getStyle(c) || '').split(';')) {
      const eq = part.indexOf('=');
      if (eq < 0) continue;
      const key = part.substring(0, eq), value = part.substring(eq + 1);
      if (key !== 'image') {
        fact(id, 'style:' + key, value);
        continue;
      }
      // An embedded PNG: its kind and whether its bytes start as a PNG does.
      const comma = value.indexOf(',');
      fact(id, 'image', value.substring(0, comma + 1));
      const bytes = atob(value.substring(comma + 1));
      fact(id, 'imagePng', bytes.substring(1, 4) === 'PNG' ? bytes.length : 0);
    }
    for (let i = 0; i < model.getChildCount(c); i++) describe(model.getChildAt(c, i));
  };
  for (let i = 0; i < model.getChildCount(root); i++) describe(model.getChildAt(root, i));
  return out;
}

// In the page: the SVG's size, layers, elements, connectors and port names.
function readSvg() {
  const out = [];
  const fact = (object, name, value) => out.push([object, name, String(value)]);
  const svg = document.documentElement;
  if (document.getElementsByTagNameNS('*', 'parsererror').length > 0 || svg.nodeName !== 'svg') {
    fact('doc', 'error', svg.textContent.slice(0, 200));
    return out;
  }
  fact('doc', 'size', svg.width.baseVal.value + ' ' + svg.height.baseVal.value);
  fact('doc', 'title', svg.querySelector(':scope > title').textContent);
  for (const g of svg.querySelectorAll(':scope > g')) {
    const layer = g.getAttribute('id');
    fact(layer, 'label', g.getAttributeNS('http://www.inkscape.org/namespaces/inkscape', 'label'));
    for (const n of g.querySelectorAll(':scope > g[id]')) {
      const id = n.getAttribute('id');
      fact(id, 'layer', layer);
      fact(id, 'title', n.querySelector('title').textContent);
      const text = n.querySelector('text');
      fact(id, 'text', text ? text.textContent : '');
      const pic = n.querySelector('use, rect');
      fact(id, 'box', ['x', 'y', 'width', 'height'].map((k) => pic[k].baseVal.value).join(' '));
      fact(id, 'picture', pic.nodeName);
    }
    for (const p of g.querySelectorAll(':scope > polyline')) {
      const id = p.getAttribute('id');
      fact(id, 'layer', layer);
      fact(id, 'points', Array.from(p.points).map((q) => q.x + ' ' + q.y).join(' '));
      fact(id, 'stroke', p.getAttribute('stroke'));
      fact(id, 'dashed', p.hasAttribute('stroke-dasharray') ? 1 : 0);
      fact(id, 'arrows', (p.hasAttribute('marker-start') ? 1 : 0) + ' ' +
                         (p.hasAttribute('marker-end') ? 1 : 0));
    }
    let port = 0;
    for (const t of g.querySelectorAll(':scope > g.port > text'))
      fact(layer + '.port' + port++, 'text', t.textContent);
  }
  return out;
}

async function main() {
  const [mxClient, shots, ...files] = process.argv.slice(2);
  const browser = await chromium.launch({
    executablePath: '/usr/bin/chromium', headless: true,
    args: ['--no-sandbox', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
  });
  try {
    const mx = await browser.newPage();
    mx.on('pageerror', (e) => console.log(`error:mxgraph:${e}`));
    // mxGraph loads no resource files or style sheets from a base path here.
    await mx.setContent('<html><body></body></html>');
    await mx.evaluate(() => {
      window.mxLoadResources = false;
      window.mxLoadStylesheets = false;
      window.mxBasePath = '.';
    });
    await mx.addScriptTag({ path: mxClient });
    for (let i = 0; i < files.length; i++) {
      const file = files[i];
      if (file.endsWith('.drawio')) {
        let text;
        try {
          text = new TextDecoder('utf-8', { fatal: true }).decode(fs.readFileSync(file));
        } catch (e) {
          console.log(`error:${i}:not UTF-8: ${e}`);
          continue;
        }
        print(i, await mx.evaluate(decodeDrawio, text));
      } else if (file.endsWith('.svg')) {
        const page = await browser.newPage({ viewport: { width: 1600, height: 1200 } });
        page.on('pageerror', (e) => console.log(`error:${i}:${e}`));
        await page.goto('file://' + path.resolve(file));
        const facts = await page.evaluate(readSvg);
        const size = facts.find((f) => f[1] === 'size');
        if (size) {
          const [w, h] = size[2].split(' ').map(Number);
          await page.setViewportSize({ width: Math.ceil(w), height: Math.ceil(h) });
          await page.screenshot({ path: path.join(shots, path.basename(file) + '.png') });
        }
        print(i, facts);
        await page.close();
      }
    }
  } finally {
    await browser.close();
  }
  console.log('done');
}

main().then(() => clearTimeout(deadline), (e) => {
  console.log('error:all:' + String(e).split('\n')[0]);
  clearTimeout(deadline);
  process.exit(2);
});
