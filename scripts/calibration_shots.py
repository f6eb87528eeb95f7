"""Walks the calibration of a new crane through kbln04 against kbln04-sim, as
the calibration guide (docs/calibration.md) tells it, and photographs each
window at its step: the crane is moved through the simulator's operator
control, the windows are driven through the accessibility interface.
Writes OUT/NN-step.png, each cut to the windows of its step.
Usage: calibration_shots.py OUT CONTROL_SOCKET PROGRAM_FOLDER"""

import json
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pyatspi

from kbln04_drive import (MAIN, SETTLE_SECONDS, answer, application, ask_to_close_main, click, control,
                          enabled_control, message, open_menu, photograph, press, report_unnamed, text_of,
                          type_into, type_text, wait_for, wait_hidden, window, XK_RETURN)

LENGTH = "Юстировка длины стрелы"
ANGLE = "Юстировка угла стрелы"
AZIMUTH = "Юстировка азимута"
WEIGHT = "Юстировка веса"
GEOMETRY = "Стрела крана"
RADIUS = "Вылет стрелы"
CHECK = "  Проверка юстировки"
CHART = "Загрузка крана"

# The calibration points of the crane's settings (its boom window): boom
# lengths, boom angles, and the azimuths entered in the azimuth window.
LENGTH_POINTS = (10, 20, 30)
ANGLE_POINTS = (10, 45, 78)
AZIMUTH_POINTS = (0, 180, 270)
# "ЗАПИСАТЬ !" under points 1, 2, 3 of a three-point window.
RECORD_BUTTONS = ("Button1", "Button2", "Button3")

TEST_LOAD = 10  # t, a weighed load for the load normalisation
# The crane's sensor supply and rod/piston ratio, as its sensors and cylinder windows show them.
SUPPLY_VOLTS, ROD_RATIO = 10, 0.4816
SAVED_NAME = "kran-25t-zav1234"  # the settings file the engineer saves (.krn is added)
KRN_BYTES = 4938

# What openbox draws around a window's client area: a border of one pixel
# and, above, a title bar.
BORDER, TITLE_BAR = 1, 19


class Crane:
    """The simulated crane, through the simulator's operator control."""

    def __init__(self, path):
        self.connection = socket.socket(socket.AF_UNIX)
        self.connection.connect(path)
        self.lines = self.connection.makefile("rw", encoding="utf-8")

    def command(self, line):
        self.lines.write(line + "\n")
        self.lines.flush()
        reply = json.loads(self.lines.readline())
        if "error" in reply:
            raise SystemExit(f"crane: {line}: {reply['error']}")
        return reply

    def pose(self, length, angle, azimuth=None):
        """Moves the crane there; returns once the program's live values have caught up."""
        self.command(" ".join(str(v) for v in ("pose", length, angle, azimuth) if v is not None))
        time.sleep(SETTLE_SECONDS)

    def load(self, tonnes):
        self.command(f"load {tonnes}")
        time.sleep(SETTLE_SECONDS)

    def truth(self):
        return self.command("truth")


def frame(acc):
    """The accessible's box on the screen with what the window manager draws
    around it (menus and their items have no frame)."""
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    if acc.getRole() in (pyatspi.ROLE_MENU, pyatspi.ROLE_MENU_ITEM):
        return box.x, box.y, box.x + box.width, box.y + box.height
    return (box.x - BORDER, box.y - BORDER - TITLE_BAR, box.x + box.width + BORDER,
            box.y + box.height + BORDER)


def union(boxes):
    left, top, right, bottom = zip(*boxes)
    return min(left), min(top), max(right), max(bottom)


