
// ---- Quorvandel viewer ----
// Draws the diagram arrays a (meshes), b (names) and c (3D texts) of webgl.js with the
// library arrays above and the glyph table f, through the matrix library's global glMatrix.
// Coordinates are the program's own: y up, z away from a camera that looks ahead with yaw 0;
// the view mirrors z so that the page shows the diagram the way the program does.

var gl = null;
var qvProgram = null;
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

var qvFragmentShader =
  "precision mediump float;\n" +
  "uniform sampler2D uSampler; uniform vec3 uColour; uniform vec3 uLight;\n" +
  "varying vec2 vUV; varying vec3 vNormal;\n" +
  "void main(void) {\n" +
  "  vec4 t = texture2D(uSampler, vUV);\n" +
  "  float len = length(vNormal);\n" +
  "  float d = len > 0.0 ? max(dot(vNormal / len, uLight), 0.0) : 0.0;\n" +
  "  gl_FragColor = vec4(t.rgb * (vec3(0.4) + 0.8 * uColour * d) * uColour, t.a);\n" +
  "}\n";

function qvCompile(type, source) {
  var shader = gl.createShader(type);
  gl.shaderSource(shader, source);
  gl.compileShader(shader);
  if (!gl.getShaderParameter(shader, gl.COMPILE_STATUS) && !gl.isContextLost()) {
    throw new Error("shader: " + gl.getShaderInfoLog(shader));
  }
  return shader;
}

function initShaders() {
  var p = gl.createProgram();
  gl.attachShader(p, qvCompile(gl.VERTEX_SHADER, qvVertexShader));
  gl.attachShader(p, qvCompile(gl.FRAGMENT_SHADER, qvFragmentShader));
  gl.linkProgram(p);
  if (!gl.getProgramParameter(p, gl.LINK_STATUS) && !gl.isContextLost()) {
    throw new Error("shader program: " + gl.getProgramInfoLog(p));
  }
  gl.useProgram(p);
  p.aPosition = gl.getAttribLocation(p, "aPosition");
  p.aNormal = gl.getAttribLocation(p, "aNormal");
  p.aUV = gl.getAttribLocation(p, "aUV");
  p.aOffset = gl.getAttribLocation(p, "aOffset");
  var names = ["uProjection", "uView", "uModel", "uNormal", "uSampler", "uColour", "uLight"];
  for (var i = 0; i < names.length; i++) p[names[i]] = gl.getUniformLocation(p, names[i]);
  qvProgram = p;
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
  return {vertices: vertices, indices: indices, count: count, imgid: I.imgid};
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

function qvTextBuffer(data) {
  var buffer = gl.createBuffer();
  gl.bindBuffer(gl.ARRAY_BUFFER, buffer);
  gl.bufferData(gl.ARRAY_BUFFER, new Float32Array(data), gl.STATIC_DRAW);
  return {buffer: buffer, count: data.length / 7};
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
  var names = [];
  for (var i = 0; i < b.ne; i++) {
    var p = [b[i].px, b[i].py, b[i].pz];
    qvLayoutLine(String(b[i].name), qvLineHeight / 2, function (x0, y0, x1, y1, u0, v0, u1, v1) {
      qvPushQuad(names, p, p, p, p, [x0, y0], [x1, y0], [x1, y1], [x0, y1], u0, v0, u1, v1);
    });
  }
  qvNames = qvTextBuffer(names);
  // 3D texts: lines one under the other in the text's own plane, the block centred on its
  // point as the program centres it.
  var texts = [];
  var m = glMatrix.mat4.create();
  for (var i = 0; i < c.ne; i++) {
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
  }
  qvTexts = qvTextBuffer(texts);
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

function setLighting() {
  // The light shines along (-0.5, -1, 1); the shader wants the way back to it.
  glMatrix.vec3.normalize(qvLight, [0.5, 1.0, -1.0]);
  gl.uniform3fv(qvProgram.uLight, qvLight);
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

function drawObject(o) {
  var found = qvMeshOf(o);
  if (!found) return;
  var p = qvProgram;
  qvModelMatrix(qvModel, o);
  if (!glMatrix.mat3.normalFromMat4(qvNormalMatrix, qvModel))
    glMatrix.mat3.identity(qvNormalMatrix);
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

function qvDrawTextBuffer(t) {
  if (!t || t.count == 0) return;
  var p = qvProgram;
  gl.bindBuffer(gl.ARRAY_BUFFER, t.buffer);
  gl.vertexAttribPointer(p.aPosition, 3, gl.FLOAT, false, 28, 0);
  gl.vertexAttribPointer(p.aOffset, 2, gl.FLOAT, false, 28, 12);
  gl.vertexAttribPointer(p.aUV, 2, gl.FLOAT, false, 28, 20);
  gl.drawArrays(gl.TRIANGLES, 0, t.count);
}

// Names and 3D texts in black from the glyph atlas, over what is drawn.
function drawText() {
  var p = qvProgram;
  glMatrix.mat4.identity(qvModel);
  gl.uniformMatrix4fv(p.uModel, false, qvModel);
  gl.uniform3f(p.uColour, 0, 0, 0);
  gl.disable(gl.CULL_FACE);
  gl.depthMask(false);
  gl.bindTexture(gl.TEXTURE_2D, qvFontTexture);
  gl.disableVertexAttribArray(p.aNormal);
  gl.vertexAttrib3f(p.aNormal, 0, 1, 0);
  gl.enableVertexAttribArray(p.aOffset);
  qvDrawTextBuffer(qvNames);
  gl.disableVertexAttribArray(p.aOffset);
  gl.vertexAttrib2f(p.aOffset, 0, 0);
  qvDrawTextBuffer(qvTexts);
  gl.depthMask(true);
}

function drawScene() {
  var p = qvProgram;
  gl.viewport(0, 0, gl.viewportWidth, gl.viewportHeight);
  gl.clearColor(0.6, 0.6, 1.0, 1.0);
  gl.clear(gl.COLOR_BUFFER_BIT | gl.DEPTH_BUFFER_BIT);
  glMatrix.mat4.perspective(qvProjection, 45 * qvDeg, gl.viewportWidth / gl.viewportHeight,
                            0.1, 100.0);
  setCamPosition();
  gl.useProgram(p);
  gl.uniformMatrix4fv(p.uProjection, false, qvProjection);
  gl.uniformMatrix4fv(p.uView, false, qvView);
  gl.uniform1i(p.uSampler, 0);
  gl.activeTexture(gl.TEXTURE0);
  setLighting();
  gl.enable(gl.DEPTH_TEST);
  gl.enable(gl.CULL_FACE);
  gl.cullFace(gl.FRONT);
  gl.enable(gl.BLEND);
  gl.blendFuncSeparate(gl.SRC_ALPHA, gl.ONE_MINUS_SRC_ALPHA, gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
  gl.enableVertexAttribArray(p.aPosition);
  gl.enableVertexAttribArray(p.aNormal);
  gl.enableVertexAttribArray(p.aUV);
  gl.disableVertexAttribArray(p.aOffset);
  gl.vertexAttrib2f(p.aOffset, 0, 0);
  for (var i = 0; i < a.ne; i++) drawObject(a[i]);
  drawText();
  qvFrames++;
}

function finishLoading() {
  var msg = document.getElementById("msgcanvas");
  if (msg && msg.parentNode) msg.parentNode.removeChild(msg);
  qvState = "ready";
  drawScene();
}
