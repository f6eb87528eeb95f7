#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""What the Debian package installs, checked in a tree laid out as the package
lays it out (the build installed under TREE with the prefix /usr).

Usage: installed_tree.py CHECK TREE [ARGUMENT...]
  install TREE BUILD CMAKE    install the build into TREE afresh
  metainfo-valid TREE         AppStream's validator passes the tree
  metainfo-matches TREE       the software centre's entry names what the
                              package holds: its programs, the adapter of its
                              udev rule, the guide's pictures, its changelog
  udev-order TREE             the adapter's rule tags the device for the seat's
                              user early enough for udev to give it to them
  udev-verify TREE            udev's own parser passes the rule

A check whose tool is not installed exits with 77 (skipped) and says so.
"""

import datetime
import email.utils
import gzip
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

SKIPPED = 77
METAINFO = "usr/share/metainfo/org.kbln04.kbln04.metainfo.xml"
RULES = "usr/lib/udev/rules.d"
CHANGELOG = "usr/share/doc/kbln04/changelog.gz"
# The systemd rule file that turns the "uaccess" tag into the seat user's ACL:
# a rule that tags later than it gives nobody the device.
SEAT_LATE = "73-seat-late.rules"


def fail(message):
    print(f"FAILED: {message}")
    sys.exit(1)


def skip(message):
    print(f"SKIPPED: {message}")
    sys.exit(SKIPPED)


def install(tree, build, cmake):
    shutil.rmtree(tree, ignore_errors=True)
    environment = dict(os.environ, DESTDIR=tree)
    subprocess.run([cmake, "--install", build, "--prefix", "/usr"], env=environment,
                   stdout=subprocess.DEVNULL, check=True)


def run_tool(command):
    """The tool's exit code, its output shown whatever it says."""
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    print(f"$ {' '.join(command)}\n{done.stdout}")
    return done.returncode


def metainfo_valid(tree):
    if not shutil.which("appstreamcli"):
        skip("appstreamcli is not installed (Debian's appstream): the metainfo is not validated")
    # The tree as a whole: the metainfo, and the desktop entry its launchable
    # names. Pedantic notes are shown, not failed on; the screenshots' site is
    # not asked for (no network here).
    if run_tool(["appstreamcli", "validate-tree", "--no-net", "--pedantic", "--explain", tree]) != 0:
        fail("appstreamcli finds errors or warnings in the installed tree")


def rule_files(tree):
    folder = os.path.join(tree, RULES)
    if not os.path.isdir(folder):
        fail(f"the tree holds no {RULES}")
    return {name: open(os.path.join(folder, name), encoding="utf-8").read()
            for name in sorted(os.listdir(folder)) if name.endswith(".rules")}


def rule_lines(text):
    """The rules of a rule file: comments left out, continued lines joined."""
    return [line for line in text.replace("\\\n", "").splitlines()
            if line.strip() and not line.lstrip().startswith("#")]


def adapters_of_rules(tree):
    """The modalias of every USB device that the installed rules match."""
    aliases = set()
    for text in rule_files(tree).values():
        for line in rule_lines(text):
            vendor = re.search(r'ATTRS?\{idVendor\}=="([0-9a-fA-F]{4})"', line)
            product = re.search(r'ATTRS?\{idProduct\}=="([0-9a-fA-F]{4})"', line)
            if vendor and product:
                aliases.add(f"usb:v{vendor[1].upper()}p{product[1].upper()}d*")
    return aliases


def newest_changelog_entry(tree):
    """The version and the UTC date of the package's newest changelog entry."""
    with gzip.open(os.path.join(tree, CHANGELOG), "rt", encoding="utf-8") as changelog:
        lines = changelog.read().splitlines()
    version = re.match(r"^kbln04 \(([^)]+)\)", lines[0])
    trailer = next((line for line in lines if line.startswith(" -- ")), None)
    if not version or not trailer:
        fail("the changelog's first entry has no version or no trailer line")
    when = email.utils.parsedate_to_datetime(trailer.split(">", 1)[1].strip())
    return version[1], when.astimezone(datetime.timezone.utc).date().isoformat()


def metainfo_matches(tree):
    path = os.path.join(tree, METAINFO)
    if not os.path.isfile(path):
        fail(f"the tree holds no {METAINFO}")
    component = ElementTree.parse(path).getroot()
    problems = []

    programs = sorted(os.listdir(os.path.join(tree, "usr/bin")))
    provided = sorted(binary.text for binary in component.findall("provides/binary"))
    if provided != programs:
        problems.append(f"provides the binaries {provided}, the package holds {programs}")

    aliases = sorted(alias.text for alias in component.findall("provides/modalias"))
    adapters = sorted(adapters_of_rules(tree))
    if aliases != adapters:
        problems.append(f"provides the modaliases {aliases}, the udev rule matches {adapters}")

    pictures = os.path.join(tree, "usr/share/kbln04/help/images")
    for image in component.findall("screenshots/screenshot/image"):
        url = image.text.strip()
        name = url.rsplit("/", 1)[-1]
        if not url.startswith("https://") or not url.endswith(f"/images/{name}"):
            problems.append(f"the screenshot {url} is not a picture of the published guide")
        elif not os.path.isfile(os.path.join(pictures, name)):
            problems.append(f"the screenshot {url} is no picture of the installed guide")

    version, date = newest_changelog_entry(tree)
    release = component.find("releases/release")
    if release is None or (release.get("version"), release.get("date")) != (version, date):
        shown = None if release is None else (release.get("version"), release.get("date"))
        problems.append(f"the newest release is {shown}, the changelog's is {(version, date)}")

    if problems:
        fail("; ".join(problems))
    print(f"{METAINFO}: {provided}, {aliases}, release {version} of {date}")


def udev_order(tree):
    tagging = [name for name, text in rule_files(tree).items()
               if any('TAG+="uaccess"' in line for line in rule_lines(text))]
    if not tagging:
        fail(f"no rule in {RULES} gives a device to the seat's user (TAG+=\"uaccess\")")
    late = [name for name in tagging if name >= SEAT_LATE]
    if late:
        fail(f"{late} tag uaccess after {SEAT_LATE} has given the tagged devices out")
    print(f"{tagging} tag uaccess before {SEAT_LATE}")


def udev_verify(tree):
    udevadm = shutil.which("udevadm")
    if not udevadm:
        skip("udevadm is not installed (Debian's udev): the rule is not parsed")
    if subprocess.run([udevadm, "verify", "--help"], stdout=subprocess.DEVNULL,
                      stderr=subprocess.DEVNULL).returncode != 0:
        skip(f"{udevadm} has no verify command (a newer systemd's has): the rule is not parsed")
    folder = os.path.join(tree, RULES)
    files = [os.path.join(folder, name) for name in rule_files(tree)]
    if run_tool([udevadm, "verify", *files]) != 0:
        fail("udevadm verify refuses the rule")


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    check, tree, arguments = sys.argv[1], sys.argv[2], sys.argv[3:]
    checks = {
        "install": install,
        "metainfo-valid": metainfo_valid,
        "metainfo-matches": metainfo_matches,
        "udev-order": udev_order,
        "udev-verify": udev_verify,
    }
    checks[check](tree, *arguments)


if __name__ == "__main__":
    main()
