// The page in a real browser: headless Chromium (the system's, never a
// downloaded one) driven by puppeteer-core opens the built page from
// file:// and, from the keyboard wherever a user can:
// - loads the example and checks the script view against EXPECTED.SCR,
//   the findings and what each call sees against the checker's expected
//   output, the fields of a command line by kind, and a download's exact
//   bytes;
// - points at a command line (the mouse, then the arrow keys) and checks
//   that its script lines are marked, and back from a script line;
// - opens MISTAKES.TXT through the command file's chooser and checks its
//   findings, the "-ATO" view and its mark, the cut of a long line, and
//   the rewritten command file's download;
// - opens a header through its chooser and checks the script's start;
// - types a command file and checks that it is encoded as Shift-JIS and
//   that the line being typed is pointed at;
// - opens a large file, of which the views draw only the rows in sight
//   while every row can be reached;
// - checks that every control has a name a screen reader reads and that
//   Tab reaches each one.
// A screenshot of each view is kept in WORK_DIR (view-*.png), and of the
// whole page in each state (page-*.png).
//
// Usage: node browser_test.js PAGE_DIR SOURCE_DIR WORK_DIR CHROMIUM
// Exit status 77: skipped, the driver is not installed.
'use strict';
const fs = require('fs');
const path = require('path');

// The driver comes from `npm ci` in this folder (package-lock.json).
let puppeteer;
try {
  puppeteer = require('puppeteer-core');
} catch (error) {
  console.log('SKIPPED: puppeteer-core is not installed (npm ci in ' +
              __dirname + ')');
  process.exit(77);
}

const [pageDir, sourceDir, workDir, chromium] = process.argv.slice(2);
const examples = path.join(sourceDir, 'examples');
const downloads = path.join(workDir, 'downloads');

let passed = 0;
let failed = 0;
function check(what, ok, detail) {
  if (ok) {
    ++passed;
  } else {
    ++failed;
    console.log('FAILED: ' + what + (detail ? '\n' + detail : ''));
  }
}

function same(a, b) {
  return JSON.stringify(a) === JSON.stringify(b);
}

function decoded(file) {
  return new TextDecoder('shift_jis').decode(fs.readFileSync(file))
      .replace(/\r\n/g, '\n');
}

// The lines of a file, without their line ends.
function lines(file) {
  const text = decoded(file);
  return (text.endsWith('\n') ? text.slice(0, -1) : text).split('\n');
}

// Waits for `name` to be downloaded in full, and gives its bytes.
async function downloaded(name) {
  const file = path.join(downloads, name);
  for (let tries = 0; tries < 100; ++tries) {
    if (fs.existsSync(file) && !fs.existsSync(file + '.crdownload'))
      return fs.readFileSync(file);
    await new Promise((done) => setTimeout(done, 50));
  }
  return null;
}

async function text(page, selector) {
  return page.$eval(selector, (element) => element.textContent);
}

// The text of every row of a view, from its first to its last: the view
// draws only the rows in sight, so it is scrolled through.
async function rows(page, id, part) {
  return page.evaluate(async (id, part) => {
    const view = document.getElementById(id);
    const found = [];
    const frame = () => new Promise((done) => requestAnimationFrame(done));
    for (let top = 0;; top += view.clientHeight) {
      view.scrollTop = top;
      await frame();
      for (const row of view.querySelectorAll('.row')) {
        const cell = part ? row.querySelector(part) : row;
        found[Number(row.dataset.index)] = cell ? cell.textContent : '';
      }
      if (top + view.clientHeight >= view.scrollHeight)
        break;
    }
    view.scrollTop = 0;
    await frame();
    return found;
  }, id, part);
}

// The indexes of the rows of a view that are marked as linked.
async function linked(page, id) {
  return page.$$eval('#' + id + ' .row.linked',
                     (found) => found.map((row) => Number(row.dataset.index)));
}

