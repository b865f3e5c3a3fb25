
// ---- Quorvandel viewer ----
// Draws the diagram arrays a (meshes), b (names) and c (3D texts) of webgl.js with the
// library arrays above and the glyph table f, through the matrix library's global glMatrix.
// Coordinates are the program's own: y up, z away from a camera that looks ahead with yaw 0;
// the view mirrors z so that the page shows the diagram the way the program does.

var gl = null;
var qvProgram = null;     // meshes one by one, names and 3D texts
var qvInstanced = null;   // meshes many at a time (ANGLE_instanced_arrays), where the browser can
var qvInstancing = null;  // the extension, or null
var qvBatches = null;     // per mesh: {mg, me, instances, count}, in the order of first use
var qvSpheres = null;     // per object of a: [x, y, z, radius] holding all it draws, or null
var qvLibraries = {};  // by mg: {meshes: [{vertices, indices, count, imgid}], textures: []}
var qvFontTexture = null;
var qvWhiteTexture = null;
var qvNames = null;    // {buffer, count}: quads that face the camera
var qvTexts = null;    // {buffer, count}: quads in the texts' own planes
var qvProjection = glMatrix.mat4.create();
var qvView = glMatrix.mat4.create();
var qvLight = glMatrix.vec3.create();
var qvState = "loading";  // then "ready" once every texture is in, or "fallback"
var qvFrames = 0;

var qvGlyphHeight = 35;   // pixels of one glyph row in the atlas
var qvAtlasSize = 512;
var qvLineHeight = 0.2;   // world units of one line of text

// Where the page finds an image: the data URL of images.js (a browser accepts those as
// textures also for a page opened from disk), else the file itself.
function qvImageSource(name) {
  if (typeof qvImages !== "undefined" && qvImages[name]) return qvImages[name];
  return name;
}

function initGL(canvas) {
  try {
    gl = canvas.getContext("experimental-webgl") || canvas.getContext("webgl");
  } catch (e) {
    gl = null;
  }
  if (!gl) return false;
  gl.viewportWidth = canvas.width;
  gl.viewportHeight = canvas.height;
  // Each mesh is drawn once for all the objects that show it, where the browser can draw
  // instances; a page can ask for the object by object way with window.qvNoInstancing.
  qvInstancing = window.qvNoInstancing ? null : gl.getExtension("ANGLE_instanced_arrays");
  return true;
}

var qvVertexShader =
  "attribute vec3 aPosition; attribute vec3 aNormal; attribute vec2 aUV;\n" +
  "attribute vec2 aOffset;\n" +
  "uniform mat4 uProjection; uniform mat4 uView; uniform mat4 uModel; uniform mat3 uNormal;\n" +
  "varying vec2 vUV; varying vec3 vNormal;\n" +
  "void main(void) {\n" +
  "  vec4 eye = uView * uModel * vec4(aPosition, 1.0);\n" +
  "  eye.xy += aOffset;\n" +
  "  gl_Position = uProjection * eye;\n" +
  "  vUV = aUV;\n" +
  "  vNormal = uNormal * aNormal;\n" +
  "}\n";

// The fragment: texture colour x (0.4 + 0.8 x object colour x the light on the normal) x object
// colour, alpha from the texture; the object colour a uniform (one object a call) or a
// varying (many).
function qvFragmentSource(colourFrom) {
  return "precision mediump float;\n" +
    "uniform sampler2D uSampler; uniform vec3 uLight;\n" +
    (colourFrom == "uniform" ? "uniform vec3 uColour;\n" : "varying vec3 vColour;\n") +
    "varying vec2 vUV; varying vec3 vNormal;\n" +
    "void main(void) {\n" +
    "  vec3 colour = " + (colourFrom == "uniform" ? "uColour" : "vColour") + ";\n" +
    "  vec4 t = texture2D(uSampler, vUV);\n" +
    "  float len = length(vNormal);\n" +
    "  float d = len > 0.0 ? max(dot(vNormal / len, uLight), 0.0) : 0.0;\n" +
    "  gl_FragColor = vec4(t.rgb * (vec3(0.4) + 0.8 * colour * d) * colour, t.a);\n" +
    "}\n";
}
var qvFragmentShader = qvFragmentSource("uniform");

