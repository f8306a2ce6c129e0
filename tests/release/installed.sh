#!/usr/bin/env bash
# The release packages tested as installed: each one is unpacked into an
# empty folder and used from there as its user would use it.
# Usage: installed.sh CHECK DIST_DIR VERSION WORK_DIR PROGRAM,... SOURCE_DIR
#   CHECK is one of: sums, linux, debian, windows, dos, web; every PROGRAM must
#   be in every package, with its manual page. SOURCE_DIR is the tree the
#   release was made from.
# The windows check needs WINEPREFIX (a running Wine session) from CTest.
set -u

readonly skip_status=77
if [ "$#" -ne 6 ]; then
  echo "usage: $0 sums|linux|debian|windows|dos|web DIST_DIR VERSION WORK_DIR PROGRAM,..." \
       "SOURCE_DIR" >&2
  exit 2
fi
check=$1 dist=$2 version=$3 work=$4 src=$6
IFS=, read -r -a programs <<<"$5"
failed=0
fail() {
  echo "FAIL ($check): $*" >&2
  failed=1
}
skip() {
  echo "SKIPPED: $*"
  exit $skip_status
}
# Every line of a DOS text file ends in CR LF, the last one too.
is_dos_text() {
  [ -s "$1" ] && [ "$(tail -c 2 "$1" | od -An -c | tr -d ' ')" = '\r\n' ] &&
    ! grep -q $'[^\r]$' "$1"
}
# The example run the README shows, in the folder DIR, by the command
# TOOL...; the script must be the shipped EXPECTED.SCR.
run_example() {  # run_example DIR TOOL...
  local dir=$1
  shift
  rm -f "$dir/SCRIPT.SCR"
  (cd "$dir" && "$@" COMMANDS.TXT WORK.TMP HEADER.TXT SCRIPT.SCR >"$work/out.txt")
  local status=$?
  [ "$status" = 0 ] || fail "$* ended with status $status: $(cat "$work/out.txt")"
  [ ! -s "$work/out.txt" ] || fail "$* printed: $(cat "$work/out.txt")"
  cmp "$dir/SCRIPT.SCR" "$dir/EXPECTED.SCR" || fail "$* wrote a wrong script"
  [ ! -e "$dir/WORK.TMP" ] || fail "$* left WORK.TMP behind"
}
# MISTAKES.CHK beside MISTAKES.TXT in DIR is exactly what the checker,
# run by TOOL..., prints for it (the host's line ends included), and the
# checker ends with status 1.
run_findings() {  # run_findings DIR TOOL...
  local dir=$1
  shift
  (cd "$dir" && "$@" MISTAKES.TXT >"$work/findings.txt")
  local status=$?
  [ "$status" = 1 ] || fail "$* MISTAKES.TXT ended with status $status, not 1"
  cmp "$work/findings.txt" "$dir/MISTAKES.CHK" ||
    fail "$* MISTAKES.TXT does not print MISTAKES.CHK"
}
# Texts for an 80-column console: printable ASCII, no line over 79
# columns. MISTAKES.TXT and MISTAKES.CHK are left out: their long lines
# are the checker's input and output, byte for byte.
check_screen_text() {  # check_screen_text DIR...
  local faults
  faults=$(find "$@" -maxdepth 1 -type f ! -name MISTAKES.TXT ! -name MISTAKES.CHK \
             ! -name '*.EXE' ! -name '*.COM' ! -name '*.ZIP' -print0 |
           xargs -0 -r env LC_ALL=C awk '{ sub(/\r$/, "") }
             length($0) > 79 { printf "%s:%d: %d columns\n", FILENAME, FNR, length($0) }
             /[^ -~]/ { printf "%s:%d: not printable ASCII\n", FILENAME, FNR }')
  [ -z "$faults" ] || fail "texts that do not fit an 80-column screen:"$'\n'"$faults"
}
# man renders the page, and its footer names this version.
check_manual() {  # check_manual PAGE
  local text
  text=$(MANPAGER=cat MANWIDTH=80 man -l "$1" 2>&1) || fail "man -l $1 failed: $text"
  grep -q "^cmd2scr $version  " <<<"$text" ||
    fail "the manual's footer does not name cmd2scr $version"
  ! grep -q '@[A-Z_]*@' <<<"$text" || fail "the manual has a placeholder left"
}
# A manual as the DOS or Windows package ships it reads as that host's own
# text: no Unix page header, no "$" prompt, no manual section references
# or paths of the sources, no word broken across lines.
check_host_manual() {  # check_host_manual FILE
  local name=${1##*/} text
  text=$(tr -d '\r' <"$1")
  grep -q 'General Commands Manual' <<<"$text" && fail "$name has the Unix page header"
  grep -q -E '^ *\$ ' <<<"$text" && fail "$name has a \$ prompt"
  grep -q -E 'cmd2(scr|chk)\([0-9]\)' <<<"$text" && fail "$name refers to a manual section"
  grep -q 'examples/' <<<"$text" && fail "$name names a path of the sources"
  grep -q -E '[A-Za-z]-$' <<<"$text" &&
    fail "$name breaks words across lines: $(grep -E '[A-Za-z]-$' <<<"$text" | head -3)"
  grep -q -E '^ *C:\\[^>]*>CMD2' <<<"$text" || fail "$name shows no C:\\> prompt"
}
# The examples of TEXTS, with their output, run by HOST (see
# tests/docs/text_examples.sh) in FOLDER.
check_text_examples() {  # check_text_examples HOST FOLDER TEXT...
  bash "$src/tests/docs/text_examples.sh" "$1" "$work/texts" "${@:2}" ||
    fail "the examples of ${*:3} do not give the output shown"
}
# The manual pages as man shows them, into DIR, for check_text_examples.
man_texts() {  # man_texts DIR PAGE...
  local dir=$1 page
  shift
  for page; do
    LC_ALL=C MANWIDTH=80 MANPAGER=cat man -l "$page" >"$dir/${page##*/}.txt" 2>/dev/null
  done
}
# The manual's conversion example as the rendered FILE shows it (the
# literal block after "For the command file", the one after "the script
# is") made a session for check_text_examples: the command file and an
# empty header go into FOLDER, and the session, written to OUT, converts
# them with TOOL behind PROMPT and shows the script with SHOW.
script_example_session() {  # script_example_session FILE FOLDER OUT PROMPT TOOL SHOW
  local file=$1 folder=$2 out=$3 prompt=$4 tool=$5 show=$6
  # literal_after END: the indented block after the line that ends in
  # END, without the empty lines at its end.
  literal_after() {
    tr -d '\r' <"$file" | awk -v end="$1" '
      function indent_of(line) { match(line, /^ */); return RLENGTH }
      !inside && substr($0, length($0) - length(end) + 1) == end { inside = 1; next }
      inside && !started && $0 == "" { next }
      inside && !started { started = 1; block = indent_of($0) }
      started && $0 != "" && indent_of($0) < block { exit }
      started { print substr($0, block + 1) }
    ' | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}'
  }
  literal_after 'For the command file' >"$work/example-input.txt"
  literal_after 'the script is' | sed 's/^/  /' >"$work/example-script.txt"
  if [ ! -s "$work/example-input.txt" ] || [ ! -s "$work/example-script.txt" ]; then
    fail "${file##*/} shows no conversion example"
    return
  fi
  sed 's/$/\r/' "$work/example-input.txt" >"$folder/EXAMPLE.TXT"
  : >"$folder/EMPTY.TXT"
  {
    echo "  ${prompt}$tool EXAMPLE.TXT WORK.TMP EMPTY.TXT EXAMPLE.SCR"
    echo "  ${prompt}$show EXAMPLE.SCR"
    cat "$work/example-script.txt"
  } >"$out"
}
upper() { tr '[:lower:]' '[:upper:]' <<<"$1"; }
unpack_dir() {
  rm -rf "$work"
  mkdir -p "$work/unpacked"
  echo "$work/unpacked"
}

dir=$(unpack_dir)
case "$check" in
  sums)
    (cd "$dist" && sha256sum --strict -c SHA256SUMS) || fail "SHA256SUMS does not match"
    for f in "cmd2scr-$version-linux-x86_64.tar.gz" "cmd2scr_${version}_amd64.deb" \
             "cmd2scr-$version-windows.zip" CMD2SCR.ZIP "cmd2scr-$version-web.zip"; do
      grep -q "  $f\$" "$dist/SHA256SUMS" || fail "SHA256SUMS lacks $f"
    done
    ;;
  linux)
    tar -xzf "$dist/cmd2scr-$version-linux-x86_64.tar.gz" -C "$dir" || exit 1
    top=$dir/cmd2scr-$version-linux-x86_64
    for p in "${programs[@]}"; do
      file "$top/bin/$p" | grep -q 'statically linked' ||
        fail "bin/$p is not statically linked"
      check_manual "$top/share/man/man1/$p.1"
    done
    cp "$top/share/doc/cmd2scr/examples/"* "$work/"
    run_example "$work" "$top/bin/cmd2scr"
    run_findings "$work" "$top/bin/cmd2chk"
    # The README's and the manuals' examples, by this package's programs.
    mkdir -p "$work/folder" "$work/man"
    cp "$top/share/doc/cmd2scr/examples/"* "$work/folder/"
    man_texts "$work/man" "$top"/share/man/man1/*.1
    script_example_session "$work/man/cmd2scr.1.txt" "$work/folder" \
      "$work/script-example.txt" '$ ' cmd2scr cat
    PATH=$top/bin:$PATH check_text_examples posix "$work/folder" \
      "$top/share/doc/cmd2scr/README" "$work/man"/*.txt "$work/script-example.txt"
    # The README's way of removing the installed copy removes every file,
    # here from a copy in a folder of the test's own.
    mkdir -p "$work/prefix"
    cp -R "$top/." "$work/prefix/"
    grep -E '^  sudo rm ' "$top/share/doc/cmd2scr/README" |
      sed -e 's/^  sudo //' -e "s|/usr/local/|$work/prefix/|g" >"$work/remove.sh"
    [ -s "$work/remove.sh" ] || fail "README says nothing on removing the copy"
    bash -e "$work/remove.sh" || fail "README's removal fails: $(cat "$work/remove.sh")"
    left=$(find "$work/prefix" -type f)
    [ -z "$left" ] || fail "README's removal leaves: $left"
    for f in README LICENSE NEWS; do
      [ -f "$top/share/doc/cmd2scr/$f" ] || fail "share/doc/cmd2scr/$f is missing"
    done
    [ ! -e "$top/share/doc/cmd2scr/README.md" ] ||
      fail "the developers' README.md is in the package"
    # The shipped README and NEWS speak of this version.
    [ "$(grep -m 1 '^cmd2scr [0-9]' "$top/share/doc/cmd2scr/NEWS")" = "cmd2scr $version" ] ||
      fail "NEWS's first release is not cmd2scr $version"
    [ "$(head -1 "$top/share/doc/cmd2scr/README")" = "cmd2scr $version for Linux on x86-64" ] ||
      fail "README does not begin with cmd2scr $version for Linux on x86-64"
    # The README's way of reading a page in place works from the top folder.
    for p in "${programs[@]}"; do
      grep -q -F "man -l share/man/man1/$p.1" "$top/share/doc/cmd2scr/README" ||
        fail "README does not say how to read $p(1) in place"
      (cd "$top" && MANPAGER="cat" man -l "share/man/man1/$p.1" >/dev/null 2>&1) ||
        fail "man -l share/man/man1/$p.1 fails in the top folder"
    done
    ;;
  debian)
    deb=$dist/cmd2scr_${version}_amd64.deb
    dpkg-deb -x "$deb" "$dir" || exit 1
    cp "$dir/usr/share/doc/cmd2scr/examples/"* "$work/"
    run_example "$work" "$dir/usr/bin/cmd2scr"
    run_findings "$work" "$dir/usr/bin/cmd2chk"
    mkdir -p "$work/folder" "$work/man"
    cp "$dir/usr/share/doc/cmd2scr/examples/"* "$work/folder/"
    man_texts "$work/man" "$dir"/usr/share/man/man1/*.1.gz
    script_example_session "$work/man/cmd2scr.1.gz.txt" "$work/folder" \
      "$work/script-example.txt" '$ ' cmd2scr cat
    PATH=$dir/usr/bin:$PATH check_text_examples posix "$work/folder" \
      "$dir/usr/share/doc/cmd2scr/README" "$work/man"/*.txt "$work/script-example.txt"
    for p in "${programs[@]}"; do
      [ -x "$dir/usr/bin/$p" ] || fail "/usr/bin/$p is missing"
      check_manual "$dir/usr/share/man/man1/$p.1.gz"
    done
    [ "$(head -1 "$dir/usr/share/doc/cmd2scr/README")" = "cmd2scr $version for Debian and Ubuntu" ] ||
      fail "/usr/share/doc/cmd2scr/README does not begin with cmd2scr $version for Debian and Ubuntu"
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
    if ! command -v lintian >/dev/null; then
      fail "lintian is missing (apt-get install lintian)"
    else
      # Every warning fails too: each one is mended, none overridden.
      lintian --fail-on warning,error "$deb" >"$work/lintian.txt" 2>&1 ||
        fail "lintian: $(cat "$work/lintian.txt")"
    fi
    ;;
  windows)
    command -v wine >/dev/null || skip "wine is missing (apt-get install wine wine32:i386)"
    [ -n "${WINEPREFIX:-}" ] || { echo "no WINEPREFIX" >&2; exit 1; }
    unzip -q "$dist/cmd2scr-$version-windows.zip" -d "$dir" || exit 1
    top=$dir/cmd2scr-$version-windows
    for p in "${programs[@]}"; do
      u=$(upper "$p")
      for f in "$u.EXE" "$u.TXT"; do [ -f "$top/$f" ] || fail "$f is missing"; done
    done
    for f in "$top"/*; do
      case "$f" in *.EXE) ;; *) is_dos_text "$f" || fail "${f##*/} is not CR LF text" ;; esac
    done
    check_screen_text "$top"
    for p in "${programs[@]}"; do check_host_manual "$top/$(upper "$p").TXT"; done
    # The README's and the manuals' examples, by CMD2SCR.EXE and
    # CMD2CHK.EXE in a copy of the folder.
    cp -R "$top" "$work/folder"
    texts=("$work/folder/README.TXT")
    for p in "${programs[@]}"; do texts+=("$work/folder/$(upper "$p").TXT"); done
    script_example_session "$work/folder/CMD2SCR.TXT" "$work/folder" \
      "$work/script-example.txt" 'C:\>' CMD2SCR TYPE
    check_text_examples wine "$work/folder" "${texts[@]}" "$work/script-example.txt"
    [ "$(head -1 "$top/README.TXT" | tr -d '\r')" = "cmd2scr $version for Windows" ] ||
      fail "README.TXT does not begin with cmd2scr $version for Windows"
    # The advice on PATH names every program.
    for p in "${programs[@]}"; do
      grep -A1 'folder that is on the PATH' "$top/README.TXT" | grep -q "$(upper "$p").EXE" ||
        fail "README.TXT's advice on PATH does not name $(upper "$p").EXE"
    done
    run_example "$top" wine CMD2SCR.EXE
    run_findings "$top" wine CMD2CHK.EXE
    rm -f "$top/SCRIPT.SCR"
    (cd "$top" && wine cmd /c RUN.BAT >"$work/run.txt" 2>&1)
    grep -q 'Script written to SCRIPT.SCR' "$work/run.txt" ||
      fail "RUN.BAT did not take its success branch: $(cat "$work/run.txt")"
    cmp "$top/SCRIPT.SCR" "$top/EXPECTED.SCR" || fail "RUN.BAT wrote a wrong script"
    ;;
  dos)
    command -v dosbox >/dev/null || skip "dosbox is missing (apt-get install dosbox)"
    zip=$dist/CMD2SCR.ZIP
    # FreeDOS's form: 8.3 upper-case names in 8.3 folders, stored or
    # deflated, no extra fields.
    name83='[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?'
    bad=$(zipinfo -1 "$zip" | grep -v -E "^($name83/)*$name83/?\$")
    [ -z "$bad" ] || fail "not 8.3 names: $bad"
    zipinfo -v "$zip" >"$work/zipinfo.txt"
    grep 'compression method:' "$work/zipinfo.txt" |
      grep -q -v -E ':[[:space:]]+(none \(stored\)|deflated)$' &&
      fail "an entry is neither stored nor deflated"
    grep 'length of extra field:' "$work/zipinfo.txt" |
      grep -q -v ':[[:space:]]*0 bytes$' &&
      fail "an entry has an extra field"
    # C: is the FreeDOS directory the package is unpacked into.
    # shellcheck source=tests/dos/dosbox.sh
    . "$(dirname "$0")/../dos/dosbox.sh"
    base=$work/dosbox
    c=$base/c doc=$base/c/DOC/CMD2SCR
    mkdir -p "$c" "$base/d" "$base/home"
    unzip -q "$zip" -d "$c" || exit 1
    [ "$(cd "$c" && echo *)" = "APPINFO BIN DOC SOURCE" ] ||
      fail "the package's top holds $(cd "$c" && echo *), not APPINFO BIN DOC SOURCE"
    for p in "${programs[@]}"; do
      u=$(upper "$p")
      for f in "BIN/$u.COM" "DOC/CMD2SCR/$u.DOC"; do [ -f "$c/$f" ] || fail "$f is missing"; done
    done
    for f in README.TXT LICENSE.TXT NEWS.TXT RUN.BAT COMMANDS.TXT HEADER.TXT \
             EXPECTED.SCR MISTAKES.TXT MISTAKES.CHK; do
      [ -f "$doc/$f" ] || fail "DOC/CMD2SCR/$f is missing"
    done
    for f in "$c"/APPINFO/* "$doc"/*; do
      is_dos_text "$f" || fail "${f#"$c"/} is not CR LF text"
    done
    check_screen_text "$c/APPINFO" "$doc"
    for p in "${programs[@]}"; do check_host_manual "$doc/$(upper "$p").DOC"; done
    # The README's and the manuals' examples, by the package's programs in
    # a DOSBox of their own, in a second copy of the package.
    texts_base=$work/dosbox-texts
    mkdir -p "$texts_base/c" "$texts_base/d" "$texts_base/home"
    unzip -q "$zip" -d "$texts_base/c" || exit 1
    texts=("$texts_base/c/DOC/CMD2SCR/README.TXT")
    for p in "${programs[@]}"; do texts+=("$texts_base/c/DOC/CMD2SCR/$(upper "$p").DOC"); done
    script_example_session "$texts_base/c/DOC/CMD2SCR/CMD2SCR.DOC" \
      "$texts_base/c/DOC/CMD2SCR" "$work/script-example.txt" 'C:\>' CMD2SCR TYPE
    check_text_examples "dosbox:$texts_base:\\DOC\\CMD2SCR:C:\\BIN;Z:\\" \
      "$texts_base/c/DOC/CMD2SCR" "${texts[@]}" "$work/script-example.txt"
    [ "$(head -1 "$doc/README.TXT" | tr -d '\r')" = "cmd2scr $version for DOS" ] ||
      fail "README.TXT does not begin with cmd2scr $version for DOS"
    # The LSM entry: its fields in FreeDOS's order, each with a value.
    lsm=$(tr -d '\r' <"$c/APPINFO/CMD2SCR.LSM")
    [ "$(sed 's/:.*//' <<<"$lsm" | tr '\n' ' ')" = "Begin3 Title Version Entered-date \
Description Keywords Author Maintained-by Platforms Copying-policy End " ] ||
      fail "CMD2SCR.LSM does not hold the LSM fields in order: $lsm"
    grep -q -v -E '^(Begin3|End|[A-Za-z-]+: +[^ ].*)$' <<<"$lsm" &&
      fail "CMD2SCR.LSM has a field without a value: $lsm"
    grep -q -x -E "Version: +$version" <<<"$lsm" || fail "CMD2SCR.LSM's version is not $version"
    grep -q -x -E 'Entered-date: +[0-9]{4}-[0-9]{2}-[0-9]{2}' <<<"$lsm" ||
      fail "CMD2SCR.LSM's Entered-date is not a date"
    # The sources: the release commit's tree when the release was made
    # from a git checkout, and never a build folder.
    sources=$c/SOURCE/CMD2SCR/SOURCES.ZIP
    unzip -tq "$sources" >/dev/null || fail "SOURCES.ZIP is not a sound zip"
    zipinfo -1 "$sources" | sed "s|^cmd2scr-$version/||" | sort >"$work/sources.txt"
    zipinfo -1 "$sources" | grep -v -q "^cmd2scr-$version/" &&
      fail "SOURCES.ZIP has entries outside cmd2scr-$version/"
    grep -q -x CMakeLists.txt "$work/sources.txt" || fail "SOURCES.ZIP holds no CMakeLists.txt"
    grep -q -E '(^|/)CMakeCache.txt$' "$work/sources.txt" && fail "SOURCES.ZIP holds a build folder"
    if [ "$(git -C "$src" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$src" && pwd -P)" ]; then
      git -C "$src" ls-tree -r --name-only HEAD | sort | diff - "$work/sources.txt" >&2 ||
        fail "SOURCES.ZIP does not hold the files of HEAD"
    fi
    # The example as the README shows it, with BIN on the PATH: as shipped,
    # the checker on MISTAKES.TXT, then without the header file.
    {
      echo '@echo off'
      echo 'set PATH=C:\BIN;Z:\'
      echo 'cd \DOC\CMD2SCR'
      echo 'command /c RUN.BAT > D:\OUT1.TXT'
      echo 'copy SCRIPT.SCR D:\SCRIPT1.SCR > NUL'
      echo 'del SCRIPT.SCR'
      echo 'CMD2CHK MISTAKES.TXT > D:\FINDINGS.TXT'
      errorlevel_lines 'D:\EL.TXT'
      echo 'ren HEADER.TXT HEADER.OLD'
      echo 'command /c RUN.BAT > D:\OUT2.TXT'
      echo 'ren HEADER.OLD HEADER.TXT'
    } | sed 's/$/\r/' >"$base/d/RUN.BAT"
    write_dosbox_conf "$base"
    run_dosbox "$base" 60 || fail "dosbox failed or did not end in time; see $base/dosbox.log"
    d=$base/d
    grep -q 'Script written to SCRIPT.SCR' "$d/OUT1.TXT" ||
      fail "RUN.BAT did not take its success branch: $(cat "$d/OUT1.TXT")"
    cmp "$d/SCRIPT1.SCR" "$doc/EXPECTED.SCR" || fail "RUN.BAT wrote a wrong script"
    cmp "$d/FINDINGS.TXT" "$doc/MISTAKES.CHK" || fail "CMD2CHK MISTAKES.TXT does not print MISTAKES.CHK"
    [ "$(tr -d '\r\n' <"$d/EL.TXT")" = 1 ] || fail "CMD2CHK MISTAKES.TXT did not end with errorlevel 1"
    for line in 'file not found .. HEADER.TXT' 'No script: see the message above'; do
      grep -q -F "$line" "$d/OUT2.TXT" ||
        fail "without HEADER.TXT, RUN.BAT did not take its failure branch: $(cat "$d/OUT2.TXT")"
    done
    [ ! -e "$doc/SCRIPT.SCR" ] || fail "a failed run wrote SCRIPT.SCR"
    [ ! -e "$doc/WORK.TMP" ] || fail "RUN.BAT left WORK.TMP behind"
    ;;
  web)
    unzip -q "$dist/cmd2scr-$version-web.zip" -d "$dir" || exit 1
    top=$dir/cmd2scr-$version-web
    [ "$(cd "$dir" && echo *)" = "cmd2scr-$version-web" ] ||
      fail "the package's top holds $(cd "$dir" && echo *)"
    for f in index.html cmd2scr.js README.TXT LICENSE.TXT NEWS.TXT RUN.BAT \
             COMMANDS.TXT HEADER.TXT EXPECTED.SCR MISTAKES.TXT MISTAKES.CHK; do
      [ -f "$top/$f" ] || fail "$f is missing"
    done
    for f in README.TXT LICENSE.TXT NEWS.TXT; do
      is_dos_text "$top/$f" || fail "$f is not CR LF text"
    done
    [ "$(head -1 "$top/README.TXT" | tr -d '\r')" = "cmd2scr $version in a browser" ] ||
      fail "README.TXT does not begin with cmd2scr $version in a browser"
    ! grep -q -F "$(cd "$src" && pwd -P)" "$top/cmd2scr.js" ||
      fail "cmd2scr.js holds the path of the source tree"
    command -v node >/dev/null || skip "node is missing"
    # The page's script as the page runs it: the example's script and the
    # findings for MISTAKES.TXT (the Linux build's, with line feeds).
    node - "$top" >"$work/node.txt" 2>&1 <<'EOF' || fail "the page's programs: $(cat "$work/node.txt")"
