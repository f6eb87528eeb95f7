"""Drives kbln04 through the accessibility interface (AT-SPI) as an engineer
would: presses controls found by their definition names, photographs the
screen at each step and checks that every control of each window it opens
carries its name and a human name. Usage: ui_tour.py OUT_FOLDER"""

import subprocess
import sys
import time
from pathlib import Path

import pyatspi

MAIN = "Юстировка регистратора параметров КБ-ЛН-04"

# Roles of the controls an engineer works with; each must be named.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_TEXT, pyatspi.ROLE_TABLE, pyatspi.ROLE_PROGRESS_BAR,
}

# The window manager's close request: Alt (the left one's key code in the
# virtual screen's keyboard) with F4 (by its keysym).
ALT_KEYCODE, XK_F4 = 64, 0xFFC1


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
    app = wait_for("kbln04", application)
    return wait_for(title, lambda: next((w for w in app if w.name == title and showing(w)), None))


def descendants(acc):
    for child in acc:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(win, what, key):
    return wait_for(f"{win.name}: {what}", lambda: next((c for c in descendants(win) if key(c)), None))


def control(win, name):
    return find(win, name, lambda c: c.description == name)


def press(win, name):
    target = control(win, name)
    wait_for(f"{name} enabled", lambda: target if target.getState().contains(pyatspi.STATE_ENABLED) else None)
    target.queryAction().doAction(0)


def click(acc):
    """A mouse click on the control's middle: it returns at once, also when
    the click opens a modal dialog."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(box.x + box.width // 2, box.y + box.height // 2, "b1c")


def choose_menu_item(menu, item):
    win = window(MAIN)
    heading = find(win, menu, lambda c: c.getRole() == pyatspi.ROLE_MENU_ITEM and c.name == menu)
    entry = find(win, item, lambda c: c.getRole() == pyatspi.ROLE_MENU_ITEM and c.name == item)
    # A click on a window that is not the active one may only activate it.
    for _ in range(5):
        click(heading)
        deadline = time.monotonic() + 1.5
        while not showing(entry) and time.monotonic() < deadline:
            time.sleep(0.1)
        if showing(entry):
            break
    click(entry)


def ask_to_close_main():
    window(MAIN)
    pyatspi.Registry.generateKeyboardEvent(ALT_KEYCODE, None, pyatspi.KEY_PRESS)
    pyatspi.Registry.generateKeyboardEvent(XK_F4, None, pyatspi.KEY_SYM)
    pyatspi.Registry.generateKeyboardEvent(ALT_KEYCODE, None, pyatspi.KEY_RELEASE)


def message(text):
    """The message or question box that shows this text."""
    return wait_for(text, lambda: next((w for w in application() if showing(w) and any(
        c.name == text for c in descendants(w))), None))


def answer(box, button):
    click(find(box, button, lambda c: c.getRole() == pyatspi.ROLE_PUSH_BUTTON and c.name == button))


def tree(win):
    """The window as a screen reader sees it, and the controls that lack a name."""
    lines, unnamed = [], []

    def walk(acc, depth, inside_control):
        lines.append(f"{'  ' * depth}{acc.getRoleName()} '{acc.name}' [{acc.description}]")
        is_control = acc.getRole() in CONTROL_ROLES
        # The parts Qt makes inside a control (a table's cells, a field's
        # scroll bars) belong to that control.
        if is_control and not inside_control and showing(acc) and not (acc.name and acc.description):
            unnamed.append(lines[-1].strip())
        for child in acc:
            if child is not None:
                walk(child, depth + 1, inside_control or is_control)

    walk(win, 0, False)
    return lines, unnamed


class Tour:
    def __init__(self, out):
        self.out = Path(out)
        self.failures = 0

    def shoot(self, step, title, check=True):
        win = window(title)
        time.sleep(1.5)  # the live displays have queried a few times
        subprocess.run(["import", "-window", "root", str(self.out / f"{step}.png")], check=True)
        if not check:
            return
        lines, unnamed = tree(win)
        (self.out / f"{step}.tree.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
        for line in unnamed:
            print(f"{title}: unnamed control: {line}")
        self.failures += len(unnamed)
        print(f"{step}: {title}, {len(lines)} accessible objects, {len(unnamed)} unnamed")

    def open(self, step, title, via, name):
        press(window(via), name)
        self.shoot(step, title)

    def close(self, title, button="Button1"):
        press(window(title), button)


def main(out):
    tour = Tour(out)
    control(window(MAIN), "Button1")
    time.sleep(2)  # the panel slides in and the clock starts
    tour.shoot("main", MAIN)

    tour.open("geometry", "Стрела крана", MAIN, "Button1")
    tour.close("Стрела крана")
    tour.open("sensors", "Датчики крана", MAIN, "Button2")
    tour.open("one-shot-names", "Датчики разовых команд", "Датчики крана", "Button2")
    tour.close("Датчики разовых команд")
    tour.close("Датчики крана")
    tour.open("cylinder", "Гидроцилиндр", MAIN, "Button3")
    tour.close("Гидроцилиндр")
    tour.open("capacity", "Грузоподъемность", MAIN, "Button8")
    tour.close("Грузоподъемность")
    tour.open("check", "  Проверка юстировки", MAIN, "Button12")
    tour.open("load-chart", "Загрузка крана", "  Проверка юстировки", "Button2")
    tour.close("Загрузка крана")
    tour.close("  Проверка юстировки")
    tour.open("service-information", "Служебная информация", MAIN, "Button10")
    # Closing it tells that the information is incomplete (the simulator's storage holds none).
    click(control(window("Служебная информация"), "Button4"))
    answer(message("Служебная информация неполная!"), "OK")

    # Qt's own dialogs, in Russian: the save dialog, left with Cancel, and the
    # closing question once the settings read from the recorder are unsaved.
    choose_menu_item("Файл", "Сохранить установки в файле")
    tour.shoot("save-dialog", "Сохранить как", check=False)
    answer(window("Сохранить как"), "Отмена")
    choose_menu_item("Файл", "Загрузить установки из регистратора")
    time.sleep(3)
    ask_to_close_main()
    question = message("Сохранить в файле установки крана?")
    tour.shoot("closing-question", question.name, check=False)
    answer(question, "Отмена")
    return 1 if tour.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