// Each part of a command line's text as [class, text].
async function fields(page, line) {
  return page.$$eval('#lines-row-' + (line - 1) + ' .text > span',
                     (spans) => spans.map((s) => [s.className, s.textContent]));
}

// Takes `action` and waits until the page has drawn what it gave.
async function drawnAfter(page, action) {
  const before = await page.evaluate(
      () => Number(document.body.dataset.shown || 0));
  await action();
  await page.waitForFunction(
      (before) => Number(document.body.dataset.shown || 0) > before,
      {timeout: 20000}, before);
}

async function pressOn(page, selector, key) {
  await page.focus(selector);
  await page.keyboard.press(key);
}

// Opens `file` through the command file's chooser, from the keyboard.
async function chooseCommandFile(page, file) {
  await page.focus('#command-file');
  const [chooser] = await Promise.all([page.waitForFileChooser(),
                                       page.keyboard.press('Space')]);
  await drawnAfter(page, () => chooser.accept([file]));
}

async function screenshots(page, state) {
  await page.screenshot({path: path.join(workDir, 'page-' + state + '.png'),
                         fullPage: true});
  for (const view of ['lines', 'script', 'findings', 'ato', 'calls']) {
    const section = await page.$('#' + view + '-title');
    const pane = await section.evaluateHandle((h) => h.parentElement);
    await pane.asElement().screenshot(
        {path: path.join(workDir, 'view-' + view + '-' + state + '.png')});
  }
}

async function theExample(page) {
  await drawnAfter(page, () => pressOn(page, '#load-example', 'Enter'));
  const script = await rows(page, 'script', '.text');
  check('the script view shows EXPECTED.SCR',
        same(script, lines(path.join(examples, 'EXPECTED.SCR'))),
        script.join('\n'));
  check('the conversion completed',
        (await text(page, '#script-status')).startsWith('cmd2scr exit status 0 '));
  const findings = await rows(page, 'findings');
  check('the findings of the example', same(findings, [
    'COMMANDS.TXT:12:1: INBOX begins with IN: the script gets gosub ' +
        'IN; choose a command word that does not begin with IN',
    'COMMANDS.TXT:14:1: 1 line after the end command on line 13 is ' +
        'not translated; put the end command last']),
        findings.join('\n'));
  const calls = await rows(page, 'calls');
  check('the calls view shows what each call sees',
        same(calls, lines(path.join(sourceDir,
                                    'tests/cmd2chk/commands_calls.txt'))),
        calls.join('\n'));
  const verdicts = await rows(page, 'ato', '.verdict');
  check('-ATO keeps every line of the example',
        verdicts.length === 14 && verdicts.every((v) => v === 'kept'),
        verdicts.join(' '));
  // The fields of a line by kind, as the tool split it.
  check('MAIL SEND -report (ALICE BOB): each field by its kind',
        same(await fields(page, 7), [
          ['k-command', 'MAIL'], ['', ' '], ['k-a', 'SEND'], ['', ' '],
          ['k-hyphen', '-'], ['k-d', 'report'], ['', ' ('], ['k-b', 'ALICE'],
          ['', ' '], ['k-b', 'BOB'], ['', ')']]),
        JSON.stringify(await fields(page, 7)));
  check('a comment line and a line after the end command',
        same(await fields(page, 1),
             [['k-comment', '; Evening round: sign, read, answer, log off.']]) &&
            same(await fields(page, 14),
                 [['k-after', 'FORUM NEVER REACHED']]));
  await screenshots(page, 'example');

  // Pointing at a command line marks its script lines, and back.
  await page.hover('#lines-row-6');
  const mailLines = (await linked(page, 'script'));
  const mailScript = await page.$$eval('#script .row.linked .text',
                                       (cells) => cells.map((c) => c.textContent));
  check('the mouse on line 7 marks its script lines', same(mailScript, [
    'A[1] = "SEND"', 'B[0] = "ALICE"', 'B[1] = "BOB"', 'D[0] = "report"',
    'gosub MAILSL', '']), mailScript.join('\n') + ' ' + mailLines);
  const kaigi = script.indexOf('gosub KAIGISL');
  await page.hover('#script-row-' + kaigi);
  check('the mouse on a script line marks its command line',
        same(await linked(page, 'lines'), [7]));
  // The same from the keyboard: the arrows move the current line.
  await page.focus('#lines');
  await page.keyboard.press('Home');
  for (let i = 0; i < 3; ++i)
    await page.keyboard.press('ArrowDown');
  const current = await page.$eval('#lines', (view) => view.getAttribute(
      'aria-activedescendant'));
  const sig = script.indexOf('SG = "Hanako"');
  check('the arrows go to line 4 and mark its script lines',
        current === 'lines-row-3' &&
            same(await linked(page, 'script'), [sig + 1, sig + 2, sig + 3]),
        current + ' ' + (await linked(page, 'script')));
  await page.focus('#script');
  await page.keyboard.press('Home');
  for (let i = 0; i < sig; ++i)
    await page.keyboard.press('ArrowDown');
  check('the arrows in the script mark the line that gave it',
        same(await linked(page, 'lines'), [2]) &&
            (await text(page, '#link-status')).startsWith('Line 3: '),
        await text(page, '#link-status'));
  await screenshots(page, 'linked');
  await pressOn(page, '#download-script', 'Enter');
  const scriptBytes = await downloaded('SCRIPT.SCR');
  check('the downloaded script is EXPECTED.SCR byte for byte',
        scriptBytes !== null &&
            Buffer.compare(scriptBytes, fs.readFileSync(
                               path.join(examples, 'EXPECTED.SCR'))) === 0);
}

