#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks the program's HTML pages with outside checkers: the calibration
# report of the demo crane with a storage dump (kbln04ctl report), the
# calibration guide (target kbln04-guide) and the calibration protocol of an
# archive's session (kbln04ctl protocol). The checkers are the Nu HTML
# checker (markup), pa11y with HTML_CodeSniffer (WCAG 2 AA) and axe-core
# (WCAG 2.1 A/AA), both in Debian's chromium. They are installed with npm into
# a cache folder outside the work tree, so the first run needs the network;
# the test command does not run this script for that reason.
# Prints every checker's findings; exits non-zero when one finds an error.
# Usage: scripts/check-html.sh [BUILD]    (default build)
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath -m "${1:-build}")
bin=$build/bin
cache=${XDG_CACHE_HOME:-$HOME/.cache}/kbln04/html-check
chromium=/usr/bin/chromium

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Debian's chromium and java; the checkers from npm, at versions that run on
# Debian's Node 20 (pa11y 10 wants Node 22).
install_checkers() {
    local missing=()
    [ -x "$chromium" ] || missing+=(chromium)
    command -v java >/dev/null || missing+=(default-jre-headless)
    command -v npm >/dev/null || missing+=(npm)
    if [ ${#missing[@]} -gt 0 ]; then
        sudo_if_needed apt-get update -q
        sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
    fi
    # pa11y's puppeteer would fetch a browser of its own: Debian's serves.
    local checkers="vnu-jar@26.10.12 pa11y@9.1.1 axe-core@4.11.1"
    mkdir -p "$cache"
    if [ "$(cat "$cache/installed" 2>/dev/null)" != "$checkers" ]; then
        [ -f "$cache/package.json" ] || echo '{"private": true}' >"$cache/package.json"
        # shellcheck disable=SC2086  # one word a package
        PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$cache" --no-audit --no-fund --silent $checkers
        echo "$checkers" >"$cache/installed"
    fi
}

build_pages() {
    cmake --build "$build" --target kbln04ctl kbln04-sim kbln04-guide >/dev/null
    # A dump of a recorder that has worked a while: the simulated crane at
    # two hundred times real speed registers cycles and log records.
    export KBLN04_PORT_DIR="$work/ports"
    mkdir -p "$KBLN04_PORT_DIR"
    "$bin/kbln04-sim" --com 7 --settings "$bin/_DEMO.krn" --speed 200 >"$work/sim.log" 2>&1 &
    local sim=$!
    sleep 8
    "$bin/kbln04ctl" dump --port 7 "$work/demo.nkp" >/dev/null
    kill "$sim"
    wait "$sim" || true
    "$bin/kbln04ctl" report "$bin/_DEMO.krn" --dump "$work/demo.nkp" -o "$work/report.html"
    # A session of the crane's archive as the windows leave it: the demo
    # crane found and written, verified at three radii.
    local session="$work/archive/КС-55713 зав.1234/2027-01-04 11-58"
    mkdir -p "$session"
    cp "$bin/_DEMO.krn" "$session/до.krn"
    cp "$bin/_DEMO.krn" "$session/после.krn"
    printf '%s\n' '{"started":"2027-01-04T11:58:00","firmware":"01.03","crane_make":"КС-55713","crane_serial":"1234","crane_reg_number":"А-123","limiter_type":"ОНК-160","limiter_serial":"0815","owner":"ООО «Стройкран»","service_company":"ООО «Крансервис»","permit_number":"77-01","engineer":"Иванов И. И."}' \
        >"$session/сеанс.json"
    local rows="" length radius capacity
    for point in "10.00 4.50 10.00" "20.00 14.20 5.50" "30.00 27.00 2.00"; do
        read -r length radius capacity <<<"$point"
        rows+="${rows:+,}{\"time\":\"2027-01-04T12:05:00\",\"length_m\":$length,\"angle_deg\":45.0,\"radius_m\":$radius,"
        rows+="\"radius_measured_m\":null,\"azimuth_deg\":90,\"capacity_t\":$capacity,\"load_shown_t\":2.52,"
        rows+="\"load_reference_t\":2.500,\"error_t\":0.020,\"error_pct_capacity\":0.20,\"tolerance_pct\":5.00,\"pass\":true}"
    done
    printf '{"instruments":{"load_certificate":"ГР-17 № 0042","tape_certificate":"Р50 № 7"},"rows":[%s]}\n' "$rows" \
        >"$session/поверка.json"
    "$bin/kbln04ctl" protocol "$session" -o "$work/protocol.html"
    pages=("$work/report.html" "$bin/help/calibration.html" "$work/protocol.html")
}

failed=0
note_failure() { echo "  -> $1 found errors"; failed=1; }

run_vnu() {
    echo "== Nu HTML checker"
    java -jar "$cache/node_modules/vnu-jar/build/dist/vnu.jar" --format gnu --also-check-css "${pages[@]}" 2>&1 ||
        note_failure "the Nu HTML checker"
}

run_pa11y() {
    cat >"$work/pa11y.json" <<EOF
{"chromeLaunchConfig": {"executablePath": "$chromium", "args": ["--no-sandbox", "--headless=new"]}}
EOF
    local page
    for page in "${pages[@]}"; do
        echo "== pa11y (WCAG2AA): $page"
        "$cache/node_modules/.bin/pa11y" --config "$work/pa11y.json" --standard WCAG2AA --include-warnings \
            --reporter cli "file://$page" || note_failure pa11y
    done
}

# axe-core put into each page in chromium through pa11y's own puppeteer.
run_axe() {
    echo "== axe-core (WCAG 2.1 A/AA)"
    NODE_PATH="$cache/node_modules" CHROMIUM="$chromium" node - "${pages[@]}" <<'JS' || note_failure axe-core
const puppeteer = require('puppeteer');
const axe = require('axe-core');
(async () => {
    const browser = await puppeteer.launch({executablePath: process.env.CHROMIUM, args: ['--no-sandbox']});
    let violations = 0;
    for (const page of process.argv.slice(2)) {
        const tab = await browser.newPage();
        await tab.goto('file://' + page);
        await tab.addScriptTag({content: axe.source});
        const result = await tab.evaluate(() =>
            axe.run(document, {runOnly: ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'best-practice']}));
        console.log(`${page}: ${result.violations.length} violations, ${result.passes.length} rules passed, ` +
                    `${result.incomplete.length} to check by hand`);
        for (const v of result.violations) {
            console.log(`  ${v.id} (${v.impact}): ${v.help}`);
            for (const node of v.nodes.slice(0, 5)) console.log(`    ${node.target.join(' ')}: ${node.failureSummary.replace(/\n/g, ' ')}`);
        }
        for (const v of result.incomplete) console.log(`  to check: ${v.id}: ${v.help} (${v.nodes.length})`);
        violations += result.violations.length;
    }
    await browser.close();
    process.exit(violations ? 1 : 0);
})().catch(e => { console.error(e); process.exit(2); });
JS
}

work=$(mktemp -d -t kbln04-html-check.XXXXXX)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
install_checkers
build_pages
run_vnu
run_pa11y
run_axe
[ "$failed" -eq 0 ] && echo "== no errors" || echo "== errors found"
exit "$failed"
