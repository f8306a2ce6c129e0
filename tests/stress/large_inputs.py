#!/usr/bin/env python3
"""Large and hostile inputs for cmd2scr, run by hand (not part of CTest).

Converts and strips (-ATO) a command file of about 1 GiB, a file that is one
10 MiB line, and random binary data, each under /usr/bin/time -v, and prints
the peak memory and time of every run. Every result is checked against a
computation of its own: the large files are built from lines whose script
lines and -ATO fate are written out by hand below, and the random data is
filtered by a plain second implementation of the DOS text rules.

Usage: tests/stress/large_inputs.py [--tool build/cmd2scr] [--dir DIR]
       [--gib 1.0]
Needs python3 and GNU time (Debian's package `time`); takes about 3 x the
command file's size of free disk in DIR while a conversion runs.
"""

import argparse
import hashlib
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

HEADER = b"' stress header\r\ninit\r\n"

# One block of the large command file: each line, what -ATO does with it,
# and the script lines the conversion writes for it (without their CR LF).
BLOCK = [
    (b"FORUM READ 12\r\n", True,
     [b'A[1] = "READ"', b'A[2] = "12"', b"gosub FORUM", b""]),
    (b"; comment #x\r\n", False, []),
    (b"MAIL SEND (ALICE BOB)\n", True,
     [b'A[1] = "SEND"', b'B[0] = "ALICE"', b'B[1] = "BOB"', b"gosub MAILSL",
      b""]),
    (b"SIG me #\r\n", True, [b'SG = "me"']),
    (b"FORUM UP a b\r\n", True,
     [b'A[2] = "a"', b'A[3] = "b"', b"gosub FORUMUP", b""]),
    (b"SEND x # note\r\n", False,
     [b'A[1] = "x"', b'A[2] = "#"', b'A[3] = "note"', b"gosub SENDT", b""]),
    (b"DOWNLOAD a/b\r\n", True,
     [b'A[1] = "a"', b'A[2] = "b"', b"gosub DOWNLOAD", b""]),
    (b"INBOX\r\n", True, [b"gosub IN", b""]),
    (b"MAIL x - note text\r\n", True,
     [b'A[1] = "x"', b'D[0] = "notetext"', b"gosub MAIL", b""]),
    (b"#" + b"z" * 125 + b"\r\n", False, [b"gosub " + b"z" * 125, b""]),
]


def crlf(lines):
    return b"".join(line + b"\r\n" for line in lines)


def block_texts():
    command = b"".join(line for line, _, _ in BLOCK)
    kept = b"".join(line.replace(b"\r\n", b"\n").replace(b"\n", b"\r\n")
                    for line, keep, _ in BLOCK if keep)
    body = b"".join(crlf(script) for _, _, script in BLOCK)
    return command, kept, body


class Repeated:
    """A text made of `count` copies of `chunk`, hashed without being held."""

    def __init__(self, head, chunk, count, tail):
        self.head, self.chunk, self.count, self.tail = head, chunk, count, tail

    def write(self, path):
        with open(path, "wb") as out:
            out.write(self.head)
            for _ in range(self.count):
                out.write(self.chunk)
            out.write(self.tail)

    def digest(self):
        hasher = hashlib.sha256(self.head)
        for _ in range(self.count):
            hasher.update(self.chunk)
        hasher.update(self.tail)
        return hasher.hexdigest(), (len(self.head) + len(self.chunk) * self.count
                                    + len(self.tail))


def file_digest(path):
    hasher = hashlib.sha256()
    with open(path, "rb") as f:
        while True:
            data = f.read(1 << 20)
            if not data:
                break
            hasher.update(data)
    return hasher.hexdigest(), os.path.getsize(path)


def run_tool(tool, arguments, cwd):
    """Runs the tool under GNU time; gives (status, console, peak KiB, s)."""
    report = os.path.join(cwd, "time.txt")
    done = subprocess.run(["/usr/bin/time", "-v", "-o", report, tool]
                          + arguments, cwd=cwd, stdout=subprocess.PIPE)
    with open(report) as f:
        text = f.read()
    peak = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)",
                         text).group(1))
    elapsed = re.search(r"Elapsed \(wall clock\) time.*: (\S+)", text).group(1)
    parts = [float(p) for p in elapsed.split(":")]
    seconds = sum(p * 60 ** i for i, p in enumerate(reversed(parts)))
    return done.returncode, done.stdout, peak, seconds


