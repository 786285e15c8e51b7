// The designer's page: a form made from the workshop command's table of options, and the
// board drawn by the server as it changes. Every number comes from the server, which
// works them out as talvo frets does: the page only carries the fields.
'use strict';

const formats = ['text', 'csv', 'json', 'pdf', 'svg', 'dxf', 'gcode', 'design'];
const page = {
  options: [],
  files: {},          // a file option's chosen file: {name, text}
  busy: false,        // a drawing asked for and not yet come
  again: false,       // a change came while it was asked for
  changedAt: null,
  timings: [],        // milliseconds from a change to its drawing, for measuring the page
  drawn: 0,           // drawings shown
};
window.talvoDesigner = page;

function element(tag, attributes = {}, text = '') {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  if (text) made.textContent = text;
  return made;
}

function fieldOf(option) {
  const row = element('div', {class: 'field'});
  const label = element('label', {for: 'o-' + option.name}, option.name);
  if (option.type) label.append(element('span', {class: 'unit'}, option.type));
  let input;
  if (option.flag) {
    input = element('input', {type: 'checkbox', id: 'o-' + option.name, name: option.name});
  } else if (option.file) {
    input = element('input', {type: 'file', id: 'o-' + option.name, name: option.name});
  } else {
    input = element('input', {type: 'text', id: 'o-' + option.name, name: option.name,
                              placeholder: option.default || ''});
  }
  const help = element('small', {class: 'help'}, option.help + (option.default ? '; default ' + option.default : ''));
  const refusal = element('output', {class: 'refusal', id: 'r-' + option.name, for: 'o-' + option.name});
  row.append(label, input, help, refusal);
  return row;
}

function buildForm() {
  const form = document.getElementById('design');
  let box = null;
  let group = null;
  for (const option of page.options) {
    if (option.group !== group) {
      group = option.group;
      box = element('fieldset');
      box.append(element('legend', {}, group));
      form.append(box);
    }
    box.append(fieldOf(option));
  }
}

// The form as the fields talvo frets takes: the link leaves the files' texts out.
function fields(withFiles = true) {
  const given = new URLSearchParams();
  for (const option of page.options) {
    const input = document.getElementById('o-' + option.name);
    if (option.flag) {
      if (input.checked) given.set(option.name, 'true');
    } else if (option.file) {
      const file = page.files[option.name];
      if (file) {
        given.set(option.name, file.name);
        if (withFiles) given.set('file:' + option.name, file.text);
      }
    } else if (input.value !== '') {
      given.set(option.name, input.value);
    }
  }
  return given;
}

function fill(values) {
  page.files = {};
  for (const option of page.options) {
    const input = document.getElementById('o-' + option.name);
    const value = values[option.name];
    if (option.flag) input.checked = value === 'true';
    else if (option.file) input.value = '';
    else input.value = value === undefined ? '' : value;
  }
}

function showRefusal(refusal) {
  for (const shown of document.querySelectorAll('.refusal')) shown.textContent = '';
  for (const field of document.querySelectorAll('input.refused')) field.classList.remove('refused');
  if (!refusal) return;
  const name = (refusal.option || '').split(' ')[0].replace(/^--/, '');
  const beside = document.getElementById('r-' + name);
  (beside || document.getElementById('refusal')).textContent = refusal.message;
  const field = document.getElementById('o-' + name);
  if (field) field.classList.add('refused');
}

function showWarnings(warnings) {
  const list = document.getElementById('warnings');
  list.replaceChildren(...warnings.map((warning) => element('li', {}, warning)));
}

function keepLink() {
  const query = fields(false).toString();
  const link = document.getElementById('link');
  link.href = '/' + (query ? '?' + query : '');
  history.replaceState(null, '', link.href);
}

async function answerOf(response) {
  const text = await response.text();
  try {
    return JSON.parse(text);
  } catch (error) {
    return {option: '', message: text.trim() || response.statusText};
  }
}

// The drawing and the table for the form as it is; a refused request keeps the last good drawing.
async function redraw() {
  if (page.busy) {
    page.again = true;
    return;
  }
  page.busy = true;
  const changedAt = page.changedAt;
  page.changedAt = null;
  keepLink();
  try {
    const response = await fetch('/preview', {method: 'POST', body: fields().toString()});
    const answer = await answerOf(response);
    if (response.ok) {
      document.getElementById('drawing').innerHTML = answer.svg;
      document.getElementById('table').textContent = answer.table;
      showRefusal(null);
      showWarnings(answer.warnings);
      document.getElementById('drawing').getBoundingClientRect();  // laid out before the time is taken
      page.drawn += 1;
      if (changedAt !== null) page.timings.push(performance.now() - changedAt);
      document.getElementById('status').textContent = 'Drawn.';
    } else {
      showRefusal(answer);
      document.getElementById('status').textContent = 'Refused: the last good drawing is kept.';
    }
  } catch (error) {
    document.getElementById('status').textContent = 'The designer does not answer: is talvo serve still running?';
  }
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

function fileName(response, format) {
  const named = /filename="([^"]+)"/.exec(response.headers.get('Content-Disposition') || '');
  return named ? named[1] : 'talvo.' + format;
}

// A download, or why it cannot be made, said beside the buttons where the maker clicked as
// well as beside its field, which may be out of sight.
async function download(format) {
  const response = await fetch('/output?format=' + format, {method: 'POST', body: fields().toString()});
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
  fill(answer.fields);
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
}

async function start() {
  page.options = await (await fetch('/options')).json();
  buildForm();
  wire();
  fill(Object.fromEntries(new URLSearchParams(location.search)));
  if (!document.getElementById('o-scale').value) document.getElementById('o-scale').value = '25.5in';
  redraw();
}

start();