// Many objects of one mesh in one call: a vertex is a position and normal (aPN) and the normal's
// rest and texture coordinates (aNU), the interleaved 8 numbers of the mesh; each instance
// brings its model matrix as three columns of the turn and scale with the translation in their
// fourth numbers (iA, iB, iC) and its normal matrix as three columns with the colour in their
// fourth numbers (iN0, iN1, iN2): eight attributes, as many as every WebGL has. The matrices
// are those the page computes for an object drawn on its own, and they are multiplied in the
// same order, so both ways give the same picture.
var qvInstancedShader =
  "attribute vec4 aPN; attribute vec4 aNU;\n" +
  "attribute vec4 iA; attribute vec4 iB; attribute vec4 iC;\n" +
  "attribute vec4 iN0; attribute vec4 iN1; attribute vec4 iN2;\n" +
  "uniform mat4 uProjection; uniform mat4 uView;\n" +
  "varying vec2 vUV; varying vec3 vNormal; varying vec3 vColour;\n" +
  "void main(void) {\n" +
  "  mat4 model = mat4(vec4(iA.xyz, 0.0), vec4(iB.xyz, 0.0), vec4(iC.xyz, 0.0),\n" +
  "                    vec4(iA.w, iB.w, iC.w, 1.0));\n" +
  "  vec4 eye = uView * model * vec4(aPN.xyz, 1.0);\n" +
  "  gl_Position = uProjection * eye;\n" +
  "  vUV = aNU.zw;\n" +
  "  vNormal = mat3(iN0.xyz, iN1.xyz, iN2.xyz) * vec3(aPN.w, aNU.xy);\n" +
  "  vColour = vec3(iN0.w, iN1.w, iN2.w);\n" +
  "}\n";
var qvInstanceAttributes = ["iA", "iB", "iC", "iN0", "iN1", "iN2"];
var qvInstanceFloats = 24;  // per instance: six groups of four numbers

function qvCompile(type, source) {
  var shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS) && !gl.isContextLost()) {
    throw new Error("shader: " + gl.getShaderInfoLog(shader));
  }
  return shader;
}

function qvLink(vertexSource, fragmentSource, attributes, uniforms) {
  var p = gl.createProgram();
  gl.attachShader(p, qvCompile(gl.VERTEX_SHADER, vertexSource));
  gl.attachShader(p, qvCompile(gl.FRAGMENT_SHADER, fragmentSource));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS) && !gl.isContextLost()) {
    throw new Error("shader program: " + gl.getProgramInfoLog(p));
  }
  p.attributes = [];
  for (var i = 0; i < attributes.length; i++) {
    p[attributes[i]] = gl.getAttribLocation(p, attributes[i]);
    if (p[attributes[i]] >= 0) p.attributes.push(p[attributes[i]]);
  }
  for (var i = 0; i < uniforms.length; i++) p[uniforms[i]] = gl.getUniformLocation(p, uniforms[i]);
  return p;
}

function initShaders() {
  qvProgram = qvLink(qvVertexShader, qvFragmentShader,
                     ["aPosition", "aNormal", "aUV", "aOffset"],
                     ["uProjection", "uView", "uModel", "uNormal", "uSampler", "uColour",
                      "uLight"]);
  if (qvInstancing) {
    qvInstanced = qvLink(qvInstancedShader, qvFragmentSource("varying"),
                         ["aPN", "aNU"].concat(qvInstanceAttributes),
                         ["uProjection", "uView", "uSampler", "uLight"]);
  }
  gl.useProgram(qvProgram);
}

function qvPad3(k) {
  var s = String(k);
  while (s.length < 3) s = "0" + s;
  return s;
}

// The libraries as the arrays above give them: global, SNMP, then the diagram's.
function qvLibrarySources() {
  var list = [];
  if (typeof meshGlobalI !== "undefined")
    list.push({mg: -1, V: meshGlobalV, I: meshGlobalI, prefix: "gimg"});
  if (typeof meshSNMPI !== "undefined")
    list.push({mg: -2, V: meshSNMPV, I: meshSNMPI, prefix: "simg"});
  var n = (typeof meshI !== "undefined" && meshI.numMeshgroups) || 0;
  for (var k = 0; k < n; k++) {
    if (meshV[k] && meshI[k])
      list.push({mg: k, V: meshV[k], I: meshI[k], prefix: "img_" + qvPad3(k)});
  }
  return list;
}

