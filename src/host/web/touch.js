// The page's touch controls, beside the picture and never over it: a stick held like the
// arrow keys (the joystick in joystick control, the arrow keys in keyboard control), a Jump
// button held like Space (a key held repeats, as a keyboard's does), a button for each action of the screen shown (the host says
// which), the name typed through a text field of the page so that the device's own
// keyboard opens, and on "press any key" screens a tap on the picture. Every finger is
// followed on its own (Pointer Events, each pointer captured), so Kib can walk and jump at
// once. page.js makes them with createTouchControls.

export function createTouchControls({ queue, Input, KeyFlag }) {
  const $ = (id) => document.getElementById(id);
  const root = document.documentElement;
  const stick = $('stick');
  const knob = $('stick-knob');
  const jump = $('jump');
  const actionsBox = $('actions');
  const nameForm = $('name-form');
  const nameField = $('name-field');

  // The stick's middle, as a share of its radius, where it is at rest; beyond it each of
  // eight directions holds one arrow or two.
  const restRadius = 0.3;
  // A control held repeats its key as a keyboard does (the last one it pressed), after a
  // delay; each control on its own, so that the stick still walks once Jump is let go.
  const repeatDelayMs = 500;
  const repeatMs = 33;
  // What a tap on the picture does on a "press any key" screen: the action of that label.
  const anyKeyLabel = 'Any key';
  const longLabel = 6;  // characters
  const nameEntryScreen = 'hiscore-entry';

  const held = new Set();  // the arrow keys the stick holds, by KeyboardEvent.code
  const fingers = { stick: null, jump: null };  // the pointer holding each, or null
  let shownActions = [];
  let screen = '';
  let typedName = '';  // what the name field has given the game so far
  const repeating = { stick: { code: null, timer: 0 }, jump: { code: null, timer: 0 } };

  // A key held down by a control, repeating until it is let go.
  function keyDown(control, code, text = '') {
    queue({ kind: Input.key, code, text, flags: 0 });
    const repeat = repeating[control];
    clearTimeout(repeat.timer);
    repeat.code = code;
    const again = () => {
      queue({ kind: Input.key, code, text, flags: KeyFlag.repeat });
      repeat.timer = setTimeout(again, repeatMs);
    };
    repeat.timer = setTimeout(again, repeatDelayMs);
  }

  function keyUp(control, code) {
    const repeat = repeating[control];
    if (repeat.code === code) {
      clearTimeout(repeat.timer);
      repeat.code = null;
    }
    queue({ kind: Input.keyUp, code });
  }

  // A key pressed and let go at once.
  function keyPress(code, text = '') {
    queue({ kind: Input.key, code, text, flags: 0 });
    queue({ kind: Input.keyUp, code });
  }

  // --- when they are shown ---

  // A coarse pointer shows them from the start; a touch anywhere shows them from then on.
  const coarse = matchMedia('(any-pointer: coarse)');
  function useTouch() {
    root.classList.add('touch');
  }
  if (coarse.matches) useTouch();
  coarse.addEventListener('change', () => { if (coarse.matches) useTouch(); });
  window.addEventListener('pointerdown', (event) => {
    if (event.pointerType === 'touch') useTouch();
  }, { capture: true });

  // --- the stick ---

  // The arrows a position holds: x and y from the middle, as shares of the radius.
  function arrowsAt(x, y) {
    if (Math.hypot(x, y) < restRadius) return [];
    const angle = (Math.atan2(y, x) * 180) / Math.PI;  // 0 right, 90 down
    const arrows = [];
    if (Math.abs(angle) < 67.5) arrows.push('ArrowRight');
    if (Math.abs(angle) > 112.5) arrows.push('ArrowLeft');
    if (angle > 22.5 && angle < 157.5) arrows.push('ArrowDown');
    if (angle < -22.5 && angle > -157.5) arrows.push('ArrowUp');
    return arrows;
  }

  // The arrows held from now on: those let go first, then those newly pressed.
  function holdArrows(arrows) {
    for (const code of [...held]) {
      if (!arrows.includes(code)) {
        held.delete(code);
        keyUp('stick', code);
      }
    }
    for (const code of arrows) {
      if (!held.has(code)) {
        held.add(code);
        keyDown('stick', code);
      }
    }
  }

  function aim(event) {
    const box = stick.getBoundingClientRect();
    const radius = box.width / 2;
    const x = (event.clientX - box.left - radius) / radius;
    const y = (event.clientY - box.top - radius) / radius;
    const reach = Math.min(1, Math.hypot(x, y)) / (Math.hypot(x, y) || 1);
    knob.style.transform = `translate(${x * reach * 50}%, ${y * reach * 50}%)`;
    holdArrows(arrowsAt(x, y));
  }

  function letGoOfStick() {
    fingers.stick = null;
    knob.style.transform = '';
    holdArrows([]);
  }

  // A finger held on a control: followed on its own until it is lifted.
  function follow(element, which, { press, move = () => {}, letGo }) {
    element.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      if (fingers[which] !== null) return;
      fingers[which] = event.pointerId;
      element.setPointerCapture(event.pointerId);
      press(event);
    });
    element.addEventListener('pointermove', (event) => {
      if (event.pointerId === fingers[which]) move(event);
    });
    for (const end of ['pointerup', 'pointercancel', 'lostpointercapture']) {
      element.addEventListener(end, (event) => {
        if (event.pointerId === fingers[which]) letGo();
      });
    }
  }

  follow(stick, 'stick', { press: aim, move: aim, letGo: letGoOfStick });

  // --- Jump: Space held ---

  function letGoOfJump() {
    if (fingers.jump === null) return;
    fingers.jump = null;
    jump.classList.remove('held');
    keyUp('jump', 'Space');
  }

  follow(jump, 'jump', {
    press() {
      jump.classList.add('held');
      keyDown('jump', 'Space', ' ');
    },
    letGo: letGoOfJump,
  });

  // --- the buttons of the screen shown ---

  const keyNames = { '\x1b': 'Escape', '\r': 'Enter', '\b': 'Backspace', ' ': 'Space' };

  function actionButton(action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.textContent = action.label;
    // A long label takes two places of the grid.
    button.classList.toggle('wide', action.label.length > longLabel);
    if (action.does === 'key') button.setAttribute('aria-keyshortcuts', keyNames[action.key] ?? action.key);
    const press = () => queue({ kind: Input.action, flags: action.action });
    // At the touch, not at the lift: and it keeps the focus where it was.
    button.addEventListener('pointerdown', (event) => {
      event.preventDefault();
      press();
    });
    // Enter or Space on the button, for a keyboard.
    button.addEventListener('click', (event) => { if (event.detail === 0) press(); });
    return button;
  }

  const sameActions = (a, b) => a.length === b.length &&
    a.every((action, i) => action.action === b[i].action && action.label === b[i].label);

  // The host's word that a screen is shown, with its actions. The trigger's action is the
  // Jump button, which is always there.
  function show(shownScreen, actions) {
    screen = shownScreen;
    const buttons = actions.filter((action) => action.does !== 'trigger');
    if (!sameActions(buttons, shownActions)) {
      shownActions = buttons;
      actionsBox.replaceChildren(...buttons.map(actionButton));
    }
    showNameField(screen === nameEntryScreen);
  }

  // A tap on the picture: on a "press any key" screen it is that key (true when so).
  function tapPicture(event) {
    if (event.pointerType === 'mouse') return false;
    const anyKey = shownActions.find((action) => action.label === anyKeyLabel);
    if (!anyKey) return false;
    queue({ kind: Input.action, flags: anyKey.action });
    return true;
  }

  // --- the name, through a text field of the page ---

  // What a name can hold: the printable characters but the comma (the game refuses the
  // others, and the field then still shows what the game has).
  const notInAName = /[^\x20-\x2b\x2d-\x7e]/g;

  function typeKey(character) {
    if (character === ' ') keyPress('Space', ' ');
    else keyPress('', character);
  }

  // The field holds the name as typed: what changed since the last look goes to the game
  // as Backspaces for what was taken away and the characters added after.
  function nameChanged() {
    const name = nameField.value.replace(notInAName, '');
    if (name !== nameField.value) nameField.value = name;
    let same = 0;
    while (same < name.length && same < typedName.length && name[same] === typedName[same]) same++;
    for (let i = same; i < typedName.length; i++) keyPress('Backspace');
    for (const character of name.slice(same)) typeKey(character);
    typedName = name;
  }

  function showNameField(shown) {
    if (shown === !nameForm.hidden) return;
    nameForm.hidden = !shown;
    nameField.value = '';
    typedName = '';
    if (shown && root.classList.contains('touch')) nameField.focus({ preventScroll: true });
    else if (!shown && document.activeElement === nameField) nameField.blur();
  }

  nameField.addEventListener('input', nameChanged);
  nameForm.addEventListener('submit', (event) => {
    event.preventDefault();
    nameChanged();
    keyPress('Enter');
    typedName = '';
    nameField.value = '';
  });

  // Every control let go: the page's menu opened, the page lost the focus, the game ended.
  function releaseAll() {
    if (fingers.stick !== null) letGoOfStick();
    letGoOfJump();
  }

  return {
    show,
    tapPicture,
    releaseAll,
    // Keys pressed in the name field reach the game through the field alone.
    ownsKey: (event) => event.target === nameField,
    screen: () => screen,
    actions: () => shownActions.map((action) => action.label),
  };
}