class Shots:
    """The numbered screenshots of the road."""

    def __init__(self, out):
        self.out = Path(out)
        self.count = 0
        self.unnamed = 0
        self.scratch = tempfile.TemporaryDirectory()

    def shoot(self, step, windows, extra=()):
        """Photographs the screen cut to these windows of kbln04, whose
        controls must be named, and the extra boxes, menus and dialogs."""
        time.sleep(SETTLE_SECONDS)
        self.count += 1
        screen = Path(self.scratch.name) / "screen.png"
        photograph(screen)
        left, top, right, bottom = union(frame(w) for w in (*windows, *extra))
        left, top = max(left, 0), max(top, 0)
        name = self.out / f"{self.count:02d}-{step}.png"
        # A palette of 256 colours without dithering keeps the texts sharp and the files small.
        subprocess.run(["convert", str(screen), "-crop", f"{right - left}x{bottom - top}+{left}+{top}", "+repage",
                        "-strip", "-dither", "None", "-colors", "256", f"PNG8:{name}"], check=True)
        for win in windows:
            self.unnamed += report_unnamed(win)[1]
        print(f"{name.name}: {', '.join(w.name.strip() for w in (*windows, *extra))}")


def record(win, button, question):
    """"ЗАПИСАТЬ !" and "Да" to its question."""
    click(enabled_control(win, button))
    answer(message(question), "Да")


def close(title, button):
    click(enabled_control(window(title), button))
    wait_hidden(title)


def start(shots, crane):
    control(window(MAIN), "Button1")
    crane.command("hold")
    crane.load(0)
    crane.pose(LENGTH_POINTS[0], 30, 90)
    shots.shoot("main", [window(MAIN)])


def describe_crane(shots):
    press(window(MAIN), "Button1")
    shots.shoot("geometry", [window(GEOMETRY)])
    close(GEOMETRY, "Button1")

    press(window(MAIN), "Button2")
    shots.shoot("sensors", [window("Датчики крана")])
    press(window("Датчики крана"), "Button2")
    shots.shoot("one-shot-names", [window("Датчики разовых команд")])
    close("Датчики разовых команд", "Button1")
    close("Датчики крана", "Button1")

    press(window(MAIN), "Button3")
    shots.shoot("cylinder", [window("Гидроцилиндр")])
    close("Гидроцилиндр", "Button1")

    press(window(MAIN), "Button8")
    shots.shoot("capacity", [window("Грузоподъемность")])
    close("Грузоподъемность", "Button1")


def calibrate_length(shots, crane):
    question = "Вы уверены в правильности длины стрелы ?"
    crane.pose(LENGTH_POINTS[0], 30)
    press(window(MAIN), "Button4")
    win = window(LENGTH)
    click(enabled_control(win, "Button1"))
    box = message(question)
    shots.shoot("length-question", [win], [box])
    answer(box, "Да")
    crane.pose(LENGTH_POINTS[1], 30)
    record(win, "Button2", question)
    shots.shoot("length-two-points", [win])
    # The third voltage is still the one the settings came with, below the
    # second: the window does not close.
    click(control(win, "Button4"))
    refusal = message("Юстировка выполнена неправильно ! Повторите !")
    shots.shoot("length-refused", [win], [refusal])
    answer(refusal, "OK")
    crane.pose(LENGTH_POINTS[2], 30)
    record(win, "Button3", question)
    close(LENGTH, "Button4")


def calibrate_angle(shots, crane):
    press(window(MAIN), "Button5")
    win = window(ANGLE)
    for button, angle in zip(RECORD_BUTTONS, ANGLE_POINTS):
        crane.pose(LENGTH_POINTS[0], angle)
        record(win, button, "Вы уверены в правильности угла стрелы ?")
    shots.shoot("angle", [win])
    close(ANGLE, "Button4")


def calibrate_azimuth(shots, crane):
    press(window(MAIN), "Button6")
    win = window(AZIMUTH)
    for field, azimuth in zip(("y1", "y2", "y3"), AZIMUTH_POINTS):
        type_into(control(win, field), str(azimuth))
    for button, azimuth in zip(RECORD_BUTTONS, AZIMUTH_POINTS):
        crane.pose(LENGTH_POINTS[0], 30, azimuth)
        record(win, button, "Вы уверены в правильности азимута ?")
    shots.shoot("azimuth", [win])
    close(AZIMUTH, "Button4")


def zero_load(shots, crane):
    crane.load(0)
    press(window(MAIN), "Button7")
    win = window(WEIGHT)
    for length in LENGTH_POINTS:
        for angle in ANGLE_POINTS:
            crane.pose(length, angle)
            if (length, angle) == (LENGTH_POINTS[1], ANGLE_POINTS[1]):
                shots.shoot("weight-zeroing", [win])
            record(win, "Button2", "Вы уверены, что кран не нагружен ?")
    return win


