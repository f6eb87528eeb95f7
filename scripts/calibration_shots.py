# SPDX-License-Identifier: GPL-3.0-or-later
"""Walks the calibration of a new crane through kbln04 against kbln04-sim, as
the calibration guide (docs/calibration.md) tells it, and photographs each
window at its step: the crane is moved through the simulator's operator
control, the windows are driven through the accessibility interface.
Writes OUT/NN-step.png, each cut to the windows of its step.
Usage: calibration_shots.py OUT CONTROL_SOCKET DOCUMENTS_FOLDER"""

import json
import socket
import subprocess
import sys
import tempfile
import time
from pathlib import Path

import pyatspi

from kbln04_drive import (MAIN, SETTLE_SECONDS, answer, application, ask_to_close_main, click, control_named, find,
                          message, message_if_any, message_starting, open_menu, photograph, press_key, press_named,
                          report_unnamed, text_of, type_into, type_text, wait_for, wait_hidden, window, XK_RETURN)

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
# "ЗАПИСАТЬ !" under points 1, 2, 3 of a three-point window, and the weight window's.
RECORD_BUTTONS = ("ЗАПИСАТЬ ! точка 1", "ЗАПИСАТЬ ! точка 2", "ЗАПИСАТЬ ! точка 3")
WEIGHT_RECORD = "ЗАПИСАТЬ !"

TEST_LOAD = 2.5  # t, a weighed load within the rated capacity at every node
MATRIX_QUESTION = "Матрица чувствительностей будет пересчитана по геометрии стрелы. Заменить?"
UNLOADED_QUESTION = "Вы уверены, что кран не нагружен ?"
VOLTAGE_DOUBT = "Точка "  # a three-point window's second question begins with the point
# The second question when the crane may be loaded after all.
LOADED_DOUBT = ("Сейчас показывается груз", "Новое смещение")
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


def sampled(win, button):
    """A recording measures the live value for a second and a half, its
    buttons resting meanwhile: the crane stays put until they are back."""
    time.sleep(0.3)
    control_named(win, button, enabled=True)


def record(win, button, question):
    """"ЗАПИСАТЬ !" (by its human name) and "Да" to its question."""
    click(control_named(win, button, enabled=True))
    answer(message(question), "Да")
    sampled(win, button)
    # A calibration window asks once more about a voltage outside the
    # sensor's tolerances or equal to another point's: none is expected here.
    doubt = message_if_any(VOLTAGE_DOUBT, seconds=0.5)
    if doubt:
        raise SystemExit(f"{button}: unexpected question: {doubt.name}")


def record_unloaded(win):
    """"ЗАПИСАТЬ !" of the weight window on the empty hook: "Да", and "Да"
    again if the calibration not yet made reads a load there."""
    record(win, WEIGHT_RECORD, UNLOADED_QUESTION)
    for doubt in LOADED_DOUBT:
        box = message_if_any(doubt)
        if box:
            answer(box, "Да")
            return


def close(title):
    click(control_named(window(title), "ЗАКРЫТЬ", enabled=True))
    wait_hidden(title)


def start(shots, crane):
    control_named(window(MAIN), "Стрела")
    crane.command("hold")
    crane.load(0)
    crane.pose(LENGTH_POINTS[0], 30, 90)
    shots.shoot("main", [window(MAIN)])


def describe_crane(shots):
    press_named(window(MAIN), "Стрела")
    win = window(GEOMETRY)
    shots.shoot("geometry", [win])
    # The crane's matrix is its cylinder's measured one: a dimension changed
    # by a slip asks before the geometry replaces it, and "Нет" keeps it.
    field = control_named(win, "A: от оси стрелы до крепления гидроцилиндра на стреле, м")
    kept = text_of(field).split()[0]
    type_into(field, f"{float(kept) + 0.01:.2f}")
    box = message(MATRIX_QUESTION)
    shots.shoot("matrix-question", [win], [box])
    answer(box, "Нет")
    type_into(field, kept)
    answer(message(MATRIX_QUESTION), "Нет")
    close(GEOMETRY)

    press_named(window(MAIN), "Датчики")
    shots.shoot("sensors", [window("Датчики крана")])
    press_named(window("Датчики крана"), "Назначить")
    shots.shoot("one-shot-names", [window("Датчики разовых команд")])
    close("Датчики разовых команд")
    close("Датчики крана")

    press_named(window(MAIN), "Гидроцилиндр")
    shots.shoot("cylinder", [window("Гидроцилиндр")])
    close("Гидроцилиндр")

    press_named(window(MAIN), "Грузоподъемность")
    shots.shoot("capacity", [window("Грузоподъемность")])
    close("Грузоподъемность")


