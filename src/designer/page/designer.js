// The designer's page: a form made from the workshop command's table of options, and the
// board drawn from the geometry the server works out as talvo frets does. Every number
// and every word about a fret comes from the server: the page draws, zooms and carries the
// fields.
'use strict';

const formats = ['text', 'csv', 'json', 'pdf', 'svg', 'dxf', 'gcode', 'step', 'stl', 'design'];
const svgSpace = 'http://www.w3.org/2000/svg';
const linkLongest = 65536;  // characters: what browsers keep of a link, with room to spare

// A baglama's 17 frets an octave by their perdes' names, as examples/charts/baglama-17.csv has them.
const baglamaChart =
  'name,ratio\nKürdî,256/243\nSegâh,65536/59049\nBûselik,9/8\nÇârgâh,32/27\nHicâz,8192/6561\n' +
  'Dik Hicâz,81/64\nNevâ,4/3\nNîm Hisâr,1024/729\nHisâr,262144/177147\nHüseynî,3/2\n' +
  'Acem,128/81\nEviç,32768/19683\nDik Eviç,27/16\nGerdâniye,16/9\nŞehnâz,4096/2187\n' +
  'Dik Şehnâz,1048576/531441\nMuhayyer,2/1\n';

// Typical boards as makers quote them, a start that the maker edits: each preset's fields
// and, where it has them, its files.
const presets = [
  ['Steel-string guitar', {scale: '25.4in', frets: '20', strings: '6', 'nut-width': '43mm',
    'bridge-spacing': '54mm', markers: '3,5,7,9,12:2,15,17'}],
  ['Classical guitar', {scale: '650mm', frets: '19', strings: '6', 'nut-width': '52mm', 'bridge-spacing': '58mm'}],
  ['Electric, 25.5 in', {scale: '25.5in', frets: '22', strings: '6', 'nut-width': '42mm', 'bridge-spacing': '52.5mm',
    markers: '3,5,7,9,12:2,15,17,19,21'}],
  ['Electric, 24.75 in', {scale: '24.75in', frets: '22', strings: '6', 'nut-width': '43mm', 'bridge-spacing': '52mm',
    markers: '3,5,7,9,12:2,15,17,19,21'}],
  ['Four-string bass', {scale: '34in', frets: '20', strings: '4', 'nut-width': '38mm', 'bridge-spacing': '57mm',
    markers: '3,5,7,9,12:2,15,17,19'}],
  ['Fanned seven-string', {scale: '25.5in', 'bass-scale': '27in', perpendicular: '8', frets: '24', strings: '7',
    'nut-width': '48mm', 'bridge-spacing': '63mm', markers: '3,5,7,9,12:2,15,17,19,21,24:2'}],
  ['Mandolin', {scale: '13.875in', frets: '20', strings: '8', tuning: 'G3,G3,D4,D4,A4,A4,E5,E5',
    'nut-width': '29mm', 'bridge-spacing': '38mm', markers: '5,7,10,12:2,15,17'}],
  ['Tenor ukulele', {scale: '17in', frets: '18', strings: '4', tuning: 'G4,C4,E4,A4', 'nut-width': '35mm',
    'bridge-spacing': '42mm', markers: '5,7,10,12:2,15'}],
  ['Mountain dulcimer', {scale: '27in', config: 'diatonic', frets: 'long', add: '6+', labels: 'plus', strings: '3',
    tuning: 'D3,A3,D4', 'nut-width': '32mm', 'bridge-spacing': '35mm', markers: 'dulcimer'}],
  ['Long-neck baglama', {scale: '88cm', frets: '24', strings: '7', tuning: 'A2,A3,A3,D3,D3,G3,G3',
    'nut-width': '40mm', 'bridge-spacing': '45mm'}, {chart: {name: 'baglama-17.csv', text: baglamaChart}}],
  ['Renaissance lute', {scale: '600mm', frets: '8', strings: '11', tied: 'true',
    tuning: 'G2,G3,C3,C4,F3,F3,A3,A3,D4,D4,G4', 'nut-width': '60mm', 'bridge-spacing': '75mm'}],
];

