#!/usr/bin/env bash
# The web page in headless Chromium: how long a 1 MB command file takes
# until all its views are drawn, and a keystroke in a 2,000-line file until
# they show the new text (each time from the action to the next frame
# painted, with the page's own split into the programs' runs and the
# drawing). Needs the web preset's page (build-web/web), the bench
# preset's make_commands, and the browser test's driver (npm ci in
# tests/web). WEB_DIR names another page folder.
# --smoke: a 20 kB file and a 200-line one, a few keystrokes.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
need_built
need_command node nodejs
need_command chromium chromium
web_dir=${WEB_DIR:-$bench_root/build-web/web}
[ -f "$web_dir/cmd2scr.js" ] || die "$web_dir/cmd2scr.js is missing; build it first:" \
  "cmake --preset web && cmake --build --preset web"
[ -d "$bench_root/tests/web/node_modules/puppeteer-core" ] ||
  die "puppeteer-core is missing: npm ci --prefix tests/web"

bytes=1000000 typed_lines=2000 keystrokes=30 rounds=5
[ "$smoke" = 1 ] && { bytes=20000 typed_lines=200 keystrokes=3 rounds=1; }

cd "$scratch"
"$make_commands" "$bytes" --users > LARGE.TXT
"$make_commands" $((typed_lines * 40)) --users | head -n "$typed_lines" > TYPED.TXT

[ "$smoke" = 1 ] && echo "smoke run: these figures mean nothing"
NODE_PATH=$bench_root/tests/web/node_modules \
  node "$bench_root/bench/web_page.js" "$web_dir" "$(command -v chromium)" \
  LARGE.TXT TYPED.TXT "$rounds" "$keystrokes"