FAILURES = []


def check(ok, what):
    print(("  ok   " if ok else "  FAIL ") + what)
    if not ok:
        FAILURES.append(what)


def measure(name, tool, arguments, cwd, size):
    status, console, peak, seconds = run_tool(tool, arguments, cwd)
    print(f"{name}: input {size / 2**20:.1f} MiB, exit {status}, "
          f"peak RSS {peak} KiB, {seconds:.2f} s")
    check(status == 0 and console == b"", f"{name}: exit 0, no message")
    return peak


# The -ATO rules, computed a second way for any bytes: the text ends at the
# first 0x1A; a line ends at an LF, a CR LF, a CR followed by anything else
# or by nothing (a lone CR), or at the end of the text, and -ATO leaves out
# each line with a "#" anywhere but as the last character of its text. The
# line is read in pieces of 127 characters from its first byte, and only
# each piece's text before its first zero byte counts. A kept line ends in
# CR LF, or in its lone CR. When anything but 0x1A bytes follows the first
# 0x1A, every byte from it on follows unchanged.
def marked(text):
    counted = b"".join(text[at:at + 127].split(b"\0", 1)[0]
                       for at in range(0, len(text), 127))
    return 0 <= counted.find(b"#") < len(counted) - 1


LINE = re.compile(rb"([^\r\n]*)(\r\n|\n|\r|$)")


def stripped(data):
    mark = data.find(b"\x1a")
    text = data if mark < 0 else data[:mark]
    after = b"" if mark < 0 or not data[mark:].strip(b"\x1a") else data[mark:]
    kept = []
    for line, end in LINE.findall(text):
        if (line or end) and not marked(line):
            kept.append(line + (b"\r" if end == b"\r" else
                                b"\r\n" if end else b""))
    return b"".join(kept) + after


SCRIPT_LINE = re.compile(
    rb'(?:[AB]\[(?:0|[1-9]\d*)\] = ".*"|[CD]\[0\] = ".*"|gosub .+|SG = ".*"'
    rb'|OWARI = "(?:OFF|ON|QUIT)"|)', re.S)


def check_script_shape(script, name):
    check(script.startswith(HEADER) and script.endswith(b"\r\nreturn\r\n")
          or script == HEADER + b"return\r\n",
          f"{name}: header first, return last")
    check(b"\x1a" not in script, f"{name}: no 0x1A written")
    check(script.count(b"\n") == script.count(b"\r\n"),
          f"{name}: every line ends in CR LF")
    body = script[len(HEADER):-len(b"return\r\n")]
    lines = body.split(b"\r\n")[:-1]
    bad = [line for line in lines if not SCRIPT_LINE.fullmatch(line)]
    check(not bad, f"{name}: {len(lines)} script lines, all of a known form"
          + (f" (first bad: {bad[0][:60]!r})" if bad else ""))


def large_file(tool, work, gib):
    command, kept, body = block_texts()
    copies = max(1, int(gib * 2**30 / len(command)))
    source = Repeated(b"", command, copies, b"last line")
    source.write(os.path.join(work, "CMD"))
    with open(os.path.join(work, "HDR"), "wb") as f:
        f.write(HEADER)
    size = os.path.getsize(os.path.join(work, "CMD"))
    peaks = [measure("large file, conversion", tool,
                     ["CMD", "TMP", "HDR", "OUT"], work, size)]
    script = Repeated(HEADER, body, copies,
                      crlf([b'A[1] = "line"', b"gosub last", b"", b"return"]))
    check(file_digest(os.path.join(work, "OUT")) == script.digest(),
          "large file: script file equals the hand-written lines")
    check(file_digest(os.path.join(work, "CMD")) == source.digest(),
          "large file: command file unchanged")
    os.remove(os.path.join(work, "OUT"))
    peaks.append(measure("large file, -ATO", tool, ["CMD", "TMP", "-ATO"],
                         work, size))
    check(file_digest(os.path.join(work, "CMD"))
          == Repeated(b"", kept, copies, b"last line").digest(),
          "large file: -ATO left exactly the unmarked lines")
    check(not os.path.exists(os.path.join(work, "TMP")), "work file deleted")
    os.remove(os.path.join(work, "CMD"))
    return peaks


