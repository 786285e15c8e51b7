// The designer's page in Debian's Chromium, driven through the DevTools protocol: a
// fanned 7-string board typed into the form and drawn with its frets at the closed
// form's places, a refusal beside its field in the command's words with the last good
// drawing kept, every download the same bytes as talvo frets writes, and the same board
// again from the stored link and from the saved design.
// node page_session.mjs TALVO WORK [PICTURES]: WORK an empty folder of the test's own;
// PICTURES, where given, gets the page at 1280x800 and 390x844.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [talvo, work, pictures] = process.argv.slice(2);
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);

// The server on a free port of loopback; its first line names the address.
function startServer() {
  const server = spawn(talvo, ['serve', '--port', '0'], {stdio: ['ignore', 'pipe', 'inherit']});
  const exited = new Promise((resolve) => server.on('exit', (status, signal) => resolve({status, signal})));
  return new Promise((resolve, reject) => {
    let said = '';
    server.stdout.on('data', (bytes) => {
      said += bytes;
      const address = /http:\/\/127\.0\.0\.1:\d+\//.exec(said);
      if (address) resolve({server, exited, address: address[0]});
    });
    exited.then((end) => reject(new Error('talvo serve ended at once: ' + JSON.stringify(end))));
  });
}

function commandWords(options) {
  return ['frets', ...Object.entries(options).flatMap(([name, value]) => ['--' + name, value])];
}

// What talvo frets writes for the same request: the output, or the design it saves.
function writtenByFrets(options, format) {
  if (format === 'design') {
    const design = path.join(work, 'saved.toml');
    const run = spawnSync(talvo, [...commandWords(options), '-o', '/dev/null', '--save-design', design]);
    assert.equal(run.status, 0, String(run.stderr));
    return fs.readFileSync(design);
  }
  const run = spawnSync(talvo, [...commandWords(options), '--format', format], {maxBuffer: 1 << 28});
  assert.equal(run.status, 0, String(run.stderr));
  return run.stdout;
}

function refusalOfFrets(options) {
  const run = spawnSync(talvo, commandWords(options));
  assert.equal(run.status, 2);
  return String(run.stderr).trim().replace(/^talvo: /, '');
}

// Waits for the drawing that follows a change.
async function drawnAfter(page, change) {
  const before = await page.evaluate(() => window.talvoDesigner?.drawn ?? 0);
  await change();
  await page.waitForFunction((count) => {
    const designer = window.talvoDesigner;
    return designer && designer.drawn > count && !designer.busy && !designer.again;
  }, {timeout: 10000}, before);
}

async function typeInto(page, name, value) {
  await page.click('#o-' + name, {clickCount: 3});
  await page.keyboard.press('Backspace');
  await page.type('#o-' + name, value);
}

// Where each fret line crosses each string: the fraction of the string from its nut end,
// and its length. The strings are the hairlines of their layer, whose heavier line is the bridge.
function crossings(svg) {
  const lines = (layer, width) => {
    const group = new RegExp('<g [^>]*id="layer-' + layer + '"[^>]*>([\\s\\S]*?)</g>').exec(svg)[1];
    return [...group.matchAll(/<line x1="([^"]+)" y1="([^"]+)" x2="([^"]+)" y2="([^"]+)" stroke-width="([^"]+)"/g)]
        .filter((found) => found[5] === width).map((found) => found.slice(1, 5).map(Number));
  };
  return lines('frets', '0.25').map(([a, b, c, d]) => lines('strings', '0.1').map(([p, q, r, s]) => {
    const across = (c - a) * (s - q) - (d - b) * (r - p);
    return {t: ((c - a) * (b - q) - (d - b) * (a - p)) / across, length: Math.hypot(r - p, s - q)};
  }));
}

