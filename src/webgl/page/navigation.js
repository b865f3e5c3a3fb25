
// ---- Quorvandel navigation ----
// The camera and the mouse: left drag moves over the floor, right drag turns, the wheel
// changes the height. Without WebGL the page shows a message over the program's picture.

var cpx = 0.0, cpy = 8.0, cpz = -9.0;  // camera position
var crx = -30.0, cry = 0.0;            // pitch and yaw in degrees
var qvDragButton = -1, qvLastX = 0, qvLastY = 0;
var qvFramePending = false;

// The view of the camera. Yaw 0 looks along +z; the diagram's z is mirrored into the view so
// that right stays right.
function setCamPosition() {
  var p = crx * Math.PI / 180, y = cry * Math.PI / 180;
  var fx = Math.sin(y) * Math.cos(p), fy = Math.sin(p), fz = Math.cos(y) * Math.cos(p);
  var eye = [cpx, cpy, -cpz];
  var centre = [cpx + fx, cpy + fy, -(cpz + fz)];
  glMatrix.mat4.lookAt(qvView, eye, centre, [0, 1, 0]);
  glMatrix.mat4.scale(qvView, qvView, [1, 1, -1]);
}

function qvRequestFrame() {
  if (qvFramePending || qvState != "ready") return;
  qvFramePending = true;
  window.requestAnimationFrame(function () {
    qvFramePending = false;
    drawScene();
  });
}

function qvMouseDown(e) {
  if (e.button != 0 && e.button != 2) return;
  qvDragButton = e.button;
  qvLastX = e.clientX;
  qvLastY = e.clientY;
  e.preventDefault();
}

function qvMouseUp(e) {
  qvDragButton = -1;
}

function qvMouseMove(e) {
  if (qvDragButton < 0) return;
  var dx = e.clientX - qvLastX, dy = e.clientY - qvLastY;
  qvLastX = e.clientX;
  qvLastY = e.clientY;
  if (dx == 0 && dy == 0) return;
  var y = cry * Math.PI / 180;
  if (qvDragButton == 0) {
    // The floor follows the hand: 0.1 per pixel across and along the camera's heading.
    cpx -= 0.1 * (dx * Math.cos(y) - dy * Math.sin(y));
    cpz -= 0.1 * (-dx * Math.sin(y) - dy * Math.cos(y));
  } else {
    cry += 0.25 * dx;
    crx -= 0.2 * dy;
    if (crx > 89) crx = 89;
    if (crx < -89) crx = -89;
  }
  qvRequestFrame();
}

// Up by 0.0025 per unit of the wheel delta, or down by 0.1 per unit of the scroll detail
// where a browser reports only that; never below 0.1.
function qvWheel(e) {
  e.preventDefault();
  if (typeof e.wheelDelta == "number" && e.wheelDelta != 0) {
    cpy += 0.0025 * e.wheelDelta;
  } else if (e.detail) {
    cpy -= 0.1 * e.detail;
  } else if (e.deltaY) {
    cpy -= 0.1 * (e.deltaMode == 0 ? e.deltaY / 33 : e.deltaY);
  }
  if (cpy < 0.1) cpy = 0.1;
  qvRequestFrame();
}

function qvInstallNavigation(canvas) {
  canvas.addEventListener("mousedown", qvMouseDown);
  document.addEventListener("mouseup", qvMouseUp);
  document.addEventListener("mousemove", qvMouseMove);
  canvas.addEventListener("contextmenu", function (e) { e.preventDefault(); });
  canvas.addEventListener("wheel", qvWheel, {passive: false});
}

// The message for a browser without WebGL, over the program's picture.
function qvShowNoWebGL() {
  var canvas = document.getElementById("msgcanvas");
  var ctx = canvas.getContext("2d");
  function box() {
    ctx.fillStyle = "rgba(255, 255, 255, 0.92)";
    ctx.fillRect(150, 220, 500, 140);
    ctx.strokeStyle = "#c00000";
    ctx.lineWidth = 3;
    ctx.strokeRect(150, 220, 500, 140);
    ctx.fillStyle = "#c00000";
    ctx.font = "bold 22px sans-serif";
    ctx.fillText("Error.", 170, 255);
    ctx.fillStyle = "#000000";
    ctx.font = "16px sans-serif";
    ctx.fillText("This Browser is not webgl enabled.", 170, 295);
    ctx.fillText("Try using Mozilla Firefox, Google Chrome or Safari.", 170, 325);
    qvState = "fallback";
  }
  var image = new Image();
  image.onload = function () {
    ctx.drawImage(image, 0, 0, canvas.width, canvas.height);
    box();
  };
  image.onerror = box;
  image.src = qvImageSource("img/quorvandel.png");
}

function webGLStart() {
  var canvas = document.getElementById("webglcanvas");
  if (!initGL(canvas)) {
    qvShowNoWebGL();
    return;
  }
  initShaders();
  initBuffers();
  initFontBuffers();
  qvInstallNavigation(canvas);
  initTextures();
}