async function theMistakes(page) {
  await chooseCommandFile(page, path.join(examples, 'MISTAKES.TXT'));
  check('MISTAKES.TXT is shown',
        (await text(page, '#status')).startsWith('Showing MISTAKES.TXT'));
  const mistakes = await rows(page, 'findings');
  check('the findings of MISTAKES.TXT are MISTAKES.CHK',
        same(mistakes, lines(path.join(examples, 'MISTAKES.CHK'))),
        mistakes.join('\n'));
  const verdicts = await rows(page, 'ato', '.verdict');
  const leftOut = verdicts.map((v, i) => v === 'left out' ? i + 1 : 0)
                      .filter((n) => n > 0);
  check('-ATO leaves out line 8 of MISTAKES.TXT alone', same(leftOut, [8]),
        leftOut.join(' '));
  const marks = await page.$$eval('#lines-row-7 .ato-mark',
                                  (found) => found.map((s) => s.textContent));
  check('the "#" that -ATO sees is marked', same(marks, ['#']), marks);
  const source = lines(path.join(examples, 'MISTAKES.TXT'));
  const longLine = source.findIndex((line) => line.length > 127);
  const cuts = await page.$$eval('#lines-row-' + longLine + ' .cut',
                                 (found) => found.length);
  const longText = await page.$eval('#lines-row-' + longLine + ' .text',
                                    (cell) => cell.textContent);
  check('a long line is cut after 127 characters', longLine > 0 &&
            cuts === 1 && longText.indexOf('\u2502') === 127 &&
            longText.replace('\u2502', '') === source[longLine],
        longLine + ': ' + longText);
  // Enter on a finding goes to its line.
  await page.focus('#findings');
  await page.keyboard.press('Home');
  await page.keyboard.press('Enter');
  const place = /^MISTAKES\.TXT:(\d+):/.exec(mistakes[0]);
  check('Enter on a finding goes to its command line',
        place && (await page.evaluate(() => document.activeElement.id)) ===
                     'lines' &&
            same(await linked(page, 'lines'), [Number(place[1]) - 1]));
  await screenshots(page, 'mistakes');
  await pressOn(page, '#download-ato', 'Enter');
  const original = fs.readFileSync(path.join(examples, 'MISTAKES.TXT'));
  const marked = Buffer.from('MAIL SEND -Issue #5 (HANAKO)\r\n');
  const at = original.indexOf(marked);
  const rewritten = Buffer.concat([original.subarray(0, at),
                                   original.subarray(at + marked.length)]);
  const atoBytes = await downloaded('MISTAKES.TXT');
  check('the downloaded -ATO command file lacks only the marked line',
        at > 0 && atoBytes !== null &&
            Buffer.compare(atoBytes, rewritten) === 0);
}

