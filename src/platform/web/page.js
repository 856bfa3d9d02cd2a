// The page around the simulator: the program files in the browser's
// storage (with the samples on a first visit), the buttons that move .COD
// files in and out, printing, and the end of the program. The pictures'
// size and zoom are picture.js's.
// Runs before the program starts; in Node (the bench) only the storage part
// applies, as a plain in-memory folder.
var FILES = '/files';

// The lab bench beside the screen: shown from the start when it was shown
// at the end of the last visit. The Bench button is F8's key.
var BENCH_KEY = 'sim8085-bench';

// The trainer kit's mode, as the Kit button left it on the last visit.
var KIT_KEY = 'sim8085-kit';

function remembered(key) {
  try {
    return typeof localStorage != 'undefined' && localStorage.getItem(key) == '1';
  } catch (e) {
    return false;  // storage refused: start as specified, without
  }
}

function remember(key, on) {
  try {
    localStorage.setItem(key, on ? '1' : '0');
  } catch (e) {
    // not remembered; it still takes effect
  }
}

if (typeof document != 'undefined' && remembered(BENCH_KEY)) {
  Module['arguments'] = (Module['arguments'] || []).concat(['--bench']);
}
if (typeof document != 'undefined' && remembered(KIT_KEY)) {
  Module['arguments'] = (Module['arguments'] || []).concat(['--kit']);
}

// The Kit button says whether the mode is on, whichever control turned it on.
function showKit() {
  var button = document.getElementById('kit-toggle');
  if (button && typeof _web_kit_on == 'function') button.setAttribute('aria-pressed', _web_kit_on() ? 'true' : 'false');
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

// --- Asking the simulator (app/web_page.cpp). Each request says 1 or 0 and
// leaves its text, or why not, to be read back.
function withText(text, f) {
  var n = lengthBytesUTF8(text) + 1, at = _malloc(n);
  stringToUTF8(text, at, n);
  try {
    return f(at);
  } finally {
    _free(at);
  }
}

function answerBytes() {
  var at = _web_answer();
  return HEAPU8.slice(at, at + _web_answer_size());
}

function answerText() { return UTF8ToString(_web_answer(), _web_answer_size()); }

function canvasFocus() { document.getElementById('screen').focus(); }

function storedNames() {
  return FS.readdir(FILES).filter(function(n) { return n[0] != '.'; }).sort();
}

function storedAs(name) {
  var upper = name.toUpperCase();
  return storedNames().filter(function(n) { return n.toUpperCase() == upper; })[0] || null;
}

function openName() {
  var path = Module['sim'].current;
  return path && exists(path) ? baseName(path) : null;
}

// The DOS name to store an upload under: its own, or what the user answers
// when that name is taken (the same name replaces; Cancel stores nothing).
function freeName(name) {
  for (;;) {
    var taken = storedAs(name);
    if (!taken) return name;
    var answer = window.prompt(taken + ' is already stored' + (taken == openName() ? ' and open on the Coding Sheet' : '') +
                               '. Keep this name to replace it, or type another name:', name.replace(/\.COD$/, ''));
    if (answer === null) return null;
    var chosen = dosName(answer);
    if (chosen == name) return taken;
    name = chosen;
  }
}

// An upload is read by the simulator's own reader (a listing) or assembler
// (a source) before anything is stored; what is refused says why, whole.
// Past the readers' limits a file is not read, only refused.
function upload(file) {
  return file.slice(0, _web_upload_limit()).arrayBuffer().then(function(buffer) {
    var source = /\.asm$/i.test(file.name), check = '/tmp/upload';
    FS.writeFile(check, new Uint8Array(buffer));
    var ok = withText(check, source ? _web_assemble : _web_check_listing);
    var bytes = source && ok ? answerBytes() : new Uint8Array(buffer);
    var why = answerText(), notes = source ? UTF8ToString(_web_notes()) : '';
    FS.unlink(check);
    if (!ok) {
      setStatus(file.name + (source ? ' does not assemble:\n' : ' is not a program listing the simulator can open: ') + why);
      return;
    }
    var name = freeName(dosName(file.name));
    if (!name) {
      setStatus(file.name + ' was not stored.');
      return;
    }
    var path = FILES + '/' + name;
    // The user's own copy replaces the one in the browser, read-only or not.
    if (exists(path)) FS.chmod(path, 420);
    FS.writeFile(path, bytes);
    FS.chmod(path, 420);
    setStatus('Storing ' + name + '...');
    return new Promise(function(resolve) {
      Module['sim'].sync(function(err) {
        setStatus(err ? name + ' could not be kept in the browser: ' + err
                      : 'Stored as ' + name + ': open it with F3.' + (notes ? '\n' + notes : ''));
        resolve();
      });
    });
  }, function(err) {
    setStatus(file.name + ' could not be read: ' + err);
  });
}

// The program on the Coding Sheet as Save would write it, saved or not.
function download() {
  if (!_web_sheet_listing()) {
    setStatus('Nothing to download: ' + answerText() + '.');
    return;
  }
  var name = UTF8ToString(_web_sheet_name()).toUpperCase();
  var link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([answerBytes()], {type: 'application/octet-stream'}));
  link.download = name;
  link.click();
  setTimeout(function() { URL.revokeObjectURL(link.href); }, 0);
}

// The stored files, each with its delete; the open one only after asking.
function listFiles() {
  var list = document.getElementById('files');
  if (!list || typeof FS == 'undefined') return;
  list.replaceChildren();
  storedNames().forEach(function(name) {
    var item = document.createElement('li'), label = document.createElement('span'), del = document.createElement('button');
    label.textContent = name;
    del.type = 'button';
    del.textContent = 'Delete';
    del.setAttribute('aria-label', 'Delete ' + name);
    del.addEventListener('click', function() { remove(name); });
    item.append(label, del);
    list.append(item);
  });
}