const page = {
  options: [],
  files: {},          // a file option's chosen file: {name, text}
  busy: false,        // a drawing asked for and not yet come
  again: false,       // a change came while it was asked for
  changedAt: null,
  timings: [],        // milliseconds from a change to its drawing, for measuring the page
  drawn: 0,           // drawings shown
  refused: false,     // the form as it is cannot be drawn: the drawing shown is the last that could
  board: null,        // the last board view drawn
  view: null,         // {x, y, scale}: the board point at the panel's top left, and pixels a unit
  chosen: -1,         // the item the keyboard has stepped to
  tab: 'board',
};
window.talvoDesigner = page;

function element(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  if (text) made.textContent = text;
  return made;
}

function drawn(tag, attributes = {}, text = '') {
  const made = document.createElementNS(svgSpace, tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  if (text) made.textContent = text;
  return made;
}

function inputOf(name) {
  return document.getElementById('o-' + name);
}

// The field's control: a menu for a word option, suggestions for one that also takes a
// number, a box for a flag, a chooser for a file, a text field for the rest.
function controlOf(option) {
  const id = 'o-' + option.name;
  const choices = option.choices ? option.choices.split(' ') : [];
  if (option.flag) return element('input', {type: 'checkbox', id, name: option.name});
  if (option.file) return element('input', {type: 'file', id, name: option.name});
  if (choices.length && (option.type === 'WORD' || option.type === 'UNIT')) {
    const menu = element('select', {id, name: option.name});
    menu.append(element('option', {value: ''}, option.default ? 'default: ' + option.default : '—'));
    for (const word of choices) menu.append(element('option', {value: word}, word));
    return menu;
  }
  const input = element('input', {type: 'text', id, name: option.name, placeholder: option.default || ''});
  if (choices.length) {
    const list = element('datalist', {id: 'l-' + option.name});
    for (const word of choices) list.append(element('option', {value: word}));
    input.setAttribute('list', list.id);
    input.suggestions = list;
  }
  return input;
}

function fieldOf(option) {
  const row = element('div', {class: 'field', id: 'f-' + option.name});
  const label = element('label', {for: 'o-' + option.name}, option.label || option.name);
  label.append(' ', element('code', {class: 'name'}, '--' + option.name));
  const control = controlOf(option);
  const unit = element('span', {class: 'unit', id: 'u-' + option.name}, unitWords(option, ''));
  const help = element('small', {class: 'help', id: 'h-' + option.name},
                       option.help + (option.default ? '; default ' + option.default : ''));
  control.setAttribute('aria-describedby', help.id);
  const refusal = element('output', {class: 'refusal', id: 'r-' + option.name, for: 'o-' + option.name});
  if (control.suggestions) row.append(control.suggestions);
  row.append(label, control, unit, help, refusal);
  return row;
}

// Beside a length, the unit it is read in: the one typed, or the request's for a bare number.
function unitWords(option, value) {
  if (option.type !== 'LENGTH' && option.type !== 'LIST') return option.type === 'C' ? 'cents' : '';
  const typed = /(in|mm|cm|")\s*$/.exec(value);
  if (typed) return typed[1] === '"' ? 'in' : typed[1];
  return option.type === 'LENGTH' ? 'in, mm or cm' : '';
}

function buildForm() {
  const form = document.getElementById('design');
  let box = null;
  let group = null;
  for (const option of page.options) {
    if (option.group !== group) {
      group = option.group;
      box = element('details', {open: '', class: 'group', 'data-group': group});
      box.append(element('summary', {}, group[0].toUpperCase() + group.slice(1)));
      form.append(box);
    }
    box.append(fieldOf(option));
  }
}

function valueOf(option) {
  const input = inputOf(option.name);
  if (option.flag) return input.checked ? 'true' : '';
  if (option.file) return page.files[option.name] ? page.files[option.name].name : '';
  return input.value;
}

// Whether an option means something with the form as it is: its other option given (with
// one of its words), a G-code option while G-code is asked for; or it has a value.
function applies(option) {
  if (valueOf(option) !== '') return true;
  if (option.purposes.includes('gcode') && page.tab !== 'toolpath') return false;
  if (!option.appliesWith) return true;
  const [other, words] = option.appliesWith.split('=');
  const value = valueOf(page.options.find((each) => each.name === other)).toLowerCase();
  if (value === '') return false;
  return !words || words.split(' ').some((word) => word.startsWith(value));
}

function showWhatApplies() {
  for (const option of page.options) {
    document.getElementById('f-' + option.name).hidden = !applies(option);
    document.getElementById('u-' + option.name).textContent = unitWords(option, valueOf(option));
  }
}

// The form as the fields talvo frets takes, each file's text with it.
function fields(withFiles = true) {
  const given = new URLSearchParams();
  for (const option of page.options) {
    const value = valueOf(option);
    if (value === '') continue;
    given.set(option.name, value);
    if (option.file && withFiles) given.set('file:' + option.name, page.files[option.name].text);
  }
  return given;
}

function fill(values, files = {}) {
  page.files = {...files};
  for (const option of page.options) {
    const input = inputOf(option.name);
    const value = values[option.name];
    if (option.flag) {
      input.checked = value === 'true';
    } else if (option.file) {
      input.value = '';
    } else if (input.tagName === 'SELECT' && value && ![...input.options].some((each) => each.value === value)) {
      input.append(element('option', {value}, value));  // a word as a design gave it: d for diatonic
      input.value = value;
    } else {
      input.value = value === undefined ? '' : value;
    }
  }
  showChosenFiles();
}

function showChosenFiles() {
  for (const option of page.options.filter((each) => each.file)) {
    const file = page.files[option.name];
    const help = document.getElementById('h-' + option.name);
    help.textContent = file ? 'chosen: ' + file.name + ', kept in the link and the design' : option.help;
  }
}

// A refusal beside its field and over the drawing, with a way to the field; the drawing
// dimmed as the last request that could be drawn.
function showRefusal(refusal) {
  for (const shown of document.querySelectorAll('.field .refusal')) shown.textContent = '';
  for (const field of document.querySelectorAll('.refused')) field.classList.remove('refused');
  page.refused = Boolean(refusal);
  document.getElementById('panels').classList.toggle('stale', page.refused);
  document.getElementById('over-refusal').hidden = !refusal;
  document.getElementById('stale-mark').hidden = !refusal;
  if (!refusal) return;
  const name = (refusal.option || '').split(' ')[0].replace(/^--/, '');
  const field = inputOf(name);
  document.getElementById('refusal').textContent = refusal.message;
  const toField = document.getElementById('refusal-field');
  toField.hidden = !field;
  if (!field) return;
  document.getElementById('r-' + name).textContent = refusal.message;
  document.getElementById('f-' + name).hidden = false;
  field.closest('details').open = true;
  field.classList.add('refused');
  toField.href = '#o-' + name;
}

function showWarnings(warnings) {
  const list = document.getElementById('warnings');
  list.replaceChildren(...warnings.map((warning) => element('li', {}, warning)));
}

// A file's text as a link keeps it: deflated, then base64url.
async function packed(text) {
  const stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
  const bytes = new Uint8Array(await new Response(stream).arrayBuffer());
  let binary = '';
  for (let i = 0; i < bytes.length; i += 0x8000) binary += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(binary).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

async function unpacked(code) {
  const binary = atob(code.replace(/-/g, '+').replace(/_/g, '/'));
  const bytes = Uint8Array.from(binary, (character) => character.charCodeAt(0));
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return new Response(stream).text();
}

// The link keeps the fields in its query and the files' texts after its #, which is never
// sent to a server; refused where it would be longer than browsers keep.
async function keepLink() {
  const query = fields(false).toString();
  let link = '/' + (query ? '?' + query : '');
  const names = Object.keys(page.files);
  if (names.length) {
    const kept = new URLSearchParams();
    for (const name of names) kept.set(name, await packed(page.files[name].text));
    link += '#' + kept.toString();
  }
  const refusal = document.getElementById('link-refusal');
  refusal.textContent = link.length > linkLongest
    ? `the files make the link ${link.length} characters long, past the ${linkLongest} browsers keep: save the design instead`
    : '';
  if (link.length > linkLongest) return;
  document.getElementById('link').href = link;
  history.replaceState(null, '', link);
}

async function answerOf(response) {
  const text = await response.text();
  try {
    return JSON.parse(text);
  } catch (error) {
    return {option: '', message: text.trim() || response.statusText};
  }
}

// The board view: the board's geometry drawn in its own units, which the view box maps
// to the panel; lines keep their width in pixels at any zoom.
function drawBoard(board) {
  const svg = document.getElementById('board-svg');
  const points = (list) => list.map(([x, y]) => x + ',' + y).join(' ');
  const shapes = [drawn('polygon', {class: 'outline', points: points(board.outline)})];
  for (const path of board.paths) {
    shapes.push(drawn('polyline', {class: 'layer-' + path.layer, points: points(path.points)}));
  }
  for (const marker of board.markers) shapes.push(drawn('circle', {class: 'marker', cx: marker.x, cy: marker.y, r: marker.r}));
  const highlight = drawn('polyline', {id: 'highlight', points: ''});
  const labels = drawn('g', {id: 'fret-numbers'});
  const dimensions = drawn('g', {id: 'dimensions'});
  svg.replaceChildren(...shapes, highlight, labels, dimensions);
  page.board = board;
  page.chosen = -1;
  if (!page.view) fitView();
  else placeView();
}

function panelSize() {
  const box = document.getElementById('board-svg').getBoundingClientRect();
  return {width: Math.max(box.width, 1), height: Math.max(box.height, 1)};
}

// The board's extent with room for its dimensions and numbers: [least x, least y, most x, most y].
function extentOf(board) {
  const xs = board.outline.map((point) => point[0]).concat(board.paths.flatMap((path) => path.points.map((p) => p[0])));
  const ys = board.outline.map((point) => point[1]).concat(board.paths.flatMap((path) => path.points.map((p) => p[1])));
  return [Math.min(...xs), Math.min(...ys), Math.max(...xs), Math.max(...ys)];
}

const roomPx = 64;  // around the board, for its dimension lines and numbers

function fitView() {
  if (!page.board) return;
  const [x0, y0, x1, y1] = extentOf(page.board);
  const {width, height} = panelSize();
  const scale = Math.min((width - 2 * roomPx) / Math.max(x1 - x0, 1e-9), (height - 2 * roomPx) / Math.max(y1 - y0, 1e-9));
  page.view = {scale, x: (x0 + x1) / 2 - width / 2 / scale, y: (y0 + y1) / 2 - height / 2 / scale};
  page.fitScale = scale;
  page.fitted = true;
  placeView();
}

// The view box for the zoom and pan, and what is drawn at a size in pixels: the fret
// numbers, each where it has room, and the dimension lines beside the board.
function placeView() {
  const svg = document.getElementById('board-svg');
  const {width, height} = panelSize();
  const {x, y, scale} = page.view;
  svg.setAttribute('viewBox', `${x} ${y} ${width / scale} ${height / scale}`);
  const px = 1 / scale;
  const [, y0] = extentOf(page.board);
  const numbers = [];
  let last = -Infinity;
  for (const item of page.board.items.filter((each) => each.kind === 'fret')) {
    const at = item.points[0][0];
    if ((at - last) * scale < 22) continue;
    last = at;
    numbers.push(drawn('text', {x: at, y: y0 - 8 * px, 'font-size': 13 * px, 'text-anchor': 'middle', class: 'fret-number'}, item.label));
  }
  document.getElementById('fret-numbers').replaceChildren(...numbers);
  document.getElementById('dimensions').replaceChildren(...page.board.dimensions.flatMap((each) => dimensionOf(each, px)));
}

// A dimension: its line set off the board by its level, ticks at its ends, its figure at its middle.
function dimensionOf(dimension, px) {
  const off = (dimension.level * 22 + 6) * px;
  const [dx, dy] = dimension.side;
  const from = [dimension.from[0] + dx * off, dimension.from[1] + dy * off];
  const to = [dimension.to[0] + dx * off, dimension.to[1] + dy * off];
  const tick = 5 * px;
  const line = (a, b) => drawn('line', {x1: a[0], y1: a[1], x2: b[0], y2: b[1], class: 'dimension'});
  const vertical = Math.abs(to[1] - from[1]) > Math.abs(to[0] - from[0]);
  // Along its line, on the side away from the board: a width's figure turned to read upward.
  const middle = [(from[0] + to[0]) / 2 + dx * (vertical ? 6 : 4) * px, (from[1] + to[1]) / 2 + dy * 4 * px];
  const text = drawn('text', {x: middle[0], y: middle[1] + (dy > 0 ? 11 * px : 0), 'font-size': 12 * px,
                              'text-anchor': 'middle', class: 'dimension-text'}, dimension.text);
  if (vertical) text.setAttribute('transform', `rotate(${dx < 0 ? -90 : 90} ${middle[0]} ${middle[1]})`);
  return [line(from, to), line([from[0] - dx * tick, from[1] - dy * tick], [from[0] + dx * tick, from[1] + dy * tick]),
          line([to[0] - dx * tick, to[1] - dy * tick], [to[0] + dx * tick, to[1] + dy * tick]), text];
}

function zoomAround(factor, screenX, screenY) {
  if (!page.view) return;
  const view = page.view;
  const limit = Math.min(Math.max(view.scale * factor, page.fitScale / 4), page.fitScale * 200);
  const atX = view.x + screenX / view.scale, atY = view.y + screenY / view.scale;
  page.view = {scale: limit, x: atX - screenX / limit, y: atY - screenY / limit};
  page.fitted = false;
  placeView();
}

function zoomAtCentre(factor) {
  const {width, height} = panelSize();
  zoomAround(factor, width / 2, height / 2);
}

// The distance in board units from a point to a polyline.
function distanceToPath(point, path) {
  if (path.length === 1) return Math.hypot(point[0] - path[0][0], point[1] - path[0][1]);
  let least = Infinity;
  for (let i = 1; i < path.length; i += 1) {
    const [ax, ay] = path[i - 1], [bx, by] = path[i];
    const length = (bx - ax) ** 2 + (by - ay) ** 2;
    const t = length ? Math.max(0, Math.min(1, ((point[0] - ax) * (bx - ax) + (point[1] - ay) * (by - ay)) / length)) : 0;
    least = Math.min(least, Math.hypot(point[0] - ax - t * (bx - ax), point[1] - ay - t * (by - ay)));
  }
  return least;
}

// The item nearest the pointer within a few pixels: a marker's dots, a fret's or a string's line.
function itemNear(point) {
  let best = null, bestDistance = 8 / page.view.scale;
  for (const item of page.board.items) {
    const distance = item.kind === 'marker'
      ? Math.min(...item.points.map((dot) => distanceToPath(point, [dot]))) - 3 / page.view.scale
      : distanceToPath(point, item.points);
    if (distance < bestDistance) {
      best = item;
      bestDistance = distance;
    }
  }
  return best;
}

function showItem(item) {
  const readout = document.getElementById('readout');
  const highlight = document.getElementById('highlight');
  readout.textContent = item ? item.lines.join('\n') : '';
  if (highlight) highlight.setAttribute('points', item && item.kind !== 'marker' ? item.points.map((p) => p.join(',')).join(' ') : '');
}

function pointOf(event) {
  const box = document.getElementById('board-svg').getBoundingClientRect();
  return {screenX: event.clientX - box.left, screenY: event.clientY - box.top};
}

// Wheel and pinch zoom, drag to pan, pointing shows what is there; the arrow keys step
// through the frets, + and - zoom, 0 fits.
function wireBoardView() {
  const svg = document.getElementById('board-svg');
  const pointers = new Map();
  let pinch = null;
  svg.addEventListener('wheel', (event) => {
    event.preventDefault();
    const {screenX, screenY} = pointOf(event);
    zoomAround(Math.exp(-event.deltaY * 0.0015), screenX, screenY);
  }, {passive: false});
  svg.addEventListener('pointerdown', (event) => {
    svg.setPointerCapture(event.pointerId);
    pointers.set(event.pointerId, pointOf(event));
  });
  svg.addEventListener('pointermove', (event) => {
    if (!page.view) return;
    const now = pointOf(event);
    const before = pointers.get(event.pointerId);
    if (before && pointers.size === 1) {
      page.view.x -= (now.screenX - before.screenX) / page.view.scale;
      page.view.y -= (now.screenY - before.screenY) / page.view.scale;
      page.fitted = false;
      placeView();
    }
    if (before) pointers.set(event.pointerId, now);
    if (pointers.size === 2) {
      const [a, b] = [...pointers.values()];
      const apart = Math.hypot(a.screenX - b.screenX, a.screenY - b.screenY);
      if (pinch) zoomAround(apart / pinch, (a.screenX + b.screenX) / 2, (a.screenY + b.screenY) / 2);
      pinch = apart;
      return;
    }
    const point = [page.view.x + now.screenX / page.view.scale, page.view.y + now.screenY / page.view.scale];
    showItem(itemNear(point));
  });
  const release = (event) => {
    pointers.delete(event.pointerId);
    pinch = null;
  };
  svg.addEventListener('pointerup', release);
  svg.addEventListener('pointercancel', release);
  svg.addEventListener('keydown', (event) => {
    if (!page.board) return;
    const frets = page.board.items.filter((item) => item.kind === 'fret');
    const steps = {ArrowRight: 1, ArrowLeft: -1, ArrowUp: 1, ArrowDown: -1};
    if (event.key in steps) {
      page.chosen = Math.max(0, Math.min(frets.length - 1, page.chosen + steps[event.key]));
      showItem(frets[page.chosen]);
    } else if (event.key === '+' || event.key === '=') {
      zoomAtCentre(1.25);
    } else if (event.key === '-') {
      zoomAtCentre(0.8);
    } else if (event.key === '0') {
      fitView();
    } else {
      return;
    }
    event.preventDefault();
  });
  document.getElementById('zoom-in').addEventListener('click', () => zoomAtCentre(1.25));
  document.getElementById('zoom-out').addEventListener('click', () => zoomAtCentre(0.8));
  document.getElementById('fit').addEventListener('click', fitView);
  window.addEventListener('resize', () => page.board && (page.fitted ? fitView() : placeView()));
}

// A CSV as rows of cells: quoted cells may hold commas, quotes doubled.
function csvRows(text) {
  const rows = [];
  for (const line of text.split('\r\n')) {
    if (line === '') continue;
    const cells = [];
    const pattern = /("(?:[^"]|"")*"|[^,]*)(,|$)/g;
    for (let found; (found = pattern.exec(line)) && found[0] !== '';) {
      const cell = found[1];
      cells.push(cell.startsWith('"') ? cell.slice(1, -1).replace(/""/g, '"') : cell);
      if (found[2] === '') break;
    }
    rows.push(cells);
  }
  return rows;
}

function showTables(tables) {
  const boxes = tables.map(({title, csv}) => {
    const [head, ...rows] = csvRows(csv);
    const table = element('table');
    table.append(element('caption', {}, title[0].toUpperCase() + title.slice(1)));
    const headRow = element('tr');
    for (const name of head) headRow.append(element('th', {scope: 'col'}, name));
    table.append(element('thead'), element('tbody'));
    table.tHead.append(headRow);
    for (const cells of rows) {
      const row = element('tr');
      for (const cell of cells) row.append(element('td', {}, cell));
      table.tBodies[0].append(row);
    }
    const box = element('div', {class: 'table-box', tabindex: '0', role: 'region', 'aria-label': title + ' table'});
    box.append(table);
    return box;
  });
  document.getElementById('tables').replaceChildren(...boxes);
}

// The drawing and the tables for the form as it is; a refused request keeps the last
// drawing, dimmed and marked, with the refusal over it.
async function redraw() {
  if (page.busy) {
    page.again = true;
    return;
  }
  page.busy = true;
  const changedAt = page.changedAt;
  page.changedAt = null;
  showWhatApplies();
  try {
    const response = await fetch('/preview', {method: 'POST', body: fields().toString()});
    const answer = await answerOf(response);
    if (response.ok) {
      drawBoard(answer.view);
      showTables(answer.tables);
      document.getElementById('table').textContent = answer.table;
      showRefusal(null);
      showWarnings(answer.warnings);
      document.getElementById('board-svg').getBoundingClientRect();  // laid out before the time is taken
      page.drawn += 1;
      if (changedAt !== null) page.timings.push(performance.now() - changedAt);
      document.getElementById('status').textContent = 'Drawn.';
      if (page.tab !== 'board') showTab(page.tab);
    } else {
      showRefusal(answer);
      page.drawn += 1;
      document.getElementById('status').textContent = 'Refused: the drawing is the last request that could be drawn.';
    }
  } catch (error) {
    document.getElementById('status').textContent = 'The designer does not answer: is talvo serve still running?';
  }
  keepLink();
  page.busy = false;
  if (page.again) {
    page.again = false;
    redraw();
  }
}

function changed() {
  if (page.changedAt === null) page.changedAt = performance.now();
  document.getElementById('download-refusal').textContent = '';
  redraw();
}

async function outputOf(format) {
  return fetch('/output?format=' + format, {method: 'POST', body: fields().toString()});
}

// The G-code's moves from above: cuts as lines, rapids dashed; X along the board, the bass (-Y) up.
function toolpathOf(gcode) {
  const svg = drawn('svg', {xmlns: svgSpace, role: 'img', 'aria-label': 'the G-code toolpath from above'});
  let x = 0, y = 0, least = [Infinity, Infinity], most = [-Infinity, -Infinity];
  const moves = {cut: [], rapid: []};
  for (const line of gcode.split('\n')) {
    const move = /^G([01])\b/.exec(line);
    if (!move) continue;
    const nx = /X(-?[\d.]+)/.exec(line), ny = /Y(-?[\d.]+)/.exec(line);
    if (!nx && !ny) continue;
    const to = [nx ? Number(nx[1]) : x, ny ? Number(ny[1]) : y];
    moves[move[1] === '0' ? 'rapid' : 'cut'].push(`M${x},${y}L${to[0]},${to[1]}`);
    [x, y] = to;
    least = [Math.min(least[0], x), Math.min(least[1], y)];
    most = [Math.max(most[0], x), Math.max(most[1], y)];
  }
  const margin = Math.max(most[0] - least[0], most[1] - least[1]) * 0.03;
  svg.setAttribute('viewBox', `${least[0] - margin} ${least[1] - margin} ${most[0] - least[0] + 2 * margin} ${most[1] - least[1] + 2 * margin}`);
  svg.append(drawn('path', {class: 'rapid', d: moves.rapid.join('')}), drawn('path', {class: 'cut', d: moves.cut.join('')}));
  return svg;
}

// The second and third views, made as their downloads are: the template, the toolpath.
async function showTab(name) {
  page.tab = name;
  for (const tab of ['board', 'template', 'toolpath']) {
    const button = document.getElementById('tab-' + tab);
    button.setAttribute('aria-selected', String(tab === name));
    button.tabIndex = tab === name ? 0 : -1;
    document.getElementById(tab + '-view').hidden = tab !== name;
  }
  document.querySelector('.zoom').hidden = name !== 'board';
  showWhatApplies();
  if (name === 'board') return;
  const shown = document.getElementById(name + '-view');
  const response = await outputOf(name === 'template' ? 'pdf' : 'gcode');
  if (!response.ok) {
    shown.replaceChildren(element('p', {class: 'refusal'}, (await answerOf(response)).message));
    return;
  }
  if (name === 'toolpath') {
    shown.replaceChildren(toolpathOf(await response.text()));
    return;
  }
  // The PDF's own pages, tiled on the paper as they print, in the browser's viewer.
  const old = shown.querySelector('iframe');
  if (old) URL.revokeObjectURL(old.src);
  shown.replaceChildren(element('iframe', {title: 'the template as printed, page by page',
                                           src: URL.createObjectURL(await response.blob())}));
}

function fileName(response, format) {
  const named = /filename="([^"]+)"/.exec(response.headers.get('Content-Disposition') || '');
  return named ? named[1] : 'talvo.' + format;
}