// One mesh: interleaved vertices (position, normal, texture coordinates) and 16-bit indices.
// A mesh whose indices point past its vertices is left out rather than drawn wrongly.
function qvMakeMesh(V, I) {
  if (!V || !I || V.length < 8) return null;
  var vertexCount = Math.floor(V.length / 8);
  var count = Math.min(I.numIndex || I.length, I.length);
  for (var i = 0; i < count; i++) {
    if (!(I[i] >= 0 && I[i] < vertexCount)) return null;
  }
  var vertices = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, vertices);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(V.slice(0, vertexCount * 8)), gl.STATIC_DRAW);
  var indices = gl.createBuffer();
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, indices);
  gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, new Uint16Array(I.slice(0, count)), gl.STATIC_DRAW);
  // A sphere around the mesh: the middle of its box, and the farthest vertex from there.
  var lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
  for (var v = 0; v < vertexCount; v++) {
    for (var k = 0; k < 3; k++) {
      lo[k] = Math.min(lo[k], V[8 * v + k]);
      hi[k] = Math.max(hi[k], V[8 * v + k]);
    }
  }
  var centre = [(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2], radius = 0;
  for (var v = 0; v < vertexCount; v++) {
    radius = Math.max(radius, Math.hypot(V[8 * v] - centre[0], V[8 * v + 1] - centre[1],
                                         V[8 * v + 2] - centre[2]));
  }
  return {vertices: vertices, indices: indices, count: count, imgid: I.imgid, centre: centre,
          radius: radius};
}

function initBuffers() {
  var sources = qvLibrarySources();
  for (var s = 0; s < sources.length; s++) {
    var src = sources[s];
    var lib = {meshes: [], textures: [], prefix: src.prefix, nTextures: src.I.nTextures || 0};
    var n = src.I.nMeshes || 0;
    for (var j = 0; j < n; j++) lib.meshes.push(qvMakeMesh(src.V[j], src.I[j]));
    qvLibraries[src.mg] = lib;
  }
  initSpheres();
  if (qvInstanced) initBatches();
}

// Where each object of a stands: its mesh's sphere carried by its model matrix, the radius
// grown by the matrix's largest stretch.
function initSpheres() {
  qvSpheres = [];
  var model = glMatrix.mat4.create();
  for (var i = 0; i < a.ne; i++) {
    var found = qvMeshOf(a[i]);
    if (!found || !isFinite(found.mesh.radius)) {
      qvSpheres.push(null);
      continue;
    }
    qvModelMatrix(model, a[i]);
    var c = glMatrix.vec3.transformMat4([], found.mesh.centre, model);
    var stretch = 0;
    for (var k = 0; k < 3; k++)
      stretch = Math.max(stretch, Math.hypot(model[4 * k], model[4 * k + 1], model[4 * k + 2]));
    qvSpheres.push([c[0], c[1], c[2], found.mesh.radius * stretch]);
  }
}

// The six planes of the view (ax + by + cz + d >= 0 inside), from projection x view.
var qvPlanes = [];
function qvViewPlanes() {
  var m = glMatrix.mat4.multiply(glMatrix.mat4.create(), qvProjection, qvView);
  qvPlanes = [];
  for (var r = 0; r < 3; r++) {
    for (var sign = -1; sign <= 1; sign += 2) {
      var plane = [];
      for (var c = 0; c < 4; c++) plane.push(m[4 * c + 3] + sign * m[4 * c + r]);
      plane.push(Math.hypot(plane[0], plane[1], plane[2]));
      qvPlanes.push(plane);
    }
  }
}

