# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives kbln04 through the accessibility interface (AT-SPI) as an engineer
would: presses controls found by their human names, photographs the
screen at each step and checks that every control of each window it opens
carries its name and a human name. Usage: ui_tour.py OUT_FOLDER"""

import sys
import time
from pathlib import Path

import pyatspi

from kbln04_drive import (MAIN, SETTLE_SECONDS, answer, ask_to_close_main, choose_menu_item, click, control_named,
                          double_click, find, message, photograph, press_named, report_unnamed, type_into, window)

REGISTRATION = "проверка регистрации параметров"
# The eight fields the registration check needs, and the registration number.
SERVICE_INFORMATION = [
    ("Кран, Марка:", "KS-45717"), ("Кран, Зав. №:", "1234"), ("Кран, Рег.№:", "A123"),
    ("Ограничитель грузоподъемности, Тип:", "OGP-1"), ("Ограничитель грузоподъемности, Зав.№:", "0042"),
    ("Владелец крана", "Stroymontazh"), ("Обслуживающая организация, Наименование:", "Kranservis"),
    ("Обслуживающая организация, № разрешения:", "77-01"), ("Ф.И.О. лица, проводившего установку", "Ivanov I.I."),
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
        press_named(window(via), name)
        self.shoot(step, title)

    def close(self, title, button="ЗАКРЫТЬ"):
        press_named(window(title), button)


def main(out):
    tour = Tour(out)
    control_named(window(MAIN), "Стрела")
    time.sleep(2)  # the panel slides in and the clock starts
    tour.shoot("main", MAIN)

    tour.open("geometry", "Стрела крана", MAIN, "Стрела")
    tour.close("Стрела крана")
    tour.open("sensors", "Датчики крана", MAIN, "Датчики")
    tour.open("one-shot-names", "Датчики разовых команд", "Датчики крана", "Назначить")
    tour.close("Датчики разовых команд")
    tour.close("Датчики крана")
    tour.open("cylinder", "Гидроцилиндр", MAIN, "Гидроцилиндр")
    tour.close("Гидроцилиндр")
    tour.open("capacity", "Грузоподъемность", MAIN, "Грузоподъемность")
    tour.close("Грузоподъемность")
    tour.open("check", "  Проверка юстировки", MAIN, "Проверка юстировки")
    tour.open("load-chart", "Загрузка крана", "  Проверка юстировки", "Загрузка")
    tour.close("Загрузка крана")
    tour.close("  Проверка юстировки")
    tour.open("service-information", "Служебная информация", MAIN, "Служебная информация")
    # Closing it tells that the information is incomplete (the simulator's storage holds none).
    click(control_named(window("Служебная информация"), "ЗАКРЫТЬ"))
    answer(message("Служебная информация неполная!"), "OK")

    # Filled in and confirmed, the service information opens the registration check.
    press_named(window(MAIN), "Служебная информация")
    info = window("Служебная информация")
    for name, text in SERVICE_INFORMATION:
        type_into(control_named(info, name), text)
    click(control_named(info, "ЗАКРЫТЬ"))
    answer(message("Вы уверены в правильности служебной информации?"), "Да")
    press_named(window(MAIN), "Проверка регистрации параметров")
    registration = window(REGISTRATION)
    # A new recorder's counters are erased: cleared once, they count the crane's work from here.
    double_click(find(registration, "Гистограмма загрузки", lambda c: c.name.startswith("Гистограмма загрузки")))
    answer(message("Вся статистическая информация будет удалена ! Вы уверены ?"), "Да")
    time.sleep(WORK_SECONDS)
    tour.shoot("registration-statistics", REGISTRATION)
    click(find(registration, "Оперативная информация",
               lambda c: c.getRole() == pyatspi.ROLE_PAGE_TAB and c.name == "Оперативная информация"))
    tour.shoot("registration-log", REGISTRATION)
    tour.close(REGISTRATION, "ЗАКРЫТЬ, Оперативная информация")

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