def one_long_line(tool, work):
    # 10 MiB of one line: every third 127-character piece starts with "#".
    count, rest = divmod(10 * 2**20, 127)
    line = b"".join((b"#" if k % 3 == 0 else b"x") + b"x" * 126
                    for k in range(count)) + b"x" * rest + b"\r\n"
    for name in ("CMD", "HDR"):
        with open(os.path.join(work, name), "wb") as f:
            f.write(line if name == "CMD" else HEADER)
    peaks = [measure("one 10 MiB line, conversion", tool,
                     ["CMD", "TMP", "HDR", "OUT"], work, len(line))]
    expected = [HEADER]
    for k in range(count):
        word = (b"#" if k % 3 == 0 else b"x") + b"x" * 126
        # A leading "#" is skipped before the first byte of a command.
        expected.append(crlf([b"gosub " + word.lstrip(b"#"), b""]))
    expected.append(crlf([b"gosub " + b"x" * rest, b"", b"return"]))
    with open(os.path.join(work, "OUT"), "rb") as f:
        check(f.read() == b"".join(expected),
              "one long line: one gosub per 127-character piece")
    os.remove(os.path.join(work, "OUT"))
    peaks.append(measure("one 10 MiB line, -ATO", tool, ["CMD", "TMP", "-ATO"],
                         work, len(line)))
    with open(os.path.join(work, "CMD"), "rb") as f:
        check(f.read() == stripped(line) == b"",
              "one long line: marked in many pieces, it goes whole")
    # The same length kept: its "#" is its last character.
    kept = b"x" * (len(line) - 3) + b"#\r\n"
    with open(os.path.join(work, "CMD"), "wb") as f:
        f.write(kept)
    peaks.append(measure("one 10 MiB kept line, -ATO", tool,
                         ["CMD", "TMP", "-ATO"], work, len(kept)))
    with open(os.path.join(work, "CMD"), "rb") as f:
        check(f.read() == kept, "one long kept line: copied whole")
    return peaks


def random_data(tool, work, mib, without_end_mark):
    rng = random.Random(5)
    data = bytearray(rng.randbytes(mib * 2**20))
    if without_end_mark:
        data = data.replace(b"\x1a", b"\x1b")
    data = bytes(data)
    label = f"random {mib} MiB" + (" (no 0x1A)" if without_end_mark else "")
    for name in ("CMD", "HDR"):
        with open(os.path.join(work, name), "wb") as f:
            f.write(data if name == "CMD" else HEADER)
    peaks = [measure(label + ", conversion", tool,
                     ["CMD", "TMP", "HDR", "OUT"], work, len(data))]
    with open(os.path.join(work, "OUT"), "rb") as f:
        check_script_shape(f.read(), label)
    os.remove(os.path.join(work, "OUT"))
    peaks.append(measure(label + ", -ATO", tool, ["CMD", "TMP", "-ATO"], work,
                         len(data)))
    with open(os.path.join(work, "CMD"), "rb") as f:
        check(f.read() == stripped(data),
              f"{label}: -ATO result equals the second computation")
    return peaks


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", default="build/cmd2scr")
    parser.add_argument("--dir", default=None)
    parser.add_argument("--gib", type=float, default=1.0)
    options = parser.parse_args()
    tool = os.path.abspath(options.tool)
    if not os.path.exists("/usr/bin/time"):
        sys.exit("GNU time is missing: apt-get install time")
    work = tempfile.mkdtemp(prefix="cmd2scr-stress-", dir=options.dir)
    try:
        peaks = large_file(tool, work, options.gib)
        peaks += one_long_line(tool, work)
        peaks += random_data(tool, work, 64, False)
        peaks += random_data(tool, work, 64, True)
        # The same runs on a file of two lines, for comparison.
        for name in ("CMD", "HDR"):
            with open(os.path.join(work, name), "wb") as f:
                f.write(HEADER)
        small = max(measure("two-line file, conversion", tool,
                            ["CMD", "TMP", "HDR", "OUT"], work, len(HEADER)),
                    measure("two-line file, -ATO", tool,
                            ["CMD", "TMP", "-ATO"], work, len(HEADER)))
        check(max(peaks) <= small + 1024,
              f"peak memory does not grow with the input: at most "
              f"{max(peaks)} KiB against {small} KiB for a 2-line file")
    finally:
        shutil.rmtree(work)
    if FAILURES:
        sys.exit(f"{len(FAILURES)} check(s) failed")
    print("all checks passed")


if __name__ == "__main__":
    main()
