"""Drives kbln04 through the accessibility interface (AT-SPI) as an engineer
would: presses controls found by their definition names, photographs the
screen at each step and checks that every control of each window it opens
carries its name and a human name. Usage: ui_tour.py OUT_FOLDER"""

import sys
import time
from pathlib import Path

import pyatspi

from kbln04_drive import (MAIN, SETTLE_SECONDS, answer, ask_to_close_main, choose_menu_item, click, control,
                          double_click, find, message, photograph, press, report_unnamed, type_into, window)

REGISTRATION = "проверка регистрации параметров"
# The eight fields the registration check needs, and the registration number.
SERVICE_INFORMATION = [
    ("Edit1", "KS-45717"), ("Edit2", "1234"), ("Edit9", "A123"), ("Edit3", "OGP-1"), ("Edit4", "0042"),
    ("Edit8", "Stroymontazh"), ("Edit5", "Kranservis"), ("Edit6", "77-01"), ("Edit7", "Ivanov I.I."),
]
# The simulated crane works a minute a second: this gives it about twenty minutes.
WORK_SECONDS = 20


class Tour:
    def __init__(self, out):
        self.out = Path(out)
        self.failures = 0

    def shoot(self, step, title, check=True):
        win = window(title)
        time.sleep(SETTLE_SECONDS)
        photograph(self.out / f"{step}.png")
        if not check:
            return
        lines, unnamed = report_unnamed(win)
        (self.out / f"{step}.tree.txt").write_text("\n".join(lines) + "\n", encoding="utf-8")
        self.failures += unnamed
        print(f"{step}: {title}, {len(lines)} accessible objects, {unnamed} unnamed")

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

    # Filled in and confirmed, the service information opens the registration check.
    press(window(MAIN), "Button10")
    info = window("Служебная информация")
    for name, text in SERVICE_INFORMATION:
        type_into(control(info, name), text)
    click(control(info, "Button4"))
    answer(message("Вы уверены в правильности служебной информации?"), "Да")
    press(window(MAIN), "Button11")
    registration = window(REGISTRATION)
    # A new recorder's counters are erased: cleared once, they count the crane's work from here.
    double_click(control(registration, "Chart1"))
    answer(message("Вся статистическая информация будет удалена ! Вы уверены ?"), "Да")
    time.sleep(WORK_SECONDS)
    tour.shoot("registration-statistics", REGISTRATION)
    click(find(registration, "Оперативная информация",
               lambda c: c.getRole() == pyatspi.ROLE_PAGE_TAB and c.name == "Оперативная информация"))
    tour.shoot("registration-log", REGISTRATION)
    tour.close(REGISTRATION, "Button2")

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
