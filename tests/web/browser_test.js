// The page in a real browser: headless Chromium (the system's, never a
// downloaded one) driven by puppeteer-core opens the built page from
// file://, loads the example and checks the script pane against
// EXPECTED.SCR, the findings and what each call sees against the
// checker's expected output, and a download's exact bytes; then opens
// MISTAKES.TXT through the command file's input and checks its findings
// and the "-ATO" view, and the rewritten command file's download; then
// types a command file and checks that it is encoded as Shift-JIS; then
// opens a large file, of which the panes draw the first lines and the
// downloads hold all; and checks that every control has a name and can
// be reached with Tab. A screenshot of each state is kept in WORK_DIR.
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

function decoded(file) {
  return new TextDecoder('shift_jis').decode(fs.readFileSync(file))
      .replace(/\r\n/g, '\n');
}

// The lines of a file of findings, without their line ends.
function lines(file) {
  return decoded(file).split('\n').filter((line) => line.length > 0);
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

async function texts(page, selector) {
  return page.$$eval(selector, (elements) => elements.map((e) => e.textContent));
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

    // The example: its script, findings and calls.
    await page.click('#load-example');
    await page.waitForFunction(
        () => document.getElementById('script').textContent.length > 0);
    await page.screenshot({path: path.join(workDir, 'example.png'),
                           fullPage: true});
    const script = await text(page, '#script');
    check('the script pane shows EXPECTED.SCR',
          script === decoded(path.join(examples, 'EXPECTED.SCR')),
          script);
    check('the conversion completed',
          (await text(page, '#script-status')) === 'cmd2scr exit status 0');
    const findings = await texts(page, '#findings li');
    check('the findings of the example',
          JSON.stringify(findings) === JSON.stringify([
            'COMMANDS.TXT:12:1: INBOX begins with IN: the script gets gosub ' +
                'IN; choose a command word that does not begin with IN',
            'COMMANDS.TXT:14:1: 1 line after the end command on line 13 is ' +
                'not translated; put the end command last']),
          findings.join('\n'));
    const calls = await text(page, '#calls');
    check('the calls pane shows what each call sees',
          calls === decoded(path.join(sourceDir,
                                      'tests/cmd2chk/commands_calls.txt')),
          calls);
    check('-ATO keeps every line of the example',
          (await page.$$('#ato li.left-out')).length === 0 &&
              (await page.$$('#ato li.kept')).length === 14);
    await page.click('#download-script');
    const scriptBytes = await downloaded('SCRIPT.SCR');
    check('the downloaded script is EXPECTED.SCR byte for byte',
          scriptBytes !== null &&
              Buffer.compare(scriptBytes, fs.readFileSync(
                                 path.join(examples, 'EXPECTED.SCR'))) === 0);

    // MISTAKES.TXT, opened as a file: its findings and the "-ATO" view.
    const input = await page.$('#command-file');
    await input.uploadFile(path.join(examples, 'MISTAKES.TXT'));
    await page.waitForFunction(
        () => document.getElementById('status').textContent
                  .startsWith('Showing MISTAKES.TXT'));
    await page.screenshot({path: path.join(workDir, 'mistakes.png'),
                           fullPage: true});
    const mistakes = await texts(page, '#findings li');
    check('the findings of MISTAKES.TXT are MISTAKES.CHK',
          JSON.stringify(mistakes) ===
              JSON.stringify(lines(path.join(examples, 'MISTAKES.CHK'))),
          mistakes.join('\n'));
    const leftOut = await texts(page, '#ato li.left-out .number');
    check('-ATO leaves out line 8 of MISTAKES.TXT alone',
          JSON.stringify(leftOut) === '["8"]', leftOut.join(' '));
    await page.click('#download-ato');
    const original = fs.readFileSync(path.join(examples, 'MISTAKES.TXT'));
    const marked = Buffer.from('MAIL SEND -Issue #5 (HANAKO)\r\n');
    const at = original.indexOf(marked);
    const rewritten = Buffer.concat([original.subarray(0, at),
                                     original.subarray(at + marked.length)]);
    const atoBytes = await downloaded('MISTAKES.TXT');
    check('the downloaded -ATO command file lacks only the marked line',
          at > 0 && atoBytes !== null &&
              Buffer.compare(atoBytes, rewritten) === 0);
    // Typed text: encoded as Shift-JIS with CR LF line ends, a character
    // without a Shift-JIS form left out and named.
    await page.click('#typed', {clickCount: 3});
    await page.keyboard.down('Control');
    await page.keyboard.press('KeyA');
    await page.keyboard.up('Control');
    await page.keyboard.press('Backspace');
    await page.keyboard.type('SIG \u592A\u90CE\nFORUM \u00E9 READ\nEXIT');
    await page.waitForFunction(
        () => document.getElementById('script').textContent
                  .includes('gosub FORUM'));
    await page.screenshot({path: path.join(workDir, 'typed.png'),
                           fullPage: true});
    const typedScript = await text(page, '#script');
    check('the typed command file is converted',
          typedScript.includes('SG = "\u592A\u90CE"\n') &&
              typedScript.includes('A[1] = "READ"\ngosub FORUM\n'),
          typedScript);
    const missing = await text(page, '#typed-status');
    check('a character without a Shift-JIS form is named where it stands',
          missing.includes('\u00E9') && missing.includes('line 2, column 7'),
          missing);
    fs.rmSync(path.join(downloads, 'MISTAKES.TXT'));
    await page.click('#download-command');
    const typedBytes = await downloaded('MISTAKES.TXT');
    const typedWant = Buffer.from([
      ...Buffer.from('SIG '), 0x91, 0xBE, 0x98, 0x59,
      ...Buffer.from('\r\nFORUM  READ\r\nEXIT')]);
    check('the typed text is the command file, in Shift-JIS with CR LF',
          typedBytes !== null && Buffer.compare(typedBytes, typedWant) === 0,
          typedBytes && typedBytes.toString('hex'));
    // A large file: each pane draws its first 3000 lines and says so;
    // the downloads hold every byte.
    const large = Buffer.from('SIG X\r\n'.repeat(4000));
    fs.writeFileSync(path.join(workDir, 'LARGE.TXT'), large);
    await input.uploadFile(path.join(workDir, 'LARGE.TXT'));
    await page.waitForFunction(
        () => document.getElementById('status').textContent
                  .startsWith('Showing LARGE.TXT'));
    const rows = (await page.$$('#ato li')).length;
    const atoStatus = await text(page, '#ato-status');
    check('the -ATO pane draws the first 3000 of 4000 lines',
          rows === 3000 &&
              atoStatus.includes('the first 3000 of 4000 lines are shown'),
          rows + ' rows: ' + atoStatus);
    await page.click('#download-ato');
    const largeBytes = await downloaded('LARGE.TXT');
    check('the -ATO download of a large file holds every line',
          largeBytes !== null && Buffer.compare(largeBytes, large) === 0);

    // Every control has a name that a screen reader reads, and Tab
    // reaches each one from the top of the page.
    const tree = await page.accessibility.snapshot({interestingOnly: true});
    const unnamed = [];
    const visit = (node) => {
      if (['button', 'textbox', 'combobox'].includes(node.role) && !node.name)
        unnamed.push(node.role);
      (node.children || []).forEach(visit);
    };
    visit(tree);
    check('every control has a name', unnamed.length === 0, unnamed.join(' '));
    const controls = await page.$$eval(
        'input, button, select, textarea',
        (elements) => elements.filter((e) => !e.disabled).map((e) => e.id));
    await page.evaluate(() => document.activeElement.blur());
    const reached = new Set();
    for (let i = 0; i < 3 * controls.length; ++i) {
      await page.keyboard.press('Tab');
      reached.add(await page.evaluate(() => document.activeElement.id));
    }
    const unreached = controls.filter((id) => !reached.has(id));
    check('Tab reaches every control', unreached.length === 0,
          unreached.join(' '));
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
