// The page around the simulator: the canvas's size, the program files in
// the browser's storage (with the samples on a first visit), the buttons
// that move .COD files in and out, printing, and the end of the program.
// Runs before the program starts; in Node (the bench) only the storage part
// applies, as a plain in-memory folder.
var FILES = '/files';

// The picture at a whole number of device pixels per picture pixel, as
// large as the window allows beside the buttons.
function fitCanvas() {
  var canvas = document.getElementById('screen');
  var bench = document.getElementById('bench');
  var controls = document.getElementById('controls');
  var ratio = window.devicePixelRatio || 1;
  var room = controls.getBoundingClientRect().width + 48;
  var wide = bench && !bench.hidden ? 640 + 320 : 640;
  var scale = Math.max(1, Math.floor(Math.min((window.innerWidth - room) * ratio / wide,
                                              (window.innerHeight - 32) * ratio / 480)));
  canvas.style.width = (640 * scale / ratio) + 'px';
  canvas.style.height = (480 * scale / ratio) + 'px';
  if (bench) {
    bench.style.width = (320 * scale / ratio) + 'px';
    bench.style.height = (480 * scale / ratio) + 'px';
  }
}

// The lab bench beside the screen: shown from the start when it was shown
// at the end of the last visit. The Bench button is F8's key.
var BENCH_KEY = 'sim8085-bench';

function benchRemembered() {
  try {
    return typeof localStorage != 'undefined' && localStorage.getItem(BENCH_KEY) == '1';
  } catch (e) {
    return false;  // storage refused: start as specified, hidden
  }
}

if (typeof document != 'undefined' && benchRemembered()) {
  Module['arguments'] = (Module['arguments'] || []).concat(['--bench']);
}

function setStatus(text) {
  var status = document.getElementById('status');
  if (status) status.textContent = text;
}

function baseName(path) {
  return path.substring(path.lastIndexOf('/') + 1);
}

// A file from the user's disk under a name the file dialog can type: at
// most eight letters and digits, upper case, with ".COD".
function dosName(name) {
  var stem = name.replace(/\.[^.]*$/, '').toUpperCase().replace(/[^A-Z0-9]/g, '');
  return (stem.substring(0, 8) || 'PROGRAM') + '.COD';
}

function exists(path) {
  return FS.analyzePath(path).exists;
}

// The samples come beside the page; a sample the user already has (the same
// name) is left alone.
function addSamples(done) {
  if (typeof fetch != 'function' || typeof document == 'undefined') return done();
  fetch('samples/list.txt').then(function(r) { return r.ok ? r.text() : ''; }).then(function(list) {
    var names = list.split('\n').map(function(s) { return s.trim(); }).filter(function(s) {
      return s && !exists(FILES + '/' + s);
    });
    return Promise.all(names.map(function(name) {
      return fetch('samples/' + encodeURIComponent(name)).then(function(r) {
        if (!r.ok) return;
        return r.arrayBuffer().then(function(b) { FS.writeFile(FILES + '/' + name, new Uint8Array(b)); });
      });
    })).then(function() { return names.length; });
  }).then(function(added) {
    if (added) Module['sim'].sync();
    done();
  }, function(err) {
    console.error('The sample programs could not be fetched: ' + err);
    done();
  });
}

Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (typeof FS == 'undefined') return;  // a program that keeps no files
  FS.mkdir(FILES);
  if (typeof indexedDB == 'undefined' || typeof document == 'undefined') {
    FS.chdir(FILES);
    return;
  }
  FS.mount(IDBFS, {}, FILES);
  Module['sim'].persistent = true;
  addRunDependency('program files');
  FS.syncfs(true, function(err) {
    if (err) console.error('The program files could not be read from the browser: ' + err);
    FS.chdir(FILES);
    addSamples(function() { removeRunDependency('program files'); });
  });
});

// With Asyncify, main hands back to the browser at its first wait, long
// before it returns; this runtime does not end the program when it does, so
// it is ended here, as the desktop's would be.
Module['postRun'] = Module['postRun'] || [];
Module['postRun'].push(function() {
  if (!Asyncify.currData) return;
  Asyncify.whenDone().then(function(status) {
    try {
      exit(status);
    } catch (e) {
      if (!(e instanceof ExitStatus)) throw e;
    }
  });
});

// Ending the program unwinds the page's call into it with ExitStatus: that
// is the end, not a fault.
if (typeof window != 'undefined') {
  window.addEventListener('error', function(e) {
    if (e.error instanceof ExitStatus) e.preventDefault();
  });
}

function upload(file) {
  file.arrayBuffer().then(function(bytes) {
    var name = dosName(file.name), path = FILES + '/' + name;
    // The user's own copy replaces the one in the browser, read-only or not.
    if (exists(path)) FS.chmod(path, 420);
    FS.writeFile(path, new Uint8Array(bytes));
    FS.chmod(path, 420);
    Module['sim'].sync();
    setStatus('Stored as ' + name + ': open it with F3.');
    document.getElementById('screen').focus();
  });
}

function download() {
  var path = Module['sim'].current;
  if (!path || !exists(path)) {
    setStatus('No program file yet: save one with F2 or open one with F3 first.');
    return;
  }
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([FS.readFile(path)], {type: 'application/octet-stream'}));
  link.download = baseName(path);
  link.click();
  setTimeout(function() { URL.revokeObjectURL(link.href); }, 0);
  document.getElementById('screen').focus();
}

if (typeof document != 'undefined') {
  Module['onFileOpened'] = function(path) {
    document.getElementById('download').textContent = 'Download ' + baseName(path);
  };

  // The listing goes into a frame of its own, so the dialog prints it alone.
  Module['onPrint'] = function(text) {
    var frame = document.getElementById('printout');
    var pre = frame.contentDocument.createElement('pre');
    pre.textContent = text;
    frame.contentDocument.body.replaceChildren(pre);
    frame.contentWindow.print();
  };

  Module['onBenchShown'] = function(shown) {
    document.getElementById('bench').hidden = !shown;
    document.getElementById('bench-toggle').setAttribute('aria-pressed', shown ? 'true' : 'false');
    try {
      localStorage.setItem(BENCH_KEY, shown ? '1' : '0');
    } catch (e) {
      // not remembered; it still shows
    }
    fitCanvas();
  };

  Module['onExit'] = function(status) {
    document.body.classList.add('ended');
    setStatus('The simulator has ended (exit status ' + status + '). Reload the page to start it again.');
  };

  Module['onAbort'] = function(what) {
    document.body.classList.add('ended');
    setStatus('The simulator stopped: ' + what);
  };

  document.addEventListener('DOMContentLoaded', function() {
    var picker = document.getElementById('upload-file');
    if (!picker) return;  // a page of its own, such as the bench's
    document.getElementById('upload').addEventListener('click', function() { picker.click(); });
    picker.addEventListener('change', function() {
      for (var i = 0; i < picker.files.length; i++) upload(picker.files[i]);
      picker.value = '';
    });
    document.getElementById('download').addEventListener('click', download);
    document.getElementById('bench-toggle').addEventListener('click', function() {
      Module['sim'].queue([4, 0, 'F8', 'F8']);
      document.getElementById('screen').focus();
    });
    // After one visit the page starts without a network (sw.js).
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(function(err) {
        console.error('The page cannot be kept for offline use: ' + err);
      });
    }
    window.addEventListener('resize', fitCanvas);
    fitCanvas();
    document.getElementById('screen').focus();
  });
}
