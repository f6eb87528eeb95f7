# SPDX-License-Identifier: GPL-3.0-or-later
"""The road an engineer walks with Orca and the keyboard, step by step: the
start, a read from the recorder, the boom window's number fields, the weight
window's live load and its test load, the capacity table, a write, the link
lost (the simulator ended) and back, and the closing with its questions.
Writes what Orca said (its debug log's "SPEECH OUTPUT" lines), each step under
its heading, into OUT/transcript.txt, then judges it: each step must be heard
as the engineer needs it, and no definition name anywhere.
Usage: orca_walk.py OUT CONTROL_SOCKET SIMULATOR_PID SIMULATOR_COMMAND...
(the running simulator is ended by its process number, and started again by
the command)"""

import json
import os
import re
import signal
import socket
import subprocess
import sys
import time
from datetime import datetime
from pathlib import Path

import pyatspi

from kbln04_drive import (MAIN, MAIN_LOST, XK_DOWN, XK_ESCAPE, XK_RETURN, XK_SPACE, XK_TAB, XK_UP, answer,
                          application, ask_to_close_main, click, control_named, find, focus, message_starting,
                          open_menu, press_key, press_named, press_shifted, showing, type_into, type_text, wait_for,
                          window)

GEOMETRY = "Стрела крана"
WEIGHT = "Юстировка веса"
CAPACITY = "Грузоподъемность"
CHECK = "  Проверка юстировки"
MAIN_BUTTONS = ["Грузоподъемность", "Стрела", "Датчики", "Гидроцилиндр", "Длина стрелы", "Угол стрелы", "Азимут",
                "Вес груза", "Вылет", "Проверка юстировки", "Служебная информация"]
# What each field of the status bar starts with, in its Tab order.
STATUS_FIELDS = ["Порт COM3", "Регистратор 01.03", "Кран:", "Связь есть", "Файл: изменений нет",
                 "Регистратор: изменений нет", "Установки загружены из регистратора"]
CHECK_CAPTIONS = ["Длина стрелы:", "Угол  стрелы (от горизонта):", "Вылет стрелы:", "Азимут:", "Вес груза:",
                  "Грузоподъемность крана:", "Загрузка крана:"]
DEFINITION_NAME = re.compile(r"\b(Button|ExtText|Label|StaticText|GroupBox|Panel|SpinExtEdit|Edit|Memo|StringGrid)\d+\b")
# An utterance runs over several lines where the text has line breaks; its
# voice follows it, alone or in a list.
SPOKEN = re.compile(r"^(\d\d):(\d\d):(\d\d\.\d+) - SPEECH OUTPUT: '(.*?)' ?\[?\{'established", re.S | re.M)
LIVE_SECONDS = 20  # the live load kept in focus
PAUSE = 1.2  # Orca speaks each key's answer before the next


def pause(seconds=PAUSE):
    time.sleep(seconds)


def seconds_of_day(moment=None):
    moment = moment or datetime.now()
    return moment.hour * 3600 + moment.minute * 60 + moment.second + moment.microsecond / 1e6


class Crane:
    """The simulated crane, through the simulator's operator control."""

    def __init__(self, path):
        self.path = path
        self.lines = None

    def command(self, line):
        if self.lines is None:
            connection = socket.socket(socket.AF_UNIX)
            connection.connect(self.path)
            self.lines = connection.makefile("rw", encoding="utf-8")
        self.lines.write(line + "\n")
        self.lines.flush()
        return json.loads(self.lines.readline())

    def forget(self):
        self.lines = None