// Whether the object can show anything in the view: its sphere is not wholly outside one of
// the planes (with a margin, so that only what surely draws nothing is left out). A page can
// have everything drawn with window.qvNoCulling.
function qvInView(i) {
  return qvSphereInView(qvSpheres[i]);
}
function qvSphereInView(s) {
  if (!s || window.qvNoCulling) return true;
  for (var k = 0; k < 6; k++) {
    var p = qvPlanes[k];
    if (p[0] * s[0] + p[1] * s[1] + p[2] * s[2] + p[3] < -(s[3] * 1.01 + 1e-3) * p[4]) return false;
  }
  return true;
}

// The objects of a, sorted by the mesh they show (meshes in the order a first uses them, the
// objects of each in the order of a), with their matrices and colours made once: the view
// changes from frame to frame, the objects do not. A frame draws those in its view.
function initBatches() {
  var byMesh = {};
  var batches = [];
  for (var i = 0; i < a.ne; i++) {
    var o = a[i];
    if (!qvMeshOf(o)) continue;
    var key = o.mg + ":" + o.me;
    var batch = byMesh[key];
    if (!batch) {
      batch = {mg: o.mg, me: o.me, objects: []};
      byMesh[key] = batch;
      batches.push(batch);
    }
    batch.objects.push(i);
  }
  var model = glMatrix.mat4.create();
  var normal = glMatrix.mat3.create();
  for (var b = 0; b < batches.length; b++) {
    var batch = batches[b];
    var data = new Float32Array(batch.objects.length * qvInstanceFloats);
    for (var k = 0; k < batch.objects.length; k++) {
      var o = a[batch.objects[k]];
      qvObjectMatrices(model, normal, o);
      var at = k * qvInstanceFloats;
      for (var c = 0; c < 3; c++) {
        data.set([model[4 * c], model[4 * c + 1], model[4 * c + 2], model[12 + c]], at + 4 * c);
        data.set([normal[3 * c], normal[3 * c + 1], normal[3 * c + 2], [o.cr, o.cg, o.cb][c]],
                 at + 12 + 4 * c);
      }
    }
    batch.data = data;
    batch.shown = new Float32Array(data.length);  // those of a frame's view
    batch.instances = gl.createBuffer();
    gl.bindBuffer(gl.ARRAY_BUFFER, batch.instances);
    gl.bufferData(gl.ARRAY_BUFFER, data.byteLength, gl.DYNAMIC_DRAW);
  }
  qvBatches = batches;
}

// The quads of one line of text, centred on x = 0, its middle at y = top - 0.1; calls
// quad(x0, y0, x1, y1, u0, v0, u1, v1) for each glyph the table has.
function qvLayoutLine(line, top, quad) {
  var widths = [], total = 0;
  for (var i = 0; i < line.length; i++) {
    var g = f[line.charCodeAt(i)];
    var w = g ? (g[2] - g[0]) * qvLineHeight / qvGlyphHeight : 0;
    widths.push(w);
    total += w;
  }
  var x = -total / 2;
  for (var i = 0; i < line.length; i++) {
    var g = f[line.charCodeAt(i)];
    if (g && widths[i] > 0) {
      quad(x, top - qvLineHeight, x + widths[i], top, g[0] / qvAtlasSize, g[3] / qvAtlasSize,
           g[2] / qvAtlasSize, g[1] / qvAtlasSize);
    }
    x += widths[i];
  }
}

// Two triangles per glyph, 7 numbers a corner: position, offset in the view, texture.
function qvPushQuad(out, p0, p1, p2, p3, o0, o1, o2, o3, u0, v0, u1, v1) {
  var corners = [[p0, o0, u0, v0], [p1, o1, u1, v0], [p2, o2, u1, v1],
                 [p0, o0, u0, v0], [p2, o2, u1, v1], [p3, o3, u0, v1]];
  for (var k = 0; k < 6; k++) {
    var c = corners[k];
    out.push(c[0][0], c[0][1], c[0][2], c[1][0], c[1][1], c[2], c[3]);
  }
}

// The quads of the names or the texts, with a sphere around each name's or text's own: a
// frame draws those in its view, gathered into one buffer.
function qvTextBuffer(data, pieces) {
  var all = new Float32Array(data);
  var buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, all.byteLength, gl.DYNAMIC_DRAW);
  return {buffer: buffer, all: all, shown: new Float32Array(all.length), pieces: pieces,
          count: all.length / 7};
}

