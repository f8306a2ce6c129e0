// Drives the page for bench/web.sh and prints its times, in milliseconds:
// a large command file opened until every view is drawn, and keystrokes in
// a smaller one until the views show the new text. Each time runs from the
// action's event to the second frame after the page has drawn (so the
// drawing is painted); "encode" (typed text into bytes), "run" (the programs) and
// "draw" are the page's own measures of its parts (performance.measure in
// page.js).
//
// Usage: node web_page.js PAGE_DIR CHROMIUM LARGE_FILE TYPED_FILE ROUNDS
//            KEYSTROKES
'use strict';
const path = require('path');
const puppeteer = require('puppeteer-core');

const [pageDir, chromium, largeFile, typedFile, rounds, keystrokes] =
    process.argv.slice(2);

function median(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function figures(name, samples) {
  const show = (key) => {
    const values = samples.map((sample) => sample[key]);
    return key + ' median ' + median(values).toFixed(0) + ', most ' +
           Math.max(...values).toFixed(0);
  };
  console.log(name + ' (' + samples.length + ' times): ' +
              ['total', 'encode', 'run', 'draw'].map(show).join('; '));
}

// Takes `action`, waits until the page has drawn its result and painted
// it, and gives the time with the page's own parts. The time is the
// page's own too: from the event that the action gave (the file input's
// change, or the key's keydown) to the second frame after the drawing,
// so the driver's own messages are not counted.
async function timed(page, action) {
  const before = await page.evaluate(() => {
    performance.clearMeasures();
    window.benchStart = null;
    if (!window.benchListening) {
      window.benchListening = true;
      for (const type of ['change', 'keydown']) {
        document.addEventListener(type, (event) => {
          if (window.benchStart === null)
            window.benchStart = event.timeStamp;
        }, true);
      }
    }
    return Number(document.body.dataset.shown || 0);
  });
  await action();
  const times = await page.evaluate((before) => new Promise((done) => {
    const frame = () => new Promise((next) => requestAnimationFrame(next));
    const wait = async () => {
      while (Number(document.body.dataset.shown || 0) <= before)
        await frame();
      await frame();
      await frame();
      const sum = (name) => performance.getEntriesByName(name)
                                .reduce((all, entry) => all + entry.duration, 0);
      done({total: performance.now() - window.benchStart,
            encode: sum('cmd2scr encode'), run: sum('cmd2scr run'),
            draw: sum('cmd2scr draw')});
    };
    wait();
  }), before);
  return times;
}

async function openPage(browser) {
  const page = await browser.newPage();
  await page.setViewport({width: 1400, height: 1000});
  await page.goto('file://' + path.resolve(pageDir, 'index.html'));
  await page.waitForSelector('body[data-ready="true"]', {timeout: 20000});
  return page;
}

async function main() {
  const args = ['--disable-gpu'];
  if (process.getuid && process.getuid() === 0)
    args.push('--no-sandbox');
  const browser = await puppeteer.launch({executablePath: chromium,
                                          headless: true, args: args});
  try {
    const opened = [];
    for (let round = 0; round < Number(rounds); ++round) {
      const page = await openPage(browser);  // a fresh page each time
      const input = await page.$('#command-file');
      opened.push(await timed(page, () => input.uploadFile(largeFile)));
      await page.close();
    }
    figures('open ' + path.basename(largeFile) + ', every view drawn', opened);

    const page = await openPage(browser);
    const input = await page.$('#command-file');
    await timed(page, () => input.uploadFile(typedFile));
    await page.focus('#typed');
    await page.keyboard.down('Control');
    await page.keyboard.press('End');
    await page.keyboard.up('Control');
    const typed = [];
    for (let i = 0; i < Number(keystrokes); ++i) {
      // Alternately a character and its deletion, at the end of the text.
      const key = i % 2 === 0 ? 'X' : 'Backspace';
      typed.push(await timed(page, () => page.keyboard.press(key)));
    }
    const lines = await page.$eval('#lines-status', (s) => s.textContent);
    figures('a keystroke in ' + path.basename(typedFile) + ' (' +
            lines.split(' ')[0] + ' lines), every view redrawn', typed);
  } finally {
    await browser.close();
  }
}

main().catch((error) => {
  console.log(error.stack || String(error));
  process.exit(1);
});
