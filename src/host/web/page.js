// The page around the game. It starts the WebAssembly program (kib.js) with the options
// of its address (and a shared game's recording from it), and is the program's browser
// host's other half (Module.kibPage, which library_kib.js calls): the canvas, the keyboard
// and a game controller, the audio and its volume, the high-score table in IndexedDB, the
// buttons, sharing a game as an address, and the test hooks of window.kib.
'use strict';

(() => {
  const tablePath = '/save/HS.DAT';
  const recordingPath = '/tmp/recording.kib';
  const watchedPath = '/tmp/watched.kib';
  const sharedPath = '/tmp/shared.kib';
  // A shared game's address: index.html#play=DATA, DATA the recording as raw DEFLATE in
  // base64url; at most this many characters of it.
  const sharePrefix = '#play=';
  const longestShare = 32768;
  // What the browser remembers for the page.
  const stored = { volume: 'moppler-kib.volume', muted: 'moppler-kib.muted' };
  const defaultVolume = 50;  // as --volume
  // The table lives in IndexedDB and every game is recorded, unless the address says
  // otherwise (the options given later win).
  const defaultArgs = ['--hiscores', tablePath, '--record', recordingPath];

  // What the page queues for the host (web_page.hpp's PageInput and key_flags).
  const Input = {
    key: 1, focusLost: 2, click: 3, endRun: 4, audioStarted: 5, keyUp: 6, volume: 7,
  };
  const KeyFlag = { alt: 1, numLock: 2, repeat: 4 };
  // Keys the browser would act on itself (scrolling, going back, full screen, its tools).
  const browserKeys = new Set(['ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown', 'Space',
    'Backspace', 'Enter', 'NumpadEnter', 'End', 'Home', 'PageUp', 'PageDown', 'F9', 'F10',
    'F11', 'F12',
    'Escape', 'Pause', 'Numpad0', 'Numpad1', 'Numpad2', 'Numpad3', 'Numpad4', 'Numpad5',
    'Numpad6', 'Numpad7', 'Numpad8', 'Numpad9', 'NumpadDecimal']);
  // The game's pixels: 320x200 graphics; each row is 1.2 times as tall as a column is wide.
  const native = { width: 320, height: 200, tallRows: 1.2 };
  const noticeMs = 2000;

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const stage = $('stage');
  const frame = $('frame');
  const picture = $('picture');
  const cursorBox = $('cursor');
  const noticeBox = $('notice');
  const statusLine = $('status');
  const messages = $('messages');
  const volumeInput = $('volume');
  const muteButton = $('mute');
  // Desynchronized: the picture goes to the screen without waiting for the page's own
  // drawing, which costs the page's thread a third less in play.
  const screen2d = canvas.getContext('2d', { alpha: false, desynchronized: true });

  const userArgs = argsFromAddress();
  const shape = { tall: true };
  // The page's own gain, between the game's sound and the speakers: muted or not.
  const audio = { context: null, gain: null, nextFrame: 0, sources: new Set() };
  let run = null;         // the game running now, or the one that ended last
  let touched = false;    // the player has pressed a key or clicked
  let padsSeen = false;   // the browser shows controllers only once one has been used
  let noticeTimer = 0;
  let markedFirstFrame = false;
  let wasm = null;        // kib.wasm, compiled once for every start of the game
  let muted = remembered(stored.muted) === '1';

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
    // The volume the game plays at, as its host last said; the page's mute.
    volume: () => (run ? run.volume : null),
    muted: () => muted,
    syncDone: () => saving.done(),
  };
  kib.saved = kib.syncDone;
  window.kib = kib;

  // --- what the browser remembers (nothing where it keeps nothing) ---

  function remembered(key) {
    try {
      return localStorage.getItem(key);
    } catch {
      return null;
    }
  }

  function remember(key, value) {
    try {
      localStorage.setItem(key, value);
    } catch {
      // A browser that keeps nothing for the page: the setting lasts until it is left.
    }
  }

  // The volume remembered, as an option: the address's own --volume goes over it.
  function rememberedVolumeArgs() {
    const volume = remembered(stored.volume);
    return volume !== null && /^\d+$/.test(volume) && Number(volume) <= 100 ? ['--volume', volume] : [];
  }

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

  // What the program prints goes to the page's messages, and is kept with its run for
  // showing why it could not go on.
  function printedBy(r) {
    return (text) => {
      r.printed.push(text);
      say(text);
    };
  }

  // In place of the picture, in plain words: a title, what went wrong, and where the
  // page's address is the cause, what in it and a way on without it.
  function showTrouble(title, text, { cause = '', wayOut = null } = {}) {
    $('trouble-title').textContent = title;
    $('trouble-text').textContent = text;
    $('trouble-help').hidden = !cause;
    $('trouble-help').textContent = cause;
    $('trouble-way-out').hidden = !wayOut;
    if (wayOut) {
      const link = $('trouble-way-out').firstElementChild;
      link.textContent = wayOut.text;
      link.href = wayOut.href;
    }
    $('trouble').hidden = false;
  }

  function hideTrouble() {
    $('trouble').hidden = true;
  }

  // A line of the program's as a sentence of the page: without the program's name before
  // it and the pointer to its --help after it.
  function plainWords(line) {
    const words = line.replace(/^kib: /, '').replace(/ \(see kib --help\)$/, '');
    return words.charAt(0).toUpperCase() + words.slice(1) + (/[.!?:]$/.test(words) ? '' : '.');
  }

  function showEnd(r, status) {
    if (status === 0) {
      // --help, --version: what it printed is the page's answer.
      if (!r.firstFrame && r.printed.length) showTrouble('The game has ended', r.printed.join('\n'));
      return;
    }
    const text = r.printed.map(plainWords).join('\n');
    // Status 2: the options it was given, which come from the address.
    const fromAddress = status === 2 && userArgs.length > 0;
    showTrouble(r.firstFrame ? 'The game stopped' : 'The game cannot start',
      text || `It stopped with status ${status}.`, fromAddress ? {
        cause: `The game takes its options from this page's address: ?args=${userArgs.join(' ')}`,
        wayOut: { text: 'Start the game with no options', href: location.pathname },
      } : {});
  }

  function showNotice(text, { stay = false } = {}) {
    // Until the player has touched the page the picture is the game's alone.
    clearTimeout(noticeTimer);
    noticeBox.hidden = true;
    if (touched) {
      noticeBox.textContent = text;
      noticeBox.hidden = false;
      showStatus('');
    } else {
      showStatus(text);
    }
    if (!stay) noticeTimer = setTimeout(hideNotice, noticeMs);
  }

  function hideNotice() {
    noticeBox.hidden = true;
    showStatus('');
  }

  // The status line: a notice, or else the hint that a key or click brings the sound.
  function showStatus(text) {
    const hint = !text && run && run.audio && !run.audioStarted && !touched && !muted;
    statusLine.textContent = hint ? 'Click or press a key for sound' : text;
    statusLine.classList.toggle('hint', hint);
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
    const box = frame.getBoundingClientRect();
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

      volume(volume, byKey) {
        r.volume = volume;
        showVolume(volume);
        if (!byKey) return;
        remember(stored.volume, String(volume));
        // The volume keys make the game heard again.
        if (muted) setMuted(false);
      },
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
        if (!audio.gain) {
          audio.gain = audio.context.createGain();
          audio.gain.connect(audio.context.destination);
          audio.gain.gain.value = muted ? 0 : 1;
        }
        r.audio = true;
        // Browsers play nothing before the player's first key or click, and the game's
        // sound starts there, not with what was queued before.
        if (touched) startAudio(r);
        else audio.context.suspend().catch(() => {});
        showStatus(statusLine.classList.contains('hint') ? '' : statusLine.textContent);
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
        source.connect(audio.gain);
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
      if (statusLine.classList.contains('hint')) showStatus('');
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
      if (statusLine.classList.contains('hint')) showStatus('');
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
      volume: null, printed: [],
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
    cursorBox.hidden = true;
    hideTrouble();
    const print = printedBy(r);
    let status = 1;
    try {
      const module = await new Promise((resolve, reject) => {
        createKib({
          kibPage: pageFor(r),
          print,
          printErr: print,
          instantiateWasm(imports, receive) {
            compiledWasm()
              .then((compiled) => WebAssembly.instantiate(compiled, imports)
                .then((instance) => receive(instance, compiled)))
              .catch(reject);
            return {};
          },
        }).then(resolve, reject);
      });
      r.module = module;
      await prepareFiles(module.FS, args, files);
      status = await module.ccall('main', 'number', ['number', 'number'], argv(module, args),
        { async: true });
    } catch (error) {
      print(r.module ? `The game stopped: ${error.message ?? error}`
        : `The game's program could not be loaded (${error.message ?? error}).`);
    }
    r.ended = true;
    stopAudio();
    kib.paused = false;
    if (!r.restarting) {
      showNotice(status === 0 ? 'The game has ended' : 'The game stopped', { stay: true });
      showEnd(r, status);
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

  const pageArgs = (extra = []) => [...defaultArgs, ...rememberedVolumeArgs(), ...userArgs,
    ...extra];

  // --- the buttons ---

  function onButton(id, action) {
    $(id).addEventListener('click', () => {
      action();
      canvas.focus({ preventScroll: true });
    });
  }

  // A button that opens the file chooser of the hidden file input beside it.
  function onFile(id, action) {
    const input = $(`${id}-file`);
    $(id).addEventListener('click', () => input.click());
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

  // --- the volume and the page's mute ---

  function showVolume(volume) {
    volumeInput.value = String(volume);
    $('volume-value').textContent = String(volume);
  }

  function setMuted(mute) {
    muted = mute;
    remember(stored.muted, mute ? '1' : '0');
    muteButton.setAttribute('aria-pressed', String(mute));
    if (audio.gain) audio.gain.gain.setTargetAtTime(mute ? 0 : 1, audio.context.currentTime, 0.01);
    if (statusLine.classList.contains('hint') || !statusLine.textContent) showStatus('');
  }

  volumeInput.addEventListener('input', () => {
    const volume = Number(volumeInput.value);
    $('volume-value').textContent = String(volume);
    remember(stored.volume, String(volume));
    queue({ kind: Input.volume, flags: volume });
  });
  muteButton.addEventListener('click', () => setMuted(!muted));
  showVolume(Number(optionValue(pageArgs(), '--volume') ?? defaultVolume));
  setMuted(muted);

  // --- a game shared as an address ---

  function base64url(bytes) {
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) {
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }

  function fromBase64url(text) {
    if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1) {
      throw new Error('it is not base64url');
    }
    const binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
    return Uint8Array.from(binary, (c) => c.charCodeAt(0));
  }

  // Raw DEFLATE (RFC 1951) both ways, through the browser's own streams.
  const throughStream = async (bytes, transform) =>
    new Uint8Array(await new Response(new Blob([bytes]).stream().pipeThrough(transform)).arrayBuffer());
  const deflated = (bytes) => throughStream(bytes, new CompressionStream('deflate-raw'));
  const inflated = (bytes) => throughStream(bytes, new DecompressionStream('deflate-raw'));

  function sharedData() {
    return location.hash.startsWith(sharePrefix) ? location.hash.slice(sharePrefix.length) : null;
  }

  const shareBox = $('share-box');

  async function share() {
    const path = optionValue(run.args, '--record');
    const FS = run.module?.FS;
    const bytes = FS && FS.analyzePath(path).exists ? FS.readFile(path) : new Uint8Array(0);
    if (bytes.length === 0) {
      showNotice('Nothing has been recorded yet');
      return;
    }
    const data = base64url(await deflated(bytes));
    const link = new URL(location.href);
    link.hash = sharePrefix + data;
    const fits = data.length <= longestShare;
    $('share-link-row').hidden = !fits;
    $('share-copy').hidden = !fits;
    $('share-download').hidden = fits;
    $('share-link').value = fits ? link.href : '';
    shareBox.recording = bytes;
    if (fits) {
      $('share-text').textContent = 'This address plays the game back in any browser, then ' +
        'hands it over.';
      shareBox.showModal();
      $('share-link').select();
      await copyLink(link.href);
    } else {
      $('share-text').textContent = `This game is too long for an address: its recording ` +
        `takes ${data.length} characters there, more than ${longestShare}. Download the ` +
        'recording instead; "Watch a recording" (or kib --play) plays it back.';
      shareBox.showModal();
    }
  }

  async function copyLink(href) {
    try {
      await navigator.clipboard.writeText(href);
      $('share-text').textContent += ' It has been copied.';
    } catch {
      $('share-text').textContent += ' Copy it from here.';
    }
  }

  $('share').addEventListener('click', () => share().catch((error) =>
    showNotice(`The game could not be shared: ${error.message}`)));
  $('share-copy').addEventListener('click', () => copyLink($('share-link').value));
  $('share-download').addEventListener('click', () =>
    download('kib-recording.kib', shareBox.recording, 'text/plain'));
  $('share-close').addEventListener('click', () => shareBox.close());
  shareBox.addEventListener('close', () => canvas.focus({ preventScroll: true }));

  // The game the address holds: a shared game's recording played back, then the player's.
  async function startFromAddress() {
    const data = sharedData();
    if (data === null) return restart(pageArgs());
    let bytes;
    try {
      bytes = await inflated(fromBase64url(data));
    } catch (error) {
      showTrouble('This shared game cannot be played',
        `Its address is damaged (${error.message}): it holds no recording the page can read.`,
        { wayOut: { text: 'Play a new game', href: location.pathname + location.search } });
      return undefined;
    }
    return restart(pageArgs(['--play', sharedPath]), { [sharedPath]: bytes });
  }
  window.addEventListener('hashchange', () => {
    if (sharedData() !== null) startFromAddress();
  });

  const noFlash = $('no-flash-box');
  noFlash.checked = userArgs.includes('--no-flash');
  noFlash.addEventListener('change', () => {
    const args = userArgs.filter((arg) => arg !== '--no-flash');
    if (noFlash.checked) args.push('--no-flash');
    location.search = args.length ? `?args=${encodeURIComponent(args.join(' '))}` : '';
  });

  layout();
  startFromAddress();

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