// A header opened through its chooser, from the keyboard, goes in front of
// the script.
async function aHeader(page) {
  const header = path.join(workDir, 'MYHEAD.TXT');
  fs.writeFileSync(header, "' my header\r\nLOG = \"OFF\"\r\n");
  await page.focus('#header-file');
  const [chooser] = await Promise.all([page.waitForFileChooser(),
                                       page.keyboard.press('Space')]);
  await drawnAfter(page, () => chooser.accept([header]));
  const script = await rows(page, 'script', '.text');
  check('the opened header goes in front of the script',
        same(script.slice(0, 3), ["' my header", 'LOG = "OFF"', 'A[1] = "READ"']) &&
            (await text(page, '#status')).includes('header MYHEAD.TXT'),
        script.slice(0, 3).join('\n'));
}

// Typed text: encoded as Shift-JIS with CR LF line ends, a character
// without a Shift-JIS form left out and named.
async function typedText(page) {
  await page.focus('#typed');
  await page.keyboard.down('Control');
  await page.keyboard.press('KeyA');
  await page.keyboard.up('Control');
  await page.keyboard.press('Backspace');
  await page.keyboard.type('SIG \u592A\u90CE\nFORUM \u00E9 READ\nEXIT');
  await page.waitForFunction(() => document.getElementById('typed').value
                                       .endsWith('EXIT'));
  await page.waitForFunction(
      () => document.getElementById('lines-status').textContent
                .startsWith('3 lines'));
  const typedScript = await rows(page, 'script', '.text');
  check('the typed command file is converted',
        typedScript.includes('SG = "\u592A\u90CE"') &&
            typedScript.join('\n').includes('A[1] = "READ"\ngosub FORUM\n'),
        typedScript.join('\n'));
  check('the line the caret stands on is pointed at',
        same(await linked(page, 'lines'), [2]) &&
            (await text(page, '#link-status')).startsWith('Line 3: '),
        await text(page, '#link-status'));
  const missing = await text(page, '#typed-status');
  check('a character without a Shift-JIS form is named where it stands',
        missing.includes('\u00E9') && missing.includes('line 2, column 7'),
        missing);
  await screenshots(page, 'typed');
  fs.rmSync(path.join(downloads, 'MISTAKES.TXT'));
  await pressOn(page, '#download-command', 'Enter');
  const typedBytes = await downloaded('MISTAKES.TXT');
  const typedWant = Buffer.from([
    ...Buffer.from('SIG '), 0x91, 0xBE, 0x98, 0x59,
    ...Buffer.from('\r\nFORUM  READ\r\nEXIT')]);
  check('the typed text is the command file, in Shift-JIS with CR LF',
        typedBytes !== null && Buffer.compare(typedBytes, typedWant) === 0,
        typedBytes && typedBytes.toString('hex'));
  // The encoding chosen from the keyboard: the same bytes read as UTF-8.
  await pressOn(page, '#encoding', 'ArrowDown');
  check('the encoding is chosen from the keyboard',
        (await page.$eval('#encoding', (select) => select.value)) === 'utf-8');
  await pressOn(page, '#encoding', 'ArrowUp');
}