// The piece of the text data from vertex `first` on (7 numbers each) up to the end: where its
// corners lie, as points plus their push in the view (names face the camera, and the view
// keeps lengths), so a sphere around them all.
function qvTextPiece(data, first) {
  var lo = [Infinity, Infinity, Infinity], hi = [-Infinity, -Infinity, -Infinity];
  for (var v = first * 7; v < data.length; v += 7) {
    for (var k = 0; k < 3; k++) {
      lo[k] = Math.min(lo[k], data[v + k]);
      hi[k] = Math.max(hi[k], data[v + k]);
    }
  }
  var centre = [(lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2], radius = 0;
  for (var v = first * 7; v < data.length; v += 7) {
    radius = Math.max(radius, Math.hypot(data[v] - centre[0], data[v + 1] - centre[1],
                                         data[v + 2] - centre[2]) +
                              Math.hypot(data[v + 3], data[v + 4]));
  }
  return {first: first, count: data.length / 7 - first,
          sphere: [centre[0], centre[1], centre[2], radius]};
}

// A 3D text's frame: at its point, turned about y (the element's and its own y rotation), then
// about x by its own x rotation, as the program turns the text node it hangs on the element.
function qvTextMatrix(out, t) {
  glMatrix.mat4.identity(out);
  glMatrix.mat4.translate(out, out, [t.px, t.py, t.pz]);
  glMatrix.mat4.rotateY(out, out, t.ry * Math.PI / 180);
  glMatrix.mat4.rotateX(out, out, t.rx * Math.PI / 180);
  return out;
}

function initFontBuffers() {
  // Names: each corner sits at the label's point and is pushed out in the view, so the name
  // always faces the camera.
  var names = [], namePieces = [];
  for (var i = 0; i < b.ne; i++) {
    var p = [b[i].px, b[i].py, b[i].pz];
    var first = names.length / 7;
    qvLayoutLine(String(b[i].name), qvLineHeight / 2, function (x0, y0, x1, y1, u0, v0, u1, v1) {
      qvPushQuad(names, p, p, p, p, [x0, y0], [x1, y0], [x1, y1], [x0, y1], u0, v0, u1, v1);
    });
    if (names.length / 7 > first) namePieces.push(qvTextPiece(names, first));
  }
  qvNames = qvTextBuffer(names, namePieces);
  // 3D texts: lines one under the other in the text's own plane, the block centred on its
  // point as the program centres it.
  var texts = [], textPieces = [];
  var m = glMatrix.mat4.create();
  for (var i = 0; i < c.ne; i++) {
    var first = texts.length / 7;
    qvTextMatrix(m, c[i]);
    var lines = c[i].text.line;
    var nlines = c[i].text.nlines;
    for (var l = 0; l < nlines; l++) {
      qvLayoutLine(String(lines[l]), nlines * qvLineHeight / 2 - l * qvLineHeight,
                   function (x0, y0, x1, y1, u0, v0, u1, v1) {
        var q = [[x0, y0, 0], [x1, y0, 0], [x1, y1, 0], [x0, y1, 0]];
        for (var k = 0; k < 4; k++) glMatrix.vec3.transformMat4(q[k], q[k], m);
        qvPushQuad(texts, q[0], q[1], q[2], q[3], [0, 0], [0, 0], [0, 0], [0, 0],
                   u0, v0, u1, v1);
      });
    }
    if (texts.length / 7 > first) textPieces.push(qvTextPiece(texts, first));
  }
  qvTexts = qvTextBuffer(texts, textPieces);
}

function qvPowerOfTwo(n) {
  return n > 0 && (n & (n - 1)) == 0;
}

// Uploads a loaded image. Mesh textures repeat, so one whose sides are not powers of two is
// first scaled onto a canvas that has such sides.
function handleLoadedTexture(texture, image, repeat) {
  var source = image;
  if (repeat && !(qvPowerOfTwo(image.width) && qvPowerOfTwo(image.height))) {
    var canvas = document.createElement("canvas");
    canvas.width = 1;
    while (canvas.width < image.width && canvas.width < 2048) canvas.width *= 2;
    canvas.height = 1;
    while (canvas.height < image.height && canvas.height < 2048) canvas.height *= 2;
    canvas.getContext("2d").drawImage(image, 0, 0, canvas.width, canvas.height);
    source = canvas;
  }
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.pixelStorei(gl.UNPACK_FLIP_Y_WEBGL, false);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, gl.RGBA, gl.UNSIGNED_BYTE, source);
  if (repeat) {
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.REPEAT);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.REPEAT);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR_MIPMAP_LINEAR);
    gl.generateMipmap(gl.TEXTURE_2D);
  } else {
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
    gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
  }
  gl.bindTexture(gl.TEXTURE_2D, null);
}

