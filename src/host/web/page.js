// The page around the game. It starts the WebAssembly program (kib.js) with the options
// of its address, and is the program's browser host's other half (Module.kibPage, which
// library_kib.js calls): the canvas, the keyboard and a game controller, the audio, the
// high-score table in IndexedDB, the buttons, and the test hooks of window.kib.
'use strict';

(() => {
  const tablePath = '/save/HS.DAT';
  const recordingPath = '/tmp/recording.kib';
  const watchedPath = '/tmp/watched.kib';
  // The table lives in IndexedDB and every game is recorded, unless the address says
  // otherwise (the options given later win).
  const defaultArgs = ['--hiscores', tablePath, '--record', recordingPath];

  // What the page queues for the host (web_page.hpp's PageInput and key_flags).
  const Input = { key: 1, focusLost: 2, click: 3, endRun: 4, audioStarted: 5, keyUp: 6 };
  const KeyFlag = { alt: 1, numLock: 2, repeat: 4 };
  // Keys the browser would act on itself (scrolling, going back, full screen, its tools).
  const browserKeys = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space',
    'Backspace', 'Enter', 'NumpadEnter', 'End', 'Home', 'PageUp', 'PageDown', 'F11', 'F12',
    'Escape', 'Pause', 'Numpad0', 'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad5',
    'Numpad6', 'Numpad7', 'Numpad8', 'Numpad9', 'NumpadDecimal']);
  // The game's pixels: 320x200 graphics; each row is 1.2 times as tall as a column is wide.
  const native = { width: 320, height: 200, tallRows: 1.2 };
  const noticeMs = 2000;

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const stage = $('stage');
  const picture = $('picture');
  const cursorBox = $('cursor');
  const noticeBox = $('notice');
  const statusLine = $('status');
  const soundHint = $('sound-hint');
  const messages = $('messages');
  // Desynchronized: the picture goes to the screen without waiting for the page's own
  // drawing, which costs the page's thread a third less in play.
  const screen2d = canvas.getContext('2d', { alpha: false, desynchronized: true });

  const userArgs = argsFromAddress();
  const shape = { tall: true };
  const audio = { context: null, nextFrame: 0, sources: new Set() };
  let run = null;         // the game running now, or the one that ended last
  let touched = false;    // the player has pressed a key or clicked
  let padsSeen = false;   // the browser shows controllers only once one has been used
  let noticeTimer = 0;
  let markedFirstFrame = false;
  let wasm = null;        // kib.wasm, compiled once for every start of the game

  const kib = {
    ready: null,
    exited: null,
    frames: 0,
    paused: false,
    readFile: (path) => run.module.FS.readFile(path),
    writeFile: (path, bytes) => writeFile(run.module.FS, path, bytes),
    screenshot() {
      if (!run.ended && run.module) run.module._kib_take_screenshot();
      return run.screenshot.slice();
    },
    audioState: () => (run && run.audio ? audio.context.state : 'none'),
    virtualTimeMs: () => (run ? run.virtualMs : 0),
    syncDone: () => saving.done(),
  };
  kib.saved = kib.syncDone;
  window.kib = kib;

  // --- the options ---

  function argsFromAddress() {
    const text = new URLSearchParams(location.search).get('args') ?? '';
    return text.split(/\s+/).filter(Boolean);
  }

  // The value the program takes for an option: its last one, "--name value" or "--name=value".
  function optionValue(args, name) {
    let value = null;
    args.forEach((arg, i) => {
      if (arg === name && i + 1 < args.length) value = args[i + 1];
      else if (arg.startsWith(name + '=')) value = arg.slice(name.length + 1);
    });
    return value;
  }

  // --- files ---

  function writeFile(FS, path, bytes) {
    const slash = path.lastIndexOf('/');
    if (slash > 0) FS.mkdirTree(path.slice(0, slash));
    FS.writeFile(path, bytes);
  }

  const syncFs = (FS, load) =>
    new Promise((resolve, reject) => FS.syncfs(load, (error) => (error ? reject(error) : resolve())));

  // Saves reach IndexedDB one after another; done() waits for the last.
  const saving = {
    busy: null,
    again: false,
    request(FS) {
      if (this.busy) {
        this.again = true;
        return;
      }
      this.busy = syncFs(FS, false)
        .catch((error) => showNotice(`The high scores could not be kept: ${error}`))
        .then(() => {
          this.busy = null;
          if (this.again) {
            this.again = false;
            this.request(FS);
          }
        });
    },
    done() {
      return this.busy ? this.busy.then(() => this.done()) : Promise.resolve();
    },
  };

  // The game saves its table by renaming a finished temporary file over it: from that
  // moment the new table goes to IndexedDB.
  function keepSaves(FS) {
    const rename = FS.rename;
    FS.rename = (from, to) => {
      const result = rename.call(FS, from, to);
      if (to.startsWith('/save/')) saving.request(FS);
      return result;
    };
  }

  async function prepareFiles(FS, args, files) {
    FS.mkdir('/save');
    FS.mount(FS.filesystems.IDBFS, {}, '/save');
    try {
      await syncFs(FS, true);
    } catch (error) {
      say(`The high scores cannot be kept in this browser (${error}).`);
    }
    keepSaves(FS);
    for (const [path, bytes] of Object.entries(files)) writeFile(FS, path, bytes);
    // A script named relative to the page comes from beside the page.
    const play = optionValue(args, '--play');
    if (play && !play.startsWith('/') && !FS.analyzePath(play).exists) {
      try {
        const response = await fetch(new URL(play, location.href));
        if (!response.ok) throw new Error(`${response.status} ${response.statusText}`);
        writeFile(FS, play, new Uint8Array(await response.arrayBuffer()));
      } catch (error) {
        say(`Cannot fetch ${play}: ${error.message}`);
      }
    }
  }

  function download(name, bytes, type) {
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    link.hidden = true;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 10_000);
  }

  // --- what the page shows ---

  function say(text) {
    console.log(text);
    messages.hidden = false;
    messages.textContent += text + '\n';
  }

  function showNotice(text, { stay = false } = {}) {
    // Until the player has touched the page the picture is the game's alone.
    const box = touched ? noticeBox : statusLine;
    clearTimeout(noticeTimer);
    noticeBox.hidden = true;
    statusLine.textContent = '';
    box.textContent = text;
    box.hidden = false;
    if (!stay) noticeTimer = setTimeout(hideNotice, noticeMs);
  }

  function hideNotice() {
    noticeBox.hidden = true;
    statusLine.textContent = '';
  }

  // The largest picture that fits, in device pixels: whole device pixels for each of the
  // game's pixels when that keeps the shape within 5 % of 4:3, else whole ones down the
  // rows at least, so that every row is as tall as the next.
  function pictureSize(width, height, tall) {
    const rows = tall ? native.tallRows : 1;
    for (let down = Math.floor(height / native.height); down >= 1; down--) {
      const exact = down / rows;
      const across = Math.round(exact);
      if (across >= 1 && Math.abs(across - exact) <= 0.05 * exact &&
          native.width * across <= width) {
        return { width: native.width * across, height: native.height * down };
      }
      if (native.width * exact <= width) {
        return { width: Math.floor(native.width * exact), height: native.height * down };
      }
    }
    const scale = Math.min(width / native.width, height / (native.height * rows));
    return { width: Math.floor(native.width * scale), height: Math.floor(native.height * rows * scale) };
  }

  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const box = stage.getBoundingClientRect();
    const size = pictureSize(Math.floor(box.width * ratio), Math.floor(box.height * ratio), shape.tall);
    // Corners on whole device pixels of the window, not only of the stage.
    const left = Math.round(box.left * ratio + (box.width * ratio - size.width) / 2) - box.left * ratio;
    const top = Math.round(box.top * ratio + (box.height * ratio - size.height) / 2) - box.top * ratio;
    Object.assign(picture.style, {
      left: `${left / ratio}px`,
      top: `${top / ratio}px`,
      width: `${size.width / ratio}px`,
      height: `${size.height / ratio}px`,
    });
  }

  function toggleFullScreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else if (stage.requestFullscreen) {
      stage.requestFullscreen({ navigationUI: 'hide' })
        .catch(() => showNotice('Full screen is not allowed here'));
    }
  }

  const percent = (part, whole) => `${(100 * part) / whole}%`;

  // --- the host's other half, for one start of the game ---

  function pageFor(r) {
    return {
      pictureShape(tall) {
        shape.tall = tall;
        layout();
      },

      present(pixels, width, height) {
        if (canvas.width !== width || canvas.height !== height) {
          canvas.width = width;
          canvas.height = height;
        }
        screen2d.putImageData(new ImageData(pixels, width, height), 0, 0);
        kib.frames += 1;
        if (!r.firstFrame) {
          r.firstFrame = true;
          if (!markedFirstFrame) performance.mark('kib-first-frame');
          markedFirstFrame = true;
          r.resolveReady();
        }
      },

      cursor(visible, left, top, width, height, pictureWidth, rgb) {
        cursorBox.hidden = !visible;
        if (!visible) return;
        Object.assign(cursorBox.style, {
          left: percent(left, pictureWidth),
          top: percent(top, native.height),
          width: percent(width, pictureWidth),
          height: percent(height, native.height),
          background: `#${rgb.toString(16).padStart(6, '0')}`,
        });
      },

      nextInput: () => r.inputs.shift(),
      gamepad: readGamepad,

      sleep(milliseconds, wakeUp) {
        if (milliseconds > 0 && r.inputs.length) {
          wakeUp();  // at once, without unwinding
          return;
        }
        let timer = 0;
        const wake = () => {
          if (r.wake !== wake) return;
          r.wake = null;
          clearTimeout(timer);
          wakeUp();
        };
        r.wake = wake;
        if (milliseconds > 0) timer = setTimeout(wake, milliseconds);
        else giveTurn(wake);
      },

      setPaused(paused) {
        kib.paused = paused;
        if (paused) showNotice('Paused: press a key to carry on', { stay: true });
        else hideNotice();
        if (r.audio) {
          if (paused) audio.context.suspend().catch(() => {});
          else if (touched) audio.context.resume().catch(() => {});
        }
      },

      notice: (text) => showNotice(text),
      toggleFullScreen,
      download,
      keepScreenshot: (bytes) => { r.screenshot = bytes; },
      clock: (ms) => { r.virtualMs = ms; },

      audioOpen() {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) return 0;
        try {
          audio.context ??= new Context({ latencyHint: 'interactive' });
        } catch (error) {
          say(`No sound: ${error.message}`);
          return 0;
        }
        r.audio = true;
        // Browsers play nothing before the player's first key or click, and the game's
        // sound starts there, not with what was queued before.
        if (touched) startAudio(r);
        else audio.context.suspend().catch(() => {});
        soundHint.hidden = touched;
        return audio.context.sampleRate;
      },

      audioAhead() {
        if (!r.audioStarted || audio.context.state !== 'running') return -1;
        return Math.max(0, audio.nextFrame / audio.context.sampleRate - audio.context.currentTime);
      },

      audioPlay(samples) {
        const context = audio.context;
        const rate = context.sampleRate;
        // Back to back, on whole sample frames; after a gap, a little after now.
        audio.nextFrame = Math.max(audio.nextFrame, Math.ceil((context.currentTime + 0.005) * rate));
        const buffer = context.createBuffer(1, samples.length, rate);
        buffer.copyToChannel(samples, 0);
        const source = context.createBufferSource();
        source.buffer = buffer;
        source.connect(context.destination);
        source.start(audio.nextFrame / rate);
        audio.nextFrame += samples.length;
        audio.sources.add(source);
        source.onended = () => audio.sources.delete(source);
      },
    };
  }

  // A turn for the browser without a timer's least delay (and not slowed in a hidden tab).
  const turns = new MessageChannel();
  const waitingForTurn = [];
  turns.port1.onmessage = () => waitingForTurn.shift()?.();
  function giveTurn(then) {
    waitingForTurn.push(then);
    turns.port2.postMessage(0);
  }

  function readGamepad() {
    if (!padsSeen || !navigator.getGamepads) return null;
    for (const pad of navigator.getGamepads()) {
      if (!pad || !pad.connected) continue;
      let buttons = 0;
      pad.buttons.forEach((button, i) => {
        if (i < 32 && (button.pressed || button.value > 0.5)) buttons |= 1 << i;
      });
      return { x: pad.axes[0] ?? 0, y: pad.axes[1] ?? 0, buttons: buttons >>> 0 };
    }
    return null;
  }

  function startAudio(r) {
    audio.context.resume().then(() => {
      if (run !== r || r.audioStarted || audio.context.state !== 'running') return;
      r.audioStarted = true;
      soundHint.hidden = true;
      queue({ kind: Input.audioStarted });
    }).catch(() => {});
  }

  function stopAudio() {
    for (const source of audio.sources) source.stop();
    audio.sources.clear();
    audio.nextFrame = 0;
  }

  // --- input, queued for the host's next waiting point ---

  function queue(input) {
    if (!run || run.ended) return;
    run.inputs.push(input);
    // Woken from a task of its own: the page never runs the game inside its own calls.
    const r = run;
    Promise.resolve().then(() => r.wake?.());
  }

  function gameHasFocus() {
    const focused = document.activeElement;
    return !focused || focused === document.body || stage.contains(focused);
  }

  function firstTouch() {
    if (!touched) {
      touched = true;
      soundHint.hidden = true;
    }
    if (run && run.audio && !run.audioStarted) startAudio(run);
  }

  // The character a key types, if any: Ctrl and the system key make shortcuts instead.
  function typedText(event) {
    if ([...event.key].length !== 1) return '';
    const shortcut = (event.ctrlKey || event.metaKey) && !event.getModifierState('AltGraph');
    return shortcut ? '' : event.key;
  }

  window.addEventListener('keydown', (event) => {
    if (!gameHasFocus()) return;
    firstTouch();
    const text = typedText(event);
    const shortcut = (event.ctrlKey || event.metaKey) && !text;
    if (!shortcut && (browserKeys.has(event.code) || text)) event.preventDefault();
    // A keypad key that types a digit has Num Lock on, whatever the browser says of it.
    const numLock = event.getModifierState('NumLock') ||
      (event.code.startsWith('Numpad') && /^[0-9]$/.test(event.key));
    queue({
      kind: Input.key,
      code: event.code,
      text,
      flags: (event.altKey ? KeyFlag.alt : 0) | (numLock ? KeyFlag.numLock : 0) |
        (event.repeat ? KeyFlag.repeat : 0),
    });
  });

  window.addEventListener('keyup', (event) => queue({ kind: Input.keyUp, code: event.code }));

  stage.addEventListener('pointerdown', () => {
    canvas.focus({ preventScroll: true });
    queue({ kind: Input.click });
  });
  document.addEventListener('pointerdown', firstTouch);

  function focusLost() {
    queue({ kind: Input.focusLost });
  }
  window.addEventListener('blur', focusLost);
  document.addEventListener('visibilitychange', () => {
    if (document.hidden) focusLost();
  });

  window.addEventListener('gamepadconnected', (event) => {
    padsSeen = true;
    showNotice(`Controller connected: ${event.gamepad.id.replace(/\s*\(.*$/, '')}`);
  });
  window.addEventListener('gamepaddisconnected', () => showNotice('Controller disconnected'));

  new ResizeObserver(layout).observe(stage);
  window.addEventListener('resize', layout);

  // --- starting the game ---

  function compiledWasm() {
    wasm ??= (async () => {
      const response = fetch('kib.wasm');
      try {
        return await WebAssembly.compileStreaming(response);
      } catch {
        // A server that does not call it application/wasm.
        return WebAssembly.compile(await (await fetch('kib.wasm')).arrayBuffer());
      }
    })();
    return wasm;
  }

  function newRun(args) {
    const r = {
      args, module: null, inputs: [], wake: null, ended: false, firstFrame: false,
      audio: false, audioStarted: false, virtualMs: 0, screenshot: new Uint8Array(0),
    };
    r.ready = new Promise((resolve) => { r.resolveReady = resolve; });
    r.exited = new Promise((resolve) => { r.resolveExited = resolve; });
    kib.ready = r.ready;
    kib.exited = r.exited;
    return r;
  }

  // C strings in the module's memory for main's argv.
  function argv(module, args) {
    const all = ['kib', ...args];
    const pointers = module._malloc(4 * (all.length + 1));
    all.forEach((arg, i) => { module.HEAPU32[(pointers >> 2) + i] = module.allocateUTF8(arg); });
    module.HEAPU32[(pointers >> 2) + all.length] = 0;
    return [all.length, pointers];
  }

  async function start(args, files = {}) {
    const r = newRun(args);
    run = r;
    $('start-again').hidden = true;
    cursorBox.hidden = true;
    let status = 1;
    try {
      const module = await createKib({
        kibPage: pageFor(r),
        print: say,
        printErr: say,
        instantiateWasm(imports, receive) {
          compiledWasm()
            .then((compiled) => WebAssembly.instantiate(compiled, imports)
              .then((instance) => receive(instance, compiled)))
            .catch((error) => say(`The game cannot start: ${error}`));
          return {};
        },
      });
      r.module = module;
      await prepareFiles(module.FS, args, files);
      status = await module.ccall('main', 'number', ['number', 'number'], argv(module, args),
        { async: true });
    } catch (error) {
      say(`The game stopped: ${error}`);
    }
    r.ended = true;
    stopAudio();
    kib.paused = false;
    if (!r.restarting) {
      $('start-again').hidden = false;
      showNotice(status === 0 ? 'The game has ended' : 'The game stopped', { stay: true });
    }
    r.resolveExited(status);
  }

  // Ends the game now running (at its next waiting point) and starts it anew.
  async function restart(args, files = {}) {
    if (run && !run.ended) {
      run.restarting = true;
      queue({ kind: Input.endRun });
      await run.exited;
    }
    hideNotice();
    start(args, files);
  }

  const pageArgs = (extra = []) => [...defaultArgs, ...userArgs, ...extra];

  // --- the buttons ---

  function onButton(id, action) {
    $(id).addEventListener('click', () => {
      action();
      canvas.focus({ preventScroll: true });
    });
  }

  function onFile(id, action) {
    const input = $(id);
    input.addEventListener('change', async () => {
      const file = input.files[0];
      input.value = '';
      canvas.focus({ preventScroll: true });
      if (file) action(new Uint8Array(await file.arrayBuffer()), file.name);
    });
  }

  function downloadFile(option, name, type, missing) {
    const path = optionValue(run.args, option);
    if (!run.module || !run.module.FS.analyzePath(path).exists) {
      showNotice(missing);
      return;
    }
    download(name, run.module.FS.readFile(path), type);
  }

  onButton('full-screen', toggleFullScreen);
  onButton('download-table', () => downloadFile('--hiscores', 'HS.DAT',
    'application/octet-stream', 'There is no high-score table yet'));
  onButton('download-recording', () => downloadFile('--record', 'kib-recording.kib',
    'text/plain', 'Nothing has been recorded yet'));
  onButton('start-again', () => restart(pageArgs()));

  // The table loaded is saved whole, as the game saves it, and read by the next start.
  onFile('load-table', async (bytes) => {
    const path = optionValue(run.args, '--hiscores');
    if (path.startsWith('/save/') && run.module) {
      const FS = run.module.FS;
      const slash = path.lastIndexOf('/');
      const temporary = `${path.slice(0, slash)}/.${path.slice(slash + 1)}.loaded`;
      FS.writeFile(temporary, bytes);
      FS.rename(temporary, path);
      await saving.done();
      restart(pageArgs());
    } else {
      restart(pageArgs(), { [path]: bytes });
    }
  });

  onFile('watch-recording', (bytes) => restart(pageArgs(['--play', watchedPath]),
    { [watchedPath]: bytes }));

  const noFlash = $('no-flash-box');
  noFlash.checked = userArgs.includes('--no-flash');
  noFlash.addEventListener('change', () => {
    const args = userArgs.filter((arg) => arg !== '--no-flash');
    if (noFlash.checked) args.push('--no-flash');
    location.search = args.length ? `?args=${encodeURIComponent(args.join(' '))}` : '';
  });

  layout();
  start(pageArgs());

  // With a service worker the page loads again with no network; browsers allow one only
  // on https or from this machine, and the page plays without it.
  if ('serviceWorker' in navigator && window.isSecureContext) {
    window.addEventListener('load', () => {
      navigator.serviceWorker.register('offline.js').catch((error) => {
        console.warn(`The page cannot be kept for offline use: ${error.message}`);
      });
    });
  }
})();
