// The page's own code, behind the two modules (Cmd2scrModule, Cmd2chkModule)
// in the one script that index.html loads. It hands the files to the
// modules as bytes and shows what the programs give back: every fact on
// the page (the script, the findings, what each call sees, which lines
// "-ATO" leaves out and the rewritten command file) is what the programs'
// own code computes; this file only moves bytes, encodes typed text and
// draws. Under node (the byte comparison) the same functions run without
// a page.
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
  // {start, textLength, length, marked}, and where the text's end (a 0x1A) stands.
  function judgeLines(mod, command) {
    const text = putBytes(mod, command);
    const tail = mod._malloc(4);
    let capacity = 1024;
    try {
      for (;;) {
        const verdicts = mod._malloc(16 * capacity);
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
            const at = (verdicts >> 2) + 4 * i;
            lines.push({start: words[at], textLength: words[at + 1],
                        length: words[at + 2], marked: words[at + 3] === 1});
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
    chk._web_clear();
    return {name: file, conversion: conversion, ato: ato, findings: findings,
            calls: calls, marks: marks};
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
    const bytes = [];
    const missing = [];
    const utf8 = new TextEncoder();
    const table = encoding === 'utf-8' ? null : shiftJisTable();
    lines.forEach((line, index) => {
      if (index > 0)
        bytes.push(0x0D, 0x0A);
      let column = 0;
      for (const character of line) {
        ++column;
        const form = table ? table.get(character) : utf8.encode(character);
        if (form)
          bytes.push(...form);
        else
          missing.push({character: character, line: index + 1, column: column});
      }
    });
    return {bytes: Uint8Array.from(bytes), missing: missing};
  }

  const api = {loadTools: loadTools, runTools: runTools,
               commandName: commandName, encodeTyped: encodeTyped,
               names: kNames};

  // -- The page -------------------------------------------------------------

  // Bytes as text for the eye: the chosen encoding, a CR LF or a lone
  // line feed as the end of a shown line, and every other control
  // character but the tab as its visible symbol (a zero byte as "␀", a
  // lone CR as "␍").
  function shown(bytes, encoding) {
    const text = new TextDecoder(encoding).decode(bytes).replace(/\r\n/g, '\n');
    return text.replace(/[\x00-\x08\x0B-\x1F\x7F]/g,
                        (c) => String.fromCharCode(
                            c === '\x7F' ? 0x2421 : 0x2400 + c.charCodeAt(0)));
  }

  // The most lines that a pane draws, so that the panes of a large file
  // are drawn at once; the downloads hold every byte.
  const kPaneLines = 3000;

  // The first `most` lines of a program's output (each up to its line
  // feed) and the count of all of them.
  function firstLines(bytes, most) {
    const lineCount = (from, limit) => {
      let at = from;
      let lines = 0;
      while (at < bytes.length && lines < limit) {
        const feed = bytes.indexOf(0x0A, at);
        at = feed < 0 ? bytes.length : feed + 1;
        ++lines;
      }
      return {end: at, lines: lines};
    };
    const first = lineCount(0, most);
    const rest = lineCount(first.end, Infinity);
    return {bytes: bytes.subarray(0, first.end), shown: first.lines,
            total: first.lines + rest.lines};
  }

  // What a pane says when it shows only the first of its lines.
  function partNote(part, rest) {
    return part.shown === part.total ? '' :
        ' (the first ' + part.shown + ' of ' + part.total + ' lines are shown' +
        (rest ? '; ' + rest : '') + ')';
  }

  // The text of a line as the page shows it: without its line end.
  function lineBytes(command, line) {
    return command.subarray(line.start, line.start + line.textLength);
  }

  function startPage(document) {
    const $ = (id) => document.getElementById(id);
    const state = {tools: null, command: null, header: new Uint8Array(0),
                   headerName: '', name: kNames.command, result: null};

    function encoding() {
      return $('encoding').value;
    }

    function setStatus(text) {
      $('status').textContent = text;
    }

    function fill(element, children) {
      element.replaceChildren(...children);
    }

    function item(tag, text, className) {
      const element = document.createElement(tag);
      element.textContent = text;
      if (className)
        element.className = className;
      return element;
    }

    function drawScript(result) {
      const conversion = result.conversion;
      const message = conversion.output.length > 0
          ? shown(conversion.output, encoding()) : '';
      const part = firstLines(conversion.script || new Uint8Array(0),
                              kPaneLines);
      $('script-status').textContent =
          'cmd2scr exit status ' + conversion.status +
          (message ? ': ' + message : '') +
          partNote(part, 'the download holds them all');
      $('script').textContent = shown(part.bytes, encoding());
      $('download-script').disabled = !conversion.script;
    }

    function drawFindings(result) {
      const part = firstLines(result.findings.output, kPaneLines);
      const lines = shown(part.bytes, encoding())
          .split('\n').filter((line) => line.length > 0);
      $('findings-status').textContent = part.total === 0
          ? 'No findings: every line does what it seems to.'
          : part.total + (part.total === 1 ? ' finding' : ' findings') +
            ' (cmd2chk exit status ' + result.findings.status + ')' +
            partNote(part);
      fill($('findings'), lines.map((line) => item('li', line)));
    }

    function drawMarks(result) {
      const command = state.command;
      const marks = result.marks;
      const left = marks.lines.filter((line) => line.marked).length;
      $('ato-status').textContent =
          '-ATO leaves out ' + left + ' of ' + marks.lines.length +
          (marks.lines.length === 1 ? ' line' : ' lines') +
          ' (cmd2scr exit status ' + result.ato.status + ')' +
          (marks.tailStart < command.length
              ? '; the text ends at a Ctrl-Z at byte ' + marks.tailStart : '') +
          partNote({shown: Math.min(kPaneLines, marks.lines.length),
                    total: marks.lines.length},
                   'the download holds them all');
      fill($('ato'), marks.lines.slice(0, kPaneLines).map((line, index) => {
        const row = item('li', '', line.marked ? 'left-out' : 'kept');
        row.appendChild(item('span', String(index + 1), 'number'));
        row.appendChild(item('span', line.marked ? 'left out' : 'kept',
                             'verdict'));
        row.appendChild(item('code', shown(lineBytes(command, line),
                                           encoding())));
        return row;
      }));
      $('download-ato').disabled = !result.ato.command;
    }

    function drawCalls(result) {
      const part = firstLines(result.calls.output, kPaneLines);
      $('calls-status').textContent = partNote(part).trim();
      $('calls').textContent = shown(part.bytes, encoding());
    }

    function redraw() {
      if (!state.result)
        return;
      drawScript(state.result);
      drawFindings(state.result);
      drawMarks(state.result);
      drawCalls(state.result);
    }

    function update() {
      if (!state.tools || !state.command)
        return;
      state.result = runTools(state.tools, state.command, state.header,
                              state.name);
      setStatus('Showing ' + state.name + ' (' + state.command.length +
                ' bytes) with ' +
                (state.headerName ? 'header ' + state.headerName + ' (' +
                                        state.header.length + ' bytes)'
                                  : 'an empty header') + '.');
      $('download-command').disabled = false;
      redraw();
    }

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
    // typed text, encoded, is the command file.
    function showTyped() {
      $('typed').value = new TextDecoder(encoding()).decode(state.command)
          .replace(/\r\n/g, '\n');
      $('typed-status').textContent = '';
    }

    function takeTyped() {
      const typed = encodeTyped($('typed').value, encoding());
      state.command = typed.bytes;
      $('typed-status').textContent = typed.missing.length === 0 ? '' :
          'Not encoded, no ' + (encoding() === 'utf-8' ? 'UTF-8' : 'Shift-JIS') +
          ' form: ' + typed.missing.map((m) =>
              '\u201C' + m.character + '\u201D at line ' + m.line + ', column ' +
              m.column).join('; ');
      update();
    }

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
      if (state.command)
        showTyped();
      redraw();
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