// A download, or why it cannot be made, said beside the buttons where the maker clicked as
// well as beside its field, which may be out of sight.
async function download(format) {
  const response = await outputOf(format);
  const beside = document.getElementById('download-refusal');
  if (!response.ok) {
    const refusal = await answerOf(response);
    showRefusal(refusal);
    beside.textContent = document.getElementById('download-' + format).textContent + ': ' + refusal.message;
    return;
  }
  beside.textContent = '';
  const link = element('a', {href: URL.createObjectURL(await response.blob()), download: fileName(response, format)});
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 60000);
}

async function openDesign(file) {
  const response = await fetch('/design', {method: 'POST', body: await file.text()});
  const answer = await answerOf(response);
  if (!response.ok) {
    showRefusal(answer);
    return;
  }
  fill(answer.fields, answer.files);
  changed();
}

async function print() {
  const given = fields();
  for (const name of ['printer', 'copies']) {
    const value = document.getElementById(name).value;
    if (value) given.set(name, value);
  }
  const response = await fetch('/print', {method: 'POST', body: given.toString()});
  const answer = await answerOf(response);
  if (response.ok) document.getElementById('status').textContent = 'Printed: ' + answer.message + '.';
  else showRefusal(answer);
}

function wireTabs() {
  const names = ['board', 'template', 'toolpath'];
  for (const name of names) {
    const tab = document.getElementById('tab-' + name);
    tab.addEventListener('click', () => showTab(name));
    tab.addEventListener('keydown', (event) => {
      const step = {ArrowRight: 1, ArrowLeft: -1}[event.key];
      if (!step) return;
      const next = names[(names.indexOf(name) + step + names.length) % names.length];
      showTab(next);
      document.getElementById('tab-' + next).focus();
    });
  }
}