// A texture that could not be loaded: one white pixel, so what uses it is drawn in its own
// colour and light rather than black.
function qvWhitePixel(texture) {
  gl.bindTexture(gl.TEXTURE_2D, texture);
  gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 1, 1, 0, gl.RGBA, gl.UNSIGNED_BYTE,
                new Uint8Array([255, 255, 255, 255]));
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.NEAREST);
  gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.NEAREST);
  gl.bindTexture(gl.TEXTURE_2D, null);
}

function qvDrawProgress(done, total) {
  var canvas = document.getElementById("msgcanvas");
  if (!canvas) return;
  var ctx = canvas.getContext("2d");
  ctx.clearRect(0, 0, canvas.width, canvas.height);
  ctx.fillStyle = "#ffffff";
  ctx.font = "16px sans-serif";
  ctx.fillText("Loading textures...", 300, 280);
  ctx.strokeStyle = "#ffffff";
  ctx.strokeRect(250, 295, 300, 20);
  ctx.fillRect(252, 297, total > 0 ? 296 * done / total : 296, 16);
}

// Textures load one after another: the glyph atlas, the diagram's libraries, SNMP, global.
function initTextures() {
  qvWhiteTexture = gl.createTexture();
  qvWhitePixel(qvWhiteTexture);

  var queue = [];
  qvFontTexture = gl.createTexture();
  queue.push({name: "img/fontwebgl.png", texture: qvFontTexture, repeat: false});
  var order = [];
  var n = (typeof meshI !== "undefined" && meshI.numMeshgroups) || 0;
  for (var k = 0; k < n; k++) order.push(k);
  order.push(-2, -1);
  for (var o = 0; o < order.length; o++) {
    var lib = qvLibraries[order[o]];
    if (!lib) continue;
    for (var t = 0; t < lib.nTextures; t++) {
      var texture = gl.createTexture();
      lib.textures.push(texture);
      queue.push({name: "img/" + lib.prefix + "_" + qvPad3(t) + ".png", texture: texture,
                  repeat: true});
    }
  }
  var done = 0;
  function next() {
    qvDrawProgress(done, queue.length);
    if (done >= queue.length) {
      finishLoading();
      return;
    }
    var item = queue[done];
    var image = new Image();
    // Whatever happens to one picture (missing, damaged, or refused as a texture, as a file
    // picture is for a page opened from disk without images.js), the page goes on with a
    // white one in its place.
    var settled = false;
    function settle(loaded) {
      if (settled) return;
      settled = true;
      try {
        if (loaded) handleLoadedTexture(item.texture, image, item.repeat);
        else qvWhitePixel(item.texture);
      } catch (e) {
        qvWhitePixel(item.texture);
      }
      done++;
      next();
    }
    image.onload = function () { settle(true); };
    image.onerror = function () { settle(false); };
    try {
      image.src = qvImageSource(item.name);
    } catch (e) {
      settle(false);
    }
  }
  next();
}

function setLighting(p) {
  // The light shines along (-0.5, -1, 1); the shader wants the way back to it.
  glMatrix.vec3.normalize(qvLight, [0.5, 1.0, -1.0]);
  gl.uniform3fv(p.uLight, qvLight);
}

var qvModel = glMatrix.mat4.create();
var qvNormalMatrix = glMatrix.mat3.create();
var qvDeg = Math.PI / 180;

function qvMeshOf(o) {
  var lib = qvLibraries[o.mg];
  if (!lib) return null;
  var mesh = lib.meshes[o.me];
  if (!mesh) return null;
  return {mesh: mesh, texture: lib.textures[mesh.imgid] || qvWhiteTexture};
}

