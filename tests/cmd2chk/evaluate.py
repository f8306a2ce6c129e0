#!/usr/bin/env python3
"""Measures cmd2chk on generated command files of the forms users write.

Each case is an intent (a command with its words, its list and its text, a
comment, a mark for "-ATO") rendered as a user might type it: with commas
and blanks in the list, a text before or after it, tabs, quotes, a hyphen
in a name, a trailing "#", Shift-JIS text, a stray CR, a long list, a byte
order mark, a zero byte, a period or colon after the command word, a
full-width blank in a Japanese name, lines after the end command (a
comment with a "#", a Ctrl-Z and a comment), CR line ends behind a long
comment. The script that the writer expects follows from the intent
alone, never from the line. The tool (cmd2scr) gives the real script and
the "-ATO" result; a line differs when either is not what was meant. The
checker (cmd2chk) is then run on every case, and the figures say how many
lines differ, how many of those it reports, and how many lines that do
what they seem it flags.

Run by hand, not in CI:
    python3 tests/cmd2chk/evaluate.py [--build build] [--count 4000] [--seed 1]
        [--show 10]
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

AREAS = ["FORUM", "MAIL", "KAIGI", "OLT", "BBS", "CIRCLE", "CLUB"]
ENDS = {"EXIT": "OFF", "OFF": "ON", "QUIT": "QUIT"}
NAMES = ["HANAKO", "JIRO", "SABURO", "TARO", "ALICE", "BOB", "MEMBER01",
         "ROOM1", "ROOM2", "KEN", "YUKI"]
JAPANESE_NAMES = ["花子", "次郎", "太郎", "三郎"]
# A full name with the full-width blank between family and given name.
WIDE_NAME = "山田　太郎"
TEXTS = ["Hello", "Meeting on Saturday", "No.5", "Thanks:)", "see you",
         "Issue #5", "Don't forget", "OK", "Report 2026/12", "Hi, all",
         "Done!", "^_^)", "see (page 2)", "A-B test", "No1",
         "会議のお知らせ", "了解", WIDE_NAME]
WORDS = ["READ", "WRITE", "LIST", "NEW", "ALL", "PROGRAMMING", "NEWS",
         "MEMO.TXT", "FILE01", "LIB", "FILE-01.LZH", "^_^)",
         ":-)", "C:\\DATA", "50%", "#1"]
GENERAL = ["DOWNLOAD", "UPLOAD", "SEND", "IN", "PRINT", "LOG", "CHAT",
           "INFO", "INDEX", "SENDER", "SIGNAL", "OFFICE", "MAILBOX",
           "CLUBHOUSE", "EXITS", "QUITE", "NOTE"]


# What may follow the end command, and whether it differs from what its
# writer meant.
AFTER_END = [(b"; see #5\r\n", True), (b"; #2 done\r\n", True),
             (b"; a note\r\n", False), (b"\x1a; a comment\r\n", False),
             (b"\x1a\r\n", False), (b"\x1aFORUM READ\r\n", True),
             (b"MAIL READ\r\n", True), (b"\r\n", False)]


def keyword_role(word):
    """What a command word does for a person: keywords are whole words."""
    upper = word.upper()
    if upper == "SIG":
        return "sig"
    if upper in AREAS:
        return "area"
    if upper in ENDS:
        return "end"
    return "general"


def expected_script(intent):
    """The script lines the writer of `intent` expects, or None for a line
    that no script can satisfy (a signature without a name)."""
    kind = intent["kind"]
    if kind in ("comment", "blank"):
        return []
    word = intent["command"]
    role = keyword_role(word)
    words, items, text = intent["words"], intent["list"], intent["text"]
    if role == "sig":
        name = " ".join(words)
        return ['SG = "%s"' % name]
    if role == "end":
        return ['OWARI = "%s"' % ENDS[word.upper()]]
    lines = []
    first = 1
    call = word
    if role == "area":
        if words and words[0].upper() in ("UP", "TL"):
            first = 2
            call = word + words[0].upper()
        elif items:
            call = word + "SL"
    elif word.upper() == "SEND":
        call = "SENDT"
    elif word.upper() == "IN":
        call = "IN"
    for i, w in enumerate(words[first - 1:], start=first):
        lines.append('A[%d] = "%s"' % (i, w))
    for i, w in enumerate(items):
        lines.append('B[%d] = "%s"' % (i, w))
    if text:
        lines.append('D[0] = "%s"' % text)
    return lines + ["gosub " + call, ""]


def render(intent, rng):
    """Writes `intent` as a user might: gives the line's text and the
    rendering's name (for the report)."""
    kind = intent["kind"]
    style = []
    if kind == "blank":
        return rng.choice(["", "   ", "\t"]), ["blank"]
    if kind == "comment":
        body = intent["comment"]
        mark = rng.choice([";", ";", "'", "  ;"])
        return mark + " " + body, ["comment"]
    command = intent["command"]
    if rng.random() < 0.04:
        # A period, colon or "!" after the command word: punctuation to a
        # reader, who still means the command.
        command += rng.choice([".", ":", "!"])
        style.append("closing mark")
    separator = rng.choice([" "] * 8 + ["  ", "\t"])
    if separator == "\t":
        style.append("tab")
    words = [quote_word(w, rng, style) for w in intent["words"]]
    if intent.get("wide_pair"):
        words[-2:] = ["\u3000".join(words[-2:])]
        style.append("wide blank between words")
    if len(words) >= 2 and rng.random() < 0.2:
        words = [words[0] + "/" + words[1]] + words[2:]
        style.append("slash")
    line = separator.join([command] + words)
    text = intent["text"]
    items = intent["list"]
    list_text = ""
    if items:
        joiner = rng.choice([",", ",", " ", ", ", "/", " , "])
        if any(ord(c) > 127 for c in "".join(items)) and rng.random() < 0.5:
            joiner = "、"
            style.append("wide comma")
        if joiner in (", ", " , "):
            style.append("comma and blank")
        inner = joiner.join(items)
        if rng.random() < 0.1:
            inner = " " + inner
            style.append("blank after (")
        list_text = "(" + inner + ")"
    text_part = ""
    if text:
        text_part = "-" + text
        roll = rng.random()
        if roll < 0.1:
            text_part = "- " + text
        elif roll < 0.15:
            text_part = '-"%s"' % text
            style.append("quoted text")
    order = rng.random()
    if text_part and list_text and order < 0.2:
        line += " " + list_text + " " + text_part
        style.append("text after list")
    else:
        if text_part:
            line += " " + text_part
        if list_text:
            line += rng.choice([" ", " ", " ", ""]) + list_text
    if len(items) >= 2 and rng.random() < 0.05:
        half = len(items) // 2
        line = line.replace(list_text, "(%s) (%s)" % (
            ",".join(items[:half]), ",".join(items[half:])))
        style.append("two lists")
    if rng.random() < 0.05:
        line = rng.choice(["  ", "\t", " "]) + line
        style.append("leading blank")
    if intent["words"] and rng.random() < 0.02:
        line = line.replace(" ", "\u3000", 1)
        style.append("wide blank")
    if intent["mark"] == "lead":
        line = "#" + line
    elif intent["mark"] == "trail":
        line += " #"
        style.append("trailing #")
    if rng.random() < 0.05:
        line += rng.choice([" ", "\t", "  "])
        style.append("trailing blank")
    if intent["mark"] == "none" and rng.random() < 0.02:
        line += " ; note"
        style.append("trailing comment")
    if rng.random() < 0.02 and len(line) > 1:
        # A zero byte, as a broken editor or a copy leaves one.
        at = rng.randrange(0, len(line))
        line = line[:at] + "\0" + line[at:]
        style.append("zero byte")
    return line, style or ["plain"]


