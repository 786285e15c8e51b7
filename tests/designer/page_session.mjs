// The designer's page in Debian's Chromium, driven through the DevTools protocol, as a
// maker meets it: four boards made from presets and a few edits, each step logged; the
// board view's distances against the command's and the closed form; zoom; a refusal over
// the dimmed drawing and beside its field in the command's words; every download the same
// bytes as talvo frets writes; a string set carried by the link into a fresh profile and by
// the saved design to talvo frets in another folder; no sideways scrolling at a desktop's
// and a phone's size; axe-core's audit; the page's own time from a change to its drawing.
// node page_session.mjs TALVO EXAMPLES WORK [PICTURES]: WORK an empty folder of the test's
// own; PICTURES, where given, gets the page at 1280x800 and 390x844.
import assert from 'node:assert/strict';
import {spawn, spawnSync} from 'node:child_process';
import fs from 'node:fs';
import {createRequire} from 'node:module';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

const [talvo, examples, work, pictures] = process.argv.slice(2);
const downloads = path.join(work, 'downloads');
fs.mkdirSync(downloads);
const sets = path.join(examples, 'strings');
const stringSet = path.join(sets, 'light-steel.csv');
const axeScript = createRequire(import.meta.url).resolve('axe-core/axe.min.js');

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

function run(words, folder = work) {
  const done = spawnSync(talvo, words, {maxBuffer: 1 << 28, cwd: folder});
  assert.equal(done.status, 0, String(done.stderr));
  return done.stdout;
}

// What talvo frets writes for the same request: the output, or the design it saves.
function writtenByFrets(options, format, folder = work) {
  if (format !== 'design') return run([...commandWords(options), '--format', format], folder);
  const design = path.join(work, 'saved.toml');
  run([...commandWords(options), '-o', '/dev/null', '--save-design', design], folder);
  return fs.readFileSync(design);
}

function refusalOfFrets(options) {
  const done = spawnSync(talvo, commandWords(options));
  assert.equal(done.status, 2);
  return String(done.stderr).trim().replace(/^talvo: /, '');
}

// Waits for the answer that follows a change: a drawing or a refusal.
async function answeredAfter(page, change) {
  const before = await page.evaluate(() => window.talvoDesigner?.drawn ?? 0);
  await change();
  await page.waitForFunction((count) => {
    const designer = window.talvoDesigner;
    return designer && designer.drawn > count && !designer.busy && !designer.again;
  }, {timeout: 10000}, before);
}

async function typeInto(page, name, value) {
  await answeredAfter(page, async () => {
    await page.click('#o-' + name, {clickCount: 3});
    await page.keyboard.press('Backspace');
    await page.type('#o-' + name, value);
  });
}

async function choose(page, name, value) {
  await answeredAfter(page, () => page.select('#o-' + name, value));
}

async function fromPreset(page, name) {
  const index = await page.$eval('#preset', (menu, wanted) =>
    [...menu.options].findIndex((option) => option.textContent === wanted), name);
  assert.ok(index > 0, 'no preset ' + name);
  await answeredAfter(page, () => page.select('#preset', String(index - 1)));
}

async function chooseFile(page, name, file) {
  const input = await page.$('#o-' + name);
  await answeredAfter(page, () => input.uploadFile(file));
}

const shown = (page, selector) => page.$eval(selector, (found) => !found.closest('[hidden]'));
const text = (page, selector) => page.$eval(selector, (found) => found.textContent);
const boardDrawing = (page) => page.$eval('#board-svg', (svg) => [...svg.children].slice(0, -3).map((part) => part.outerHTML).join(''));

// The form's fields as the command's options.
const formOptions = (page) => page.evaluate(() => Object.fromEntries(fields(false)));

// Points at the middle of a fret's line in the board view; what the readout then says.
async function pointAtFret(page, label) {
  const at = await page.evaluate((wanted) => {
    const item = window.talvoDesigner.board.items.find((each) => each.kind === 'fret' && each.label === wanted);
    const [a, b] = [item.points[0], item.points[item.points.length - 1]];
    const {x, y, scale} = window.talvoDesigner.view;
    const box = document.getElementById('board-svg').getBoundingClientRect();
    return {x: box.left + ((a[0] + b[0]) / 2 - x) * scale, y: box.top + ((a[1] + b[1]) / 2 - y) * scale};
  }, label);
  await page.mouse.move(at.x, at.y);
  await page.waitForFunction(() => document.getElementById('readout').textContent !== '');
  return text(page, '#readout');
}

const millimetres = {in: 25.4, cm: 10, mm: 1};
function lengthOf(words) {
  const [, figure, unit] = /(-?[\d.]+) (in|cm|mm)/.exec(words);
  return Number(figure) * millimetres[unit];
}

