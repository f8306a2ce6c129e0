// The page's module against the native programs, byte for byte: a corpus
// of command files (the fixtures, the benchmark mixes of
// bench/make_commands, random files, typed text as the page encodes it)
// goes through both, and for each file
// the script, the console output and exit status of the conversion, the
// command file as "-ATO" rewrites it, the findings and the --calls listing
// must be the same bytes; the page's "-ATO" verdict of each line, its kept
// lines put back together, must give what the native "-ATO" wrote, and
// its line views' script lines must be the native script's body.
//
// Usage: node compare_native.js PAGE_SCRIPT NATIVE_DIR MAKE_COMMANDS
//            WORK_DIR SOURCE_DIR
// PAGE_SCRIPT is the page's cmd2scr.js, NATIVE_DIR holds the native
// cmd2scr and cmd2chk, MAKE_COMMANDS the native generator. A file that
// differs is kept in WORK_DIR/differs/. Exit status 77: skipped, the
// native programs are missing.
'use strict';
const fs = require('fs');
const path = require('path');
const {spawnSync} = require('child_process');

const [pageScript, nativeDir, makeCommands, workDir, sourceDir] =
    process.argv.slice(2);
const page = require(path.resolve(pageScript));
const names = page.names;

// -- The corpus ---------------------------------------------------------------

function fixtures() {
  const cases = [];
  const header = fs.readFileSync(path.join(sourceDir, 'examples/HEADER.TXT'));
  const dirs = ['examples', 'tests/dos/fixtures'];
  for (const dir of dirs) {
    for (const file of fs.readdirSync(path.join(sourceDir, dir)).sort()) {
      const full = path.join(sourceDir, dir, file);
      if (!/\.(TXT|BAT|SCR|CHK)$/.test(file) || !fs.statSync(full).isFile())
        continue;
      const bytes = fs.readFileSync(full);
      cases.push({name: dir + '/' + file, command: bytes, header: header});
      // Every file as a header, too, behind the example's commands.
      cases.push({name: dir + '/' + file + ' as header',
                  command: fs.readFileSync(
                      path.join(sourceDir, 'examples/COMMANDS.TXT')),
                  header: bytes});
    }
  }
  return cases;
}

function benchMixes() {
  const header = fs.readFileSync(path.join(sourceDir, 'examples/HEADER.TXT'));
  const mixes = [['3000', '--end'], ['60000'], ['60000', '--users'],
                 ['400000', '--end', '--users']];
  return mixes.map((args) => {
    const made = spawnSync(makeCommands, args, {maxBuffer: 1 << 26});
    if (made.status !== 0)
      throw new Error('make_commands ' + args.join(' ') + ' failed');
    return {name: 'make_commands ' + args.join(' '), command: made.stdout,
            header: header};
  });
}

// Files of more lines, runs or script than the page's first guess of the
// room it needs (web/page.js, viewPieces), which asks again.
function roomyFiles() {
  const header = Buffer.from('\r\n');
  return [
    {name: 'empty lines', command: Buffer.from('\r\n'.repeat(3000)), header},
    {name: 'lone line feeds', command: Buffer.from('\n'.repeat(5000)), header},
    {name: 'one-letter words',
     command: Buffer.from(('X' + ' A'.repeat(60) + '\r\n').repeat(200)),
     header},
  ];
}

// A small seeded generator (xorshift32), so every run has the same files.
function makeRandom(seed) {
  let state = seed >>> 0 || 1;
  return (limit) => {
    state ^= state << 13;
    state >>>= 0;
    state ^= state >>> 17;
    state ^= state << 5;
    state >>>= 0;
    return state % limit;
  };
}

// Pieces that command files are made of, with the bytes that each rule
// turns on: keywords, separators, lists, texts, marks, comments, line
// ends of every kind, Ctrl-Z, zero bytes, double-byte characters and
// lines past a piece's 127 characters.
const kPieces = [
  'FORUM', 'MAIL', 'SEND', 'SIG', 'EXIT', 'QUIT', 'OFF', 'IN', 'UP', 'TL',
  'READ', 'forum', 'mail', 'KAIGI', 'INBOX', 'X', 'ALICE', 'BOB', 'A1',
  ' ', ' ', ' ', '  ', '\t', ',', '/', '(', ')', '-', '#', ';', "'", '"',
  '\r\n', '\r\n', '\r\n', '\n', '\r', '\x1A', '\x00', '\x82\xA0',
  '\x88\x9F', '\x81\x5C', '\xFF', '-text with blanks', '(A,B C/D)',
];

