#!/usr/bin/env bash
# The release packages tested as installed: each one is unpacked into an
# empty folder and used from there as its user would use it.
# Usage: installed.sh CHECK DIST_DIR VERSION WORK_DIR PROGRAM,...
#   CHECK is one of: sums, linux, debian, windows, dos; every PROGRAM must
#   be in every package, with its manual page.
# The windows check needs WINEPREFIX (a running Wine session) from CTest.
set -u

readonly skip_status=77
if [ "$#" -ne 5 ]; then
  echo "usage: $0 sums|linux|debian|windows|dos DIST_DIR VERSION WORK_DIR PROGRAM,..." >&2
  exit 2
fi
check=$1 dist=$2 version=$3 work=$4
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
# man renders the page, and its footer names this version.
check_manual() {  # check_manual PAGE
  local text
  text=$(MANPAGER=cat MANWIDTH=80 man -l "$1" 2>&1) || fail "man -l $1 failed: $text"
  grep -q "^cmd2scr $version  " <<<"$text" ||
    fail "the manual's footer does not name cmd2scr $version"
  ! grep -q '@[A-Z_]*@' <<<"$text" || fail "the manual has a placeholder left"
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
             "cmd2scr-$version-windows.zip" CMD2SCR.ZIP; do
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
    for f in README.md LICENSE NEWS; do
      [ -f "$top/share/doc/cmd2scr/$f" ] || fail "share/doc/cmd2scr/$f is missing"
    done
    # The shipped README and NEWS speak of this version.
    [ "$(head -1 "$top/share/doc/cmd2scr/NEWS")" = "cmd2scr $version" ] ||
      fail "NEWS does not begin with cmd2scr $version"
    for f in "cmd2scr-$version-linux-x86_64.tar.gz" "cmd2scr_${version}_amd64.deb" \
             "cmd2scr-$version-windows.zip"; do
      grep -q -F "$f" "$top/share/doc/cmd2scr/README.md" || fail "README.md does not name $f"
    done
    ;;
  debian)
    deb=$dist/cmd2scr_${version}_amd64.deb
    dpkg-deb -x "$deb" "$dir" || exit 1
    cp "$dir/usr/share/doc/cmd2scr/examples/"* "$work/"
    run_example "$work" "$dir/usr/bin/cmd2scr"
    for p in "${programs[@]}"; do
      [ -x "$dir/usr/bin/$p" ] || fail "/usr/bin/$p is missing"
      check_manual "$dir/usr/share/man/man1/$p.1.gz"
    done
    [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
    if ! command -v lintian >/dev/null; then
      fail "lintian is missing (apt-get install lintian)"
    else
      lintian --fail-on error "$deb" >"$work/lintian.txt" 2>&1 ||
        fail "lintian: $(cat "$work/lintian.txt")"
      grep '^[EW]:' "$work/lintian.txt"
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
    run_example "$top" wine CMD2SCR.EXE
    rm -f "$top/SCRIPT.SCR"
    (cd "$top" && wine cmd /c RUN.BAT >"$work/run.txt" 2>&1)
    grep -q 'Script written to SCRIPT.SCR' "$work/run.txt" ||
      fail "RUN.BAT did not take its success branch: $(cat "$work/run.txt")"
    cmp "$top/SCRIPT.SCR" "$top/EXPECTED.SCR" || fail "RUN.BAT wrote a wrong script"
    ;;
  dos)
    command -v dosbox >/dev/null || skip "dosbox is missing (apt-get install dosbox)"
    zip=$dist/CMD2SCR.ZIP
    # What the unzip programs of DOS can read: 8.3 upper-case names in no
    # folder, stored or deflated, no extra fields.
    bad=$(zipinfo -1 "$zip" | grep -v -E '^[A-Z0-9_-]{1,8}(\.[A-Z0-9_-]{1,3})?$')
    [ -z "$bad" ] || fail "not plain 8.3 names: $bad"
    zipinfo -v "$zip" >"$work/zipinfo.txt"
    grep 'compression method:' "$work/zipinfo.txt" |
      grep -q -v -E ':[[:space:]]+(none \(stored\)|deflated)$' &&
      fail "an entry is neither stored nor deflated"
    grep 'length of extra field:' "$work/zipinfo.txt" |
      grep -q -v ':[[:space:]]*0 bytes$' &&
      fail "an entry has an extra field"
    unzip -q "$zip" -d "$dir" || exit 1
    for p in "${programs[@]}"; do
      u=$(upper "$p")
      for f in "$u.COM" "$u.DOC"; do [ -f "$dir/$f" ] || fail "$f is missing"; done
    done
    for f in "$dir"/*; do
      case "$f" in *.COM) ;; *) is_dos_text "$f" || fail "${f##*/} is not CR LF text" ;; esac
    done
    # The first run as shipped, the second with the header file gone.
    mkdir "$work/home"
    cat >"$work/dosbox.conf" <<CONF
[sdl]
output=surface
[cpu]
cycles=max
[mixer]
nosound=true
[speaker]
pcspeaker=false
[autoexec]
mount c "$dir"
c:
command /c RUN.BAT > OUT1.TXT
copy SCRIPT.SCR SCRIPT1.SCR
del SCRIPT.SCR
del HEADER.TXT
command /c RUN.BAT > OUT2.TXT
exit
CONF
    env -u DISPLAY HOME="$work/home" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
      timeout --kill-after=5 60 dosbox -conf "$work/dosbox.conf" \
      </dev/null >"$work/dosbox.log" 2>&1 || fail "dosbox failed; see $work/dosbox.log"
    grep -q 'Script written to SCRIPT.SCR' "$dir/OUT1.TXT" ||
      fail "RUN.BAT did not take its success branch: $(cat "$dir/OUT1.TXT")"
    cmp "$dir/SCRIPT1.SCR" "$dir/EXPECTED.SCR" || fail "RUN.BAT wrote a wrong script"
    for line in 'file not found .. HEADER.TXT' 'No script: see the message above'; do
      grep -q -F "$line" "$dir/OUT2.TXT" ||
        fail "without HEADER.TXT, RUN.BAT did not take its failure branch: $(cat "$dir/OUT2.TXT")"
    done
    [ ! -e "$dir/SCRIPT.SCR" ] || fail "a failed run wrote SCRIPT.SCR"
    ;;
  *)
    echo "$0: no check $check" >&2
    exit 2
    ;;
esac
[ "$failed" = 0 ] || exit 1
echo "PASS ($check)"
