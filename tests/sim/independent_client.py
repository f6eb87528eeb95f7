#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A second, independent client for kbln04-sim.

Speaks the recorder's line protocol from scratch (own frame builder, own port
handling, own clock record codec) and checks that the simulator answers every
one of the 20 command codes the way a recorder does: echo plus reply, marker
and checksum, the bytes a write leaves behind, the version word, the clock,
and silence for frames it must ignore.

Usage: independent_client.py PATH/TO/kbln04-sim
"""

import datetime
import json
import os
import random
import select
import signal
import socket
import subprocess
import sys
import tempfile
import termios
import time
import tty

# --- line protocol ------------------------------------------------------------

FRAME_LEN = 11
REQUEST_MARK = 0xAA
REPLY_MARK = 0x55

RAM, STORAGE, SETTINGS, CLOCK = "RAM", "storage", "settings", "clock"

READ_CODE = {RAM: 0, CLOCK: 5, STORAGE: 7, SETTINGS: 12}
WRITE_CODE = {
    (RAM, 1): 1, (RAM, 2): 2, (RAM, 3): 3, (RAM, 4): 4,
    (CLOCK, 4): 6,
    (STORAGE, 1): 8, (STORAGE, 2): 9, (STORAGE, 3): 10, (STORAGE, 4): 11,
    (SETTINGS, 1): 13, (SETTINGS, 2): 14, (SETTINGS, 3): 15, (SETTINGS, 4): 16,
}
BEGIN_READOUT, END_READOUT, READ_VERSION = 17, 18, 19
ALL_CODES = set(range(20))

WIDTH_NAME = {1: "byte", 2: "word", 3: "Real24", 4: "dword"}

# Addresses past which a space is not looked at (exclusive).
SPACE_END = {RAM: 512, STORAGE: 0x10000, SETTINGS: 4946}

# Bytes the simulated crane keeps changing on its own: written, never compared.
LIVE_BYTES = {
    RAM: [(6, 6), (32, 47), (164, 185), (311, 313)],
    STORAGE: [(806, 1093), (2048, 0xFFFF)],
    SETTINGS: [],
}

REPLY_TIMEOUT = 1.0      # how long to wait for each half before giving up
HALF_LIMIT = 0.222       # a client reads echo and reply as two 11-byte reads of 222 ms
SILENCE_WINDOW = 0.3     # an ignored frame must stay unanswered this long
PARTIAL_PAUSE = 0.2      # pause that has to drop an unfinished frame
TERM_WAIT = 2.0


def checksum(data):
    return sum(data) & 0xFF


def build_request(code, address, argument=0):
    """One request frame: code, 48-bit argument, 16-bit address, marker, sum."""
    body = bytes([code & 0x1F]) + argument.to_bytes(6, "little") \
        + address.to_bytes(2, "little") + bytes([REQUEST_MARK])
    return body + bytes([checksum(body)])


def hexs(data):
    return " ".join("%02X" % b for b in data) if data else "(nothing)"


def is_live(space, address):
    return any(lo <= address <= hi for lo, hi in LIVE_BYTES.get(space, []))


# --- serial port on the pseudo-terminal ------------------------------------------

class Port:
    def __init__(self, path):
        self.fd = os.open(path, os.O_RDWR | os.O_NOCTTY)
        self._configure()

    def _configure(self):
        tty.setraw(self.fd)
        attrs = termios.tcgetattr(self.fd)
        attrs[0] &= ~(termios.IXON | termios.IXOFF | termios.IXANY)
        attrs[2] &= ~(termios.CSIZE | termios.PARENB | termios.CRTSCTS)
        attrs[2] |= termios.CS8 | termios.CSTOPB | termios.CREAD | termios.CLOCAL
        attrs[4] = attrs[5] = termios.B38400
        attrs[6][termios.VMIN] = 0
        attrs[6][termios.VTIME] = 0
        termios.tcsetattr(self.fd, termios.TCSANOW, attrs)

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None

    def send(self, data):
        view = memoryview(data)
        while view:
            view = view[os.write(self.fd, view):]
        termios.tcdrain(self.fd)

    def collect(self, want, timeout):
        """Bytes arriving within timeout, stopping early once want have come."""
        got = b""
        deadline = time.monotonic() + timeout
        while want is None or len(got) < want:
            left = deadline - time.monotonic()
            if left <= 0:
                break
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                break
            chunk = os.read(self.fd, 256)
            if not chunk:
                break
            got += chunk
        return got

    def pending(self):
        return self.collect(None, 0.0)


class Exchange:
    """One request and everything that came back for it."""

    def __init__(self, request, answer, stray, echo_seconds, reply_seconds):
        self.request = request
        self.answer = answer
        self.stray = stray
        self.echo_seconds = echo_seconds
        self.reply_seconds = reply_seconds

    @property
    def reply(self):
        return self.answer[FRAME_LEN:2 * FRAME_LEN]

    @property
    def data(self):
        return self.reply[1:9]

    def problems(self):
        found = []
        if self.stray:
            found.append("stray bytes before the request: " + hexs(self.stray))
        if len(self.answer) != 2 * FRAME_LEN:
            found.append("expected 22 bytes, got %d: %s" % (len(self.answer), hexs(self.answer)))
        else:
            for half, seconds in (("echo", self.echo_seconds), ("reply", self.reply_seconds)):
                if seconds > HALF_LIMIT:
                    found.append("%s took %.0f ms, a client gives up after %.0f ms"
                                 % (half, seconds * 1000, HALF_LIMIT * 1000))
        if self.answer[:FRAME_LEN] != self.request:
            found.append("echo expected %s, got %s" % (hexs(self.request), hexs(self.answer[:FRAME_LEN])))
        reply = self.reply
        if len(reply) == FRAME_LEN:
            if reply[9] != REPLY_MARK:
                found.append("reply marker expected 55, got %02X (reply %s)" % (reply[9], hexs(reply)))
            if reply[10] != checksum(reply[:10]):
                found.append("reply checksum expected %02X, got %02X (reply %s)"
                             % (checksum(reply[:10]), reply[10], hexs(reply)))
        return found

    def ok(self):
        return not self.problems()


class Link:
    def __init__(self, port):
        self.port = port
        self.codes_answered = set()

    def exchange(self, request):
        # Surplus bytes of the previous answer show up here as strays and fail
        # this exchange; cheaper than waiting after every answer.
        stray = self.port.pending()
        sent = time.monotonic()
        self.port.send(request)
        answer = self.port.collect(FRAME_LEN, REPLY_TIMEOUT)
        echoed = time.monotonic()
        if len(answer) < 2 * FRAME_LEN:
            answer += self.port.collect(2 * FRAME_LEN - len(answer), REPLY_TIMEOUT)
        ex = Exchange(request, answer, stray, echoed - sent, time.monotonic() - echoed)
        if ex.ok():
            self.codes_answered.add(request[0])
        return ex

    def silence_after(self, data, window):
        """Send raw bytes; whatever is waiting or comes back within the window."""
        stray = self.port.pending()
        self.port.send(data)
        return stray + self.port.collect(None, window)


# --- reporting ----------------------------------------------------------------

class Report:
    def __init__(self):
        self.passed = 0
        self.failed = 0

    def group(self, name):
        return Group(self, name)

    def summary(self):
        print("independent client: %d passed, %d failed" % (self.passed, self.failed))


class Group:
    MAX_DETAILS = 12

    def __init__(self, report, name):
        self.report = report
        self.name = name
        self.count = 0
        self.failures = []

    def check(self, ok, detail=""):
        self.count += 1
        if ok:
            self.report.passed += 1
        else:
            self.report.failed += 1
            self.failures.append(detail)
        return ok

    def frame(self, ex, what):
        problems = ex.problems()
        return self.check(not problems, "%s: request %s: %s" % (what, hexs(ex.request), "; ".join(problems)))

    def __enter__(self):
        return self

    def __exit__(self, kind, value, _tb):
        if kind is not None and issubclass(kind, Exception):
            self.check(False, "stopped by %s: %s" % (kind.__name__, value))
        if self.failures:
            print("FAIL %s (%d of %d checks failed)" % (self.name, len(self.failures), self.count))
            for detail in self.failures[:self.MAX_DETAILS]:
                print("     " + detail)
            if len(self.failures) > self.MAX_DETAILS:
                print("     ... %d more" % (len(self.failures) - self.MAX_DETAILS))
        else:
            print("ok   %s (%d checks)" % (self.name, self.count))
        sys.stdout.flush()
        return kind is not None and issubclass(kind, Exception)


# --- typed requests -------------------------------------------------------------

def read8(link, g, space, address):
    """The 8 data bytes at address, or None when the exchange was malformed."""
    ex = link.exchange(build_request(READ_CODE[space], address))
    if not g.frame(ex, "read %s @%d" % (space, address)):
        return None
    return ex.data


def write(link, g, space, width, address, value):
    ex = link.exchange(build_request(WRITE_CODE[(space, width)], address, value))
    return g.frame(ex, "write %s %s @%d = 0x%X" % (space, WIDTH_NAME[width], address, value))


def read_version(link, g):
    ex = link.exchange(build_request(READ_VERSION, 0))
    if not g.frame(ex, "read version"):
        return None
    return ex.data[0] | ex.data[1] << 8


# --- memory snapshots around a write ------------------------------------------------

def window_starts(space, address, width):
    """Reads that cover the written bytes and 8 bytes either side, from several offsets."""
    starts = [address - 8, address - 1, address, address + 1, address + width]
    return sorted({s for s in starts if 0 <= s <= 0xFFFF and s < SPACE_END[space]})


def snapshot(link, g, space, starts):
    """{start: 8 data bytes} for each read start; None if any read failed."""
    shot = {}
    for start in starts:
        data = read8(link, g, space, start)
        if data is None:
            return None
        shot[start] = data
    return shot


def compared_positions(space, start, written):
    """Addresses of an 8-byte read that this check may rely on."""
    for offset in range(8):
        address = start + offset
        if address >= SPACE_END[space]:
            return
        if address in written or not is_live(space, address):
            yield offset, address


def compare_after_write(g, space, before, after, written, label):
    for start, data in after.items():
        for offset, address in compared_positions(space, start, written):
            expected = written.get(address, before[start][offset])
            got = data[offset]
            if got != expected:
                g.check(False, "%s: read %s @%d byte +%d (address %d): expected %02X, got %02X; read %s"
                        % (label, space, start, offset, address, expected, got, hexs(data)))
                break
        else:
            g.check(True)


def fresh_value(rng, width, avoid):
    """A value whose every byte differs from the bytes in avoid (lists per position)."""
    out = []
    for position in range(width):
        taboo = {a[position] for a in avoid}
        out.append(rng.choice([b for b in range(256) if b not in taboo]))
    return bytes(out)


# --- check groups -------------------------------------------------------------------

def check_version(link, report, expected):
    with report.group("read version (19) gives 0x%04X" % expected) as g:
        for _ in range(2):
            version = read_version(link, g)
            if version is not None:
                g.check(version == expected, "read version: request %s: expected 0x%04X, got 0x%04X"
                        % (hexs(build_request(READ_VERSION, 0)), expected, version))


def blank_starts(spans):
    """8-byte read starts that tile each span [lo, hi] exactly."""
    for lo, hi in spans:
        start = lo
        while start + 8 <= hi + 1:
            yield start
            start += 8
        if start <= hi:
            yield hi - 7


def check_blank(link, report, space, spans):
    text = ", ".join("%d..%d" % s for s in spans)
    with report.group("blank %s reads FF at %s (read code %d)" % (space, text, READ_CODE[space])) as g:
        for start in blank_starts(spans):
            data = read8(link, g, space, start)
            if data is not None:
                g.check(data == b"\xFF" * 8, "read %s @%d: request %s: expected FF x8, got %s"
                        % (space, start, hexs(build_request(READ_CODE[space], start)), hexs(data)))


# space, width, address: every write command at several places of each space.
WRITE_CASES = [
    (RAM, 1, 1), (RAM, 1, 120), (RAM, 2, 58), (RAM, 2, 186), (RAM, 3, 100), (RAM, 3, 250),
    (RAM, 4, 0), (RAM, 4, 300),
    (STORAGE, 1, 1126), (STORAGE, 1, 1127), (STORAGE, 2, 512), (STORAGE, 2, 1500),
    (STORAGE, 3, 777), (STORAGE, 3, 2045), (STORAGE, 4, 768), (STORAGE, 4, 1094),
    (STORAGE, 4, 0), (STORAGE, 4, 65532),
    (SETTINGS, 1, 513), (SETTINGS, 1, 2939), (SETTINGS, 1, 4945), (SETTINGS, 2, 256),
    (SETTINGS, 2, 3840), (SETTINGS, 3, 514), (SETTINGS, 3, 4393), (SETTINGS, 3, 2894),
    (SETTINGS, 4, 0), (SETTINGS, 4, 4940), (SETTINGS, 4, 3033),
]

# Writes into bytes the crane owns: only the answer is checked.
LIVE_WRITE_CASES = [
    (RAM, 1, 6), (RAM, 2, 36), (RAM, 4, 164), (RAM, 2, 184), (RAM, 3, 311),
    (STORAGE, 4, 806), (STORAGE, 1, 1000), (STORAGE, 2, 2048), (STORAGE, 3, 40000),
]


def check_write(link, report, rng, space, width, address):
    code = WRITE_CODE[(space, width)]
    name = "write %s %s (%d) @%d" % (space, WIDTH_NAME[width], code, address)
    with report.group(name) as g:
        starts = window_starts(space, address, width)
        before = snapshot(link, g, space, starts)
        if before is None:
            return
        old = [bytes(before[address][:width])] if address in before else []
        previous = []
        for _ in range(2):
            value = fresh_value(rng, width, old + previous)
            number = int.from_bytes(value, "little")
            if not write(link, g, space, width, address, number):
                return
            after = snapshot(link, g, space, starts)
            if after is None:
                return
            written = {address + i: value[i] for i in range(width)}
            label = "after write %s" % hexs(build_request(code, address, number))
            compare_after_write(g, space, before, after, written, label)
            before, previous = after, [value]


def check_live_write(link, report, space, width, address):
    code = WRITE_CODE[(space, width)]
    with report.group("write %s %s (%d) @%d accepted (live bytes)" % (space, WIDTH_NAME[width], code, address)) as g:
        value = int.from_bytes(bytes(range(1, width + 1)), "little")
        write(link, g, space, width, address, value)
        read8(link, g, space, address)


# --- clock ------------------------------------------------------------------------

def bcd(v):
    return (v // 10) << 4 | v % 10


def from_bcd(b):
    hi, lo = b >> 4, b & 0x0F
    return None if hi > 9 or lo > 9 else hi * 10 + lo


def clock_words(moment):
    """Time and date double words of a clock record for a datetime."""
    time_word = bcd(moment.second) | bcd(moment.minute) << 8 | bcd(moment.hour) << 16 \
        | bcd(moment.isoweekday()) << 24
    date_word = bcd(moment.day) | bcd(moment.month) << 8 | bcd(moment.year % 100) << 16
    return time_word, date_word


def parse_clock(record):
    """(datetime, weekday) of an 8-byte clock record, or an error text."""
    if record[0] & 0x80:
        return "seconds byte has bit 7 set (clock invalid)"
    fields = [from_bcd(b) for b in record[:7]]
    if None in fields:
        return "not BCD"
    sec, minute, hour, weekday, day, month, year = fields
    if record[7] != 0:
        return "byte 7 is %02X, expected 00" % record[7]
    if not 1 <= weekday <= 7:
        return "weekday %d out of 1..7" % weekday
    try:
        return datetime.datetime(2000 + year, month, day, hour, minute, sec), weekday
    except ValueError as err:
        return "not a date and time: %s" % err


def check_clock_record(g, record, written, elapsed, what):
    parsed = parse_clock(record)
    if isinstance(parsed, str):
        return g.check(False, "%s: got %s: %s" % (what, hexs(record), parsed))
    moment, weekday = parsed
    late = (moment - written).total_seconds()
    g.check(0 <= late <= 2 + elapsed, "%s: written %s, read %s (%s), %+.0f s"
            % (what, written, moment, hexs(record), late))
    days = (moment.date() - written.date()).days
    expected_weekday = (written.isoweekday() - 1 + days) % 7 + 1
    g.check(weekday == expected_weekday, "%s: weekday expected %d, got %d (%s)"
            % (what, expected_weekday, weekday, hexs(record)))
    return moment


def write_clock(link, g, moment):
    time_word, date_word = clock_words(moment)
    for address, word in ((4, date_word), (0, time_word), (12, date_word), (8, time_word)):
        if not write(link, g, CLOCK, 4, address, word):
            return False
    return True


CLOCK_CASES = [
    datetime.datetime(2024, 5, 15, 14, 37, 5),
    datetime.datetime(2023, 12, 31, 23, 59, 58),
    datetime.datetime(2024, 2, 28, 23, 59, 59),
]


def check_clock(link, report, moment):
    with report.group("clock write (6) %s, read (5) back" % moment) as g:
        start = time.monotonic()
        if not write_clock(link, g, moment):
            return
        for address in (0, 8):
            record = read8(link, g, CLOCK, address)
            if record is not None:
                check_clock_record(g, record, moment, time.monotonic() - start,
                                   "clock read @%d" % address)


def check_clock_runs(link, report):
    moment = datetime.datetime(2023, 12, 31, 23, 59, 59)
    with report.group("clock runs on after a write (year end %s)" % moment) as g:
        if not write_clock(link, g, moment):
            return
        time.sleep(1.5)
        record = read8(link, g, CLOCK, 0)
        if record is None:
            return
        parsed = parse_clock(record)
        if not g.check(not isinstance(parsed, str), "clock read @0: %s: %s" % (hexs(record), parsed)):
            return
        late = (parsed[0] - moment).total_seconds()
        g.check(1 <= late <= 3, "clock read @0 1.5 s after writing %s: read %s (%s), %+.0f s"
                % (moment, parsed[0], hexs(record), late))


# --- stand-alone commands, framing ----------------------------------------------------

def check_readout_brackets(link, report):
    with report.group("begin (17) / end (18) storage readout") as g:
        g.frame(link.exchange(build_request(BEGIN_READOUT, 0)), "begin storage readout")
        read8(link, g, STORAGE, 512)
        g.frame(link.exchange(build_request(END_READOUT, 0)), "end storage readout")


def with_marker(frame, marker):
    body = frame[:9] + bytes([marker])
    return body + bytes([checksum(body)])


def with_sum_off(frame, delta):
    return frame[:10] + bytes([(frame[10] + delta) & 0xFF])


BAD_FRAMES = [
    ("marker 55", lambda f: with_marker(f, 0x55)),
    ("marker AB", lambda f: with_marker(f, 0xAB)),
    ("marker 00", lambda f: with_marker(f, 0x00)),
    ("checksum +1", lambda f: with_sum_off(f, +1)),
    ("checksum -1", lambda f: with_sum_off(f, -1)),
]


def check_bad_frame(link, report, name, spoil):
    with report.group("request with %s gets no answer in %d ms" % (name, SILENCE_WINDOW * 1000)) as g:
        for good in (build_request(READ_VERSION, 0), build_request(WRITE_CODE[(SETTINGS, 1)], 600, 0x5A)):
            bad = spoil(good)
            got = link.silence_after(bad, SILENCE_WINDOW)
            g.check(not got, "request %s: expected no answer, got %s" % (hexs(bad), hexs(got)))
        data = read8(link, g, SETTINGS, 600)
        if data is not None:
            g.check(data[0] == 0xFF, "settings @600 after ignored write frames: expected FF, got %02X" % data[0])


def check_partial_frame(link, report):
    with report.group("5-byte partial frame dropped after %d ms pause" % (PARTIAL_PAUSE * 1000)) as g:
        partial = build_request(WRITE_CODE[(SETTINGS, 1)], 601, 0x33)[:5]
        got = link.silence_after(partial, PARTIAL_PAUSE)
        g.check(not got, "partial frame %s: expected no answer, got %s" % (hexs(partial), hexs(got)))
        ex = link.exchange(build_request(READ_VERSION, 0))
        g.frame(ex, "read version after the partial frame")
        data = read8(link, g, SETTINGS, 601)
        if data is not None:
            g.check(data[0] == 0xFF, "settings @601 after the partial frame: expected FF, got %02X" % data[0])


def check_coverage(link, report):
    with report.group("all 20 command codes answered well-formed") as g:
        missing = sorted(ALL_CODES - link.codes_answered)
        g.check(not missing, "codes never answered well-formed: %s" % missing)


# --- simulator process ----------------------------------------------------------------

class Simulator:
    COM = 7

    def __init__(self):
        self.dir = tempfile.TemporaryDirectory(prefix="kbln04-ports-")
        self.link_path = os.path.join(self.dir.name, "COM%d" % self.COM)
        self.log = open(os.path.join(self.dir.name, "sim.log"), "w+")
        self.proc = None
        self.port = None

    def launch(self, binary, args):
        env = dict(os.environ, KBLN04_PORT_DIR=self.dir.name)
        self.proc = subprocess.Popen([binary, "--com", str(self.COM), *args],
                                     env=env, stdin=subprocess.DEVNULL,
                                     stdout=self.log, stderr=subprocess.STDOUT)

    def wait_registered(self, timeout=5.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if os.path.exists(self.link_path):
                return True
            if self.proc.poll() is not None:
                return False
            time.sleep(0.02)
        return False

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().strip()

    def terminate(self):
        """(exit seconds or None, return code) after SIGTERM."""
        start = time.monotonic()
        self.proc.send_signal(signal.SIGTERM)
        try:
            code = self.proc.wait(TERM_WAIT)
            return time.monotonic() - start, code
        except subprocess.TimeoutExpired:
            return None, None

    def cleanup(self):
        if self.port:
            self.port.close()
        if self.proc and self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        self.dir.cleanup()


def start(report, binary, *args):
    sim = Simulator()
    with report.group("start kbln04-sim --com 7 %s, open COM7" % " ".join(args)) as g:
        sim.launch(binary, args)
        if not g.check(sim.wait_registered(), "COM7 never appeared in %s; simulator said: %s"
                       % (sim.dir.name, sim.output() or "(nothing)")):
            return sim, None
        g.check(os.path.islink(sim.link_path), "COM7 is not a symbolic link")
        sim.port = Port(sim.link_path)
        return sim, Link(sim.port)
    return sim, None


def check_line_quiet(link, report):
    with report.group("no surplus bytes after the last answer") as g:
        got = link.port.collect(None, 0.05)
        g.check(not got, "expected nothing, got %s" % hexs(got))


def check_shutdown(report, sim):
    with report.group("SIGTERM ends the simulator within %.0f s and removes COM7" % TERM_WAIT) as g:
        seconds, code = sim.terminate()
        if g.check(seconds is not None, "still running %.0f s after SIGTERM" % TERM_WAIT):
            g.check(not os.path.lexists(sim.link_path),
                    "%s still there after exit (exit code %s)" % (sim.link_path, code))


# --- runs -------------------------------------------------------------------------------

def main_run(report, binary):
    sim, link = start(report, binary, "--blank")
    try:
        if link is None:
            return
        check_version(link, report, 0x0103)
        check_blank(link, report, SETTINGS, [(0, 4945)])
        check_blank(link, report, STORAGE, [(0, 805), (1094, 2047)])
        rng = random.Random(4946)
        for space, width, address in WRITE_CASES:
            check_write(link, report, rng, space, width, address)
        for space, width, address in LIVE_WRITE_CASES:
            check_live_write(link, report, space, width, address)
        for moment in CLOCK_CASES:
            check_clock(link, report, moment)
        check_clock_runs(link, report)
        check_readout_brackets(link, report)
        for name, spoil in BAD_FRAMES:
            check_bad_frame(link, report, name, spoil)
        check_partial_frame(link, report)
        check_coverage(link, report)
        check_line_quiet(link, report)
        check_shutdown(report, sim)
    finally:
        sim.cleanup()


def version_run(report, binary):
    sim, link = start(report, binary, "--blank", "--firmware", "0102")
    try:
        if link is None:
            return
        check_version(link, report, 0x0102)
        check_line_quiet(link, report)
        check_shutdown(report, sim)
    finally:
        sim.cleanup()


# --- the operator's control --------------------------------------------------------

class Control:
    """One connection to the control socket, read line by line."""

    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(REPLY_TIMEOUT * 10)
        self.sock.connect(path)
        self.buffer = b""

    def line(self):
        """The next answer as bytes with its newline, or what came before the end."""
        while b"\n" not in self.buffer:
            chunk = self.sock.recv(65536)
            if not chunk:
                rest, self.buffer = self.buffer, b""
                return rest
            self.buffer += chunk
        line, _, self.buffer = self.buffer.partition(b"\n")
        return line + b"\n"

    def close(self):
        self.sock.close()


def parsed(answer):
    """The answer as JSON (its bytes strictly UTF-8), or the reason it is not."""
    if not answer.endswith(b"\n"):
        return "cut off: %r" % answer[-40:]
    try:
        return json.loads(answer.decode("utf-8"))
    except (UnicodeDecodeError, ValueError) as e:
        return "%s: %r" % (e, answer[:80])


# Lines as a client may send them, each with what its answer holds.
CONTROL_LINES = [
    (b"load 1\xff\n", "error"),
    (b"pose \xc0\xaf 45\n", "error"),
    (b"\xed\xa0\x80\xf4\x90\x80\x80\n", "error"),
    (b"load 1\xe2\x82\n", "error"),
    (b"hold\r\n", "ok"),
    (b"pose 20 45 90\r\n", "ok"),
    (b"truth\r\n", "length"),
]
MANY_LINES = 5000


def check_control_answers(report, path):
    with report.group("control: every answer is a whole JSON line, CR LF as LF") as g:
        control = Control(path)
        try:
            for line, key in CONTROL_LINES:
                control.sock.sendall(line)
                answer = parsed(control.line())
                if g.check(isinstance(answer, dict), "%r: %s" % (line, answer)):
                    g.check(key in answer, "%r: %s has no %s" % (line, answer, key))
        finally:
            control.close()
    with report.group("control: %d lines in one send, every answer read" % MANY_LINES) as g:
        control = Control(path)
        try:
            control.sock.sendall(b"truth\n" * MANY_LINES)
            whole = 0
            for _ in range(MANY_LINES):
                answer = parsed(control.line())
                if not g.check(isinstance(answer, dict) and "length" in answer,
                               "answer %d: %s" % (whole + 1, answer)):
                    break
                whole += 1
            g.check(whole == MANY_LINES, "%d of %d answers" % (whole, MANY_LINES))
        finally:
            control.close()


def control_run(report, binary):
    sim = Simulator()
    path = os.path.join(sim.dir.name, "crane.sock")
    try:
        sim.launch(binary, ["--control", path, "--speed", "50"])
        with report.group("start kbln04-sim --control") as g:
            g.check(sim.wait_registered(), "never registered; simulator said: %s" % (sim.output() or "(nothing)"))
        if os.path.exists(path):
            check_control_answers(report, path)
        check_shutdown(report, sim)
    finally:
        sim.cleanup()


def main(argv):
    if len(argv) != 2:
        print("usage: %s PATH/TO/kbln04-sim" % argv[0], file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    report = Report()
    began = time.monotonic()
    main_run(report, binary)
    version_run(report, binary)
    control_run(report, binary)
    print("took %.1f s" % (time.monotonic() - began))
    report.summary()
    return 0 if report.failed == 0 and report.passed > 0 else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