def calibrate_length(shots, crane):
    question = "Вы уверены в правильности длины стрелы ?"
    crane.pose(LENGTH_POINTS[0], 30)
    press_named(window(MAIN), "Длина стрелы")
    win = window(LENGTH)
    click(control_named(win, RECORD_BUTTONS[0], enabled=True))
    box = message(question)
    shots.shoot("length-question", [win], [box])
    answer(box, "Да")
    sampled(win, RECORD_BUTTONS[0])
    crane.pose(LENGTH_POINTS[1], 30)
    record(win, RECORD_BUTTONS[1], question)
    shots.shoot("length-two-points", [win])
    # The third voltage is still the one the settings came with, below the
    # second: the window does not close.
    click(control_named(win, "ЗАКРЫТЬ"))
    refusal = message("Юстировка выполнена неправильно ! Повторите !")
    shots.shoot("length-refused", [win], [refusal])
    answer(refusal, "OK")
    # "ЗАПИСАТЬ !" of point 3 before the boom has moved on: the voltage is
    # point 2's, and the window asks once more; "Нет" stores nothing.
    click(control_named(win, RECORD_BUTTONS[2], enabled=True))
    answer(message(question), "Да")
    doubt = message_starting(VOLTAGE_DOUBT)
    shots.shoot("length-doubt", [win], [doubt])
    answer(doubt, "Нет")
    crane.pose(LENGTH_POINTS[2], 30)
    record(win, RECORD_BUTTONS[2], question)
    close(LENGTH)


def calibrate_angle(shots, crane):
    press_named(window(MAIN), "Угол стрелы")
    win = window(ANGLE)
    for button, angle in zip(RECORD_BUTTONS, ANGLE_POINTS):
        crane.pose(LENGTH_POINTS[0], angle)
        record(win, button, "Вы уверены в правильности угла стрелы ?")
    shots.shoot("angle", [win])
    close(ANGLE)


def calibrate_azimuth(shots, crane):
    press_named(window(MAIN), "Азимут")
    win = window(AZIMUTH)
    for point, azimuth in enumerate(AZIMUTH_POINTS, 1):
        type_into(control_named(win, f"Точки юстировки: точка {point}"), str(azimuth))
    for button, azimuth in zip(RECORD_BUTTONS, AZIMUTH_POINTS):
        crane.pose(LENGTH_POINTS[0], 30, azimuth)
        record(win, button, "Вы уверены в правильности азимута ?")
    shots.shoot("azimuth", [win])
    close(AZIMUTH)


def zero_load(shots, crane):
    crane.load(0)
    press_named(window(MAIN), "Вес груза")
    win = window(WEIGHT)
    for length in LENGTH_POINTS:
        for angle in ANGLE_POINTS:
            crane.pose(length, angle)
            if (length, angle) == (LENGTH_POINTS[1], ANGLE_POINTS[1]):
                shots.shoot("weight-zeroing", [win])
            record_unloaded(win)
    return win


def measure_test_load(win, button, told):
    """Presses a button of the group "Контрольный груз" and waits until its
    run of measurements has given its result."""
    click(control_named(win, button, enabled=True))
    find(win, told, lambda c: c.getRole() == pyatspi.ROLE_LABEL and told in (c.name or ""))


def result_of(win):
    """What the group "Контрольный груз" says of its last measurement."""
    return find(win, "the result", lambda c: c.getRole() == pyatspi.ROLE_LABEL and (c.name or "").startswith("среднее")).name


def normalise_load(shots, crane, win):
    """The weighed test load on the hook at the middle node: "Нормировать"
    scales the load normalisation so that the load reads its mass; then, at
    the node of the shortest boom and the steepest angle, "Уточнить
    чувствительность" makes the reading right there. Last, "ЗАПИСАТЬ !" with
    a heavier load hanging: the program asks once more, and "Нет" keeps the
    offset."""
    crane.pose(LENGTH_POINTS[1], ANGLE_POINTS[1])
    crane.load(TEST_LOAD)
    type_into(control_named(win, "Контрольный груз, т"), f"{TEST_LOAD:.2f}")
    # The new crane's normalisation was never found: its reading lies far from
    # the mass, and the program asks before it scales by so much.
    click(control_named(win, "Нормировать", enabled=True))
    answer(message_starting("Показание веса пришлось бы умножить"), "Да")
    find(win, "Нормировка веса", lambda c: c.getRole() == pyatspi.ROLE_LABEL and "Нормировка веса" in (c.name or ""))
    shots.shoot("weight-norm", [win])
    print(f"  normalised: {result_of(win)}")
    crane.pose(LENGTH_POINTS[0], ANGLE_POINTS[2])
    measure_test_load(win, "Уточнить чувствительность", "Точка")
    shots.shoot("weight-refine", [win])
    print(f"  refined: {result_of(win)}")
    crane.load(8)
    record(win, WEIGHT_RECORD, UNLOADED_QUESTION)
    box = message_starting(LOADED_DOUBT[0])
    shots.shoot("weight-loaded-question", [win], [box])
    answer(box, "Нет")
    close(WEIGHT)
    crane.load(0)


def check_radius(shots, crane):
    crane.pose(25, 40)
    press_named(window(MAIN), "Вылет")
    shots.shoot("radius", [window(GEOMETRY), window(RADIUS)])
    print(f"  radius by the simulator: {crane.truth()['radius']:.2f} m")
    close(RADIUS)
    wait_hidden(GEOMETRY)


