// The pictures' size on the page, and the screen's zoom under a finger.
// The screen's canvas lies in a frame of the size that fits the window
// (#view); zoomed, the canvas grows inside the frame, which clips it, so
// nothing around the frame moves or is covered. A finger's gestures on the
// frame are the page's: pinch and drag zoom and pan, a double tap zooms in
// or out, and a single tap reaches the program as a click where it landed.
// Mouse and pen go to the program as they are (web_library.js).

// CSS px per picture pixel: the fitted scale, the present one, and where
// the canvas's top left corner lies in the frame.
var zoom = {fit: 0, scale: 0, left: 0, top: 0};

// Device pixels per picture pixel: a whole number where one fits, so that
// every pixel is as wide as the next. On a dense screen (a phone's, two
// device pixels a CSS px or more) all that fits below 2, each pixel then one
// or two device pixels, a difference too small to see; below one device
// pixel each, smoothed (showZoom) so that no pixel drops out.
function deviceScale(fit, ratio) {
  return fit >= 2 || (fit >= 1 && ratio < 2) ? Math.floor(fit) : fit;
}

// Sized by the layout viewport, which a picture wider than it does not
// widen (the window's inner size does, on a phone, until the page is laid
// out again). The bench goes beside the screen, or below it at the same
// width where that lets both be larger (a narrow screen).
function fitCanvas() {
  var frame = document.getElementById('view'), pictures = document.getElementById('pictures');
  var bench = document.getElementById('bench'), controls = document.getElementById('controls');
  var ratio = window.devicePixelRatio || 1, root = document.documentElement;
  var narrow = matchMedia('(max-width: 720px)').matches;
  var room = root.clientWidth - (narrow ? 16 : controls.getBoundingClientRect().width + 48);
  var tall = narrow ? Infinity : root.clientHeight - 32;
  var benchShown = bench && !bench.hidden;
  var beside = Math.min(room / (benchShown ? 960 : 640), tall / 480);
  var under = benchShown && Math.min(room / 640, tall / 1440) > beside;
  var fit = deviceScale((under ? Math.min(room / 640, tall / 1440) : beside) * ratio, ratio) / ratio;
  pictures.classList.toggle('under', under);
  frame.style.width = 640 * fit + 'px';
  frame.style.height = 480 * fit + 'px';
  if (benchShown) {
    bench.style.width = 320 * fit * (under ? 2 : 1) + 'px';
    bench.style.height = 480 * fit * (under ? 2 : 1) + 'px';
    bench.style.imageRendering = fit * ratio < 1 ? 'auto' : '';
  }
  if (fit != zoom.fit) {
    zoom.fit = fit;
    showZoom(fit, 0, 0);
  }
}

// The picture at scale, the picture point at the frame's point (x, y)
// staying there, and the frame always covered.
function showZoom(scale, x, y) {
  var canvas = document.getElementById('screen');
  var before = zoom.scale || scale;
  scale = Math.min(Math.max(scale, zoom.fit), 2 * fingerScale());
  var left = x - (x - zoom.left) * scale / before, top = y - (y - zoom.top) * scale / before;
  zoom.scale = scale;
  zoom.left = Math.min(0, Math.max(640 * (zoom.fit - scale), left));
  zoom.top = Math.min(0, Math.max(480 * (zoom.fit - scale), top));
  canvas.style.width = 640 * scale + 'px';
  canvas.style.height = 480 * scale + 'px';
  canvas.style.left = zoom.left + 'px';
  canvas.style.top = zoom.top + 'px';
  canvas.style.imageRendering = scale * (window.devicePixelRatio || 1) < 1 ? 'auto' : '';
}

// The scale of a double tap: the picture's buttons, 14 pixels high, 40 CSS
// px tall or more, as a finger needs, at a whole number of device pixels;
// on a large screen at least twice the fitted scale.
function fingerScale() {
  var ratio = window.devicePixelRatio || 1;
  return Math.max(Math.ceil(40 / 14 * ratio) / ratio, 2 * zoom.fit);
}

// --- Gestures. A tap waits this long for a second one, which makes it a
// double tap; within this distance (CSS px) a finger has not moved.
var DOUBLE_TAP_MS = 300, DOUBLE_TAP_PX = 30, STILL_PX = 10;