class Road:
    """The steps walked, each with the moment it began."""

    def __init__(self, out):
        self.out = Path(out)
        self.steps = []
        self.notes = {}

    def step(self, name):
        print(f"step: {name}", flush=True)
        self.steps.append((name, seconds_of_day()))

    def utterances(self):
        """What Orca said, with the second of the day it said it."""
        said = []
        log = (self.out / "orca-debug.txt").read_text(encoding="utf-8", errors="replace")
        for m in SPOKEN.finditer(log):
            said.append((int(m.group(1)) * 3600 + int(m.group(2)) * 60 + float(m.group(3)), " ".join(m.group(4).split())))
        return said

    def heard_since(self, moment, words):
        return next((t for t, text in self.utterances() if t >= moment and words in text), None)

    def wait_heard(self, words, since, seconds=30):
        return wait_for(f"heard: {words}", lambda: self.heard_since(since, words), seconds)

    def by_step(self):
        """The utterances of each step, in order."""
        said = self.utterances()
        bounds = [t for _, t in self.steps[1:]] + [float("inf")]
        return [(name, [text for t, text in said if start <= t < end])
                for (name, start), end in zip(self.steps, bounds)]


def tab(times):
    for _ in range(times):
        press_key(XK_TAB)
        pause(0.8)


def start(road):
    road.step("start: the main window, its first focus, Tab through the buttons and the status bar")
    road.wait_heard("Установки загружены из регистратора", road.steps[-1][1], 90)  # the start's read
    pause(2)
    tab(len(MAIN_BUTTONS) + len(STATUS_FIELDS))  # round to the first button


def read(road):
    road.step("read: the settings from the recorder")
    click(open_menu("Файл", "Загрузить установки из регистратора"))
    road.wait_heard("Установки загружены из регистратора", road.steps[-1][1], 90)
    pause(2)


def boom(road):
    road.step("boom: a number field on focus, stepped and typed")
    press_named(window(MAIN), "Стрела")
    win = window(GEOMETRY)
    pause(2)
    field = control_named(win, "От оси стрелы до оси вращения крана, м")
    focus(field)
    pause(2)
    for key in (XK_UP, XK_UP, XK_DOWN, XK_DOWN):
        press_key(key)
        pause()
    kept = field.queryText().getText(0, -1).split()[0]
    type_text(kept, select_all=True)
    press_key(XK_RETURN)
    pause(2)
    road.step("boom: Escape closes the window")
    press_key(XK_ESCAPE)
    pause(2)
    road.notes["boom closed by Escape"] = not any(w.name == GEOMETRY and showing(w) for w in application() if w)


def weight(road, crane):
    road.step("weight: the load normalisation stepped")
    crane.command("hold")
    crane.command("pose 20 45")
    crane.command("load 0")
    press_named(window(MAIN), "Вес груза")
    win = window(WEIGHT)
    pause(2)
    focus(control_named(win, "Нормировка веса"))
    pause(2)
    for key in (XK_UP, XK_DOWN):
        press_key(key)
        pause()
    road.step(f"live: the live load in focus for {LIVE_SECONDS} s, the crane at work")
    crane.command("work")
    focus(find(win, "the live load", lambda c: c.getRole() == pyatspi.ROLE_LABEL
                                                and (c.name or "").startswith("Вес груза")))
    pause(LIVE_SECONDS)
    road.step("testload: a test load of 2.5 t normalised")
    crane.command("hold")
    crane.command("pose 20 45")
    crane.command("load 2.5")
    pause(2)
    type_into(control_named(win, "Контрольный груз, т"), "2.50")
    pause()
    press_key(XK_TAB)
    pause()
    press_key(XK_SPACE)  # "Нормировать"
    road.wait_heard("Нормировка веса", road.steps[-1][1], 30)
    pause(2)
    press_key(XK_ESCAPE)
    pause(2)
    crane.command("load 0")


def capacity(road):
    road.step("capacity: the table's cells, and Escape")
    press_named(window(MAIN), "Грузоподъемность")
    window(CAPACITY)
    pause(2)
    press_shifted(XK_TAB)  # from "ЗАКРЫТЬ" back into the table
    pause(2)
    for key in (XK_TAB, XK_TAB, XK_TAB, XK_DOWN):
        press_key(key)
        pause()
    for _ in range(2):  # the cell's edit given up, then the window
        press_key(XK_ESCAPE)
        pause()
    pause()
    road.notes["capacity closed by Escape"] = not any(w.name == CAPACITY and showing(w) for w in application() if w)