function randomFile(random) {
  const parts = [];
  const count = random(60);
  for (let i = 0; i < count; ++i) {
    const roll = random(100);
    if (roll < 3)
      parts.push('W'.repeat(100 + random(200)));
    else if (roll < 5)
      parts.push(('ab ').repeat(30 + random(40)));
    else
      parts.push(kPieces[random(kPieces.length)]);
  }
  return Buffer.from(parts.join(''), 'latin1');
}

function randomFiles() {
  const random = makeRandom(20270104);
  const cases = [];
  for (let i = 0; i < 400; ++i) {
    cases.push({name: 'random ' + i, command: randomFile(random),
                header: randomFile(random)});
  }
  return cases;
}

// Command files as the page's typing field makes them: typed lines of
// keywords, blanks, marks and Japanese text, encoded as Shift-JIS with CR
// LF line ends. Each must encode back to the text it was typed from.
const kTyped = ['SIG ', 'MAIL SEND ', '-', '(', ')', '#', ' ', '\u592A\u90CE',
                '\u3042\u3044', '\uFF21', '\u30FC', '~', '\\',
                'FORUM READ', '\n', '\n', 'EXIT'];

function typedFiles() {
  const random = makeRandom(33);
  const cases = [];
  const decoder = new TextDecoder('shift_jis');
  for (let i = 0; i < 40; ++i) {
    let text = '';
    for (let count = random(30); count > 0; --count)
      text += kTyped[random(kTyped.length)];
    const typed = page.encodeTyped(text, 'shift_jis');
    const back = decoder.decode(typed.bytes).replace(/\r\n/g, '\n');
    if (typed.missing.length !== 0 || back !== text)
      throw new Error('typed text does not encode back: ' + JSON.stringify(text));
    cases.push({name: 'typed ' + i, command: Buffer.from(typed.bytes),
                header: Buffer.from('\r\n')});
  }
  const yen = page.encodeTyped('\u00A5\u203E\u00E9', 'shift_jis');
  if (Buffer.from(yen.bytes).toString('hex') !== '5c7e' ||
      yen.missing.length !== 1 || yen.missing[0].column !== 3)
    throw new Error('the yen sign, the overline or the missing mark is wrong');
  return cases;
}

// -- The native programs ------------------------------------------------------

function readOrNull(file) {
  return fs.existsSync(file) ? fs.readFileSync(file) : null;
}

function native(dir, test) {
  fs.rmSync(dir, {recursive: true, force: true});
  fs.mkdirSync(dir, {recursive: true});
  const at = (name) => path.join(dir, name);
  const run = (program, args) => {
    const done = spawnSync(path.join(nativeDir, program), args,
                           {cwd: dir, maxBuffer: 1 << 26});
    return {status: done.status, output: done.stdout};
  };
  fs.writeFileSync(at(names.command), test.command);
  fs.writeFileSync(at(names.header), test.header);
  const conversion = run('cmd2scr', [names.command, names.work, names.header,
                                     names.script]);
  conversion.script = readOrNull(at(names.script));
  conversion.workLeft = fs.existsSync(at(names.work));
  fs.rmSync(at(names.work), {force: true});
  const findings = run('cmd2chk', [names.command]);
  const calls = run('cmd2chk', ['--calls', names.command]);
  const ato = run('cmd2scr', [names.command, names.work, '-ATO']);
  ato.command = readOrNull(at(names.command));
  ato.workLeft = fs.existsSync(at(names.work));
  return {conversion: conversion, ato: ato, findings: findings, calls: calls};
}

// The command file as the page's verdicts say "-ATO" leaves it: each kept
// line with its line end (a lone line feed as CR LF), then whatever
// follows a Ctrl-Z when it is more than Ctrl-Z bytes.
function keptByVerdicts(command, marks) {
  const parts = [];
  for (const line of marks.lines) {
    if (line.marked)
      continue;
    const end = line.start + line.length;
    const ending = command.subarray(line.start + line.textLength, end);
    parts.push(command.subarray(line.start, line.start + line.textLength));
    parts.push(ending.length === 1 && ending[0] === 0x0A
                   ? Buffer.from('\r\n') : ending);
  }
  const tail = command.subarray(marks.tailStart);
  if (tail.some((byte) => byte !== 0x1A))
    parts.push(tail);
  return Buffer.concat(parts.map((part) => Buffer.from(part)));
}

