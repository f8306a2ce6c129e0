# The cases run by run_case.sh, one function each; CMake registers one test
# per function. Every case runs in a fresh copy of fixtures/ and of the
# shipped examples (COMMANDS.TXT, HEADER.TXT): the command files there hold
# every command form (FORMS.TXT), command words and options that are a
# keyword but for their last letter (NEARKEYS.TXT), lone-LF and lone-CR
# line ends (LF.TXT), a Ctrl-Z (CTRLZ.TXT), lines of 126, 127 and 300
# characters (LONG.TXT), bytes 0x80 to 0xFF and a zero byte (HIGH.TXT), the
# marked lines of the -ATO rule (MARKED.TXT, MARKEND.TXT, MARKLF.TXT),
# marked lines with CR-only line ends (CRONLY.TXT), text after a stray
# Ctrl-Z (STRAYZ.TXT) and 0x1A bytes alone at the end (ZEND.TXT), and 9 KB
# whose CR LF pairs straddle the 2 KiB stream buffers of the DOS build
# (BIG.TXT). A case may make a large file itself instead (see `generate`
# in run_case.sh).
# shellcheck shell=bash disable=SC2034,SC1003

# Conversions
case_EXAMPLE() { tail='COMMANDS.TXT WORK.TMP HEADER.TXT SCRIPT.SCR'; status=0; }
case_FORMS() { tail='FORMS.TXT WORK.TMP HEADER.TXT OUT.SCR'; status=0; }
# The DOS build tests keywords a letter at a time: the last one counts too.
case_NEARKEYS() { tail='NEARKEYS.TXT WORK.TMP HEADER.TXT OUT.SCR'; status=0; }
case_QUIT() { tail='QUIT.TXT WORK.TMP HEADER.TXT OUT.SCR'; status=0; }
case_OFF() { tail='OFF.TXT WORK.TMP HEADER.TXT OUT.SCR'; status=0; }
case_LF() { tail='LF.TXT WORK.TMP HDRLF.TXT OUT.SCR'; status=0; }
case_CTRLZ() { tail='CTRLZ.TXT WORK.TMP HDRZ.TXT OUT.SCR'; status=0; }
case_LONG() { tail='LONG.TXT WORK.TMP HDRNOEOL.TXT OUT.SCR'; status=0; }
case_HIGH() { tail='HIGH.TXT WORK.TMP HEADER.TXT OUT.SCR'; status=0; }
case_BIG() { tail='BIG.TXT WORK.TMP BIG.TXT OUT.SCR'; status=0; }
case_EMPTY() { tail='EMPTY.TXT WORK.TMP EMPTY.TXT OUT.SCR'; status=0; }
# An existing work file is replaced and deleted; an existing script replaced.
case_OLDFILES() { tail='FORMS.TXT OLDWORK.TMP HEADER.TXT OLD.SCR'; status=0; }
# The fifth file name replaces the fourth.
case_FIVE() { tail='FORMS.TXT WORK.TMP HEADER.TXT ONE.SCR TWO.SCR'; status=0; }

# Marked-line removal
case_ATO() { tail='MARKED.TXT WORK.TMP -ATO'; status=0; }
case_ATOEND() { tail='-ato MARKEND.TXT WORK.TMP HEADER.TXT OUT.SCR'; status=0; }
case_ATOLF() { tail='MARKLF.TXT -Ato WORK.TMP'; status=0; }
case_ATOBIG() { tail='BIG.TXT WORK.TMP -ATOXYZ'; status=0; }
case_ATOMIX() {
  # Long lines, 8-bit bytes and a Ctrl-Z, rewritten in place one by one.
  tail='LONG.TXT WORK.TMP -ATO'; status=0;
}
case_ATOHIGH() { tail='HIGH.TXT WORK.TMP -ATO'; status=0; }
case_ATOCTRLZ() { tail='CTRLZ.TXT WORK.TMP -ATO'; status=0; }
# CR-only line ends: each line judged alone, a lone CR as the last byte of
# the first stream buffer, lines longer than a buffer judged ahead.
case_ATOCR() { tail='CRONLY.TXT WORK.TMP -ATO'; status=0; }
# After a stray Ctrl-Z every byte stays, more than a buffer of them; 0x1A
# bytes alone at the end are dropped.
case_ATOSTRAYZ() { tail='STRAYZ.TXT WORK.TMP -ATO'; status=0; }
case_ATOZEND() { tail='ZEND.TXT WORK.TMP -ATO'; status=0; }
# -AT is no switch: it is the work file's name.
case_NOTATO() { tail='FORMS.TXT -AT HEADER.TXT OUT.SCR'; status=0; }

