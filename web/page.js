// The page's own code, behind the two modules (Cmd2scrModule, Cmd2chkModule)
// in the one script that index.html loads. It hands the files to the
// modules as bytes and shows what the programs give back: every fact on
// the page (the script, the findings, what each call sees, which lines
// "-ATO" leaves out and the "#" it sees, the rewritten command file, and
// each command line's pieces, fields and script lines) is what the
// programs' own code computes; this file only moves bytes, encodes typed
// text, finds where each output's lines start, and draws. Every view is a
// list that draws only the rows in sight (makeList). Under node (the byte
// comparison) the same functions run without a page.
(function (root) {
  'use strict';

  // The names the files have inside the modules. The command file keeps
  // the name it was opened under when it is a plain DOS name, so that the
  // findings name it as cmd2chk would.
  const kNames = {
    command: 'COMMANDS.TXT',
    header: 'HEADER.TXT',
    work: 'WORK.TMP',
    script: 'SCRIPT.SCR',
  };

  // -- Bytes in and out of a module -----------------------------------------

  // Copies `bytes` into the module's heap. Gives the address; the caller
  // frees it.
  function putBytes(mod, bytes) {
    const address = mod._malloc(Math.max(bytes.length, 1));
    if (address === 0)
      throw new Error('the module ran out of memory');
    mod.HEAPU8.set(bytes, address);
    return address;
  }

  // A zero-terminated copy of an ASCII text in the module's heap.
  function putText(mod, text) {
    const bytes = new Uint8Array(text.length + 1);
    for (let i = 0; i < text.length; ++i)
      bytes[i] = text.charCodeAt(i) & 0xFF;
    return putBytes(mod, bytes);
  }

  // A copy of `count` bytes at `address` (the heap may move on the next
  // call into the module).
  function takeBytes(mod, address, count) {
    if (count <= 0)
      return new Uint8Array(0);
    return mod.HEAPU8.slice(address, address + count);
  }

  function withText(mod, text, use) {
    const address = putText(mod, text);
    try {
      return use(address);
    } finally {
      mod._free(address);
    }
  }

  function putFile(mod, name, bytes) {
    const data = putBytes(mod, bytes);
    try {
      const status = withText(mod, name,
                              (at) => mod._web_put_file(at, data, bytes.length));
      if (status !== 0)
        throw new Error('the module could not hold ' + name);
    } finally {
      mod._free(data);
    }
  }

  // The file's bytes, or null when the module has no file of that name.
  function getFile(mod, name) {
    return withText(mod, name, (at) => {
      const length = mod._web_file_length(at);
      if (length < 0)
        return null;
      return takeBytes(mod, mod._web_file_bytes(at), length);
    });
  }

  function getConsole(mod) {
    return takeBytes(mod, mod._web_console_bytes(), mod._web_console_length());
  }

  // Runs the module's program with `args` (argument 0 is added) and gives
  // its exit status and what it wrote to standard output.
  function runProgram(mod, program, args) {
    const all = [program].concat(args);
    const texts = all.map((text) => putText(mod, text));
    const vector = mod._malloc(4 * all.length);
    try {
      texts.forEach((address, i) => {
        mod.HEAP32[(vector >> 2) + i] = address;
      });
      const before = mod._web_console_length();
      const status = mod._web_run(all.length, vector);
      const output = getConsole(mod).slice(before);
      return {status: status, output: output};
    } finally {
      mod._free(vector);
      texts.forEach((address) => mod._free(address));
    }
  }

  // Each line of `command` as "-ATO" judges it (cmd2chk/marked_lines.h):
  // {start, textLength, length, marked, markAt}, and where the text's end
  // (a 0x1A) stands.
  function judgeLines(mod, command) {
    const text = putBytes(mod, command);
    const tail = mod._malloc(4);
    // Room for a file of short lines; asked again when it is too little.
    let capacity = 1024 + (command.length >> 3);
    try {
      for (;;) {
        const verdicts = mod._malloc(kVerdictWords * 4 * capacity);
        try {
          const count = mod._web_judge_marked_lines(text, command.length,
                                                    verdicts, capacity, tail);
          if (count > capacity) {
            capacity = count;
            continue;
          }
          const words = mod.HEAP32;
          const lines = [];
          for (let i = 0; i < count; ++i) {
            const at = (verdicts >> 2) + kVerdictWords * i;
            lines.push({start: words[at], textLength: words[at + 1],
                        length: words[at + 2], marked: words[at + 3] === 1,
                        markAt: words[at + 4]});
          }
          return {lines: lines, tailStart: words[tail >> 2]};
        } finally {
          mod._free(verdicts);
        }
      }
    } finally {
      mod._free(tail);
      mod._free(text);
    }
  }

  // The words of one LineVerdict, one PieceView and one FieldRunView
  // (cmd2chk/marked_lines.h, line_views.h).
  const kVerdictWords = 5;
  const kPieceWords = 12;
  const kRunWords = 3;
  // A PieceView's words, by name, and its flags.
  const kPiece = {start: 0, length: 1, characters: 2, textLength: 3, line: 4,
                  flags: 5, hyphenAt: 6, ignoredAt: 7, firstRun: 8,
                  runCount: 9, scriptStart: 10, scriptLength: 11};
  const kPieceFlags = {endsLine: 1, ignored: 2, endCommand: 4, afterEnd: 8};
  // Field tags (translate/command_fields.h): A words from 0, then the C
  // and D texts, then the B words.
  const kTags = {cText: 126, dText: 127, firstBWord: 128};

  // What the tool makes of each piece of `command` (cmd2chk/line_views.h):
  // {pieces, runs} as flat words (kPieceWords and kRunWords a row), and
  // script, the script lines of every piece in order: the script's body.
  function viewPieces(mod, command) {
    const text = putBytes(mod, command);
    const counts = mod._malloc(12);
    // Room for most files (lines of 8 bytes or more, a field run every 4
    // bytes, a script 4 times as long); asked again, with the room the
    // first answer asks for, when it is too little.
    let room = [64 + (command.length >> 3), 64 + (command.length >> 2),
                256 + 4 * command.length];
    try {
      for (;;) {
        const pieces = mod._malloc(kPieceWords * 4 * room[0]);
        const runs = mod._malloc(kRunWords * 4 * room[1]);
        const script = mod._malloc(room[2]);
        try {
          if (!pieces || !runs || !script)
            throw new Error('the module ran out of memory');
          const status = mod._web_view_pieces(text, command.length,
                                              pieces, room[0], runs, room[1],
                                              script, room[2], counts);
          if (status !== 0)
            throw new Error('the line views failed (' + status + ')');
          const got = [0, 1, 2].map((i) => mod.HEAP32[(counts >> 2) + i]);
          if (got.some((count, i) => count > room[i])) {
            room = got.map((count, i) => Math.max(count, room[i]));
            continue;
          }
          return {
            pieceCount: got[0],
            pieces: mod.HEAP32.slice(pieces >> 2,
                                     (pieces >> 2) + kPieceWords * got[0]),
            runs: mod.HEAP32.slice(runs >> 2, (runs >> 2) + kRunWords * got[1]),
            script: takeBytes(mod, script, got[2]),
          };
        } finally {
          mod._free(script);
          mod._free(runs);
          mod._free(pieces);
        }
      }
    } finally {
      mod._free(counts);
      mod._free(text);
    }
  }

  // -- The runs -------------------------------------------------------------

  // Makes both modules. `factories` are the module functions (the page
  // has them as globals; node passes them in).
  async function loadTools(factories) {
    const f = factories || {Cmd2scrModule: root.Cmd2scrModule,
                            Cmd2chkModule: root.Cmd2chkModule};
    const tools = await Promise.all([f.Cmd2scrModule(), f.Cmd2chkModule()]);
    return {scr: tools[0], chk: tools[1]};
  }

  // A name the programs can take as it stands: a DOS name of letters,
  // digits and a few signs, not beginning with "-" (the programs would
  // take it for an option) nor one of the other files' names; else the
  // page's own.
  function commandName(name) {
    const upper = (name || '').toUpperCase();
    const plain =
        /^[A-Z0-9_$~!#%&'@^`{}()][A-Z0-9_$~!#%&'@^`{}()-]{0,7}(\.[A-Z0-9_$~!#%&'@^`{}()-]{0,3})?$/
            .test(upper);
    const taken = [kNames.header, kNames.work, kNames.script].includes(upper);
    return plain && !taken ? upper : kNames.command;
  }

  // Runs everything the page shows on `command` and `header` (byte
  // arrays), the command file named `name`:
  //   conversion  cmd2scr COMMAND WORK HEADER SCRIPT: status, output, and
  //               the script's bytes (null when it wrote none)
  //   ato         cmd2scr COMMAND WORK -ATO: status, output, and the
  //               command file as it rewrote it
  //   findings    cmd2chk COMMAND: status, output
  //   calls       cmd2chk --calls COMMAND: status, output
  //   marks       each line's "-ATO" verdict (judgeLines)
  //   views       what the tool makes of each piece (viewPieces)
  function runTools(tools, command, header, name) {
    const file = name || kNames.command;
    const scr = tools.scr;
    const chk = tools.chk;
    scr._web_clear();
    putFile(scr, file, command);
    putFile(scr, kNames.header, header);
    const conversion = runProgram(scr, 'cmd2scr',
                                  [file, kNames.work, kNames.header,
                                   kNames.script]);
    conversion.script = getFile(scr, kNames.script);
    conversion.workLeft = getFile(scr, kNames.work) !== null;
    scr._web_clear();
    putFile(scr, file, command);
    const ato = runProgram(scr, 'cmd2scr', [file, kNames.work, '-ATO']);
    ato.command = getFile(scr, file);
    ato.workLeft = getFile(scr, kNames.work) !== null;
    scr._web_clear();
    chk._web_clear();
    putFile(chk, file, command);
    const findings = runProgram(chk, 'cmd2chk', [file]);
    const calls = runProgram(chk, 'cmd2chk', ['--calls', file]);
    const marks = judgeLines(chk, command);
    const views = viewPieces(chk, command);
    chk._web_clear();
    return {name: file, conversion: conversion, ato: ato, findings: findings,
            calls: calls, marks: marks, views: views};
  }

  // -- Typed text ------------------------------------------------------------

  // Browsers decode Shift-JIS but have no encoder: the table is the
  // decoder's, inverted. Single bytes come first, so a character that has
  // both forms takes its single byte.
  let shiftJisForms = null;
  function shiftJisTable() {
    if (shiftJisForms)
      return shiftJisForms;
    const decoder = new TextDecoder('shift_jis', {fatal: true});
    const table = new Map();
    const add = (bytes) => {
      let text;
      try {
        text = decoder.decode(bytes);
      } catch (error) {
        return;  // no character of Shift-JIS
      }
      if (text.length > 0 && String.fromCodePoint(text.codePointAt(0)) === text &&
          !table.has(text))
        table.set(text, bytes);
    };
    for (let byte = 0; byte < 0x100; ++byte)
      add(Uint8Array.of(byte));
    for (let lead = 0x81; lead <= 0xFC; ++lead) {
      if (lead >= 0xA0 && lead < 0xE0)
        continue;
      for (let trail = 0x40; trail <= 0xFC; ++trail)
        add(Uint8Array.of(lead, trail));
    }
    // The two characters that Shift-JIS writes where ASCII has "\\" and
    // "~" (the Encoding Standard's encoder takes them so, though its
    // decoder gives ASCII back): a yen sign typed on a Japanese keyboard
    // is the byte DOS shows as one.
    table.set('\u00A5', Uint8Array.of(0x5C));
    table.set('\u203E', Uint8Array.of(0x7E));
    shiftJisForms = table;
    return table;
  }

  // Typed text as the bytes of a command file: each line ending in CR LF,
  // each character in `encoding` ('shift_jis' or 'utf-8'). A character
  // that has no Shift-JIS form is left out and listed in `missing` with
  // its line and column (from 1, in characters).
  function encodeTyped(text, encoding) {
    const lines = text.replace(/\r\n?/g, '\n').split('\n');
    // At most three bytes a UTF-16 unit (UTF-8), two for each line end.
    const bytes = new Uint8Array(3 * text.length + 2 * lines.length);
    let length = 0;
    const missing = [];
    const utf8 = new TextEncoder();
    const table = encoding === 'utf-8' ? null : shiftJisTable();
    lines.forEach((line, index) => {
      if (index > 0) {
        bytes[length++] = 0x0D;
        bytes[length++] = 0x0A;
      }
      if (!table) {
        length += utf8.encodeInto(line, bytes.subarray(length)).written;
        return;
      }
      let column = 0;
      for (const character of line) {
        ++column;
        const form = table.get(character);
        if (!form) {
          missing.push({character: character, line: index + 1, column: column});
          continue;
        }
        bytes[length++] = form[0];
        if (form.length > 1)
          bytes[length++] = form[1];
      }
    });
    return {bytes: bytes.slice(0, length), missing: missing};
  }

  // Where the pieces' script lines stand in the script: the offset of the
  // body, which the header's text comes before and "return" after. -1
  // when the conversion wrote no script or the script is not the header,
  // those lines and "return" (the page then links no script line).
  const kReturnLine = [0x72, 0x65, 0x74, 0x75, 0x72, 0x6E, 0x0D, 0x0A];
  function bodyOffset(script, views) {
    if (!script)
      return -1;
    const body = views.script;
    const at = script.length - kReturnLine.length - body.length;
    if (at < 0)
      return -1;
    for (let i = 0; i < body.length; ++i) {
      if (script[at + i] !== body[i])
        return -1;
    }
    for (let i = 0; i < kReturnLine.length; ++i) {
      if (script[at + body.length + i] !== kReturnLine[i])
        return -1;
    }
    return at;
  }

  // The start of each line of `bytes` (each up to its line feed; a last
  // line without one counts too), and the end of the bytes behind them.
  function lineStarts(bytes) {
    const starts = [];
    for (let at = 0; at < bytes.length;) {
      starts.push(at);
      const feed = bytes.indexOf(0x0A, at);
      at = feed < 0 ? bytes.length : feed + 1;
    }
    starts.push(bytes.length);
    return Int32Array.from(starts);
  }

  // The first piece of each of the tool's lines (a line is its pieces up
  // to the one its line end follows), and the count of pieces behind them.
  function linePieces(views) {
    const firsts = [];
    let line = 0;
    for (let p = 0; p < views.pieceCount; ++p) {
      const number = views.pieces[kPieceWords * p + kPiece.line];
      if (number !== line) {
        firsts.push(p);
        line = number;
      }
    }
    firsts.push(views.pieceCount);
    return Int32Array.from(firsts);
  }

  // The last index i with sorted[i] <= value (0 when none is).
  function lastAtMost(sorted, value, count) {
    let low = 0;
    let high = count - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (sorted[middle] <= value)
        low = middle;
      else
        high = middle - 1;
    }
    return low;
  }

  const api = {loadTools: loadTools, runTools: runTools,
               commandName: commandName, encodeTyped: encodeTyped,
               bodyOffset: bodyOffset, lineStarts: lineStarts,
               linePieces: linePieces, pieceWords: kPieceWords,
               piece: kPiece, pieceFlags: kPieceFlags, names: kNames};

  // -- The page -------------------------------------------------------------

  const decoders = {};
  function decoder(encoding) {
    if (!decoders[encoding])
      decoders[encoding] = new TextDecoder(encoding);
    return decoders[encoding];
  }

  // Bytes as text for the eye: the chosen encoding, and every control
  // character but the tab as its visible symbol (a zero byte as "␀", a
  // lone CR as "␍").
  function shown(bytes, encoding) {
    return decoder(encoding).decode(bytes).replace(
        /[\x00-\x08\x0A-\x1F\x7F]/g,
        (c) => String.fromCharCode(
            c === '\x7F' ? 0x2421 : 0x2400 + c.charCodeAt(0)));
  }

  // The bytes of a line without its line end (LF or CR LF).
  function withoutLineEnd(bytes, start, end) {
    if (end > start && bytes[end - 1] === 0x0A)
      --end;
    if (end > start && bytes[end - 1] === 0x0D)
      --end;
    return bytes.subarray(start, end);
  }

  // Rows are drawn only where the list is in view: each has the height
  // the page's style gives .row, and a few more are drawn on each side.
  const kRowHeight = 18;
  const kRowsAround = 10;

  // A list of `count` rows in `element` (a focusable listbox), of which
  // only those in view are in the document. draw(index, row) fills a row;
  // point(index) is called when a row is pointed at (the mouse over it, or
  // the keyboard's current row); open(index) on Enter or a click.
  function makeList(document, element, hooks) {
    const spacer = document.createElement('div');
    spacer.className = 'spacer';
    const rows = document.createElement('div');
    rows.className = 'rows';
    spacer.appendChild(rows);
    element.replaceChildren(spacer);
    const list = {count: 0, draw: null, active: -1, from: -1, to: -1};

    function rowId(index) {
      return element.id + '-row-' + index;
    }

    function mark(row, index) {
      const active = index === list.active;
      row.classList.toggle('active', active);
      row.setAttribute('aria-selected', active ? 'true' : 'false');
      row.classList.toggle('linked', index >= list.from && index <= list.to);
    }

    function render() {
      const height = element.clientHeight || 400;
      const top = element.scrollTop;
      const first = Math.max(0, Math.floor(top / kRowHeight) - kRowsAround);
      const last = Math.min(list.count,
                            Math.ceil((top + height) / kRowHeight) + kRowsAround);
      const drawn = [];
      for (let i = first; i < last; ++i) {
        const row = document.createElement('div');
        row.className = 'row';
        row.id = rowId(i);
        row.setAttribute('role', 'option');
        row.setAttribute('aria-posinset', String(i + 1));
        row.setAttribute('aria-setsize', String(list.count));
        row.dataset.index = String(i);
        list.draw(i, row);
        mark(row, i);
        drawn.push(row);
      }
      rows.style.transform = 'translateY(' + first * kRowHeight + 'px)';
      rows.replaceChildren(...drawn);
    }

    function remark() {
      for (const row of rows.children)
        mark(row, Number(row.dataset.index));
    }

    // Scrolls so that rows `from` to `to` are in view, as many as fit.
    function show(from, to) {
      const top = element.scrollTop;
      const height = element.clientHeight || 400;
      if (from * kRowHeight >= top && (to + 1) * kRowHeight <= top + height)
        return;
      element.scrollTop = Math.max(0, from * kRowHeight - kRowHeight);
      render();
    }

    function activate(index) {
      if (list.count === 0)
        return;
      list.active = Math.max(0, Math.min(list.count - 1, index));
      show(list.active, list.active);
      remark();
      element.setAttribute('aria-activedescendant', rowId(list.active));
      hooks.point(list.active);
    }

    element.addEventListener('scroll', render);
    // The mouse points only when it moves: rows drawn anew under a mouse
    // that stands still (the list scrolled from the keyboard) are not
    // pointed at.
    let mouseAt = '';
    element.addEventListener('mousemove', (event) => {
      const row = event.target.closest && event.target.closest('.row');
      const at = event.screenX + ',' + event.screenY;
      if (!row || at === mouseAt)
        return;
      mouseAt = at;
      hooks.point(Number(row.dataset.index));
    });
    element.addEventListener('click', (event) => {
      const row = event.target.closest && event.target.closest('.row');
      if (!row)
        return;
      activate(Number(row.dataset.index));
      if (hooks.open)
        hooks.open(list.active);
    });
    element.addEventListener('focus', () => {
      if (list.active < 0 && list.count > 0)
        activate(Math.floor(element.scrollTop / kRowHeight));
      else if (list.active >= 0)
        activate(list.active);
    });
    element.addEventListener('keydown', (event) => {
      const page = Math.max(1, Math.floor((element.clientHeight || 400) /
                                          kRowHeight) - 1);
      const moves = {ArrowDown: 1, ArrowUp: -1, PageDown: page,
                     PageUp: -page};
      let next = null;
      if (event.key in moves)
        next = Math.max(list.active, 0) + moves[event.key];
      else if (event.key === 'Home')
        next = 0;
      else if (event.key === 'End')
        next = list.count - 1;
      if (next !== null) {
        event.preventDefault();
        activate(next);
      } else if (event.key === 'Enter' && hooks.open && list.active >= 0) {
        event.preventDefault();
        hooks.open(list.active);
      }
    });

    return {
      // New rows, nothing pointed at. The view starts at the top, or with
      // `keep` (the same file, edited) stays where it is, on the same
      // current row.
      set(count, draw, keep) {
        list.count = count;
        list.draw = draw;
        list.from = list.to = -1;
        spacer.style.height = count * kRowHeight + 'px';
        if (!keep || list.active >= count) {
          list.active = -1;
          element.removeAttribute('aria-activedescendant');
        }
        if (!keep)
          element.scrollTop = 0;
        render();
      },
      // The same rows drawn again (another encoding).
      redraw() {
        render();
      },
      // Marks rows `from` to `to` as the ones linked to what is pointed
      // at elsewhere, and brings them into view; -1 marks none.
      link(from, to) {
        list.from = from;
        list.to = to;
        if (from >= 0)
          show(from, to);
        remark();
      },
      activate: activate,
      count: () => list.count,
    };
  }

  // The kinds of bytes in the command lines' view, each with its class
  // and the name that the legend and the bytes' titles give it.
  const kKinds = [
    null,
    {name: 'the command word', className: 'k-command'},
    {name: 'an A word', className: 'k-a'},
    {name: 'a B word (the list)', className: 'k-b'},
    {name: 'the C text', className: 'k-c'},
    {name: 'the D text', className: 'k-d'},
    {name: 'the hyphen that starts the D text', className: 'k-hyphen'},
    {name: 'a comment: the tool ignores the line', className: 'k-comment'},
    {name: 'not read: behind a zero byte', className: 'k-zero'},
    {name: 'not read: after the end command', className: 'k-after'},
  ];
  const kKind = {command: 1, a: 2, b: 3, c: 4, d: 5, hyphen: 6, comment: 7,
                 zero: 8, after: 9};

  function kindOfTag(tag) {
    if (tag === 0)
      return kKind.command;
    if (tag < kTags.cText)
      return kKind.a;
    if (tag === kTags.cText)
      return kKind.c;
    if (tag === kTags.dText)
      return kKind.d;
    return kKind.b;
  }

  function startPage(document) {
    const $ = (id) => document.getElementById(id);
    const state = {tools: null, command: null, header: new Uint8Array(0),
                   headerName: '', name: kNames.command, result: null,
                   facts: null};

    function encoding() {
      return $('encoding').value;
    }

    function setStatus(text) {
      $('status').textContent = text;
    }

    function element(tag, text, className) {
      const made = document.createElement(tag);
      if (text)
        made.textContent = text;
      if (className)
        made.className = className;
      return made;
    }

    // -- What the views are drawn from ---------------------------------------

    // The facts of one result that every view draws from: the lines of
    // each output and how the command lines, the script lines and the
    // "-ATO" lines stand to each other. All of it comes from the programs'
    // bytes and the two calls (judgeLines, viewPieces); nothing here reads
    // the command file.
    function factsOf(result) {
      const views = result.views;
      const script = result.conversion.script || new Uint8Array(0);
      const marks = result.marks;
      const atoStarts = Int32Array.from(marks.lines.map((line) => line.start));
      return {
        views: views,
        lines: linePieces(views),
        script: script,
        scriptLines: lineStarts(script),
        body: bodyOffset(result.conversion.script, views),
        findingLines: lineStarts(result.findings.output),
        callLines: lineStarts(result.calls.output),
        atoStarts: atoStarts,
      };
    }

    function pieceWord(facts, piece, word) {
      return facts.views.pieces[kPieceWords * piece + word];
    }

    function lineCount(facts) {
      return facts.lines.length - 1;
    }

    // The command line (an index) that holds byte `offset` of the file.
    function lineOfByte(facts, offset) {
      const count = lineCount(facts);
      if (count === 0)
        return -1;
      let low = 0;
      let high = count - 1;
      while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (pieceWord(facts, facts.lines[middle], kPiece.start) <= offset)
          low = middle;
        else
          high = middle - 1;
      }
      return low;
    }

    // The script lines (indexes, first and last) that command line `line`
    // produced, or null for none.
    function scriptOfLine(facts, line) {
      if (facts.body < 0)
        return null;
      const first = facts.lines[line];
      const last = facts.lines[line + 1] - 1;
      const from = pieceWord(facts, first, kPiece.scriptStart);
      const to = pieceWord(facts, last, kPiece.scriptStart) +
                 pieceWord(facts, last, kPiece.scriptLength);
      if (to === from)
        return null;
      const count = facts.scriptLines.length - 1;
      return [lastAtMost(facts.scriptLines, facts.body + from, count),
              lastAtMost(facts.scriptLines, facts.body + to - 1, count)];
    }

    // The command line that produced script line `index`, or -1 (the
    // header's lines and "return").
    function lineOfScript(facts, index) {
      const offset = facts.scriptLines[index] - facts.body;
      if (facts.body < 0 || offset < 0 || offset >= facts.views.script.length)
        return -1;
      const pieces = facts.views.pieceCount;
      let low = 0;
      let high = pieces - 1;
      while (low < high) {
        const middle = (low + high + 1) >> 1;
        if (pieceWord(facts, middle, kPiece.scriptStart) <= offset)
          low = middle;
        else
          high = middle - 1;
      }
      // A piece that wrote nothing shares its start with the next one, so
      // the last piece that starts at or before the byte wrote it.
      return lastAtMost(facts.lines, low, lineCount(facts));
    }

    // The "-ATO" lines that overlap bytes `start` to `end` of the file.
    function atoLinesIn(facts, start, end) {
      const lines = state.result.marks.lines;
      const found = [];
      if (lines.length === 0)
        return found;
      for (let i = lastAtMost(facts.atoStarts, start, lines.length);
           i < lines.length && lines[i].start < Math.max(end, start + 1); ++i)
        found.push(lines[i]);
      return found;
    }

    // -- Pointing: a command line and its script lines ---------------------

    let lists = null;

    // Links command line `line` (or none, -1) with its script lines in
    // both views.
    function pointAtLine(line) {
      const facts = state.facts;
      if (!facts || line < 0) {
        lists.lines.link(-1, -1);
        lists.script.link(-1, -1);
        return;
      }
      lists.lines.link(line, line);
      const script = scriptOfLine(facts, line);
      if (script)
        lists.script.link(script[0], script[1]);
      else
        lists.script.link(-1, -1);
      $('link-status').textContent = 'Line ' + (line + 1) + ': ' +
          lineNote(facts, line);
    }

    // The place "FILE:LINE:" that a finding or a call begins with, as the
    // index of its command line, or -1.
    function lineOfPlace(bytes, starts, index) {
      const text = decoder('latin1').decode(
          bytes.subarray(starts[index], Math.min(starts[index + 1],
                                                 starts[index] + 300)));
      const place = /^.*?:(\d+):\d+: /.exec(text);
      if (!place || !state.facts)
        return -1;
      // The tool's lines are numbered from 1 in order, so line N is the
      // view's row N - 1.
      const number = Number(place[1]);
      return number >= 1 && number <= lineCount(state.facts) ? number - 1 : -1;
    }

    // -- Drawing the rows ----------------------------------------------------

    function lineNote(facts, line) {
      const first = facts.lines[line];
      const last = facts.lines[line + 1] - 1;
      const flags = pieceWord(facts, first, kPiece.flags);
      const notes = [];
      if (flags & kPieceFlags.afterEnd)
        notes.push('not read, after the end command');
      else if (flags & kPieceFlags.ignored)
        notes.push('ignored');
      if (last > first)
        notes.push('cut into ' + (last - first + 1) + ' pieces');
      const script = scriptOfLine(facts, line);
      if (script) {
        const count = script[1] - script[0] + 1;
        notes.push(count + (count === 1 ? ' script line' : ' script lines'));
      } else if (!(flags & (kPieceFlags.afterEnd | kPieceFlags.ignored))) {
        notes.push('no script line');
      }
      if (pieceWord(facts, last, kPiece.flags) & kPieceFlags.endCommand)
        notes.push('the end command');
      const start = pieceWord(facts, first, kPiece.start);
      const end = pieceWord(facts, last, kPiece.start) +
                  pieceWord(facts, last, kPiece.length);
      // "-ATO" ends a line at a lone CR too, so it may judge parts of one.
      const judged = atoLinesIn(facts, start, end);
      const marked = judged.filter((ato) => ato.marked).length;
      if (marked > 0)
        notes.push(marked === judged.length ? '-ATO leaves it out'
                                            : '-ATO leaves out a part of it');
      return notes.join(', ');
    }

    // One command line: its bytes, each marked by kind, a cut where a new
    // piece begins, the "#" that "-ATO" sees; then what it became.
    function drawCommandLine(index, row) {
      const facts = state.facts;
      const command = state.command;
      const first = facts.lines[index];
      const last = facts.lines[index + 1] - 1;
      const start = pieceWord(facts, first, kPiece.start);
      const end = pieceWord(facts, last, kPiece.start) +
                  pieceWord(facts, last, kPiece.characters);
      const kinds = new Uint8Array(end - start);
      const cuts = new Set();
      for (let p = first; p <= last; ++p) {
        const at = pieceWord(facts, p, kPiece.start) - start;
        const characters = pieceWord(facts, p, kPiece.characters);
        const textLength = pieceWord(facts, p, kPiece.textLength);
        const flags = pieceWord(facts, p, kPiece.flags);
        if (p > first)
          cuts.add(at);
        if (flags & kPieceFlags.afterEnd) {
          kinds.fill(kKind.after, at, at + characters);
          continue;
        }
        const runs = facts.views.runs;
        const firstRun = pieceWord(facts, p, kPiece.firstRun);
        for (let r = 0; r < pieceWord(facts, p, kPiece.runCount); ++r) {
          const run = kRunWords * (firstRun + r);
          kinds.fill(kindOfTag(runs[run]), at + runs[run + 1],
                     at + runs[run + 1] + runs[run + 2]);
        }
        const hyphen = pieceWord(facts, p, kPiece.hyphenAt);
        if (hyphen >= 0)
          kinds[at + hyphen] = kKind.hyphen;
        const ignored = pieceWord(facts, p, kPiece.ignoredAt);
        if (ignored >= 0)
          kinds.fill(kKind.comment, at + ignored, at + textLength);
        kinds.fill(kKind.zero, at + textLength, at + characters);
      }
      const marks = new Set();
      for (const ato of atoLinesIn(facts, start, end)) {
        if (ato.markAt >= start && ato.markAt < end)
          marks.add(ato.markAt - start);
      }
      row.appendChild(element('span', String(index + 1), 'number'));
      const text = element('span', '', 'text');
      let from = 0;
      const flush = (to) => {
        if (to <= from)
          return;
        const kind = kKinds[kinds[from]];
        const span = element('span', shown(command.subarray(start + from,
                                                            start + to),
                                           encoding()),
                             kind ? kind.className : '');
        if (kind)
          span.title = kind.name;
        if (marks.has(from)) {
          span.classList.add('ato-mark');
          span.title = (kind ? kind.name + '; ' : '') +
                       'the "#" that makes -ATO leave the line out';
        }
        text.appendChild(span);
        from = to;
      };
      for (let i = 0; i <= kinds.length; ++i) {
        const breaks = i === kinds.length || cuts.has(i) || marks.has(i) ||
                       marks.has(i - 1) || kinds[i] !== kinds[from];
        if (i > from && breaks)
          flush(i);
        if (cuts.has(i) && i < kinds.length) {
          const cut = element('span', '\u2502', 'cut');
          cut.title = 'the cut: a new piece begins after 127 characters';
          text.appendChild(cut);
        }
      }
      row.appendChild(text);
      row.appendChild(element('span', lineNote(facts, index), 'note'));
    }

    function drawScriptLine(index, row) {
      const facts = state.facts;
      const starts = facts.scriptLines;
      const line = lineOfScript(facts, index);
      const origin = line >= 0 ? 'from line ' + (line + 1)
          : facts.body >= 0 && starts[index] < facts.body ? 'header' : '';
      row.appendChild(element('span', String(index + 1), 'number'));
      row.appendChild(element('span', shown(withoutLineEnd(
          facts.script, starts[index], starts[index + 1]), encoding()),
                              'text'));
      if (origin)
        row.appendChild(element('span', origin, 'note'));
    }

    function drawOutputLine(bytes, starts) {
      return (index, row) => {
        row.appendChild(element('span', shown(withoutLineEnd(
            bytes, starts[index], starts[index + 1]), encoding()), 'text'));
      };
    }

    function drawAtoLine(index, row) {
      const line = state.result.marks.lines[index];
      row.classList.add(line.marked ? 'left-out' : 'kept');
      row.appendChild(element('span', String(index + 1), 'number'));
      row.appendChild(element('span', line.marked ? 'left out' : 'kept',
                              'verdict'));
      row.appendChild(element('span', shown(state.command.subarray(
          line.start, line.start + line.textLength), encoding()), 'text'));
    }

    // -- The panes -----------------------------------------------------------

    function drawAll(keep) {
      const result = state.result;
      const facts = state.facts;
      const conversion = result.conversion;
      const message = decoder(encoding()).decode(conversion.output).trim();
      const count = lineCount(facts);
      $('lines-status').textContent = count +
          (count === 1 ? ' line' : ' lines') + ' as the tool reads them' +
          (facts.body < 0 && conversion.script
              ? '; the script does not hold their lines as they were read'
              : '');
      lists.lines.set(count, drawCommandLine, keep);
      $('link-status').textContent = '';
      $('script-status').textContent =
          'cmd2scr exit status ' + conversion.status +
          (message ? ': ' + message : '') +
          (conversion.script
              ? ' (' + (facts.scriptLines.length - 1) + ' lines)' : '');
      lists.script.set(facts.scriptLines.length - 1, drawScriptLine, keep);
      $('download-script').disabled = !conversion.script;

      const findings = facts.findingLines.length - 1;
      $('findings-status').textContent = findings === 0
          ? 'No findings: every line does what it seems to.'
          : findings + (findings === 1 ? ' finding' : ' findings') +
            ' (cmd2chk exit status ' + result.findings.status + ')';
      lists.findings.set(findings, drawOutputLine(result.findings.output,
                                                  facts.findingLines), keep);

      const marks = result.marks;
      const left = marks.lines.filter((line) => line.marked).length;
      $('ato-status').textContent =
          '-ATO leaves out ' + left + ' of ' + marks.lines.length +
          (marks.lines.length === 1 ? ' line' : ' lines') +
          ' (cmd2scr exit status ' + result.ato.status + ')' +
          (marks.tailStart < state.command.length
              ? '; the text ends at a Ctrl-Z at byte ' + marks.tailStart : '');
      lists.ato.set(marks.lines.length, drawAtoLine, keep);
      $('download-ato').disabled = !result.ato.command;

      const calls = facts.callLines.length - 1;
      $('calls-status').textContent = calls + (calls === 1 ? ' line' : ' lines');
      lists.calls.set(calls, drawOutputLine(result.calls.output,
                                            facts.callLines), keep);
    }

    // Runs the programs on the current files and draws every view; `keep`
    // (typing) keeps each view where it stands.
    function update(keep) {
      if (!state.tools || !state.command)
        return;
      // The two parts of the time a change takes, for the benchmark
      // (bench/web.sh) and the browser's own performance tools.
      performance.mark('cmd2scr-run');
      state.result = runTools(state.tools, state.command, state.header,
                              state.name);
      state.facts = factsOf(state.result);
      performance.measure('cmd2scr run', 'cmd2scr-run');
      performance.mark('cmd2scr-draw');
      setStatus('Showing ' + state.name + ' (' + state.command.length +
                ' bytes) with ' +
                (state.headerName ? 'header ' + state.headerName + ' (' +
                                        state.header.length + ' bytes)'
                                  : 'an empty header') + '.');
      $('download-command').disabled = false;
      drawAll(keep);
      performance.measure('cmd2scr draw', 'cmd2scr-draw');
      document.body.dataset.shown = String(++shownCount);
    }
    let shownCount = 0;

    function download(bytes, name) {
      const link = document.createElement('a');
      link.href = URL.createObjectURL(
          new Blob([bytes], {type: 'application/octet-stream'}));
      link.download = name;
      document.body.appendChild(link);
      link.click();
      link.remove();
      setTimeout(() => URL.revokeObjectURL(link.href), 60000);
    }

    async function readFile(input) {
      const file = input.files && input.files[0];
      if (!file)
        return null;
      return {name: file.name, bytes: new Uint8Array(await file.arrayBuffer())};
    }

    // The typing field shows the command file's text; once typed in, the
    // typed text, encoded, is the command file. A browser lays out the
    // whole text of a field at once (about 0.4 s for 1 MB), so the text of
    // a large file goes in only when asked for.
    const kTypedMost = 256 * 1024;
    function showTyped(asked) {
      const large = state.command.length > kTypedMost && !asked;
      $('typed').value = large ? '' : decoder(encoding()).decode(state.command)
          .replace(/\r\n/g, '\n');
      $('edit-large').hidden = !large;
      $('typed-status').textContent = !large ? '' :
          'The opened file (' + state.command.length + ' bytes) is not in ' +
          'the field, to keep the page quick; text typed there takes its ' +
          'place.';
    }

    function takeTyped() {
      $('edit-large').hidden = true;
      performance.mark('cmd2scr-encode');
      const typed = encodeTyped($('typed').value, encoding());
      performance.measure('cmd2scr encode', 'cmd2scr-encode');
      state.command = typed.bytes;
      $('typed-status').textContent = typed.missing.length === 0 ? '' :
          'Not encoded, no ' + (encoding() === 'utf-8' ? 'UTF-8' : 'Shift-JIS') +
          ' form: ' + typed.missing.map((m) =>
              '\u201C' + m.character + '\u201D at line ' + m.line + ', column ' +
              m.column).join('; ');
      update(true);
      pointAtCaret();
    }

    // The line the typing field's caret stands on is pointed at: a typed
    // line is one line of the command file.
    function pointAtCaret() {
      if (!state.facts)
        return;
      const field = $('typed');
      const before = field.value.slice(0, field.selectionStart);
      let line = 0;
      for (let at = before.indexOf('\n'); at >= 0;
           at = before.indexOf('\n', at + 1))
        ++line;
      if (line < lineCount(state.facts))
        pointAtLine(line);
    }

    const pointFrom = (lineOf) => (index) => pointAtLine(lineOf(index));
    lists = {
      lines: makeList(document, $('lines'), {point: pointAtLine}),
      script: makeList(document, $('script'), {
        point: pointFrom((index) => lineOfScript(state.facts, index))}),
      findings: makeList(document, $('findings'), {
        point: pointFrom((index) => lineOfPlace(
            state.result.findings.output, state.facts.findingLines, index)),
        open: (index) => {
          const line = lineOfPlace(state.result.findings.output,
                                   state.facts.findingLines, index);
          if (line >= 0) {
            $('lines').focus();
            lists.lines.activate(line);
          }
        }}),
      ato: makeList(document, $('ato'), {
        point: pointFrom((index) => lineOfByte(
            state.facts, state.result.marks.lines[index].start))}),
      calls: makeList(document, $('calls'), {
        point: pointFrom((index) => lineOfPlace(
            state.result.calls.output, state.facts.callLines, index))}),
    };

    const legend = $('legend');
    for (const kind of kKinds.slice(1)) {
      const entry = element('li', '');
      entry.appendChild(element('span', 'abc', kind.className));
      entry.appendChild(document.createTextNode(' ' + kind.name));
      legend.appendChild(entry);
    }
    const markEntry = element('li', '');
    markEntry.appendChild(element('span', '#', 'ato-mark'));
    markEntry.appendChild(document.createTextNode(
        ' the "#" that makes -ATO leave the line out'));
    legend.appendChild(markEntry);
    const cutEntry = element('li', '');
    cutEntry.appendChild(element('span', '\u2502', 'cut'));
    cutEntry.appendChild(document.createTextNode(
        ' the cut of a long line: a new piece after 127 characters'));
    legend.appendChild(cutEntry);

    $('command-file').addEventListener('change', async (event) => {
      const file = await readFile(event.target);
      if (!file)
        return;
      state.command = file.bytes;
      state.name = commandName(file.name);
      showTyped();
      update();
    });
    $('typed').addEventListener('input', takeTyped);
    $('typed').addEventListener('click', pointAtCaret);
    $('typed').addEventListener('keyup', (event) => {
      if (event.key.startsWith('Arrow') || event.key.startsWith('Page') ||
          event.key === 'Home' || event.key === 'End')
        pointAtCaret();
    });
    $('edit-large').addEventListener('click', () => {
      showTyped(true);
      $('typed').focus();
    });
    $('header-file').addEventListener('change', async (event) => {
      const file = await readFile(event.target);
      if (!file)
        return;
      state.header = file.bytes;
      state.headerName = file.name;
      update();
    });
    $('load-example').addEventListener('click', () => {
      const example = root.cmd2scrExample;
      state.command = example['COMMANDS.TXT'];
      state.header = example['HEADER.TXT'];
      state.headerName = 'HEADER.TXT';
      state.name = 'COMMANDS.TXT';
      showTyped();
      update();
    });
    $('encoding').addEventListener('change', () => {
      if (!state.command)
        return;
      showTyped();
      for (const list of Object.values(lists))
        list.redraw();
    });
    $('download-script').addEventListener('click', () => {
      download(state.result.conversion.script, kNames.script);
    });
    $('download-command').addEventListener('click', () => {
      download(state.command, state.name);
    });
    $('download-ato').addEventListener('click', () => {
      download(state.result.ato.command, state.name);
    });

    setStatus('Loading the tool...');
    loadTools().then((tools) => {
      state.tools = tools;
      shiftJisTable();  // made once, now, rather than at the first key
      document.body.dataset.ready = 'true';
      setStatus('Open a command file, or load the example.');
      update();
    }, (error) => setStatus('The tool did not load: ' + error));
  }

  if (typeof module === 'object' && module.exports) {
    module.exports = Object.assign(api, {
      Cmd2scrModule: typeof Cmd2scrModule !== 'undefined' ? Cmd2scrModule : null,
      Cmd2chkModule: typeof Cmd2chkModule !== 'undefined' ? Cmd2chkModule : null,
    });
  }
  if (typeof document !== 'undefined') {
    root.cmd2scrPage = api;
    if (document.readyState === 'loading')
      document.addEventListener('DOMContentLoaded', () => startPage(document));
    else
      startPage(document);
  }
})(typeof window !== 'undefined' ? window : globalThis);