// The line views against the native script: the pieces follow one another
// from the file's start, and their script lines are the native script's
// body, between the header's text and "return", byte for byte.
function viewProblems(command, views, want) {
  const problems = [];
  const word = (piece, name) =>
    views.pieces[page.pieceWords * piece + page.piece[name]];
  let next = 0;
  for (let p = 0; p < views.pieceCount; ++p) {
    if (word(p, 'start') !== next) {
      problems.push('piece ' + p + ' starts at ' + word(p, 'start') +
                    ', not ' + next);
      break;
    }
    next += word(p, 'length');
  }
  const textEnd = command.indexOf(0x1A);
  if (next !== (textEnd < 0 ? command.length : textEnd))
    problems.push('the pieces end at byte ' + next);
  if (want.conversion.status === 0 &&
      page.bodyOffset(want.conversion.script, views) < 0)
    problems.push('the pieces\' script lines are not the native body');
  return problems;
}

// -- The comparison -----------------------------------------------------------

function same(a, b) {
  if (a === null || b === null)
    return a === b;
  return Buffer.compare(Buffer.from(a), Buffer.from(b)) === 0;
}

function firstDifference(a, b) {
  if (a === null || b === null)
    return a === null ? 'the module wrote none' : 'native wrote none';
  const x = Buffer.from(a);
  const y = Buffer.from(b);
  let i = 0;
  while (i < x.length && i < y.length && x[i] === y[i])
    ++i;
  return 'first difference at byte ' + i + ' (' + x.length + ' and ' +
         y.length + ' bytes)';
}

function compare(test, web, want) {
  const problems = [];
  const check = (what, got, expected) => {
    if (typeof got === 'number' || typeof got === 'boolean') {
      if (got !== expected)
        problems.push(what + ': ' + got + ', native ' + expected);
    } else if (!same(got, expected)) {
      problems.push(what + ': ' + firstDifference(got, expected));
    }
  };
  for (const run of ['conversion', 'ato', 'findings', 'calls']) {
    check(run + ' status', web[run].status, want[run].status);
    check(run + ' output', web[run].output, want[run].output);
  }
  check('script', web.conversion.script, want.conversion.script);
  check('conversion work file left', web.conversion.workLeft,
        want.conversion.workLeft);
  check('-ATO command file', web.ato.command, want.ato.command);
  check('-ATO work file left', web.ato.workLeft, want.ato.workLeft);
  if (want.ato.status === 0)
    check('-ATO verdicts', keptByVerdicts(test.command, web.marks),
          want.ato.command);
  for (const line of web.marks.lines) {
    if (line.marked && test.command[line.markAt] !== 0x23)
      problems.push('-ATO mark of the line at byte ' + line.start +
                    ' is no "#"');
  }
  problems.push(...viewProblems(test.command, web.views, want));
  return problems;
}

// The name an opened command file runs under: its own when the programs
// take it as a file name that no other file of the run has.
function checkNames() {
  const names = {'mistakes.txt': 'MISTAKES.TXT', 'X': 'X',
                 '-ATO.TXT': 'COMMANDS.TXT', '-x': 'COMMANDS.TXT',
                 'header.txt': 'COMMANDS.TXT', 'WORK.TMP': 'COMMANDS.TXT',
                 'a b.txt': 'COMMANDS.TXT', 'LONGNAME1.TXT': 'COMMANDS.TXT'};
  for (const [opened, run] of Object.entries(names)) {
    if (page.commandName(opened) !== run)
      throw new Error(opened + ' runs as ' + page.commandName(opened));
  }
}

(async () => {
  for (const program of ['cmd2scr', 'cmd2chk']) {
    if (!fs.existsSync(path.join(nativeDir, program))) {
      console.log('SKIPPED: no native ' + program + ' in ' + nativeDir +
                  ' (build the default preset first)');
      process.exit(77);
    }
  }
  checkNames();
  const tools = await page.loadTools(page);
  const cases = fixtures().concat(benchMixes(), roomyFiles(), randomFiles(),
                                  typedFiles());
  const differs = path.join(workDir, 'differs');
  fs.rmSync(differs, {recursive: true, force: true});
  let passed = 0;
  let failed = 0;
  for (const test of cases) {
    const want = native(path.join(workDir, 'native'), test);
    const web = page.runTools(tools, test.command, test.header);
    const problems = compare(test, web, want);
    if (problems.length === 0) {
      ++passed;
      continue;
    }
    ++failed;
    const kept = path.join(differs, String(failed));
    fs.mkdirSync(kept, {recursive: true});
    fs.writeFileSync(path.join(kept, names.command), test.command);
    fs.writeFileSync(path.join(kept, names.header), test.header);
    console.log('DIFFERS: ' + test.name + ' (kept in ' + kept + ')');
    for (const problem of problems)
      console.log('  ' + problem);
  }
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 && passed > 0 ? 0 : 1);
})().catch((error) => {
  console.log(error.stack || String(error));
  process.exit(1);
});