def quote_word(word, rng, style):
    if " " in word:
        style.append("quoted")
        return '"%s"' % word
    return word


def make_intent(rng):
    roll = rng.random()
    intent = {"kind": "command", "words": [], "list": [], "text": "",
              "mark": "none", "comment": ""}
    if roll < 0.08:
        intent["kind"] = "comment"
        intent["comment"] = rng.choice(
            ["evening round", "don't forget", "see #5", "sign first",
             "a; b", "long " * rng.randint(1, 40), "会議", "done #",
             "it's " * rng.randint(20, 40), "# not a mark"])
        return intent
    if roll < 0.11:
        intent["kind"] = "blank"
        return intent
    if roll < 0.21:
        intent["command"] = rng.choice(["SIG", "sig", "Sig"])
        name = rng.choice(["TARO", "Hanako", "TARO_YAMADA", "TARO YAMADA",
                           "TARO-YAMADA", "", "太郎", WIDE_NAME, WIDE_NAME])
        intent["words"] = name.split(" ") if name else []
        return finish_intent(intent, rng)
    if roll < 0.26:
        intent["command"] = rng.choice(list(ENDS) + ["exit", "Quit"])
        return intent
    if roll < 0.70:
        area = rng.choice(AREAS)
        intent["command"] = rng.choice([area, area.lower(), area.title()])
        sub = rng.random()
        if sub < 0.15:
            intent["words"] = [rng.choice(["UP", "TL", "up"]),
                               rng.choice(WORDS)]
        elif sub < 0.6:
            intent["words"] = [rng.choice(["SEND", "READ", "WRITE"])]
            if rng.random() < 0.7:
                pool = JAPANESE_NAMES if rng.random() < 0.15 else NAMES
                intent["list"] = rng.sample(pool, rng.randint(1, 3))
            if rng.random() < 0.7:
                intent["text"] = rng.choice(TEXTS)
            # A text that ends in parentheses reads as a text and a list
            # when nothing follows it: no reader can tell which is meant.
            if intent["text"].endswith(")") and not intent["list"]:
                intent["list"] = [rng.choice(NAMES)]
        else:
            intent["words"] = rng.sample(WORDS, rng.randint(1, 3))
            if rng.random() < 0.05:
                # Two words for the writer, with a full-width blank between.
                intent["words"] += WIDE_NAME.split("\u3000")
                intent["wide_pair"] = True
        if rng.random() < 0.04:
            intent["list"] = ["MEMBER%02d" % i for i in range(1, rng.randint(12, 20))]
        if rng.random() < 0.02:
            intent["text"] = "A long text " * rng.randint(8, 14)
            intent["text"] = intent["text"].strip()
        return finish_intent(intent, rng)
    if rng.random() < 0.05:
        intent["command"] = rng.choice(["MAILBOX", "FORUMS", "CLUBHOUSE"])
        intent["list"] = rng.sample(NAMES, rng.randint(1, 2))
        return finish_intent(intent, rng)
    intent["command"] = rng.choice(GENERAL)
    intent["words"] = rng.sample(WORDS + ["MY FILE.TXT"], rng.randint(0, 2))
    if rng.random() < 0.2:
        intent["list"] = rng.sample(NAMES, rng.randint(1, 2))
    return finish_intent(intent, rng)