// A large file: each view draws only the rows in sight, and every row can
// be reached; the downloads hold every byte.
async function largeFile(page) {
  const large = Buffer.from('SIG X\r\n'.repeat(4000));
  fs.writeFileSync(path.join(workDir, 'LARGE.TXT'), large);
  await chooseCommandFile(page, path.join(workDir, 'LARGE.TXT'));
  const drawnRows = await page.$$eval('#ato .row', (found) => found.length);
  check('the -ATO view draws only the rows in sight', drawnRows < 200,
        drawnRows + ' rows');
  await page.focus('#ato');
  await page.keyboard.press('End');
  const last = await page.$eval('#ato .row.active .number',
                                (cell) => cell.textContent);
  check('End goes to the last of 4000 lines', last === '4000', last);
  check('... and points at its command line',
        same(await linked(page, 'lines'), [3999]));
  await pressOn(page, '#download-ato', 'Enter');
  const largeBytes = await downloaded('LARGE.TXT');
  check('the -ATO download of a large file holds every line',
        largeBytes !== null && Buffer.compare(largeBytes, large) === 0);
  // A file too large for the typing field goes in only when asked for.
  const huge = Buffer.from('SIG X\r\n'.repeat(40000));
  fs.writeFileSync(path.join(workDir, 'HUGE.TXT'), huge);
  await chooseCommandFile(page, path.join(workDir, 'HUGE.TXT'));
  const empty = await page.$eval('#typed', (field) => field.value === '');
  await pressOn(page, '#edit-large', 'Enter');
  const typed = await page.$eval('#typed', (field) => field.value);
  check('a large file goes into the typing field when asked for',
        empty && typed === 'SIG X\n'.repeat(40000) &&
            (await page.evaluate(() => document.activeElement.id)) === 'typed');
}

// Every control has a name that a screen reader reads, and Tab reaches
// each one from the top of the page.
async function keyboardAndNames(page) {
  const tree = await page.accessibility.snapshot({interestingOnly: true});
  const unnamed = [];
  const listboxes = [];
  const visit = (node) => {
    if (['button', 'textbox', 'combobox', 'listbox'].includes(node.role) &&
        !node.name)
      unnamed.push(node.role);
    if (node.role === 'listbox')
      listboxes.push(node.name);
    (node.children || []).forEach(visit);
  };
  visit(tree);
  check('every control has a name', unnamed.length === 0, unnamed.join(' '));
  check('the five views are named lists', listboxes.length === 5,
        listboxes.join('\n'));
  const controls = await page.$$eval(
      'input, button, select, textarea, [tabindex="0"]',
      (elements) => elements.filter((e) => !e.disabled && !e.hidden)
                        .map((e) => e.id));
  await page.evaluate(() => document.activeElement.blur());
  const reached = new Set();
  for (let i = 0; i < 3 * controls.length; ++i) {
    await page.keyboard.press('Tab');
    reached.add(await page.evaluate(() => document.activeElement.id));
  }
  const unreached = controls.filter((id) => !reached.has(id));
  check('Tab reaches every control', unreached.length === 0,
        unreached.join(' '));
}

async function main() {
  fs.rmSync(workDir, {recursive: true, force: true});
  fs.mkdirSync(downloads, {recursive: true});
  // As root, Chromium runs only without its sandbox.
  const args = ['--disable-gpu'];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium,
                                          headless: true, args: args});
  try {
    const page = await browser.newPage();
    await page.setViewport({width: 1400, height: 1000});
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    const session = await browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior',
                       {behavior: 'allow', downloadPath: downloads});
    await page.goto('file://' + path.resolve(pageDir, 'index.html'));
    await page.waitForSelector('body[data-ready="true"]', {timeout: 20000});
    await theExample(page);
    await theMistakes(page);
    await aHeader(page);
    await typedText(page);
    await largeFile(page);
    await keyboardAndNames(page);
    check('the page ran without a script error', errors.length === 0,
          errors.join('\n'));
  } finally {
    await browser.close();
  }
}

main().then(() => {
  console.log(passed + ' passed, ' + failed + ' failed');
  process.exit(failed === 0 ? 0 : 1);
}, (error) => {
  console.log(error.stack || String(error));
  console.log(passed + ' passed, ' + (failed + 1) + ' failed');
  process.exit(1);
});