function remove(name) {
  if (name == openName() &&
      !window.confirm(name + ' is the program open on the Coding Sheet. Delete the stored file anyway?')) {
    return;
  }
  FS.unlink(FILES + '/' + name);
  Module['sim'].sync(function(err) {
    setStatus(err ? name + ' could not be removed from the browser: ' + err : name + ' is deleted.');
  });
}

// --- Share: the program and its data in the link's fragment, no server.
var LINK_PREFIX = '#p=';

function share() {
  if (!_web_share()) {
    setStatus('This program cannot be shared: ' + answerText() + '.');
    return;
  }
  var url = location.href.replace(/#.*$/, '') + LINK_PREFIX + answerText();
  history.replaceState(null, '', url);
  if (navigator.clipboard) navigator.clipboard.writeText(url).catch(function() {});
  setStatus('The link to this program is in the address bar' + (navigator.clipboard ? ' and copied' : '') + ':\n' + url);
}

function linkText() {
  return location.hash.indexOf(LINK_PREFIX) == 0 ? location.hash.substring(LINK_PREFIX.length) : null;
}

function dropLink() { history.replaceState(null, '', location.href.replace(/#.*$/, '')); }

// Opened at the start, before the user has done anything.
function openLink() {
  var text = linkText();
  if (text === null) return;
  dropLink();
  if (withText(text, _web_open_link)) {
    setStatus('The linked program is on the Coding Sheet, not saved yet: F2 saves it.');
  } else {
    setStatus('This link holds no program the simulator can open: ' + answerText() + '.');
  }
}

// A link opened in a running page: checked first; the page then starts
// afresh with it, after asking when the sheet has unsaved work.
function linkChanged() {
  var text = linkText();
  if (text === null) return;
  if (!withText(text, _web_check_link)) {
    dropLink();
    setStatus('This link holds no program the simulator can open: ' + answerText() + '.');
    return;
  }
  if (_web_sheet_unsaved() &&
      !window.confirm('The program on the Coding Sheet has unsaved changes. Open the linked program instead?')) {
    dropLink();
    return;
  }
  // Answered here: the browser's own question on leaving would be a second one.
  Module['sim'].unsaved = false;
  location.reload();
}

// --- The keys a phone lacks, fed as the keyboard's own.
function pressKey(key) {
  Module['sim'].startAudio();
  Module['sim'].queue([4, 0, key, '']);
}

// While a file name is typed on a touch screen, the device's own keyboard
// types into a text field that hands each character on.
function typingField(open) {
  var field = document.getElementById('typing');
  document.body.classList.toggle('typing', open);
  if (!field || !matchMedia('(pointer: coarse)').matches) return;
  field.hidden = !open;
  if (open) {
    field.value = '';
    field.focus();
  } else {
    field.blur();
    canvasFocus();
  }
}

if (typeof document != 'undefined') {
  Module['onFilesChanged'] = listFiles;
  Module['onTextEntry'] = typingField;
  Module['onWaiting'] = function() {
    if (!Module['onWaiting'] || !Module['sim'].findText('File')) return;
    Module['onWaiting'] = null;
    openLink();
    listFiles();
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
    remember(BENCH_KEY, shown);
    showKit();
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
      var files = Array.prototype.slice.call(picker.files);
      picker.value = '';
      // One at a time, so that each name question sees the files before it.
      files.reduce(function(before, f) { return before.then(function() { return upload(f); }); }, Promise.resolve());
    });
    document.getElementById('download').addEventListener('click', download);
    document.getElementById('share').addEventListener('click', share);
    window.addEventListener('hashchange', linkChanged);
    document.querySelectorAll('#keys button').forEach(function(b) {
      b.addEventListener('click', function() { pressKey(b.dataset.key); });
    });
    var field = document.getElementById('typing');
    field.addEventListener('input', function() {
      for (var i = 0; i < field.value.length; i++) pressKey(field.value[i]);
      field.value = '';
    });
    field.addEventListener('keydown', function(e) {
      if (e.key == 'Enter' || e.key == 'Backspace' || e.key == 'Escape') {
        e.preventDefault();
        pressKey(e.key);
      }
    });
    // A click on the page around the canvas leaves the keys with the simulator.
    document.addEventListener('pointerdown', function(e) {
      if (e.target.tagName != 'INPUT') e.preventDefault();
    });
    document.addEventListener('click', function(e) {
      if (!field.hidden) field.focus();
      else if (e.target.tagName != 'INPUT') canvasFocus();
    });
    document.getElementById('bench-toggle').addEventListener('click', function() {
      Module['sim'].queue([4, 0, 'F8', 'F8']);
      document.getElementById('screen').focus();
    });
    document.getElementById('kit-toggle').addEventListener('click', function() {
      var on = !_web_kit_on();
      _web_kit(on ? 1 : 0);
      remember(KIT_KEY, on);
      showKit();
      document.getElementById('screen').focus();
    });
    // The bench's own Kit button turns the mode on from inside the picture.
    document.getElementById('bench').addEventListener('pointerup', function() {
      setTimeout(function() {
        showKit();
        remember(KIT_KEY, _web_kit_on());
      }, 0);
    });
    // After one visit the page starts without a network (sw.js).
    if ('serviceWorker' in navigator) {
      navigator.serviceWorker.register('sw.js').catch(function(err) {
        console.error('The page cannot be kept for offline use: ' + err);
      });
    }
    document.getElementById('screen').focus();
  });
}