const fs = require('fs');
const top = process.argv[2];
const page = require(top + '/cmd2scr.js');
const file = (name) => fs.readFileSync(top + '/' + name);
page.loadTools(page).then((tools) => {
  const example = page.runTools(tools, file('COMMANDS.TXT'), file('HEADER.TXT'));
  if (Buffer.compare(Buffer.from(example.conversion.script), file('EXPECTED.SCR')) !== 0)
    throw new Error('the example gives a wrong script');
  const mistakes = page.runTools(tools, file('MISTAKES.TXT'), file('HEADER.TXT'),
                                 'MISTAKES.TXT');
  const expected = file('MISTAKES.CHK').toString('latin1').replace(/\r\n/g, '\n');
  if (Buffer.from(mistakes.findings.output).toString('latin1') !== expected)
    throw new Error('MISTAKES.TXT does not give MISTAKES.CHK');
}).catch((error) => {
  console.log(String(error));
  process.exit(1);
});
EOF
    # The page as unpacked, in headless Chromium, when the browser test's
    # driver is installed (npm ci in tests/web).
    chromium=$(command -v chromium || true)
    if [ -n "$chromium" ] && [ -d "$src/tests/web/node_modules/puppeteer-core" ]; then
      node "$src/tests/web/browser_test.js" "$top" "$src" "$work/browser" \
        "$chromium" >"$work/browser.txt" 2>&1 ||
        fail "the unpacked page in Chromium: $(cat "$work/browser.txt")"
    else
      echo "the unpacked page is not run in Chromium: no chromium or puppeteer-core"
    fi
    ;;
  *)
    echo "$0: no check $check" >&2
    exit 2
    ;;
esac
[ "$failed" = 0 ] || exit 1
echo "PASS ($check)"