function touchGestures(frame) {
  var fingers = {}, gesture = null, waiting = null;

  function at(e) {
    var r = frame.getBoundingClientRect();
    return {x: e.clientX - r.left, y: e.clientY - r.top};
  }
  function spread() {
    var ps = Object.keys(fingers).map(function(k) { return fingers[k]; });
    return {x: (ps[0].x + ps[1].x) / 2, y: (ps[0].y + ps[1].y) / 2,
            d: Math.max(1, Math.hypot(ps[0].x - ps[1].x, ps[0].y - ps[1].y))};
  }
  function click(t) {
    Module['sim'].startAudio();
    Module['sim'].queue([1, t.px, t.py, 0]);
    Module['sim'].queue([2, t.px, t.py, 256]);
    Module['sim'].queue([2, t.px, t.py, 0]);
  }
  function tapped(p) {
    if (waiting && Math.hypot(p.x - waiting.x, p.y - waiting.y) < DOUBLE_TAP_PX) {
      clearTimeout(waiting.timer);
      waiting = null;
      if (zoom.scale > zoom.fit) showZoom(zoom.fit, p.x, p.y);
      else showZoom(fingerScale(), p.x, p.y);
      return;
    }
    if (waiting) {
      clearTimeout(waiting.timer);
      click(waiting);
    }
    // Where in the picture it landed, now: the picture may move before it is given.
    var t = {x: p.x, y: p.y, px: Math.floor((p.x - zoom.left) / zoom.scale), py: Math.floor((p.y - zoom.top) / zoom.scale)};
    t.timer = setTimeout(function() {
      waiting = null;
      click(t);
    }, DOUBLE_TAP_MS);
    waiting = t;
  }

  // Caught on the way down, before the canvas's own listeners take it as a mouse.
  function own(type, f) {
    frame.addEventListener(type, function(e) {
      if (e.pointerType != 'touch') return;
      e.stopPropagation();
      e.preventDefault();
      f(e);
    }, true);
  }
  own('pointerdown', function(e) {
    frame.setPointerCapture(e.pointerId);
    var p = at(e);
    fingers[e.pointerId] = p;
    var n = Object.keys(fingers).length;
    if (n == 1) gesture = {x: p.x, y: p.y, last: p, moved: false};
    else if (n == 2 && gesture) {
      gesture.moved = true;
      gesture.pinch = gesture.mid = spread();
      gesture.scale = zoom.scale;
    }
  });
  own('pointermove', function(e) {
    if (!fingers[e.pointerId] || !gesture) return;
    var p = at(e);
    fingers[e.pointerId] = p;
    if (gesture.pinch) {
      var s = spread();
      // The picture point under the fingers' middle follows it as they spread.
      zoom.left += s.x - gesture.mid.x;
      zoom.top += s.y - gesture.mid.y;
      gesture.mid = s;
      showZoom(gesture.scale * s.d / gesture.pinch.d, s.x, s.y);
      return;
    }
    if (Math.hypot(p.x - gesture.x, p.y - gesture.y) >= STILL_PX) gesture.moved = true;
    if (gesture.moved) {
      zoom.left += p.x - gesture.last.x;
      zoom.top += p.y - gesture.last.y;
      showZoom(zoom.scale, 0, 0);
    }
    gesture.last = p;
  });
  function lifted(e) {
    if (!fingers[e.pointerId]) return;
    delete fingers[e.pointerId];
    if (!gesture) return;
    if (gesture.pinch) {
      // One finger left: it pans on from where it is.
      var rest = Object.keys(fingers).map(function(k) { return fingers[k]; })[0];
      gesture.pinch = null;
      if (rest) gesture.last = rest;
    }
    if (Object.keys(fingers).length) return;
    if (!gesture.moved && e.type == 'pointerup') tapped(gesture);
    gesture = null;
  }
  own('pointerup', lifted);
  own('pointercancel', lifted);
}

if (typeof document != 'undefined') {
  document.addEventListener('DOMContentLoaded', function() {
    var frame = document.getElementById('view');
    if (!frame) return;  // a page of its own, such as the bench's
    touchGestures(frame);
    // A rotation may settle the layout after its resize event: measured again then.
    window.addEventListener('resize', fitCanvas);
    window.addEventListener('orientationchange', function() { requestAnimationFrame(fitCanvas); });
    window.addEventListener('load', fitCanvas);
    fitCanvas();
  });
}