async function downloaded(page, format) {
  const before = new Set(fs.readdirSync(downloads));
  await page.click('#download-' + format);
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

async function newPage(browser, width, height) {
  const page = await browser.newPage();
  const session = await page.createCDPSession();
  await session.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  await page.setViewport({width, height});
  page.on('pageerror', (error) => console.log('the page failed: ' + error.message));
  return page;
}

function launch(profile) {
  return puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, userDataDir: path.join(work, profile),
    args: ['--no-sandbox', '--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1', '--no-first-run']});
}

function step(board, words) {
  console.log(`${board}: ${words}`);
}

// A 25.5 in steel-string guitar with markers: fret 12 pointed at, then zoomed to 4x.
async function steelString(page) {
  await fromPreset(page, 'Steel-string guitar');
  step('steel-string', 'preset "Steel-string guitar" (25.4 in, 20 frets, 6 strings, 43 mm nut, markers)');
  await typeInto(page, 'scale', '25.5in');
  step('steel-string', 'Scale length 25.5in');
  const options = await formOptions(page);
  assert.deepEqual(options, {scale: '25.5in', frets: '20', strings: '6', 'nut-width': '43mm',
                             'bridge-spacing': '54mm', markers: '3,5,7,9,12:2,15,17'});
  const json = JSON.parse(writtenByFrets(options, 'json'));
  const readout = await pointAtFret(page, '12');
  assert.match(readout, /^fret 12: /);
  assert.ok(Math.abs(lengthOf(readout) - json.frets[12].from_nut_mm) < 0.01, readout);
  assert.ok(Math.abs(json.frets[12].from_nut_mm - 323.85) < 1e-9);  // half of 25.5 in
  const fitted = await page.evaluate(() => window.talvoDesigner.fitScale);
  const box = await page.$eval('#board-svg', (svg) => { const r = svg.getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; });
  await page.mouse.move(box.x, box.y);
  await page.mouse.wheel({deltaY: -Math.log(4) / 0.0015});
  await page.waitForFunction((fit) => Math.abs(window.talvoDesigner.view.scale / fit - 4) < 0.01, {}, fitted);
  const heights = await page.$$eval('.fret-number', (numbers) => numbers.map((number) => number.getBoundingClientRect().height));
  assert.ok(heights.length > 5 && Math.min(...heights) >= 10, 'fret numbers at 4x: ' + heights);
  await page.click('#fit');
  step('steel-string', `fret 12 reads ${readout.split('\n')[0]}; at 4x the numbers stand ${Math.min(...heights).toFixed(1)} px`);
}

// A fanned seven-string: each string's point on each fret as the closed form puts it.
async function fannedSeven(page) {
  await fromPreset(page, 'Fanned seven-string');
  step('fanned seven', 'preset "Fanned seven-string" (25.5 to 27 in, neutral fret 8, 24 frets)');
  await typeInto(page, 'tang', '0.58mm');
  step('fanned seven', 'Slot width (tang) 0.58mm');
  await page.click('#tab-toolpath');  // the slots from above: a cut for every slot, rapids between
  await page.waitForSelector('#toolpath-view path.cut');
  const cuts = await page.$eval('#toolpath-view path.cut', (path) => path.getAttribute('d').split('M').length - 1);
  assert.ok(cuts >= 24, `${cuts} cutting moves`);
  await page.click('#tab-board');
  const items = await page.evaluate(() => window.talvoDesigner.board.items.filter((item) => item.kind === 'fret'));
  assert.equal(items.length, 25);
  const lengths = (line) => [...line.matchAll(/(-?[\d.]+) in/g)].map((found) => Number(found[1]) * 25.4);
  for (let k = 1; k <= 24; k += 1) {
    const strings = items[k].lines.slice(1);
    assert.equal(strings.length, 7);
    strings.forEach((line, i) => {
      assert.match(line, new RegExp(`^string ${7 - i}: `));
      const [fromNut, fromBridge] = lengths(line);
      const expected = (fromNut + fromBridge) * (1 - 2 ** (-k / 12));  // each string stopped at its own scale's fret
      assert.ok(Math.abs(fromNut - expected) < 0.004, `fret ${k}: ${line}, ${expected} mm`);
    });
    assert.ok(Math.abs(lengths(strings[0]).reduce((a, b) => a + b) - 27 * 25.4) < 0.003, strings[0]);
    assert.ok(Math.abs(lengths(strings[6]).reduce((a, b) => a + b) - 25.5 * 25.4) < 0.003, strings[6]);
  }
  return formOptions(page);
}