async function downloaded(page, format) {
  const button = '#download-' + format;
  const before = new Set(fs.readdirSync(downloads));
  await page.click(button);
  for (let waited = 0; waited < 10000; waited += 50) {
    const come = fs.readdirSync(downloads).filter((name) => !before.has(name) && !name.endsWith('.crdownload'));
    if (come.length === 1) {
      const file = path.join(downloads, come[0]);
      const bytes = fs.readFileSync(file);
      fs.unlinkSync(file);
      return bytes;
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Error('no download for ' + format);
}

const board = {'scale': '25.5in', 'bass-scale': '27in', 'strings': '7', 'perpendicular': '7', 'tang': '0.58mm'};
const {server, exited, address} = await startServer();
const browser = await puppeteer.launch({
  executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, 'profile'),
  args: ['--no-sandbox', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1', '--no-first-run']});
try {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.setViewport({width: 1280, height: 800});
  await drawnAfter(page, () => page.goto(address));

  // The fanned board, typed key by key, each key a new drawing.
  for (const [name, value] of Object.entries(board)) await drawnAfter(page, () => typeInto(page, name, value));
  const drawing = await page.$eval('#drawing', (shown) => shown.innerHTML);
  const frets = crossings(drawing);
  assert.equal(frets.length, 24);
  frets.forEach((strings, index) => {
    assert.equal(strings.length, 7);
    const k = index + 1;
    for (const {t, length} of strings) {
      assert.ok(Math.abs(t - (1 - 2 ** (-k / 12))) * length < 0.001, `fret ${k}: ${t * length} mm along ${length} mm`);
    }
  });
  assert.equal(Math.round(frets[0][0].length * 1000), 685800);  // the bass string: 27 in
  assert.equal(Math.round(frets[0][6].length * 1000), 647700);  // the treble: 25.5 in

  // A bad value: its refusal beside its field, word for word the command's, the drawing kept.
  await typeInto(page, 'frets', '0');
  await page.waitForFunction(() => document.getElementById('r-frets').textContent !== '');
  assert.equal(await page.$eval('#r-frets', (shown) => shown.textContent), refusalOfFrets({...board, frets: '0'}));
  assert.equal(await page.$eval('#drawing', (shown) => shown.innerHTML), drawing);
  await drawnAfter(page, () => typeInto(page, 'frets', '24'));
  assert.equal(await page.$eval('#r-frets', (shown) => shown.textContent), '');

  // Every download, byte for byte what talvo frets writes.
  const given = {...board, frets: '24'};
  for (const format of ['text', 'csv', 'json', 'pdf', 'svg', 'dxf', 'gcode', 'design']) {
    assert.ok((await downloaded(page, format)).equals(writtenByFrets(given, format)), format + ' differs');
  }
  if (pictures) await page.screenshot({path: path.join(pictures, 'designer-1280x800.png')});

  // A download that cannot be made says why beside its button: G-code with no cutter's width.
  await drawnAfter(page, () => typeInto(page, 'tang', ''));
  await page.click('#download-gcode');
  await page.waitForFunction(() => document.getElementById('download-refusal').textContent !== '');
  assert.match(await page.$eval('#download-refusal', (shown) => shown.textContent),
               /^G-code: --tool-diameter: give the cutter's diameter, or the slot's width with --kerf or --tang$/);
  await drawnAfter(page, () => typeInto(page, 'tang', '0.58mm'));
  assert.equal(await page.$eval('#download-refusal', (shown) => shown.textContent), '');

  // The stored link, and the saved design opened in a new page: the same board.
  const link = await page.$eval('#link', (shown) => shown.href);
  assert.equal(new URL(link).searchParams.get('bass-scale'), '27in');
  const again = await browser.newPage();
  await again.setViewport({width: 390, height: 844});
  await drawnAfter(again, () => again.goto(link));
  assert.equal(await again.$eval('#drawing', (shown) => shown.innerHTML), drawing);
  if (pictures) await again.screenshot({path: path.join(pictures, 'designer-390x844.png')});
  const fresh = await browser.newPage();
  await drawnAfter(fresh, () => fresh.goto(address));
  const design = path.join(work, 'board.toml');
  fs.writeFileSync(design, writtenByFrets(given, 'design'));
  const chooser = await fresh.$('#open-design');
  await drawnAfter(fresh, () => chooser.uploadFile(design));
  assert.equal(await fresh.$eval('#drawing', (shown) => shown.innerHTML), drawing);
  assert.equal(await fresh.$eval('#o-bass-scale', (shown) => shown.value), '27in');

  // Fifty changes in a row, each drawn in turn; the page's own time from a change to its drawing.
  const times = await page.evaluate(async () => {
    const designer = window.talvoDesigner;
    const field = document.getElementById('o-frets');
    designer.timings.length = 0;
    for (let change = 0; change < 50; change += 1) {
      const drawn = designer.drawn;
      field.value = change % 2 ? '24' : '22';
      field.dispatchEvent(new Event('input', {bubbles: true}));
      while (designer.drawn === drawn || designer.busy) await new Promise((resolve) => setTimeout(resolve, 1));
    }
    return designer.timings.slice();
  });
  assert.equal(times.length, 50);
  times.sort((one, other) => one - other);
  console.log(`the page: ${((times[24] + times[25]) / 2).toFixed(1)} ms from a change to its drawing, the median of 50`);
} finally {
  await browser.close();
  server.kill('SIGTERM');
}
const end = await exited;
assert.deepEqual(end, {status: 0, signal: null}, 'talvo serve did not end cleanly on SIGTERM');
console.log('the page drew, refused, downloaded and reloaded the fanned 7-string board as talvo frets does');