def write(road):
    road.step("write: the settings into the recorder")
    click(open_menu("Файл", "Записать установки в регистратор"))
    message_starting("Вы уверены в правильности установок")
    pause(2)
    press_key(XK_RETURN)  # Yes, the default button
    road.wait_heard("Установки записаны в регистратор", road.steps[-1][1], 120)
    pause(2)


def lose_link(road, simulator_pid):
    road.step("lost: the simulator ended")
    ended = seconds_of_day()
    os.kill(simulator_pid, signal.SIGTERM)
    heard = road.wait_heard("НЕТ СВЯЗИ С РЕГИСТРАТОРОМ", ended, 60)
    road.notes["seconds from the loss to its announcement"] = round(heard - ended, 2)
    pause(3)
    road.notes["main window's name while lost"] = window(MAIN).name


def take_back(road, command, crane):
    road.step("back: the simulator started again")
    simulator = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    crane.forget()
    road.wait_heard("Связь с регистратором восстановлена", road.steps[-1][1], 90)
    pause(2)
    road.notes["main window's name once back"] = window(MAIN).name
    return simulator


def closing(road):
    road.step("closing: a finding made, then the program closed")
    press_named(window(MAIN), "Стрела")
    type_into(control_named(window(GEOMETRY), "Чувствительность: мин. длина, макс. угол"), "0.95")
    pause()
    press_key(XK_ESCAPE)
    pause(2)
    ask_to_close_main()
    for question in ("Сохранить в файле установки крана", "Записать изменения установок в регистратор"):
        box = message_starting(question)
        pause(4)  # the question read whole first
        answer(box, "Нет")
    wait_for("kbln04 ended", lambda: None if application() else True, 30)
    pause(2)


def check(road):
    road.step("check: the calibration check window, Tab through it")
    press_named(window(MAIN), "Проверка юстировки")
    window(CHECK)
    pause(2)
    tab(10)
    pause(2)
    press_key(XK_ESCAPE)
    pause(2)


def any_of(texts, pattern):
    return any(re.search(pattern, t) for t in texts)