# Deleting the work file fails (its directory is read-only): errorlevel 255.
case_NODELETE() {
  tail='FORMS.TXT LOCKED\WORK.TMP HEADER.TXT OUT.SCR'; read_only=LOCKED
  native=(FORMS.TXT LOCKED/WORK.TMP HEADER.TXT OUT.SCR); status=255
}

# Failures: the message, exit status 1, and the files as the run leaves them.
# No argument at all: the usage, which names the manual as the DOS package
# holds it, and the errorlevel 1 of old.
case_NOARGS() {
  tail=''; status=1
  console=$'usage: cmd2scr command-file work-file header-file script-file\r\n'
  console+=$'       cmd2scr command-file work-file -ATO\r\n'
  console+=$'manual: DOC\\CMD2SCR\\CMD2SCR.DOC\r\n'
}
case_NOCMD() { tail='NOSUCH.TXT WORK.TMP HEADER.TXT OLD.SCR'; status=1; }
case_NOWORK() { tail='FORMS.TXT'; status=1; }
# Nothing is written: no work file, and the old script is kept.
case_NOHDR() { tail='FORMS.TXT WORK.TMP NOSUCH.TXT OLD.SCR'; status=1; }
# A directory is no file to read.
case_HDRDIR() { tail='FORMS.TXT WORK.TMP LOCKED OUT.SCR'; status=1; }
# The command file cannot be rewritten: found before anything is written,
# so no work file is made and the command file is untouched.
case_ATORO() { tail='MARKED.TXT WORK.TMP -ATO'; read_only=MARKED.TXT; status=1; }
case_TWICE() { tail='FORMS.TXT FORMS.TXT HEADER.TXT OUT.SCR'; status=1; }
case_TWICEHDR() { tail='FORMS.TXT WORK.TMP HEADER.TXT HEADER.TXT'; status=1; }
# -ATO keeps a work file that holds text; the script may not replace the
# command file, by any spelling.
case_ATOOLDWORK() { tail='MARKED.TXT OLDWORK.TMP -ATO'; status=1; }
case_SCRIPTISCMD() { tail='FORMS.TXT WORK.TMP HEADER.TXT FORMS.TXT'; status=1; }
case_SCRIPTISCMDDOT() {
  used_twice 'FORMS.TXT WORK.TMP HEADER.TXT C:LOCKED/../forms.txt' \
    'C:LOCKED/../forms.txt' FORMS.TXT WORK.TMP HEADER.TXT FORMS.TXT
}
case_TWICEATO() { tail='MARKED.TXT MARKED.TXT -ATO'; status=1; }
# 79 characters fit a slot: the name reaches DOS, which finds no such file.
case_NAME79() {
  tail="$(printf 'N%.0s' $(seq 1 75)).TXT WORK.TMP HEADER.TXT OUT.SCR"
  status=1
}