// An object's model matrix: moved, turned about z, y and x, scaled (the engine's order, so
// the page places every mesh where the program draws it).
function qvModelMatrix(out, o) {
  glMatrix.mat4.identity(out);
  glMatrix.mat4.translate(out, out, [o.px, o.py, o.pz]);
  glMatrix.mat4.rotateZ(out, out, o.rz * qvDeg);
  glMatrix.mat4.rotateY(out, out, o.ry * qvDeg);
  glMatrix.mat4.rotateX(out, out, o.rx * qvDeg);
  glMatrix.mat4.scale(out, out, [o.sx, o.sy, o.sz]);
  return out;
}

// The model matrix and the normal matrix of an object (identity where the model has none).
function qvObjectMatrices(model, normal, o) {
  qvModelMatrix(model, o);
  if (!glMatrix.mat3.normalFromMat4(normal, model)) glMatrix.mat3.identity(normal);
}

function drawObject(o) {
  var found = qvMeshOf(o);
  if (!found) return;
  var p = qvProgram;
  qvObjectMatrices(qvModel, qvNormalMatrix, o);
  gl.uniformMatrix4fv(p.uModel, false, qvModel);
  gl.uniformMatrix3fv(p.uNormal, false, qvNormalMatrix);
  gl.uniform3f(p.uColour, o.cr, o.cg, o.cb);
  gl.bindTexture(gl.TEXTURE_2D, found.texture);
  gl.bindBuffer(gl.ARRAY_BUFFER, found.mesh.vertices);
  gl.vertexAttribPointer(p.aPosition, 3, gl.FLOAT, false, 32, 0);
  gl.vertexAttribPointer(p.aNormal, 3, gl.FLOAT, false, 32, 12);
  gl.vertexAttribPointer(p.aUV, 2, gl.FLOAT, false, 32, 24);
  gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, found.mesh.indices);
  gl.drawElements(gl.TRIANGLES, found.mesh.count, gl.UNSIGNED_SHORT, 0);
}

// Every object of a in the view, one call per mesh.
function drawBatches() {
  var p = qvInstanced;
  var ext = qvInstancing;
  qvUseProgram(p);
  qvEnableOnly(p.attributes);
  for (var i = 0; i < qvInstanceAttributes.length; i++)
    ext.vertexAttribDivisorANGLE(p[qvInstanceAttributes[i]], 1);
  for (var b = 0; b < qvBatches.length; b++) {
    var batch = qvBatches[b];
    var count = 0;
    for (var k = 0; k < batch.objects.length; k++) {
      if (!qvInView(batch.objects[k])) continue;
      batch.shown.set(batch.data.subarray(k * qvInstanceFloats, (k + 1) * qvInstanceFloats),
                      count * qvInstanceFloats);
      count++;
    }
    if (count == 0) continue;
    var found = qvMeshOf(batch);
    gl.bindTexture(gl.TEXTURE_2D, found.texture);
    gl.bindBuffer(gl.ARRAY_BUFFER, found.mesh.vertices);
    gl.vertexAttribPointer(p.aPN, 4, gl.FLOAT, false, 32, 0);
    gl.vertexAttribPointer(p.aNU, 4, gl.FLOAT, false, 32, 16);
    gl.bindBuffer(gl.ARRAY_BUFFER, batch.instances);
    gl.bufferSubData(gl.ARRAY_BUFFER, 0, batch.shown.subarray(0, count * qvInstanceFloats));
    for (var i = 0; i < qvInstanceAttributes.length; i++)
      gl.vertexAttribPointer(p[qvInstanceAttributes[i]], 4, gl.FLOAT, false,
                             qvInstanceFloats * 4, 16 * i);
    gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, found.mesh.indices);
    ext.drawElementsInstancedANGLE(gl.TRIANGLES, found.mesh.count, gl.UNSIGNED_SHORT, 0, count);
  }
  // The other program reads these attributes one value a vertex again.
  for (var i = 0; i < qvInstanceAttributes.length; i++)
    ext.vertexAttribDivisorANGLE(p[qvInstanceAttributes[i]], 0);
}