def load_signal(crane, readings=20):
    """The load signal as the program computes it from the recorder's words:
    the piston side less the rod side times the rod/piston ratio, each
    against the supply, averaged over a few readings."""
    total = 0.0
    for _ in range(readings):
        words = crane.truth()["words"]
        total += (words["pressure"] - ROD_RATIO * words["rod"]) / words["ref"] * SUPPLY_VOLTS
        time.sleep(0.05)
    return total / readings


def normalise_load(shots, crane, win):
    """Hangs the test load at the node of the shortest boom and the steepest
    angle, whose sensitivity is 1.000, and sets the load normalisation so that
    the window shows it: the new factor is the old one times the test load
    over the load shown. The load display does not give its text to the
    accessibility interface, so the script takes what it shows from the
    simulator's words, as the program computes it at that node."""
    crane.pose(LENGTH_POINTS[0], ANGLE_POINTS[2])
    unloaded = load_signal(crane)
    crane.load(TEST_LOAD)
    loaded = load_signal(crane)
    norm = float(text_of(control(win, "Ves_Norm")))
    shown = (loaded - unloaded) * norm
    new_norm = f"{norm * TEST_LOAD / shown:.3f}"
    print(f"  a test load of {TEST_LOAD} t shows {shown:.2f} t: the load normalisation {norm} becomes {new_norm}")
    type_into(control(win, "Ves_Norm"), new_norm)
    shots.shoot("weight-norm", [win])
    close(WEIGHT, "Button1")
    crane.load(0)


def check_radius(shots, crane):
    crane.pose(25, 40)
    press(window(MAIN), "Button9")
    shots.shoot("radius", [window(GEOMETRY), window(RADIUS)])
    print(f"  radius by the simulator: {crane.truth()['radius']:.2f} m")
    close(RADIUS, "Button1")
    wait_hidden(GEOMETRY)


def check(shots, crane):
    crane.pose(18, 55, 120)
    crane.load(5)
    press(window(MAIN), "Button12")
    shots.shoot("check", [window(CHECK)])
    truth = crane.truth()
    print("  by the simulator: " + ", ".join(f"{key} {truth[key]:.2f}" for key in (
        "length", "angle", "radius", "azimuth", "load", "capacity", "loadPercent")))
    press(window(CHECK), "Button2")
    shots.shoot("load-chart", [window(CHECK), window(CHART)])
    close(CHART, "Button1")
    close(CHECK, "Button1")
    crane.load(0)


def write_to_recorder(shots):
    entry = open_menu("Файл", "Записать установки в регистратор")
    shots.shoot("file-menu", [window(MAIN)], [entry.parent])
    click(entry)
    question = message("Вы уверены в правильности установок ?")
    shots.shoot("write-question", [window(MAIN)], [question])
    answer(question, "Да")
    wait_hidden("Запись установок в регистратор.", seconds=60)


def save_file(shots, folder):
    saved = Path(folder) / f"{SAVED_NAME}.krn"
    click(open_menu("Файл", "Сохранить установки в файле"))
    dialog = window("Сохранить как")
    type_text(SAVED_NAME)  # the file name field has the focus
    shots.shoot("save-dialog", [], [dialog])
    pyatspi.Registry.generateKeyboardEvent(XK_RETURN, None, pyatspi.KEY_SYM)
    wait_for(saved.name, lambda: saved if saved.exists() and saved.stat().st_size == KRN_BYTES else None)


def finish():
    """Everything is written and saved: the program closes without a question."""
    ask_to_close_main()
    wait_for("kbln04 ended", lambda: None if application() else True)


def main(out, control_socket, program_folder):
    shots = Shots(out)
    crane = Crane(control_socket)
    start(shots, crane)
    describe_crane(shots)
    calibrate_length(shots, crane)
    calibrate_angle(shots, crane)
    calibrate_azimuth(shots, crane)
    normalise_load(shots, crane, zero_load(shots, crane))
    check_radius(shots, crane)
    check(shots, crane)
    write_to_recorder(shots)
    save_file(shots, program_folder)
    finish()
    return 1 if shots.unnamed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