def finish_intent(intent, rng):
    roll = rng.random()
    if roll < 0.05:
        intent["mark"] = "lead"
    elif roll < 0.08:
        intent["mark"] = "trail"
    return intent


def encode(text):
    return text.encode("cp932")


def run(command, cwd):
    return subprocess.run(command, cwd=cwd, stdout=subprocess.PIPE,
                          stderr=subprocess.DEVNULL)


def script_body(tool, directory, name):
    """The script that the tool writes for the command file `name`."""
    run([tool, name, "W.TMP", "HEAD.TXT", name + ".SCR"], directory)
    with open(os.path.join(directory, name + ".SCR"), "rb") as script:
        return script.read().decode("cp932", "replace").split("\r\n")


def ato_keeps_line(data):
    """True when "-ATO" keeps the first line of `data`, by its rule: a line
    ends at a line feed or at a CR that no line feed follows, its text at a
    zero byte, and it is left out when a "#" stands in its text anywhere
    but as its last character."""
    end = len(data)
    for at, byte in enumerate(data):
        if byte == 0x0A or (byte == 0x0D and data[at + 1:at + 2] != b"\n"):
            end = at
            break
    text = data[:end]
    if text.endswith(b"\r"):
        text = text[:-1]
    text = text.split(b"\x00", 1)[0]
    return b"#" not in text[:-1]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build")
    parser.add_argument("--count", type=int, default=4000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--show", type=int, default=10)
    arguments = parser.parse_args()
    tool = os.path.abspath(os.path.join(arguments.build, "cmd2scr"))
    checker = os.path.abspath(os.path.join(arguments.build, "cmd2chk"))
    rng = random.Random(arguments.seed)
    directory = tempfile.mkdtemp(prefix="cmd2chk-evaluate.")
    open(os.path.join(directory, "HEAD.TXT"), "wb").close()

    cases = []
    for number in range(arguments.count):
        intent = make_intent(rng)
        line, style = render(intent, rng)
        ending = b"\r\n"
        roll = rng.random()
        if intent["kind"] == "comment" and rng.random() < 0.1:
            roll = 0.055  # CR line ends behind a comment, long ones too
        if roll < 0.03:
            ending = b"\r\r\n"
            style.append("stray CR")
        elif roll < 0.05:
            ending = b"\n"
            style.append("LF")
        elif roll < 0.06:
            ending = b"\r"
            style.append("CR only")
        prefix = b""
        if rng.random() < 0.02:
            prefix = b"\xef\xbb\xbf"
            style.append("byte order mark")
        data = prefix + encode(line) + ending
        if len(encode(line)) > 126:
            style.append("long")
        is_end = intent["kind"] == "command" and \
            keyword_role(intent["command"]) == "end"
        if not is_end:
            data += b"EXIT\r\n"
        # Lines after the end command: a comment that "-ATO" deletes for its
        # "#" is not what its writer meant; one after a Ctrl-Z, or without
        # a "#", is neither read nor lost; a command there is lost.
        after, after_differs = rng.choice(AFTER_END) if \
            rng.random() < 0.1 else (b"", False)
        if after:
            data += after
            style.append("after the end: %r" % after)
        name = "C%05d.TXT" % number
        with open(os.path.join(directory, name), "wb") as out:
            out.write(data)
        expected = expected_script(intent)
        body = script_body(tool, directory, name)
        wanted = None if expected is None else \
            expected + ([] if is_end else ['OWARI = "OFF"']) + ["return", ""]
        script_right = wanted is not None and body == wanted
        meant_deleted = intent["mark"] in ("lead", "trail")
        ato_right = ato_keeps_line(data) != meant_deleted
        # Behind a byte order mark a "#" is no longer the line's first
        # character: "-ATO" deletes the line as for a "#" anywhere else,
        # and the checker must say so besides the mark's own finding.
        hash_behind_mark = bool(prefix) and encode(line).startswith(b"#")
        cases.append({"name": name, "line": line, "style": style,
                      "hash_behind_mark": hash_behind_mark,
                      "differs": not (script_right and ato_right) or
                      after_differs,
                      "body": body, "wanted": wanted})

    findings = {}
    names = [case["name"] for case in cases]
    for start in range(0, len(names), 500):
        result = run([checker] + names[start:start + 500], directory)
        for text in result.stdout.decode("cp932", "replace").splitlines():
            findings.setdefault(text.split(":", 1)[0], []).append(text)

    differing = [c for c in cases if c["differs"]]
    clean = [c for c in cases if not c["differs"]]
    found = [c for c in differing if c["name"] in findings]
    missed = [c for c in differing if c["name"] not in findings]
    flagged = [c for c in clean if c["name"] in findings]
    print("lines: %d" % len(cases))
    print("lines that do not do what they seem: %d" % len(differing))
    print("  reported: %d (%.1f %%)" % (
        len(found), 100.0 * len(found) / max(1, len(differing))))
    print("  missed: %d" % len(missed))
    print("lines that do what they seem: %d" % len(clean))
    print("  flagged: %d (%.1f %%)" % (
        len(flagged), 100.0 * len(flagged) / max(1, len(clean))))
    # A finding must name what the script gets: never an empty account.
    malformed = [text for texts in findings.values() for text in texts
                 if re.search(r"gets (,|;| and )|gets $", text)]
    print("malformed findings: %d" % len(malformed))
    lines = {case["name"]: case["line"] for case in cases}
    for text in malformed[:arguments.show]:
        print("    %r: %s" % (lines[text.split(":", 1)[0]], text))
    unsaid = [c for c in cases if c["hash_behind_mark"] and not any(
        '"#" marks the line' in f for f in findings.get(c["name"], []))]
    print("\"#\" behind a byte order mark without the mark finding: %d of %d"
          % (len(unsaid), sum(1 for c in cases if c["hash_behind_mark"])))
    unexplained = sum(1 for c in found if any(
        " where the line reads as " in f for f in findings[c["name"]]))
    print("reported without a known cause: %d" % unexplained)
    for title, group in (("missed", missed), ("flagged", flagged)):
        for case in group[:arguments.show]:
            print("%s: %r %s" % (title, case["line"], case["style"]))
            print("    tool:   %r" % case["body"])
            print("    wanted: %r" % case["wanted"])
            for text in findings.get(case["name"], []):
                print("    " + text)
    for case in [c for c in found if any(
            " where the line reads as " in f
            for f in findings[c["name"]])][:arguments.show]:
        print("unexplained: %r" % case["line"])
        for text in findings[case["name"]]:
            print("    " + text)
    shutil.rmtree(directory)
    return 0


if __name__ == "__main__":
    sys.exit(main())