// Every object of a in the view, one call each.
function drawObjects() {
  var p = qvProgram;
  qvUseProgram(p);
  qvEnableOnly([p.aPosition, p.aNormal, p.aUV]);
  gl.vertexAttrib2f(p.aOffset, 0, 0);
  for (var i = 0; i < a.ne; i++) {
    if (qvInView(i)) drawObject(a[i]);
  }
}

function qvDrawTextBuffer(t) {
  if (!t || t.count == 0) return;
  var p = qvProgram;
  var count = 0;
  for (var i = 0; i < t.pieces.length; i++) {
    var piece = t.pieces[i];
    if (!qvSphereInView(piece.sphere)) continue;
    t.shown.set(t.all.subarray(piece.first * 7, (piece.first + piece.count) * 7), count * 7);
    count += piece.count;
  }
  if (count == 0) return;
  gl.bindBuffer(gl.ARRAY_BUFFER, t.buffer);
  gl.bufferSubData(gl.ARRAY_BUFFER, 0, t.shown.subarray(0, count * 7));
  gl.vertexAttribPointer(p.aPosition, 3, gl.FLOAT, false, 28, 0);
  gl.vertexAttribPointer(p.aOffset, 2, gl.FLOAT, false, 28, 12);
  gl.vertexAttribPointer(p.aUV, 2, gl.FLOAT, false, 28, 20);
  gl.drawArrays(gl.TRIANGLES, 0, count);
}

// Names and 3D texts in black from the glyph atlas, over what is drawn.
function drawText() {
  var p = qvProgram;
  qvUseProgram(p);
  glMatrix.mat4.identity(qvModel);
  gl.uniformMatrix4fv(p.uModel, false, qvModel);
  gl.uniform3f(p.uColour, 0, 0, 0);
  gl.disable(gl.CULL_FACE);
  gl.depthMask(false);
  gl.bindTexture(gl.TEXTURE_2D, qvFontTexture);
  qvEnableOnly([p.aPosition, p.aUV, p.aOffset]);
  gl.vertexAttrib3f(p.aNormal, 0, 1, 0);
  qvDrawTextBuffer(qvNames);
  gl.disableVertexAttribArray(p.aOffset);
  gl.vertexAttrib2f(p.aOffset, 0, 0);
  qvDrawTextBuffer(qvTexts);
  gl.depthMask(true);
}

// The attribute arrays a draw reads, and no others.
var qvEnabled = [];
function qvEnableOnly(locations) {
  for (var i = 0; i < qvEnabled.length; i++) {
    if (locations.indexOf(qvEnabled[i]) < 0) gl.disableVertexAttribArray(qvEnabled[i]);
  }
  for (var i = 0; i < locations.length; i++) {
    if (locations[i] >= 0) gl.enableVertexAttribArray(locations[i]);
  }
  qvEnabled = locations.filter(function (l) { return l >= 0; });
}

// A program with the frame's projection, view, texture unit and light.
function qvUseProgram(p) {
  gl.useProgram(p);
  gl.uniformMatrix4fv(p.uProjection, false, qvProjection);
  gl.uniformMatrix4fv(p.uView, false, qvView);
  gl.uniform1i(p.uSampler, 0);
  setLighting(p);
}

function drawScene() {
  gl.viewport(0, 0, gl.viewportWidth, gl.viewportHeight);
  gl.clearColor(0.6, 0.6, 1.0, 1.0);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  glMatrix.mat4.perspective(qvProjection, 45 * qvDeg, gl.viewportWidth / gl.viewportHeight,
                            0.1, 100.0);
  setCamPosition();
  qvViewPlanes();
  gl.activeTexture(gl.TEXTURE0);
  gl.enable(gl.DEPTH_TEST);
  gl.enable(gl.CULL_FACE);
  gl.cullFace(gl.FRONT);
  gl.enable(gl.BLEND);
  gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
  if (qvBatches) drawBatches();
  else drawObjects();
  drawText();
  qvFrames++;
}

function finishLoading() {
  var msg = document.getElementById("msgcanvas");
  if (msg && msg.parentNode) msg.parentNode.removeChild(msg);
  qvState = "ready";
  drawScene();
}