def check(shots, crane):
    crane.pose(18, 55, 120)
    crane.load(5)
    press_named(window(MAIN), "Проверка юстировки")
    shots.shoot("check", [window(CHECK)])
    truth = crane.truth()
    print("  by the simulator: " + ", ".join(f"{key} {truth[key]:.2f}" for key in (
        "length", "angle", "radius", "azimuth", "load", "capacity", "loadPercent")))
    press_named(window(CHECK), "Загрузка")
    shots.shoot("load-chart", [window(CHECK), window(CHART)])
    close(CHART)
    close(CHECK)
    crane.load(0)


def write_to_recorder(shots):
    # A cell of the matrix typed wrong: the write lists what is wrong before
    # it writes, and "Нет" writes nothing. The cell is put right again.
    press_named(window(MAIN), "Стрела")
    reference = control_named(window(GEOMETRY), "Чувствительность: мин. длина, макс. угол")
    type_into(reference, "0.95")
    close(GEOMETRY)
    click(open_menu("Файл", "Записать установки в регистратор"))
    findings = message_starting("Установки содержат ошибки")
    shots.shoot("write-findings", [window(MAIN)], [findings])
    answer(findings, "Нет")
    press_named(window(MAIN), "Стрела")
    type_into(control_named(window(GEOMETRY), "Чувствительность: мин. длина, макс. угол"), "1.000")
    close(GEOMETRY)

    entry = open_menu("Файл", "Записать установки в регистратор")
    shots.shoot("file-menu", [window(MAIN)], [entry.parent])
    click(entry)
    question = message("Вы уверены в правильности установок ?")
    shots.shoot("write-question", [window(MAIN)], [question])
    answer(question, "Да")
    wait_hidden("Запись установок в регистратор.", seconds=60)


# The verification's check points: short, middle and long radius, each with
# the weighed load on the hook.
VERIFICATION_POSES = ((10, 70, 90), (20, 45, 150), (30, 20, 210))
VERIFICATION_LOAD = 1.5  # t


def verify(shots, crane):
    press_named(window(MAIN), "Проверка юстировки")
    win = window(CHECK)
    type_into(control_named(win, "Свидетельство о поверке груза"), "GR-17 N 0042")
    type_into(control_named(win, "Свидетельство о поверке рулетки"), "R50 N 7")
    type_into(control_named(win, "Масса груза, т"), f"{VERIFICATION_LOAD}")
    for number, pose in enumerate(VERIFICATION_POSES, start=1):
        crane.pose(*pose)
        crane.load(VERIFICATION_LOAD)
        press_named(win, "Записать точку")
        wait_for(f"verification point {number}", lambda: True if control_named(
            win, "Результаты поверки").queryTable().nRows == number else None, seconds=30)
    shots.shoot("verification", [win])
    close(CHECK)
    crane.load(0)


def archive(shots):
    click(open_menu("Файл", "Архив крана…"))
    shots.shoot("archive", [window("Архив крана")])
    close("Архив крана")


def protocol(shots, documents_folder):
    """The protocol goes into the session's folder; its first sheet is
    photographed as a browser shows it."""
    made = Path(documents_folder) / "КБ-ЛН 04" / "Архив"
    click(open_menu("Файл", "Протокол юстировки…"))
    page = wait_for("протокол.html", lambda: next(made.glob("*/*/протокол.html"), None))
    # Without a browser on the virtual screen the program says where the page lies.
    box = message_if_any("Не удалось открыть страницу в браузере")
    if box:
        answer(box, "OK")
    time.sleep(1)
    shots.count += 1
    name = shots.out / f"{shots.count:02d}-protocol.png"
    with tempfile.TemporaryDirectory() as profile:
        subprocess.run(["chromium", "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                        f"--user-data-dir={profile}", "--window-size=900,1150", f"--screenshot={name}",
                        page.as_uri()], check=True, capture_output=True)
    subprocess.run(["convert", str(name), "-strip", "-dither", "None", "-colors", "256", f"PNG8:{name}"], check=True)
    print(f"{name.name}: {page.name}")


def save_file(shots, folder):
    saved = Path(folder) / f"{SAVED_NAME}.krn"
    click(open_menu("Файл", "Сохранить установки в файле"))
    dialog = window("Сохранить как")
    type_text(SAVED_NAME, select_all=True)  # the file name field has the focus
    shots.shoot("save-dialog", [], [dialog])
    press_key(XK_RETURN)
    wait_for(saved.name, lambda: saved if saved.exists() and saved.stat().st_size == KRN_BYTES else None)


def finish():
    """Everything is written and saved: the program closes without a question."""
    ask_to_close_main()
    wait_for("kbln04 ended", lambda: None if application() else True)


def main(out, control_socket, documents_folder):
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
    verify(shots, crane)
    archive(shots)
    protocol(shots, documents_folder)
    save_file(shots, documents_folder)
    finish()
    return 1 if shots.unnamed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
