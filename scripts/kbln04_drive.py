# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives a running kbln04 through the accessibility interface (AT-SPI) as an
engineer would: finds its windows by caption and its controls by their human
names (the accessible name), presses and clicks them, presses keys, types
into fields, chooses menu items, answers message boxes, photographs the
screen and checks that every control of a window carries a human name. Used
by the scripts that walk the program on a virtual screen."""

import subprocess
import time

import pyatspi

MAIN = "Юстировка регистратора параметров КБ-ЛН-04"
# The main window's name while the link is lost: its title's words.
MAIN_LOST = "НЕТ СВЯЗИ — Юстировка КБ-ЛН 04"

# Roles of the controls an engineer works with; each must be named. A number
# field that steps is a spin button.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TABLE, pyatspi.ROLE_PROGRESS_BAR,
}

# Key codes of the virtual screen's keyboard (the left Alt and Ctrl) and the
# keysyms of the keys pressed by name.
ALT_KEYCODE, CTRL_KEYCODE, SHIFT_KEYCODE = 64, 37, 50
XK_F4, XK_RETURN, XK_TAB, XK_ESCAPE = 0xFFC1, 0xFF0D, 0xFF09, 0xFF1B
XK_UP, XK_DOWN, XK_SPACE = 0xFF52, 0xFF54, 0x20

# Long enough for the live displays to have queried a few times (every 250 or
# 300 ms) after the crane or a value has changed.
SETTLE_SECONDS = 1.5


def wait_for(what, find, seconds=20):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = find()
        if found is not None:
            return found
        time.sleep(0.2)
    raise SystemExit(f"not found within {seconds} s: {what}")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    return next((a for a in desktop if a is not None and a.name == "kbln04"), None)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def window(title):
    """The window of this caption on the screen; the main window by either of its names."""
    names = {title, MAIN_LOST} if title == MAIN else {title}
    app = wait_for("kbln04", application)
    return wait_for(title, lambda: next((w for w in app if w and w.name in names and showing(w)), None))


def wait_hidden(title, seconds=20):
    """Waits until no window of this caption is on the screen."""
    app = wait_for("kbln04", application)
    wait_for(f"{title} closed", lambda: None if any(w.name == title and showing(w) for w in app if w) else True,
             seconds)


def descendants(acc):
    for child in acc:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(win, what, key):
    return wait_for(f"{win.name}: {what}", lambda: next((c for c in descendants(win) if key(c)), None))


def control_named(win, human, enabled=False):
    """The control a person knows by its human name (its accessible name)."""
    found = find(win, human, lambda c: c.name == human and c.getRole() in CONTROL_ROLES)
    if not enabled:
        return found
    return wait_for(f"{human} enabled", lambda: found if found.getState().contains(pyatspi.STATE_ENABLED) else None)


def press_named(win, human):
    """Presses the control through its action; for a button that opens a
    question, which a press would wait for, click it instead."""
    control_named(win, human, enabled=True).queryAction().doAction(0)


def click(acc):
    """A mouse click on the control's middle: it returns at once, also when
    the click opens a modal dialog."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")


def double_click(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1d")


def press_key(keysym):
    """Presses and releases the key of this keysym."""
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def press_shifted(keysym):
    """The key with Shift held (Shift+Tab goes back)."""
    pyatspi.Registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_PRESS)
    press_key(keysym)
    pyatspi.Registry.generateKeyboardEvent(SHIFT_KEYCODE, None, pyatspi.KEY_RELEASE)


def focus(acc):
    """Gives the control the keyboard focus, as Tab would reach it."""
    acc.queryComponent().grabFocus()


def focused(acc):
    return acc.getState().contains(pyatspi.STATE_FOCUSED)


def type_into(field, text):
    """Clicks into the field, replaces its text by typing and presses Enter,
    which applies a number field's text."""
    for _ in range(5):
        click(field)  # a click on a window that is not the active one may only activate it
        deadline = time.monotonic() + 1.5
        while not focused(field) and time.monotonic() < deadline:
            time.sleep(0.1)
        if focused(field):
            break
    type_text(text, select_all=True)
    press_key(XK_RETURN)