def judge(road):
    """Each step heard as it must be; returns the failures."""
    heard = dict(road.by_step())
    said = " ".join(t for texts in heard.values() for t in texts)
    flat = " ".join(said.split())
    step = lambda prefix: next(texts for name, texts in heard.items() if name.startswith(prefix))
    failures = []

    def need(what, ok):
        print(f"{'ok  ' if ok else 'FAIL'} {what}")
        if not ok:
            failures.append(what)

    need("1. the link lost is announced with what to do",
         any_of(step("lost"), r"НЕТ СВЯЗИ С РЕГИСТРАТОРОМ\. Проверьте кабель и адаптер"))
    need("1. ... within 10 s", road.notes.get("seconds from the loss to its announcement", 99) <= 10)
    need("1. the recorder answering and the link back are announced",
         any_of(step("back"), "РЕГИСТРАТОР ОТВЕТИЛ") and any_of(step("back"), "Связь с регистратором восстановлена"))
    need("1. the main window's name follows its title",
         road.notes.get("main window's name while lost") == MAIN_LOST
         and road.notes.get("main window's name once back") == MAIN)
    started = step("start")
    before_tab = started[:started.index("tab")] if "tab" in started else started
    need("3. the start's read announces its result", any_of(before_tab, "Установки загружены из регистратора"))
    need("6. the main window's first focus is heard before any key", any_of(before_tab, "Грузоподъемность push button"))
    after_tab = " ".join(started[len(before_tab):])
    need("6. Tab reaches every field of the status bar", all(f in after_tab for f in STATUS_FIELDS))
    boom_said = step("boom: a number")
    need("2. a number field is read whole with its unit on focus",
         any_of(boom_said, r"От оси стрелы до оси вращения крана, м \d+\.\d\d m spin button"))
    need("2. each step of a number field is heard", sum(bool(re.fullmatch(r"\d+\.\d\d m", t)) for t in boom_said) >= 4)
    need("2. a step of the load normalisation is heard",
         sum(bool(re.fullmatch(r"\d+\.\d\d\d", t)) for t in step("weight")) >= 2)
    need("3. a read announces its caption and its result",
         any_of(step("read"), "Загрузка установок из регистратора")
         and any_of(step("read"), "Установки загружены из регистратора"))
    need("3. a long transfer announces its quarters", any_of(step("read") + step("write"), r"Выполнено (25|50|75) %"))
    need("3. a write announces its result", any_of(step("write"), "Установки записаны в регистратор"))
    need("3. the test load's result is announced", any_of(step("testload"), r"Нормировка веса \d\.\d\d\d → \d\.\d\d\d"))
    need("4. a capacity cell is heard with its column and row",
         any_of(step("capacity"), r"Точка 1: (вылет|грузоподъёмность).*строка 1"))
    capacity_said = step("capacity")
    said_25 = [k for k, t in enumerate(capacity_said) if "25.00" in t]
    need("4. a capacity cell's number is heard once, after its place",
         len(said_25) == 1 and capacity_said[said_25[0] - 1].startswith("Точка 1: грузоподъёмность"))
    need("4. Escape closes the capacity window", road.notes.get("capacity closed by Escape", False))
    need("4. Escape closes the boom window", road.notes.get("boom closed by Escape", False))
    live = step("live")
    road.notes["utterances while the live load had the focus"] = len(live)
    need(f"5. the live load in focus is not read out without end ({len(live)} in {LIVE_SECONDS} s)",
         len(live) <= LIVE_SECONDS // 5 + 3)
    closing_said = " ".join(step("closing"))
    need("6. the closing questions are read: the save first",
         re.search(r"Сохранить в файле установки крана\?.*Записать изменения установок", closing_said) is not None)
    need("6. the closing question keeps its first line above the findings",
         re.search(r"Записать изменения установок в регистратор\?.*Установки содержат ошибки", closing_said) is not None)
    need("6. a finding names its field in a person's words",
         "Чувствительность: мин. длина, макс. угол = 0.95 (LoadSensitivities[0][2])" in closing_said)
    missing = [b for b in MAIN_BUTTONS + ["ЗАКРЫТЬ"] if b not in flat]
    missing += [c for c in CHECK_CAPTIONS if not re.search(re.escape(" ".join(c.split())) + r" (-?\d|н/д)", flat)]
    need("every button's caption and every value display's caption with its value: " + ", ".join(missing or ["all"]),
         not missing)
    named = sorted(set(DEFINITION_NAME.findall(flat)))
    need("no definition name is said: " + ", ".join(named or ["none"]), not named)
    return failures


def write_transcript(road, failures):
    lines = []
    for name, texts in road.by_step():
        lines.append(f"== {name}")
        lines.extend(f"   {t}" for t in texts)
    lines.append("== notes")
    lines.extend(f"   {key}: {value}" for key, value in road.notes.items())
    lines.append("== judged: " + ("all heard" if not failures else "not heard: " + "; ".join(failures)))
    (road.out / "transcript.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")


def main(out, control, simulator_pid, simulator_command):
    road = Road(out)
    crane = Crane(control)
    simulator = None
    wait_for("kbln04", application, 60)
    try:
        start(road)
        read(road)
        boom(road)
        weight(road, crane)
        capacity(road)
        check(road)
        write(road)
        lose_link(road, simulator_pid)
        simulator = take_back(road, simulator_command, crane)
        closing(road)
    finally:
        road.step("end")
        if simulator:
            simulator.terminate()
    failures = judge(road)
    write_transcript(road, failures)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4:]))
