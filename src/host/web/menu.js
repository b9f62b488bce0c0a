// The page's menu (F1, or its Menu button): an HTML dialog over the page, never drawn into
// the picture, with the entries that make sense in a browser in the host menu's order:
// Volume (with Mute), Picture, Full screen, No flashing, Pause on focus loss, Keys,
// Controls, Back to the game. Up and Down move from entry to entry, Left and Right change a
// value, Enter chooses, Esc goes back; the mouse and touch work as on any page. The game
// waits while it is open. What each entry changes is the page's (page.js gives it as
// `settings`): a change takes effect at once and is remembered.

export function createMenu(settings) {
  const $ = (id) => document.getElementById(id);
  const dialog = $('menu');
  const entries = [...dialog.querySelectorAll('#menu-entries > .entry')];
  const volume = $('menu-volume');
  const volumeValue = $('menu-volume-value');
  const mute = $('menu-mute');
  const picture = $('menu-picture');
  const noFlash = $('menu-no-flash');
  const focusPause = $('menu-focus-pause');

  // The control of an entry that the keyboard is on.
  const controlOf = (entry) => entry.querySelector('input, button, summary');
  const entryOf = (element) => entries.find((entry) => entry.contains(element));

  // What the entries show: the settings as they are now.
  function show() {
    volume.value = String(settings.volume());
    volumeValue.textContent = volume.value;
    mute.setAttribute('aria-pressed', String(settings.muted()));
    picture.textContent = `Picture: ${settings.picture()}`;
    noFlash.checked = settings.noFlash();
    focusPause.checked = settings.pauseOnFocusLoss();
  }

  function stepPicture(step) {
    const modes = settings.pictureModes;
    const at = modes.indexOf(settings.picture());
    settings.setPicture(modes[(at + step + modes.length) % modes.length]);
    show();
  }

  volume.addEventListener('input', () => {
    settings.setVolume(Number(volume.value));
    show();
  });
  mute.addEventListener('click', () => {
    settings.setMuted(!settings.muted());
    show();
  });
  picture.addEventListener('click', () => stepPicture(+1));
  $('menu-full-screen').addEventListener('click', () => settings.toggleFullScreen());
  noFlash.addEventListener('change', () => settings.setNoFlash(noFlash.checked));
  focusPause.addEventListener('change', () => settings.setPauseOnFocusLoss(focusPause.checked));
  $('menu-back').addEventListener('click', () => close());

  function move(step) {
    const at = entries.indexOf(entryOf(document.activeElement));
    const next = entries[(at + step + entries.length) % entries.length];
    controlOf(next).focus();
  }

  // The menu's keys; the others do what they do on any page (Tab among the controls).
  // Each returns false when the key is left to the control.
  const keys = new Map([
    ['ArrowUp', () => move(-1)],
    ['ArrowDown', () => move(+1)],
    ['ArrowLeft', (target) => (target === picture ? stepPicture(-1) : false)],
    ['ArrowRight', (target) => (target === picture ? stepPicture(+1) : false)],
    ['Enter', (target) => {
      if (target === volume) mute.click();
      else if (target.type === 'checkbox') target.click();
      else return false;  // a button or a summary chooses itself
      return true;
    }],
    ['F1', () => close()],
  ]);

  dialog.addEventListener('keydown', (event) => {
    const key = keys.get(event.key);
    if (!key || key(event.target) === false) return;
    event.preventDefault();
    event.stopPropagation();
  });
  // Esc, as a dialog hears it.
  dialog.addEventListener('cancel', (event) => {
    event.preventDefault();
    close();
  });
  dialog.addEventListener('close', () => settings.closed());

  function open() {
    if (dialog.open) return;
    show();
    dialog.showModal();
    controlOf(entries[0]).focus();
    settings.opened();
  }

  function close() {
    if (dialog.open) dialog.close();
  }

  return {
    open,
    close,
    toggle: () => (dialog.open ? close() : open()),
    isOpen: () => dialog.open,
    show,
  };
}