def type_text(text, select_all=False):
    """Types Latin-1 text into the focused control, after Ctrl+A if asked."""
    if select_all:
        pyatspi.Registry.generateKeyboardEvent(CTRL_KEYCODE, None, pyatspi.KEY_PRESS)
        press_key(ord("a"))
        pyatspi.Registry.generateKeyboardEvent(CTRL_KEYCODE, None, pyatspi.KEY_RELEASE)
    for character in text:
        press_key(ord(character))
        time.sleep(0.02)


def text_of(acc):
    """What a field or a value display shows."""
    return acc.queryText().getText(0, -1)


def open_menu(menu, item):
    """Opens the main window's menu and returns its entry, not yet chosen."""
    win = window(MAIN)
    heading = find(win, menu, lambda c: c.getRole() == pyatspi.ROLE_MENU_ITEM and c.name == menu)
    entry = find(win, item, lambda c: c.getRole() == pyatspi.ROLE_MENU_ITEM and c.name == item)
    for _ in range(5):
        click(heading)
        deadline = time.monotonic() + 1.5
        while not showing(entry) and time.monotonic() < deadline:
            time.sleep(0.1)
        if showing(entry):
            break
    return entry


def choose_menu_item(menu, item):
    click(open_menu(menu, item))


def ask_to_close_main():
    window(MAIN)
    pyatspi.Registry.generateKeyboardEvent(ALT_KEYCODE, None, pyatspi.KEY_PRESS)
    press_key(XK_F4)
    pyatspi.Registry.generateKeyboardEvent(ALT_KEYCODE, None, pyatspi.KEY_RELEASE)


def message_saying(text, says, seconds=20):
    """The shown message or question box with a text for which says() holds."""
    return wait_for(text, lambda: next((w for w in application() if showing(w) and any(
        says(c.name or "") for c in descendants(w))), None), seconds)


def message(text):
    """The message or question box that shows this text."""
    return message_saying(text, lambda name: name == text)


def message_starting(text, seconds=20):
    """The message or question box whose text begins so (a text with figures in it)."""
    return message_saying(text, lambda name: name.startswith(text), seconds)


def message_if_any(text, seconds=2):
    """The box whose text begins so, if one comes within `seconds`; else None."""
    try:
        return message_starting(text, seconds)
    except SystemExit:
        return None


def answer(box, button):
    click(find(box, button, lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == button))


def value_of(acc):
    """ " = 12.5" for a display that tells its number, else nothing."""
    if acc.getRole() != pyatspi.ROLE_LABEL or "Value" not in pyatspi.listInterfaces(acc):
        return ""
    return f" = {acc.queryValue().currentValue:g}"


def tree(win):
    """The window as a screen reader sees it, and the controls that lack a name."""
    lines, unnamed = [], []

    def walk(acc, depth, inside_control):
        lines.append(f"{'  ' * depth}{acc.getRoleName()} '{acc.name}' [{acc.description}]{value_of(acc)}")
        is_control = acc.getRole() in CONTROL_ROLES
        # The parts Qt makes inside a control (a table's cells, a field's
        # scroll bars) belong to that control.
        if is_control and not inside_control and showing(acc) and not acc.name:
            unnamed.append(lines[-1].strip())
        for child in acc:
            if child is not None:
                walk(child, depth + 1, inside_control or is_control)

    walk(win, 0, False)
    return lines, unnamed


def report_unnamed(win):
    """Prints each control of the window that lacks its name or a human
    name; returns the tree and how many lack one."""
    lines, unnamed = tree(win)
    for line in unnamed:
        print(f"{win.name}: unnamed control: {line}")
    return lines, len(unnamed)


def photograph(path):
    """The whole virtual screen into a PNG file."""
    subprocess.run(["import", "-window", "root", str(path)], check=True)