// A mountain dulcimer just in mixolydian with the 6+: the mode appears once just is chosen.
async function dulcimer(page) {
  await fromPreset(page, 'Mountain dulcimer');
  step('dulcimer', 'preset "Mountain dulcimer" (27 in, diatonic, long, 6+, 3 strings, markers)');
  assert.equal(await shown(page, '#o-mode'), false);
  await choose(page, 'intonation', 'just');
  step('dulcimer', 'Intonation just');
  assert.equal(await shown(page, '#o-mode'), true);
  await choose(page, 'mode', 'mixolydian');
  step('dulcimer', 'Mode mixolydian');
  const options = await formOptions(page);
  assert.equal(options.add, '6+');
  for (const format of ['text', 'svg']) {
    assert.ok((await downloaded(page, format)).equals(writtenByFrets(options, format)), 'dulcimer ' + format);
  }
}

// A baglama from its preset: the chart it carries names every fret on the drawing.
async function baglama(page) {
  await fromPreset(page, 'Long-neck baglama');
  step('baglama', 'preset "Long-neck baglama" (88 cm, its chart of 17 named frets an octave, 7 strings)');
  assert.equal(await shown(page, '#over-refusal'), false, await text(page, '#refusal'));
  // What the readout says of a fret: its name with its number (the middle string lies under its midpoint).
  const words = (label) => page.evaluate((wanted) =>
    window.talvoDesigner.board.items.find((each) => each.kind === 'fret' && each.label === wanted).lines[0], label);
  assert.match(await words('7'), /^fret 7 Nevâ: /);
  assert.match(await words('18'), /^fret 18 Kürdî': /);
}

// A guitar compensated from a string set: its fields appear with it, the saddle is drawn.
async function compensated(page) {
  await fromPreset(page, 'Electric, 25.5 in');
  step('compensated', 'preset "Electric, 25.5 in"');
  assert.equal(await shown(page, '#o-action-12'), false);
  await chooseFile(page, 'string-set', stringSet);
  step('compensated', 'String set light-steel.csv');
  assert.equal(await shown(page, '#o-action-12'), true);
  await typeInto(page, 'action-12', '2.2mm');
  step('compensated', 'Action at fret 12 2.2mm');
  const saddle = await page.evaluate(() => window.talvoDesigner.board.items.find((item) => item.kind === 'saddle'));
  assert.match(saddle.lines[0], /^saddle: bass [\d.]+ in, treble [\d.]+ in behind the bridge/);
  const strings = await page.evaluate(() => window.talvoDesigner.board.items.filter((item) => item.kind === 'string').map((item) => item.label));
  assert.deepEqual(strings, ['6 E2', '5 A2', '4 D3', '3 G3', '2 B3', '1 E4']);
  const captions = await page.$$eval('#tables caption', (found) => found.map((caption) => caption.textContent));
  assert.deepEqual(captions, ['Frets', 'Strings', 'Markers', 'Compensation']);
  return formOptions(page);
}

// Every group open, nothing wider than the window.
async function noSidewaysScrolling(page) {
  await page.$$eval('details', (all) => all.forEach((each) => { each.open = true; }));
  const widths = await page.evaluate(() => [document.documentElement.scrollWidth, window.innerWidth]);
  assert.ok(widths[0] <= widths[1], `the page is ${widths[0]} px wide in a window of ${widths[1]}`);
}

const {server, exited, address} = await startServer();
let browser = await launch('profile');
let other = null;
try {
  const page = await newPage(browser, 1280, 800);
  await answeredAfter(page, () => page.goto(address));
  await steelString(page);
  const fanned = await fannedSeven(page);
  for (const format of ['text', 'csv', 'json', 'pdf', 'svg', 'dxf', 'gcode', 'design']) {
    assert.ok((await downloaded(page, format)).equals(writtenByFrets(fanned, format)), format + ' differs');
  }
  await dulcimer(page);
  await baglama(page);

  // A refused value: the drawing dimmed and marked within 100 ms, the refusal over it and
  // beside its field in the command's words.
  await fromPreset(page, 'Fanned seven-string');
  const before = await boardDrawing(page);
  const staleAfter = await page.evaluate(() => new Promise((resolve) => {
    const panels = document.getElementById('panels');
    const field = document.getElementById('o-frets');
    const started = performance.now();
    new MutationObserver(() => panels.classList.contains('stale') && resolve(performance.now() - started))
      .observe(panels, {attributes: true});
    field.value = '0';
    field.dispatchEvent(new Event('input', {bubbles: true}));
  }));
  assert.ok(staleAfter < 100, `stale after ${staleAfter} ms`);
  const refusal = refusalOfFrets({...(await formOptions(page)), frets: '0'});
  await page.waitForFunction(() => !window.talvoDesigner.busy);
  assert.equal(await text(page, '#r-frets'), refusal);
  assert.equal(await text(page, '#refusal'), refusal);
  assert.equal(await shown(page, '#stale-mark'), true);
  assert.equal(await page.$eval('#refusal-field', (link) => link.getAttribute('href')), '#o-frets');
  assert.equal(await boardDrawing(page), before);
  await typeInto(page, 'frets', '24');
  assert.equal(await shown(page, '#over-refusal'), false);

  // The second and third views: the toolpath refused with the G-code's reason, the template as printed.
  await page.click('#tab-toolpath');
  await page.waitForSelector('#toolpath-view .refusal');
  assert.match(await text(page, '#toolpath-view .refusal'), /^--tool-diameter: give the cutter's diameter/);
  assert.equal(await shown(page, '#o-feed'), true);  // the G-code's fields, with the G-code view
  await page.click('#tab-template');
  await page.waitForSelector('#template-view iframe[src^="blob:"]');
  await page.click('#tab-board');
  assert.equal(await shown(page, '#o-feed'), false);

  // A download that cannot be made says why beside its button: G-code with no cutter's width.
  await page.click('#download-gcode');
  await page.waitForFunction(() => document.getElementById('download-refusal').textContent !== '');
  assert.equal(await text(page, '#download-refusal'),
               "G-code: --tool-diameter: give the cutter's diameter, or the slot's width with --kerf or --tang");

  const withStrings = await compensated(page);
  await noSidewaysScrolling(page);
  if (pictures) await page.screenshot({path: path.join(pictures, 'designer-1280x800.png')});
  // Evaluated through the DevTools protocol, which the page's own script policy leaves alone.
  await page.evaluate(fs.readFileSync(axeScript, 'utf8'));
  const axe = await page.evaluate(async () => {
    const found = await window.axe.run(document, {resultTypes: ['violations']});
    return found.violations.filter((each) => each.impact === 'serious' || each.impact === 'critical')
      .map((each) => `${each.id}: ${each.nodes.map((node) => node.target.join(' ')).join(', ')}`);
  });
  assert.deepEqual(axe, [], 'axe-core');

  // The string set travels in the link: a fresh profile draws the same board and downloads the same bytes.
  const link = await page.$eval('#link', (found) => found.href);
  const drawing = await boardDrawing(page);
  other = await launch('fresh-profile');
  const fresh = await newPage(other, 390, 844);
  await answeredAfter(fresh, () => fresh.goto(link));
  assert.equal(await boardDrawing(fresh), drawing);
  await noSidewaysScrolling(fresh);
  if (pictures) await fresh.screenshot({path: path.join(pictures, 'designer-390x844.png')});
  for (const format of ['text', 'csv', 'json', 'svg', 'dxf', 'design']) {
    assert.ok((await downloaded(fresh, format)).equals(writtenByFrets(withStrings, format, sets)), 'from the link: ' + format);
  }
  // The saved design keeps the string set's text: talvo frets reads it in another folder, the file gone from sight.
  const elsewhere = path.join(work, 'elsewhere');
  fs.mkdirSync(elsewhere);
  fs.writeFileSync(path.join(elsewhere, 'board.toml'), await downloaded(fresh, 'design'));
  assert.ok(run(['frets', '--design', 'board.toml', '--format', 'svg'], elsewhere).equals(writtenByFrets(withStrings, 'svg', sets)));
  // and the page opens it again with its string set.
  const reopened = await newPage(other, 1280, 800);
  await answeredAfter(reopened, () => reopened.goto(address));
  await answeredAfter(reopened, async () => (await reopened.$('#open-design')).uploadFile(path.join(elsewhere, 'board.toml')));
  assert.equal(await boardDrawing(reopened), drawing);

  // Fifty changes of a 24-fret six-string board, each drawn in turn: the page's own time from a change to its drawing.
  await fromPreset(page, 'Electric, 25.5 in');
  const times = await page.evaluate(async () => {
    const designer = window.talvoDesigner;
    const field = document.getElementById('o-frets');
    designer.timings.length = 0;
    for (let change = 0; change < 50; change += 1) {
      const count = designer.drawn;
      field.value = change % 2 ? '24' : '23';
      field.dispatchEvent(new Event('input', {bubbles: true}));
      while (designer.drawn === count || designer.busy) await new Promise((resolve) => setTimeout(resolve, 1));
    }
    return designer.timings.slice();
  });
  assert.equal(times.length, 50);
  times.sort((one, another) => one - another);
  const median = (times[24] + times[25]) / 2, slow = times[47];
  console.log(`the page: ${median.toFixed(1)} ms from a change to its drawing at the median of 50, ${slow.toFixed(1)} ms at the 95th percentile`);
  assert.ok(median < 100, 'far slower than a frame');
} finally {
  await browser.close();
  if (other) await other.close();
  server.kill('SIGTERM');
}
const end = await exited;
assert.deepEqual(end, {status: 0, signal: null}, 'talvo serve did not end cleanly on SIGTERM');
console.log('the page made four boards from presets, refused, downloaded and carried a string set as talvo frets does');
