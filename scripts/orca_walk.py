# SPDX-License-Identifier: GPL-3.0-or-later
"""The keyboard walk that Orca speaks along: Tab through the main window,
open "Проверка юстировки" and Tab through it; then writes the transcript of
what Orca said (its debug log's "SPEECH OUTPUT" lines) and judges it.
Usage: orca_walk.py OUT_FOLDER"""

import re
import sys
import time
from pathlib import Path

from kbln04_drive import MAIN, XK_TAB, control_named, press_key, press_named, window

CHECK = "  Проверка юстировки"
MAIN_BUTTONS = ["Грузоподъемность", "Стрела", "Датчики", "Гидроцилиндр", "Длина стрелы", "Угол стрелы", "Азимут",
                "Вес груза", "Вылет", "Проверка юстировки", "Служебная информация"]
CHECK_CAPTIONS = ["Длина стрелы:", "Угол  стрелы (от горизонта):", "Вылет стрелы:", "Азимут:", "Вес груза:",
                  "Грузоподъемность крана:", "Загрузка крана:"]
DEFINITION_NAME = re.compile(r"\b(Button|ExtText|Label|StaticText|GroupBox|Panel|SpinExtEdit|Edit)\d+\b")


SPOKEN = re.compile(r"SPEECH OUTPUT: '(.*?)' ?\{")


def transcript_of(debug_log):
    return "\n".join(m.group(1) for m in map(SPOKEN.search, debug_log.splitlines()) if m) + "\n"


def tab(times):
    for _ in range(times):
        press_key(XK_TAB)
        time.sleep(0.8)  # Orca speaks each stop before the next


def judge(transcript):
    said = " ".join(transcript.split())
    missing = [b for b in MAIN_BUTTONS + ["ЗАКРЫТЬ", "Загрузка"] if b not in said]
    missing += [c for c in CHECK_CAPTIONS if not re.search(re.escape(" ".join(c.split())) + r" (-?\d|н/д)", said)]
    named = sorted(set(DEFINITION_NAME.findall(said)))
    for m in missing:
        print(f"not said: {m}")
    for n in named:
        print(f"a definition name was said: {n}")
    return 1 if missing or named else 0


def main(out):
    main_window = window(MAIN)
    control_named(main_window, "Проверка юстировки", enabled=True)  # the settings were read
    time.sleep(2)
    tab(16)
    press_named(window(MAIN), "Проверка юстировки")
    window(CHECK)
    time.sleep(2)
    tab(10)
    time.sleep(2)
    said = transcript_of((Path(out) / "orca-debug.txt").read_text(encoding="utf-8", errors="replace"))
    (Path(out) / "transcript.txt").write_text(said, encoding="utf-8")
    return judge(said)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
