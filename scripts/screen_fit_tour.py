# SPDX-License-Identifier: GPL-3.0-or-later
"""Opens every window of kbln04 from the keyboard's and a screen reader's
side (controls found by their human names through AT-SPI), photographs the
screen with each window open and closes it again with Escape, as "ЗАКРЫТЬ"
would. Usage: screen_fit_tour.py OUT_FOLDER"""

import sys
import time
from pathlib import Path

from kbln04_drive import (MAIN, SETTLE_SECONDS, XK_ESCAPE, control_named, photograph, press_key, press_named,
                          wait_hidden, window)

# The main window's button and the caption of the window it opens.
WINDOWS = [
    ("Стрела", "Стрела крана"), ("Датчики", "Датчики крана"), ("Гидроцилиндр", "Гидроцилиндр"),
    ("Грузоподъемность", "Грузоподъемность"), ("Длина стрелы", "Юстировка длины стрелы"),
    ("Угол стрелы", "Юстировка угла стрелы"), ("Азимут", "Юстировка азимута"), ("Вес груза", "Юстировка веса"),
    ("Вылет", "Вылет стрелы"), ("Проверка юстировки", "  Проверка юстировки"),
]


def close_with_escape(title):
    window(title)
    press_key(XK_ESCAPE)
    wait_hidden(title)


def main(out):
    out = Path(out)
    main_window = window(MAIN)
    control_named(main_window, "Стрела", enabled=True)
    time.sleep(3)  # the panel slides in and the clock starts
    photograph(out / "main.png")
    for button, title in WINDOWS:
        press_named(window(MAIN), button)
        window(title)
        time.sleep(SETTLE_SECONDS)
        photograph(out / f"{title.strip()}.png")
        close_with_escape(title)
        if title == "Вылет стрелы":  # it opened the boom window beside it, and closed it with itself
            wait_hidden("Стрела крана")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
