// The page around velmora's WebAssembly engine: the two fields and their result,
// the curve, and the batch. Every number the page shows, and every decision on
// what a field's text means, comes from the engine, that is from the program's
// own C++; this script only moves text in and out and draws.
'use strict';
(() => {
  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  // What the engine's velmora_read_field gives.
  const field = { empty: 0, number: 1, not_a_number: 2, more_than_one: 3 };
  // What the engine's velmora_calculate gives.
  const verdict = { accepted: 0, start_below_zero: 1, end_below_start: 2, not_a_number: 3, not_written: 4 };
  // The status the program ends a normal run with.
  const normal_exit_status = 1;

  const element = (id) => document.getElementById(id);
  const start_input = element('start');
  const end_input = element('end');
  const cases = element('cases');
  const results = element('results');

  let engine = null;          // the instance that answers the fields
  let first_result_shown = false;
  let results_bytes = null;   // the last batch's output, exactly as written
  let opened_file = null;     // the bytes of the cases file opened last, and its text as shown

  // The WebAssembly module that the page carries in base64, compiled once for every instance.
  const compiled_module = WebAssembly.compile(module_bytes(element('engine-module').textContent.trim()));

  // The bytes of a text in base64.
  function module_bytes(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let index = 0; index < text.length; ++index) {
      bytes[index] = text.charCodeAt(index);
    }
    return bytes;
  }

  // A fresh instance of the engine, with the page's options; it takes its module from the
  // one compiled above, so that nothing is fetched, not even from a data URL.
  function new_instance(options) {
    return velmora_engine({
      ...options,
      instantiateWasm: (imports, receive) => {
        compiled_module
          .then((module) => WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module)));
        return {};
      },
    });
  }

  // Hands a text to the engine as the input of its next read.
  function hand_in(instance, bytes) {
    instance.velmoraInput = bytes;
    instance.velmoraInputPosition = 0;
  }

  // One field's text read by the console's token rules.
  function read_field(input) {
    hand_in(engine, encoder.encode(input.value));
    const status = engine._velmora_read_field();
    return { status, value: status === field.number ? engine._velmora_field_value() : NaN };
  }

  // The words for a field whose text cannot be taken, or null when it can.
  function field_problem(reading, name) {
    if (reading.status === field.not_a_number) {
      return `The ${name} is not a number. Type a distance in inches, such as 12 or 0.5.`;
    }
    if (reading.status === field.more_than_one) {
      return `Type only one number as the ${name}.`;
    }
    return null;
  }

  // The words for a pair that the console's check refuses.
  function pair_problem(code) {
    switch (code) {
      case verdict.start_below_zero:
        return 'The starting point must be 0 or more.';
      case verdict.end_below_start:
        return 'The ending must not be less than the starting point.';
      case verdict.not_a_number:
        return 'NaN is not a distance. Type a number of inches.';
      default:
        return 'velmora could not write the result for these distances.';
    }
  }

  // Shows one of: the waiting hint, a message, or the result; never two at once.
  function show_answer(kind, text) {
    element('waiting').hidden = kind !== 'waiting';
    element('message').hidden = kind !== 'message';
    element('result').hidden = kind !== 'result';
    element('message').textContent = kind === 'message' ? text : '';
  }

  // Marks the fields whose text is at fault.
  function mark_invalid(start_bad, end_bad) {
    start_input.setAttribute('aria-invalid', String(start_bad));
    end_input.setAttribute('aria-invalid', String(end_bad));
  }

  // The result's three numbers as the console writes them, without the field's blanks.
  function result_texts() {
    return [0, 1, 2].map((part) => engine.UTF8ToString(engine._velmora_result_text(part)).trim());
  }

  // Reads both fields and shows what they give.
  function update() {
    const start = read_field(start_input);
    const end = read_field(end_input);
    const problem = field_problem(start, 'starting point') || field_problem(end, 'ending');
    if (problem) {
      mark_invalid(start.status > field.number, end.status > field.number);
      show_answer('message', problem);
      draw_curve(null);
      return;
    }
    if (start.status === field.empty || end.status === field.empty) {
      mark_invalid(false, false);
      show_answer('waiting');
      draw_curve(null);
      return;
    }
    const code = engine._velmora_calculate(start.value, end.value);
    if (code !== verdict.accepted) {
      const start_bad = code === verdict.start_below_zero || Number.isNaN(start.value);
      const end_bad = code === verdict.end_below_start || (code === verdict.not_a_number && !start_bad);
      mark_invalid(start_bad, end_bad);
      show_answer('message', pair_problem(code));
      draw_curve(null);
      return;
    }
    mark_invalid(false, false);
    const [start_text, end_text, ratio_text] = result_texts();
    element('start-fraction').textContent = start_text;
    element('end-fraction').textContent = end_text;
    element('ratio').textContent = ratio_text;
    show_answer('result');
    draw_curve({ start: start.value, end: end.value, start_text, end_text, ratio_text });
    if (!first_result_shown) {
      first_result_shown = true;
      performance.mark('velmora-first-result');
    }
  }

  // ---- The curve -------------------------------------------------------------

  const svg_namespace = 'http://www.w3.org/2000/svg';
  const axis_end = 550;  // inches shown; the curve is flat from its last node at 500 on
  const distance_ticks = [0, 5, 10, 20, 50, 100, 200, 300, 400, 500];
  const narrow_distance_ticks = [0, 10, 50, 100, 200, 300, 500];
  const narrow_width = 480;  // below this the drawing has fewer ticks and shorter titles

  // Adds an SVG element with attributes, and text when given, to parent.
  function add(parent, name, attributes, text) {
    const node = document.createElementNS(svg_namespace, name);
    for (const [key, value] of Object.entries(attributes)) {
      node.setAttribute(key, String(value));
    }
    if (text !== undefined) {
      node.textContent = text;
    }
    parent.appendChild(node);
    return node;
  }

  // The curve's nodes, from the engine's own table.
  function curve_nodes() {
    const nodes = [];
    const last = engine._velmora_last_node();
    for (let node = 0; node <= last; ++node) {
      nodes.push({
        distance: engine._velmora_node_distance(node),
        percent: engine._velmora_node_percent(node),
      });
    }
    return nodes;
  }

  // The points to draw: every node, and between nodes the engine's own lookup at a few
  // distances, since the square-root scale bends the straight pieces between nodes.
  function curve_points(nodes) {
    const points = [];
    for (let index = 0; index + 1 < nodes.length; ++index) {
      const lower = nodes[index].distance;
      const upper = nodes[index + 1].distance;
      for (let step = 0; step < 8; ++step) {
        const distance = lower + ((upper - lower) * step) / 8;
        points.push({ distance, percent: engine._velmora_percent_remaining_at(distance) });
      }
    }
    const last = nodes[nodes.length - 1];
    points.push(last, { distance: axis_end, percent: engine._velmora_percent_remaining_at(axis_end) });
    return points;
  }

  // The drawing's size and scales for the width the page gives it.
  function frame() {
    const width = Math.max(300, Math.round(element('curve-box').clientWidth || 600));
    const narrow = width < narrow_width;
    const height = Math.round(Math.min(420, Math.max(280, width * (narrow ? 0.85 : 0.62))));
    const left = 56;
    const right = width - 22;
    const top = 28;
    const bottom = height - 48;
    return {
      width,
      height,
      narrow,
      left,
      right,
      top,
      bottom,
      x: (distance) => left + (right - left) * Math.sqrt(Math.min(distance, axis_end) / axis_end),
      y: (percent) => bottom - ((bottom - top) * percent) / 100,
    };
  }

  // Axes, grid, ticks and their labels with units.
  function draw_axes(svg, f) {
    for (let percent = 0; percent <= 100; percent += 20) {
      add(svg, 'line', { class: 'grid', x1: f.left, x2: f.right, y1: f.y(percent), y2: f.y(percent) });
      add(svg, 'text', { x: f.left - 6, y: f.y(percent) + 4, 'text-anchor': 'end', 'font-size': 12 }, String(percent));
    }
    for (const distance of f.narrow ? narrow_distance_ticks : distance_ticks) {
      add(svg, 'line', { class: 'axis', x1: f.x(distance), x2: f.x(distance), y1: f.bottom, y2: f.bottom + 5 });
      add(svg, 'text', { x: f.x(distance), y: f.bottom + 18, 'text-anchor': 'middle', 'font-size': 12 }, String(distance));
    }
    add(svg, 'line', { class: 'axis', x1: f.left, x2: f.right, y1: f.bottom, y2: f.bottom });
    add(svg, 'line', { class: 'axis', x1: f.left, x2: f.left, y1: f.top, y2: f.bottom });
    add(svg, 'text', { x: (f.left + f.right) / 2, y: f.height - 8, 'text-anchor': 'middle', 'font-size': 13 },
      f.narrow ? 'Distance (inch, square-root scale)' : 'Distance from the shock source (inch, square-root scale)');
    add(svg, 'text', {
      x: 14, y: (f.top + f.bottom) / 2, 'text-anchor': 'middle', 'font-size': 13,
      transform: `rotate(-90 14 ${(f.top + f.bottom) / 2})`,
    }, 'Peak shock remaining (%)');
  }

  // The curve through its nodes, with the two flat stretches drawn over it.
  function draw_shock_curve(svg, f, nodes) {
    const path = curve_points(nodes).map((p) => `${f.x(p.distance).toFixed(1)},${f.y(p.percent).toFixed(1)}`);
    const first_flat_end = nodes[1];
    const last = nodes[nodes.length - 1];
    add(svg, 'polyline', { class: 'flat', points: `${f.x(0)},${f.y(nodes[0].percent)} ${f.x(first_flat_end.distance)},${f.y(first_flat_end.percent)}` });
    add(svg, 'polyline', { class: 'flat', points: `${f.x(last.distance)},${f.y(last.percent)} ${f.x(axis_end)},${f.y(last.percent)}` });
    add(svg, 'polyline', { class: 'shock', points: path.join(' ') });
    for (const node of nodes) {
      add(svg, 'circle', { class: 'node', cx: f.x(node.distance), cy: f.y(node.percent), r: 1.8 });
    }
    add(svg, 'text', { class: 'flat-label', x: f.x(0) + 2, y: f.y(100) - 7, 'font-size': 12 }, 'flat to 5.37 in');
    add(svg, 'text', { class: 'flat-label', x: f.right, y: f.y(last.percent) - 10, 'text-anchor': 'end', 'font-size': 12 }, 'flat from 500 in');
  }

  // One point on the curve, with a dashed guide down to the distance axis and its label.
  function draw_point(svg, f, distance, name, label, label_above) {
    const percent = engine._velmora_percent_remaining_at(distance);
    const x = f.x(distance);
    const y = f.y(percent);
    add(svg, 'line', { class: `guide ${name}-guide`, x1: x, x2: x, y1: y, y2: f.bottom });
    add(svg, 'circle', { class: `${name}-point`, cx: x, cy: y, r: 5.5 });
    const anchor = x > (f.left + f.right) / 2 ? 'end' : 'start';
    const dx = anchor === 'end' ? -8 : 8;
    const beyond = distance > axis_end ? ` (${distance} in, beyond the axis)` : '';
    add(svg, 'text', {
      class: `${name}-label`, x: x + dx, y: y + (label_above ? -10 : 18), 'text-anchor': anchor, 'font-size': 13,
    }, label + beyond);
  }

  // Draws the curve, and the two points with the ratio when there is a result.
  function draw_curve(points) {
    if (!engine) {
      return;
    }
    const svg = element('curve');
    const f = frame();
    svg.setAttribute('viewBox', `0 0 ${f.width} ${f.height}`);
    svg.replaceChildren();
    add(svg, 'title', {}, 'Shock curve, NASA CR 116406, Figure 3.1');
    draw_axes(svg, f);
    draw_shock_curve(svg, f, curve_nodes());
    if (points) {
      draw_point(svg, f, points.start, 'start', `start ${points.start_text}`, true);
      draw_point(svg, f, points.end, 'end', `end ${points.end_text}`, false);
      // The upper right of the drawing stays clear: the curve is low there.
      add(svg, 'text', { class: 'ratio-label', x: f.right, y: f.top + 24, 'text-anchor': 'end', 'font-size': 14 },
        `remaining ratio ${points.ratio_text}`);
      const quotient = `= ${points.end_text} / ${points.start_text}`;
      add(svg, 'text', { x: f.right, y: f.top + 42, 'text-anchor': 'end', 'font-size': 12 },
        f.narrow ? quotient : `${quotient}, ending over starting point`);
    }
  }

  // ---- The batch ---------------------------------------------------------------

  // The cases as bytes: the opened file's own bytes while its text is unchanged, so that
  // the batch reads what `velmora < cases.txt` would read; otherwise the text typed.
  function cases_bytes() {
    if (opened_file && opened_file.text === cases.value) {
      return opened_file.bytes;
    }
    return encoder.encode(cases.value);
  }

  // All the pieces an instance wrote to one stream, joined.
  function joined(pieces) {
    const total = pieces.reduce((sum, piece) => sum + piece.length, 0);
    const bytes = new Uint8Array(total);
    let offset = 0;
    for (const piece of pieces) {
      bytes.set(piece, offset);
      offset += piece.length;
    }
    return bytes;
  }

  // Runs the program on the cases in an instance of its own, as `velmora < cases.txt`.
  async function run_batch(input) {
    const instance = await new_instance({ velmoraInput: input, velmoraInputPosition: 0, velmoraOutput: [], velmoraErrors: [] });
    const status = instance.callMain([]);
    return { status, output: joined(instance.velmoraOutput), errors: decoder.decode(joined(instance.velmoraErrors)) };
  }

  async function calculate_batch() {
    clear_results();
    let run;
    try {
      run = await run_batch(cases_bytes());
    } catch (error) {
      element('batch-status').textContent = `velmora could not run the cases: ${error}`;
      return;
    }
    results_bytes = run.output;
    results.value = decoder.decode(run.output);
    element('save-results').disabled = false;
    const cases_count = (results.value.match(/ remaining ratio\n/g) || []).length;
    element('batch-status').textContent = run.status === normal_exit_status
      ? `Calculated ${cases_count} ${cases_count === 1 ? 'case' : 'cases'}.`
      : `velmora stopped with status ${run.status}: ${run.errors.trim()}`;
  }

  function clear_results() {
    results_bytes = null;
    results.value = '';
    element('save-results').disabled = true;
    element('batch-status').textContent = '';
  }

  function save_results() {
    if (!results_bytes) {
      return;
    }
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([results_bytes], { type: 'text/plain' }));
    link.download = 'results.txt';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  }

  async function open_cases_file() {
    const file = element('cases-file').files[0];
    if (!file) {
      return;
    }
    const bytes = new Uint8Array(await file.arrayBuffer());
    cases.value = decoder.decode(bytes);
    opened_file = { bytes, text: cases.value };
    clear_results();
  }

  // ---- Start -------------------------------------------------------------------

  start_input.addEventListener('input', update);
  end_input.addEventListener('input', update);
  element('distances').addEventListener('submit', (event) => event.preventDefault());
  element('calculate').addEventListener('click', calculate_batch);
  element('save-results').addEventListener('click', save_results);
  element('open-cases').addEventListener('click', () => element('cases-file').click());
  element('cases-file').addEventListener('change', open_cases_file);
  cases.addEventListener('input', clear_results);
  let resize_pending = false;
  window.addEventListener('resize', () => {
    if (!resize_pending) {
      resize_pending = true;
      requestAnimationFrame(() => {
        resize_pending = false;
        update();
      });
    }
  });

  new_instance({}).then((instance) => {
    engine = instance;
    update();
  }, (error) => {
    element('waiting').textContent = `velmora cannot run in this browser: ${error}`;
    element('calculate').disabled = true;
  });
})();