# The command tail, split by the tool itself.
case_SPLITQUOTE() { tail='"NO SUCH.TXT"'; native=('NO SUCH.TXT'); status=1; }
case_SPLITPATH() {
  tail='FORMS.TXT WORK.TMP "C:\MY FILES\HDR.TXT" OUT.SCR'
  native=(FORMS.TXT WORK.TMP 'C:\MY FILES\HDR.TXT' OUT.SCR); status=1
}
case_SPLITSLASH() {
  tail='FORMS.TXT WORK.TMP a\"b\\\"c\\"d e" C:\NO\DIR\'
  native=(FORMS.TXT WORK.TMP 'a"b\"c\d e' 'C:\NO\DIR\'); status=1
}
case_SPLITMID() { tail='a"b c"d'; native=('ab cd'); status=1; }
case_SPLITEMPTY() {
  tail='""  FORMS.TXT "" WORK.TMP   "HEADER.TXT"""  FOR"M"S.SCR'
  native=(FORMS.TXT WORK.TMP HEADER.TXT FORMS.SCR); status=0
}
case_SPLITTAB() {
  tail=$'FORMS.TXT\tWORK.TMP \t HEADER.TXT\t\tOUT.SCR'; status=0
}
case_SPLITOPEN() {
  tail='"FOR""MS.TXT" WORK.TMP HEADER.TXT "OUT.SCR'
  native=(FORMS.TXT WORK.TMP HEADER.TXT OUT.SCR); status=0
}

# Same-file checks that only DOS can make: names equal but for case, and
# names that DOS's canonical form (INT 21h 60h) makes equal. Each case
# gives the DOS tail, the spelling that the message shows, and the native
# arguments that mirror it with the plain name.
used_twice() {
  tail=$1; console="file used twice .. $2"; shift 2
  native=("$@"); status=1
}
case_FOLD() {
  used_twice 'FORMS.TXT forms.txt HEADER.TXT OUT.SCR' forms.txt \
    FORMS.TXT FORMS.TXT HEADER.TXT OUT.SCR
}
case_FOLDATO() {
  used_twice 'MARKED.TXT Marked.Txt -ATO' Marked.Txt MARKED.TXT MARKED.TXT -ATO
}
case_TRUEROOT() {
  used_twice 'FORMS.TXT C:\FORMS.TXT HEADER.TXT OUT.SCR' 'C:\FORMS.TXT' \
    FORMS.TXT FORMS.TXT HEADER.TXT OUT.SCR
}
case_TRUEDOT() {
  used_twice 'FORMS.TXT .\forms.txt HEADER.TXT OUT.SCR' '.\forms.txt' \
    FORMS.TXT FORMS.TXT HEADER.TXT OUT.SCR
}
case_TRUESLASH() {
  used_twice 'FORMS.TXT C:/LOCKED/../FORMS.TXT HEADER.TXT OUT.SCR' \
    'C:/LOCKED/../FORMS.TXT' FORMS.TXT FORMS.TXT HEADER.TXT OUT.SCR
}
# The script file is checked before anything is written: no work file.
case_TRUEDRIVE() {
  used_twice 'FORMS.TXT WORK.TMP HEADER.TXT c:header.txt' c:header.txt \
    FORMS.TXT WORK.TMP HEADER.TXT HEADER.TXT
}
case_TRUESCRIPT() {
  used_twice 'FORMS.TXT WORK.TMP HEADER.TXT C:\.\work.tmp' 'C:\.\work.tmp' \
    FORMS.TXT WORK.TMP HEADER.TXT WORK.TMP
}
# DOS cuts a name to 8.3, so HDRNOEOLX.TXT is HDRNOEOL.TXT: creating the
# work file would have emptied the command file before it was read.
case_TRUECUT() {
  used_twice 'HDRNOEOL.TXT HDRNOEOLX.TXT HEADER.TXT OUT.SCR' HDRNOEOLX.TXT \
    HDRNOEOL.TXT HDRNOEOL.TXT HEADER.TXT OUT.SCR
}
# 80 characters do not fit a DOS slot.
case_NAME80() {
  local name
  name="$(printf 'N%.0s' $(seq 1 76)).TXT"
  tail="FORMS.TXT WORK.TMP $name OUT.SCR"; dos_only=1; status=1
  console="file name too long .. $name"
}
# A device as the work file would take the text and give none back (and the
# -ATO run would cut the command file empty): refused before anything is
# written, so every file stays as it was.
case_NULWORK() {
  tail='FORMS.TXT NUL HEADER.TXT OUT.SCR'; dos_only=1; status=1
  console='file write error .. NUL'
}
case_NULATO() {
  tail='MARKED.TXT NUL -ATO'; dos_only=1; status=1
  console='file write error .. NUL'
}
# Slips in the order of the names are caught before anything is written:
# the header named as the work file keeps its text.
case_NOWORKNAME() { tail='FORMS.TXT HEADER.TXT NOSUCH.TXT'; status=1; }
case_NOWORKOLD() { tail='FORMS.TXT HEADER.TXT OLD.SCR'; status=1; }
case_SWAPPED() { tail='FORMS.TXT HEADER.TXT WORK.TMP OUT.SCR'; status=1; }
# A script name that cannot be written is refused before anything is
# written: a directory, a name in a folder that does not exist, a
# read-only file. A device stays allowed.
case_SCRIPTDIR() { tail='FORMS.TXT WORK.TMP HEADER.TXT LOCKED'; status=1; }
case_SCRIPTNODIR() {
  tail='FORMS.TXT WORK.TMP HEADER.TXT NODIR\S.SCR'; status=1
  native=(FORMS.TXT WORK.TMP HEADER.TXT NODIR/S.SCR)
  console='file write error .. NODIR\S.SCR'
}
# DOS takes "/" as a folder separator too, and so do the checks: each of
# these is refused before anything is written, as on Linux and Windows.
case_SCRIPTNODIRSLASH() { tail='FORMS.TXT WORK.TMP HEADER.TXT NODIR/S.SCR'; status=1; }
case_SCRIPTINFILE() { tail='FORMS.TXT WORK.TMP HEADER.TXT FORMS.TXT/S.SCR'; status=1; }
case_SCRIPTINHDR() { tail='FORMS.TXT WORK.TMP HEADER.TXT HEADER.TXT/S'; status=1; }
# With the work name a directory, the script name is still the one named.
case_SCRIPTNODIRWORKDIR() {
  tail='FORMS.TXT LOCKED HEADER.TXT ./NODIR/OUT.SCR'; status=1
}
case_SCRIPTRO() {
  tail='FORMS.TXT WORK.TMP HEADER.TXT OLD.SCR'; read_only=OLD.SCR; status=1
}
case_SCRIPTNUL() {
  tail='FORMS.TXT WORK.TMP HEADER.TXT NUL'; status=0
  native=(FORMS.TXT WORK.TMP HEADER.TXT /dev/null)
}
# One name in a missing folder, two spellings: one file on every host.
case_TWICENODIR() {
  used_twice 'FORMS.TXT NODIR\TMP.TXT HEADER.TXT .\NODIR\TMP.TXT' \
    '.\NODIR\TMP.TXT' FORMS.TXT NODIR/TMP.TXT HEADER.TXT ./NODIR/TMP.TXT
}
# A missing header shows before a work file that cannot be created.
case_NOHDRWORKDIR() { tail='FORMS.TXT LOCKED NOSUCH.TXT OUT.SCR'; status=1; }
# An empty argument behind the third name empties the script slot.
case_EMPTYSCRIPT() {
  tail='FORMS.TXT WORK.TMP HEADER.TXT OUT.SCR ""'
  native=(FORMS.TXT WORK.TMP HEADER.TXT OUT.SCR ''); status=1
}
# Work file and header are one file that does not exist yet: every host
# sees it by the full name.
case_TWICENEW() {
  used_twice 'FORMS.TXT NEW.TMP .\NEW.TMP OUT.SCR' NEW.TMP \
    FORMS.TXT NEW.TMP ./NEW.TMP OUT.SCR
}
case_TWICEUPDIR() {
  used_twice 'FORMS.TXT NEW.TMP LOCKED\..\NEW.TMP OUT.SCR' NEW.TMP \
    FORMS.TXT NEW.TMP LOCKED/../NEW.TMP OUT.SCR
}
case_TWICESLASH() {
  used_twice 'FORMS.TXT NEW.TMP LOCKED/../NEW.TMP OUT.SCR' NEW.TMP \
    FORMS.TXT NEW.TMP LOCKED/../NEW.TMP OUT.SCR
}
# Long lines are judged whole, marked in their first piece or a later one;
# the marked and kept lines longer than 2 KiB are judged by reading ahead
# across the DOS build's stream buffers.
case_ATOLONG() { tail='MARKLONG.TXT WORK.TMP -ATO'; status=0; }
# Lines judged ahead far into a file: a marked and a kept line of 3000
# characters beyond the first 64 KiB, whose file offsets need more than 16
# bits (FAR.TXT, about 73 KB, made for the run).
case_ATOFAR() { tail='FAR.TXT WORK.TMP -ATO'; status=0; generate=far_long_lines; }
far_long_lines() {
  awk 'BEGIN {
    for (i = 0; i < 5600; i++) printf "KEEP %05d\r\n", i
    marked = "X#"; kept = "KEPT "
    for (i = 0; i < 2998; i++) marked = marked "A"
    for (i = 0; i < 2995; i++) kept = kept "B"
    printf "%s\r\nKEEP NEXT\r\n%s\r\nKEEP LAST\r\n", marked, kept
  }' >"$1/FAR.TXT"
}
# The command file of -ATO is rewritten in place: a device cannot be one.
case_NULATOCMD() {
  tail='NUL WORK.TMP -ATO'; dos_only=1; status=1
  console='file write error .. NUL'
}
