// The page's side of the browser backend (web_backend.cpp): the canvas and
// its input events, the waits, the speaker, the printer and the files.
mergeInto(LibraryManager.library, {
  $SIM: {
    canvas: null,
    context: null,
    image: null,
    bench: null,   // the canvas of the picture beside the screen
    benchContext: null,
    benchImage: null,
    events: [],    // input waiting for the program's next polling point
    waker: null,   // ends the current idle wait early
    audio: null,
    oscillator: null,
    gain: null,
    hz: 0,         // the tone the program asked for, sounding once audio has started
    tones: [],     // the last tones asked for, for the page's tests
    current: null, // the program file last opened, offered for download
    syncing: false,
    syncAgain: false,
    synced: 0,     // finished saves to the browser's storage
    asyncifyPeak: 0,
    persistent: false,
    unsaved: false,   // the program has work the page's leaving would lose
    guarding: false,  // the page's beforeunload listener is set

    // The picture is 640x480; the canvas may be shown at any size.
    picturePoint: function(e) {
      var r = SIM.canvas.getBoundingClientRect();
      return [Math.floor((e.clientX - r.left) * 640 / r.width),
              Math.floor((e.clientY - r.top) * 480 / r.height)];
    },

    queue: function(ev) {
      SIM.events.push(ev);
      if (SIM.waker) SIM.waker();
    },

    // Browsers let a page make sound only after the user has done something.
    startAudio: function() {
      if (SIM.audio) return;
      var Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      SIM.audio = new Context();
      SIM.oscillator = SIM.audio.createOscillator();
      SIM.oscillator.type = 'square';
      SIM.gain = SIM.audio.createGain();
      SIM.gain.gain.value = 0;
      SIM.oscillator.connect(SIM.gain);
      SIM.gain.connect(SIM.audio.destination);
      SIM.oscillator.start();
      SIM.setLoudness(SIM.hz);
    },

    setTone: function(hz) {
      SIM.hz = hz;
      SIM.tones.push(hz);
      if (SIM.tones.length > 32) SIM.tones.shift();
      if (SIM.audio) SIM.setLoudness(hz);
    },

    setLoudness: function(hz) {
      var t = SIM.audio.currentTime;
      if (hz) SIM.oscillator.frequency.setValueAtTime(hz, t);
      // A square wave at full scale is harsh; this is about the PC speaker's loudness.
      SIM.gain.gain.setValueAtTime(hz ? 0.08 : 0, t);
      // A running audio context costs a few percent of a core even when
      // silent, so it sleeps once the speaker has been quiet for a while.
      clearTimeout(SIM.quietTimer);
      if (hz) {
        if (SIM.audio.state == 'suspended') SIM.audio.resume();
      } else {
        SIM.quietTimer = setTimeout(function() { SIM.audio.suspend(); }, SIM.QUIET_MS);
      }
    },
    QUIET_MS: 1000,
    quietTimer: null,

    // Keys the browser keeps: reload, full screen, its tools, and the system's own.
    browserKey: function(e) {
      return e.metaKey || e.key == 'F5' || e.key == 'F11' || e.key == 'F12';
    },

    // The picture beside is 320x480, reported right of the screen's pixels.
    benchPoint: function(e) {
      var r = SIM.bench.getBoundingClientRect();
      return [640 + Math.floor((e.clientX - r.left) * 320 / r.width),
              Math.floor((e.clientY - r.top) * 480 / r.height)];
    },

    pointerEvents: function(c, point) {
      c.addEventListener('pointermove', function(e) {
        var at = point(e);
        SIM.queue([1, at[0], at[1], 0]);
      });
      c.addEventListener('pointerdown', function(e) {
        e.preventDefault();
        SIM.canvas.focus();
        SIM.startAudio();
        c.setPointerCapture(e.pointerId);
        var at = point(e);
        SIM.queue([2, at[0], at[1], e.button | 256]);
      });
      c.addEventListener('pointerup', function(e) {
        var at = point(e);
        SIM.queue([2, at[0], at[1], e.button]);
      });
    },

    listen: function() {
      var c = SIM.canvas;
      SIM.pointerEvents(c, SIM.picturePoint);
      if (SIM.bench) {
        SIM.pointerEvents(SIM.bench, SIM.benchPoint);
        SIM.bench.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      }
      c.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      c.addEventListener('blur', function() { SIM.queue([3, 0, 0, 0]); });
      c.addEventListener('keydown', function(e) {
        if (SIM.browserKey(e) || e.isComposing) return;
        e.preventDefault();
        SIM.startAudio();
        var mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0);
        SIM.queue([4, mods, e.key, e.code]);
      });
    },

    // One turn of the event loop without a timer's minimum delay.
    turn: function(f) {
      if (typeof setImmediate == 'function') {
        setImmediate(f);
        return;
      }
      if (!SIM.channel) {
        SIM.channel = new MessageChannel();
        SIM.turns = [];
        SIM.channel.port1.onmessage = function() { SIM.turns.shift()(); };
      }
      SIM.turns.push(f);
      SIM.channel.port2.postMessage(0);
    },

    // How much of Asyncify's buffer the unwound waiting loops now fill.
    notePeak: function() {
      var data = Asyncify.currData;
      if (!data) return;
      var start = HEAP32[(data >> 2) + 1] - Asyncify.StackSize;
      var used = HEAP32[data >> 2] - start;
      if (used > SIM.asyncifyPeak) SIM.asyncifyPeak = used;
    },

    // Saves the files to the browser's storage; done(err) is called once a
    // save that began after the call has finished, so the files are there
    // for good (err null) or not (err says why).
    sync: function(done) {
      if (done) SIM.afterSync.push(done);
      if (!SIM.persistent) {
        var now = SIM.afterSync;
        SIM.afterSync = [];
        now.forEach(function(f) { f(null); });
        return;
      }
      if (SIM.syncing) {
        SIM.syncAgain = true;
        return;
      }
      SIM.syncing = true;
      var these = SIM.afterSync;
      SIM.afterSync = [];
      FS.syncfs(false, function(err) {
        SIM.syncing = false;
        if (err) console.error('The program files could not be saved in the browser: ' + err);
        else SIM.synced++;
        these.forEach(function(f) { f(err || null); });
        if (Module['onFilesChanged']) Module['onFilesChanged']();
        if (SIM.syncAgain) {
          SIM.syncAgain = false;
          SIM.sync();
        }
      });
    },
    afterSync: [],

    // Where a caption was last drawn, as {left, top, right, bottom}, or null;
    // beside, in the picture beside the screen.
    findText: function(text, area, beside) {
      area = area || (beside ? [0, 0, 319, 479] : [0, 0, 639, 479]);
      var box = _malloc(16), s = _malloc(64);
      for (var i = 0; i < 4; i++) HEAP32[(box >> 2) + i] = area[i];
      stringToUTF8(text, s, 64);
      var find = Module[beside ? '_web_find_beside_text' : '_web_find_text'];
      var found = find(s, box) ? {left: HEAP32[box >> 2], top: HEAP32[(box >> 2) + 1],
                                  right: HEAP32[(box >> 2) + 2], bottom: HEAP32[(box >> 2) + 3]}
                               : null;
      _free(s);
      _free(box);
      return found;
    },

    readFile: function(path) { return FS.readFile(path); },

    stats: function() {
      return {asyncifyPeak: SIM.asyncifyPeak, asyncifySize: Asyncify.StackSize, tone: SIM.hz, tones: SIM.tones.slice(),
              audio: SIM.audio ? SIM.audio.state : 'none',
              synced: SIM.synced, syncing: SIM.syncing || SIM.syncAgain, current: SIM.current,
              files: typeof FS == 'undefined' ? [] : FS.readdir('.').filter(function(n) { return n[0] != '.'; })};
    },
  },
  $SIM__deps: ['$Asyncify', 'malloc', 'free'],
  $SIM__postset: 'Module["sim"] = SIM;',

  web_has_canvas__deps: ['$SIM'],
  web_has_canvas: function() {
    if (typeof document == 'undefined') return 0;
    var c = Module['canvas'] || document.getElementById('screen');
    if (!c) return 0;
    SIM.canvas = c;
    // Opaque and outside the page's own frames: the compositor then has
    // least to do for the clock's change each second, half the idle cost.
    SIM.context = c.getContext('2d', {alpha: false, desynchronized: true});
    SIM.bench = document.getElementById('bench');
    if (SIM.bench) SIM.benchContext = SIM.bench.getContext('2d');
    SIM.listen();
    return 1;
  },

  web_present__deps: ['$SIM'],
  web_present: function(rgba, left, top, width, height) {
    if (!SIM.image || SIM.image.data.buffer !== HEAPU8.buffer) {
      SIM.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4), 640, 480);
    }
    SIM.context.putImageData(SIM.image, 0, 0, left, top, width, height);
  },

  web_present_beside__deps: ['$SIM'],
  web_present_beside: function(rgba, left, top, width, height) {
    if (!SIM.benchContext) return;
    if (!SIM.benchImage || SIM.benchImage.data.buffer !== HEAPU8.buffer || SIM.benchImage.rgba !== rgba) {
      SIM.benchImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, 320 * 480 * 4), 320, 480);
      SIM.benchImage.rgba = rgba;
    }
    SIM.benchContext.putImageData(SIM.benchImage, 0, 0, left, top, width, height);
  },

  web_show_beside__deps: ['$SIM'],
  web_show_beside: function(shown) {
    if (Module['onBenchShown']) Module['onBenchShown'](shown != 0);
  },

  web_next_event__deps: ['$SIM'],
  web_next_event: function(ev, key, code, size) {
    var e = SIM.events.shift();
    if (!e) return 0;
    if (e[0] == 4) {
      HEAP32[ev >> 2] = e[1];
      stringToUTF8(e[2], key, size);
      stringToUTF8(e[3], code, size);
    } else {
      HEAP32[ev >> 2] = e[1];
      HEAP32[(ev >> 2) + 1] = e[2];
      HEAP32[(ev >> 2) + 2] = e[3];
    }
    return e[0];
  },

  web_sleep__deps: ['$SIM', '$Asyncify'],
  web_sleep: function(ms, wakeOnInput) {
    Asyncify.handleSleep(function(wakeUp) {
      var timer = null, done = false;
      function go() {
        if (done) return;
        done = true;
        if (timer !== null) clearTimeout(timer);
        SIM.waker = null;
        SIM.notePeak();
        wakeUp();
      }
      if (wakeOnInput) {
        // The program waits for the user: the page may now ask it things.
        if (Module['onWaiting']) setTimeout(Module['onWaiting'], 0);
        if (SIM.events.length) {
          SIM.turn(go);
          return;
        }
        SIM.waker = go;
      }
      if (ms > 0) timer = setTimeout(go, ms);
      else SIM.turn(go);
    });
  },

  web_now_ms: function() { return performance.now(); },

  web_tone__deps: ['$SIM'],
  web_tone: function(hz) { SIM.setTone(hz); },

  web_text_entry: function(open) {
    if (Module['onTextEntry']) Module['onTextEntry'](!!open);
  },

  // Closing the desktop window asks the program; a page can only have the
  // browser ask, and only while it is told there is something to lose.
  web_set_unsaved__deps: ['$SIM'],
  web_set_unsaved: function(unsaved) {
    if (!SIM.guarding) {
      SIM.guarding = true;
      window.addEventListener('beforeunload', function(e) {
        if (!SIM.unsaved) return;
        e.preventDefault();
        e.returnValue = '';
      });
    }
    SIM.unsaved = !!unsaved;
  },

  web_print: function(text, length) {
    var s = '';
    for (var i = 0; i < length; i++) s += String.fromCharCode(HEAPU8[text + i]);
    if (Module['onPrint']) Module['onPrint'](s);
  },

  web_file_opened__deps: ['$SIM'],
  web_file_opened: function(path) {
    var p = UTF8ToString(path);
    SIM.current = p.charAt(0) == '/' ? p : FS.cwd() + '/' + p;
    if (Module['onFileOpened']) Module['onFileOpened'](SIM.current);
  },

  web_sync_files__deps: ['$SIM'],
  web_sync_files: function() { SIM.sync(); },

  // Compiled where it is asked for: small modules compile in a few
  // milliseconds, and the run that needs one has not started yet.
  web_load_code__deps: ['$SIM'],
  web_load_code: function(module, size) {
    SIM.code = null;
    try {
      var compiled = new WebAssembly.Module(HEAPU8.subarray(module, module + size));
      SIM.code = new WebAssembly.Instance(compiled, {env: {memory: wasmMemory}}).exports.run;
      return 1;
    } catch (e) {
      console.error('The translated program could not be compiled: ' + e);
      return 0;
    }
  },

  web_run_code__deps: ['$SIM'],
  web_run_code: function(arg) { SIM.code(arg); },
});
