// The browser host's calls into the page (web_page.hpp): each is handed on to the page
// object that page.js gives the module as Module.kibPage, with the bytes and strings
// taken out of the module's memory first.
mergeInto(LibraryManager.library, {
  kib_page_picture_shape: function(fourByThree) {
    Module.kibPage.pictureShape(fourByThree !== 0);
  },

  // The pixels are not copied here: the page puts them on the canvas at once.
  kib_page_present: function(rgba, width, height) {
    Module.kibPage.present(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4),
                           width, height);
  },

  kib_page_cursor: function(visible, left, top, width, height, pictureWidth, rgb) {
    Module.kibPage.cursor(visible !== 0, left, top, width, height, pictureWidth, rgb >>> 0);
  },

  kib_page_next_input: function(code, codeSize, text, textSize, flags) {
    var input = Module.kibPage.nextInput();
    if (!input) return 0;
    stringToUTF8(input.code || '', code, codeSize);
    stringToUTF8(input.text || '', text, textSize);
    HEAP32[flags >> 2] = input.flags || 0;
    return input.kind;
  },

  kib_page_gamepad: function(stickX, stickY, buttons) {
    var pad = Module.kibPage.gamepad();
    if (!pad) return 0;
    HEAPF32[stickX >> 2] = pad.x;
    HEAPF32[stickY >> 2] = pad.y;
    HEAPU32[buttons >> 2] = pad.buttons;
    return 1;
  },

  // Wakes up early when the page queues input, as a window's event wait does.
  kib_page_sleep: function(milliseconds) {
    Asyncify.handleSleep(function(wakeUp) {
      Module.kibPage.sleep(milliseconds, wakeUp);
    });
  },

  kib_page_paused: function(paused) {
    Module.kibPage.setPaused(paused !== 0);
  },

  kib_page_notice: function(text) {
    Module.kibPage.notice(UTF8ToString(text));
  },

  kib_page_toggle_full_screen: function() {
    Module.kibPage.toggleFullScreen();
  },

  kib_page_download: function(name, bytes, size, type) {
    Module.kibPage.download(UTF8ToString(name), HEAPU8.slice(bytes, bytes + size),
                            UTF8ToString(type));
  },

  kib_page_keep_screenshot: function(bytes, size) {
    Module.kibPage.keepScreenshot(HEAPU8.slice(bytes, bytes + size));
  },

  kib_page_clock: function(virtualMs) {
    Module.kibPage.clock(virtualMs);
  },

  kib_page_audio_open: function() {
    return Module.kibPage.audioOpen();
  },

  kib_page_audio_ahead: function() {
    return Module.kibPage.audioAhead();
  },

  kib_page_audio_play: function(samples, count) {
    Module.kibPage.audioPlay(HEAPF32.subarray(samples >> 2, (samples >> 2) + count));
  },

  kib_page_volume: function(volume, byKey) {
    Module.kibPage.volume(volume, byKey !== 0);
  },

  // The in-memory file system and IndexedDB hold what is written; a saved table reaches
  // IndexedDB when it is renamed into place (page.js).
  fd_sync: function(fd) {
    return 0;
  },
});