function wire() {
  const form = document.getElementById('design');
  form.addEventListener('input', (event) => {
    if (event.target.type !== 'file') changed();
  });
  form.addEventListener('change', async (event) => {
    const input = event.target;
    if (input.type !== 'file') return;
    const file = input.files[0];
    if (file) page.files[input.name] = {name: file.name, text: await file.text()};
    else delete page.files[input.name];
    showChosenFiles();
    changed();
  });
  form.addEventListener('submit', (event) => event.preventDefault());
  const downloads = document.getElementById('downloads');
  for (const format of formats) {
    const button = element('button', {type: 'button', id: 'download-' + format}, format === 'gcode' ? 'G-code' : format.toUpperCase());
    button.addEventListener('click', () => download(format));
    downloads.append(button);
  }
  document.getElementById('open-design').addEventListener('change', (event) => {
    if (event.target.files[0]) openDesign(event.target.files[0]);
  });
  document.getElementById('print').addEventListener('click', print);
  document.getElementById('refusal-field').addEventListener('click', (event) => {
    const field = document.querySelector(event.currentTarget.getAttribute('href'));
    if (!field) return;
    event.preventDefault();
    field.scrollIntoView({block: 'center'});
    field.focus();
  });
  const menu = document.getElementById('preset');
  presets.forEach(([name], index) => menu.append(element('option', {value: String(index)}, name)));
  menu.addEventListener('change', () => {
    if (menu.value === '') return;
    const [, fields, files] = presets[Number(menu.value)];
    fill(fields, files);
    menu.value = '';  // the form is the maker's now: the same preset may be chosen again
    page.view = null;
    changed();
  });
  wireTabs();
  wireBoardView();
}

// The files a link keeps after its #: each option's file name is in the query.
async function filesOfLink(query) {
  const files = {};
  for (const [name, code] of new URLSearchParams(location.hash.slice(1))) {
    if (query[name]) files[name] = {name: query[name], text: await unpacked(code)};
  }
  return files;
}

async function start() {
  page.options = await (await fetch('/options')).json();
  buildForm();
  wire();
  const query = Object.fromEntries(new URLSearchParams(location.search));
  let files = {};
  try {
    files = await filesOfLink(query);
  } catch (error) {
    document.getElementById('link-refusal').textContent = 'the link\'s files cannot be read: it was cut short';
  }
  fill(query, files);
  if (!inputOf('scale').value) inputOf('scale').value = '25.5in';
  redraw();
}

start();
