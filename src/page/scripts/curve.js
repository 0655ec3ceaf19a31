// The curve: the engine's own nodes and lookup drawn as SVG on a square-root distance
// scale in the unit chosen, with the two points of a result, their labels and the ratio, and
// the distance where the shock falls to an allowed level; its caption says where the curve
// comes from. Labels are placed where they overlap no other text, no point, no line of the
// curve and no other point's guide, with room between them, and stay inside the drawing; a
// label set apart from its point has a leader line to it.
// Needs: nothing when it runs; a door (engine_door.js) handed to draw_curve.
// Provides: velmora_page.draw_curve
//   velmora_page.draw_curve(door, marks, allowed, unit)  draws the curve with distances in
//     unit ('in', 'mm' or 'm'); marks is null, or the distances in inches { start, end } with
//     the texts { start_text, end_text, ratio_text }; allowed is null, or where the shock falls
//     to the allowed level { distance (inch), label }.
'use strict';
(() => {
  const page = (globalThis.velmora_page ??= {});
  const element = (id) => document.getElementById(id);

  const svg_namespace = 'http://www.w3.org/2000/svg';
  const axis_end = 550; // inches shown; the curve is flat from its last node at 500 on
  // The ticks in each unit, wide and narrow; those in metres are the millimetres' over 1000.
  const ticks = {
    in: [
      [0, 5, 10, 20, 50, 100, 200, 300, 400, 500],
      [0, 10, 50, 100, 200, 300, 500],
    ],
    mm: [
      [0, 100, 250, 500, 1000, 2500, 5000, 7500, 10000, 12500],
      [0, 250, 1000, 2500, 5000, 10000],
    ],
  };
  ticks.m = ticks.mm.map((set) => set.map((tick) => tick / 1000));
  const narrow_width = 480; // below this the drawing has fewer ticks and shorter titles
  const steps_between_nodes = 16; // lookups drawn between two nodes
  const label_gap = 2; // the least room, in the drawing's units, between a label and a line
  const label_spacing = 10; // the least room between two labels, so that they never run on
  const leader_beyond = 6; // a label further than this from its point's edge gets a leader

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

  // The points to draw: every node, and between nodes the engine's own lookup at a few
  // distances, since the square-root scale bends the straight pieces between nodes.
  function curve_points(door, nodes) {
    const points = [];
    for (let index = 0; index + 1 < nodes.length; ++index) {
      const lower = nodes[index].distance;
      const upper = nodes[index + 1].distance;
      for (let step = 0; step < steps_between_nodes; ++step) {
        const distance = lower + ((upper - lower) * step) / steps_between_nodes;
        points.push({ distance, percent: door.percent_at(distance) });
      }
    }
    const last = nodes[nodes.length - 1];
    points.push(last, { distance: axis_end, percent: door.percent_at(axis_end) });
    return points;
  }

  // The drawing's size and scales for the width the page gives it, distances in unit, of which
  // per_inch make an inch.
  function frame(unit, per_inch) {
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
      unit,
      per_inch,
      x: (distance) => left + (right - left) * Math.sqrt(Math.min(distance, axis_end) / axis_end),
      y: (percent) => bottom - ((bottom - top) * percent) / 100,
    };
  }

  // Axes, grid, ticks and their labels with units.
  function draw_axes(svg, f) {
    for (let percent = 0; percent <= 100; percent += 20) {
      add(svg, 'line', {
        class: 'grid',
        x1: f.left,
        x2: f.right,
        y1: f.y(percent),
        y2: f.y(percent),
      });
      add(
        svg,
        'text',
        { x: f.left - 6, y: f.y(percent) + 4, 'text-anchor': 'end', 'font-size': 12 },
        String(percent),
      );
    }
    for (const tick of ticks[f.unit][f.narrow ? 1 : 0]) {
      const x = f.x(tick / f.per_inch);
      add(svg, 'line', { class: 'axis', x1: x, x2: x, y1: f.bottom, y2: f.bottom + 5 });
      add(
        svg,
        'text',
        { x, y: f.bottom + 18, 'text-anchor': 'middle', 'font-size': 12 },
        String(tick),
      );
    }
    add(svg, 'line', { class: 'axis', x1: f.left, x2: f.right, y1: f.bottom, y2: f.bottom });
    add(svg, 'line', { class: 'axis', x1: f.left, x2: f.left, y1: f.top, y2: f.bottom });
    add(
      svg,
      'text',
      { x: (f.left + f.right) / 2, y: f.height - 8, 'text-anchor': 'middle', 'font-size': 13 },
      `Distance${f.narrow ? '' : ' from the shock source'} (${f.unit === 'in' ? 'inch' : f.unit}, square-root scale)`,
    );
    add(
      svg,
      'text',
      {
        x: 14,
        y: (f.top + f.bottom) / 2,
        'text-anchor': 'middle',
        'font-size': 13,
        transform: `rotate(-90 14 ${(f.top + f.bottom) / 2})`,
      },
      'Peak shock remaining (%)',
    );
  }

  // The curve through its nodes, with the two flat stretches drawn over it; gives the lines
  // drawn, each as its points and the half of its width. flat_to and flat_from are where the
  // stretches end and begin, written in the unit.
  function draw_shock_curve(svg, f, door, nodes, flat_to, flat_from) {
    const path = curve_points(door, nodes).map((p) => [f.x(p.distance), f.y(p.percent)]);
    const first_flat_end = nodes[1];
    const last = nodes[nodes.length - 1];
    const flats = [
      [
        [f.x(0), f.y(nodes[0].percent)],
        [f.x(first_flat_end.distance), f.y(first_flat_end.percent)],
      ],
      [
        [f.x(last.distance), f.y(last.percent)],
        [f.x(axis_end), f.y(last.percent)],
      ],
    ];
    const points_of = (line) => line.map(([x, y]) => `${x.toFixed(2)},${y.toFixed(2)}`).join(' ');
    for (const flat of flats) {
      add(svg, 'polyline', { class: 'flat', points: points_of(flat) });
    }
    add(svg, 'polyline', { class: 'shock', points: points_of(path) });
    for (const node of nodes) {
      add(svg, 'circle', { class: 'node', cx: f.x(node.distance), cy: f.y(node.percent), r: 1.8 });
    }
    add(
      svg,
      'text',
      { class: 'flat-label', x: f.x(0) + 2, y: f.y(100) - 7, 'font-size': 12 },
      `flat to ${flat_to} ${f.unit}`,
    );
    add(
      svg,
      'text',
      {
        class: 'flat-label',
        x: f.right,
        y: f.y(last.percent) - 10,
        'text-anchor': 'end',
        'font-size': 12,
      },
      `flat from ${flat_from} ${f.unit}`,
    );
    return [
      { points: path, half_width: 1 },
      ...flats.map((flat) => ({ points: flat, half_width: 2.5 })),
    ];
  }

  // The box a text takes in the drawing.
  function box_of(text) {
    const { x, y, width, height } = text.getBBox();
    return { left: x, top: y, right: x + width, bottom: y + height };
  }

  // True when two boxes come closer than room.
  function overlap(a, b, room = label_gap) {
    return (
      a.left < b.right + room &&
      b.left < a.right + room &&
      a.top < b.bottom + room &&
      b.top < a.bottom + room
    );
  }

  // True when the straight line from p to q comes within room of a box (Liang and Barsky's
  // clipping of the line to the box grown by room).
  function line_meets(box, [px, py], [qx, qy], room) {
    let enter = 0;
    let leave = 1;
    const dx = qx - px;
    const dy = qy - py;
    const sides = [
      [-dx, px - (box.left - room)],
      [dx, box.right + room - px],
      [-dy, py - (box.top - room)],
      [dy, box.bottom + room - py],
    ];
    for (const [toward, space] of sides) {
      if (toward === 0) {
        if (space < 0) {
          return false;
        }
      } else if (toward < 0) {
        enter = Math.max(enter, space / toward);
      } else {
        leave = Math.min(leave, space / toward);
      }
    }
    return enter <= leave;
  }

  // True when a line drawn, { points, half_width }, comes within label_gap of a box.
  function meets_line(box, line) {
    for (let index = 0; index + 1 < line.points.length; ++index) {
      if (
        line_meets(box, line.points[index], line.points[index + 1], label_gap + line.half_width)
      ) {
        return true;
      }
    }
    return false;
  }

  // True when a box lies inside the plotting area, clear of the axes' labels.
  function inside(box, f) {
    return (
      box.left >= f.left + label_gap &&
      box.right <= f.width - label_gap &&
      box.top >= 0 &&
      box.bottom <= f.bottom - label_gap
    );
  }

  // How far a box lies from a point, 0 when the point is inside it.
  function distance_from(box, x, y) {
    const dx = Math.max(box.left - x, 0, x - box.right);
    const dy = Math.max(box.top - y, 0, y - box.bottom);
    return Math.hypot(dx, dy);
  }

  // Moves a point's label to the first place near the point where it overlaps none of the
  // boxes taken, keeps label_spacing from the other labels, meets none of the lines and stays
  // inside the drawing; gives the box it takes. Places are tried above and below the point,
  // beside it on the side with more room first, then further away.
  function place_label(point, f, taken, labels, lines) {
    const { text, x, y } = point;
    const room_right = x < (f.left + f.right) / 2;
    const sides = room_right ? [1, -1] : [-1, 1];
    const places = [];
    for (let step = 0; step < 16; ++step) {
      for (const shift of [8, 40, 80]) {
        places.push([shift, -10 - 16 * step], [shift, 18 + 16 * step]);
      }
    }
    places.sort(
      ([a_shift, a_rise], [b_shift, b_rise]) =>
        Math.hypot(a_shift, a_rise) - Math.hypot(b_shift, b_rise),
    );
    const clear = (box) =>
      inside(box, f) &&
      !taken.some((other) => overlap(box, other)) &&
      !labels.some((other) => overlap(box, other, label_spacing)) &&
      !lines.some((line) => meets_line(box, line));
    let first = null;
    for (const [shift, rise] of places) {
      for (const side of sides) {
        text.setAttribute('x', String(x + shift * side));
        text.setAttribute('y', String(y + rise));
        text.setAttribute('text-anchor', side > 0 ? 'start' : 'end');
        const box = box_of(text);
        first ??= { shift, rise, side, box };
        if (clear(box)) {
          return box;
        }
      }
    }
    text.setAttribute('x', String(x + first.shift * first.side));
    text.setAttribute('y', String(y + first.rise));
    text.setAttribute('text-anchor', first.side > 0 ? 'start' : 'end');
    return first.box;
  }

  // A leader line from a point to its label, when the label is set apart from it: from the
  // point's edge to the nearest edge of the label's box.
  function draw_leader(svg, point, box) {
    const { x, y, reach, name } = point;
    const far = distance_from(box, x, y);
    if (far <= reach + leader_beyond) {
      return;
    }
    const to_x = Math.max(box.left, Math.min(x, box.right));
    const to_y = Math.max(box.top, Math.min(y, box.bottom));
    const along = reach / far;
    svg.insertBefore(
      add(svg, 'line', {
        class: `leader ${name}-leader`,
        x1: x + (to_x - x) * along,
        y1: y + (to_y - y) * along,
        x2: to_x,
        y2: to_y,
      }),
      point.text,
    );
  }

  // One point on the curve, with a dashed guide down to the distance axis; gives its label,
  // where the point is, and its guides as lines. The allowed level's point is a diamond, told
  // from the others by its shape as well as its colour, with a guide across from the percent
  // axis too.
  function draw_point(svg, f, door, distance, name, label, beyond_axis) {
    const percent = door.percent_at(distance);
    const x = f.x(distance);
    const y = f.y(percent);
    const guides = [
      [
        [x, y],
        [x, f.bottom],
      ],
    ];
    if (name === 'allowed') {
      guides.push([
        [f.left, y],
        [x, y],
      ]);
    }
    for (const [[x1, y1], [x2, y2]] of guides) {
      add(svg, 'line', { class: `guide ${name}-guide`, x1, x2, y1, y2 });
    }
    if (name === 'allowed') {
      add(svg, 'path', {
        class: `${name}-point`,
        d: `M ${x} ${y - 7} L ${x + 7} ${y} L ${x} ${y + 7} L ${x - 7} ${y} Z`,
      });
    } else {
      add(svg, 'circle', { class: `${name}-point`, cx: x, cy: y, r: 5.5 });
    }
    const beyond = distance > axis_end ? `, past ${beyond_axis} ${f.unit}` : '';
    const text = add(svg, 'text', { class: `${name}-label`, 'font-size': 13 }, label + beyond);
    return {
      text,
      name,
      x,
      y,
      reach: name === 'allowed' ? 7 : 6,
      guides: guides.map((points) => ({ points, half_width: 0.5 })),
    };
  }

  // The ratio and its quotient in the upper right of the drawing, where the curve is low.
  function draw_ratio(svg, f, marks) {
    add(
      svg,
      'text',
      { class: 'ratio-label', x: f.right, y: f.top + 24, 'text-anchor': 'end', 'font-size': 14 },
      `remaining ratio ${marks.ratio_text}`,
    );
    const quotient = `= ${marks.end_text} / ${marks.start_text}`;
    add(
      svg,
      'text',
      { class: 'quotient-label', x: f.right, y: f.top + 42, 'text-anchor': 'end', 'font-size': 12 },
      f.narrow ? quotient : `${quotient}, ending over starting point`,
    );
  }

  // The result's two points and its ratio, the allowed level's point, and the point labels
  // placed clear of every other text, every point, the curve and the other points' guides,
  // with a leader line from any label set apart from its point.
  function draw_marks(svg, f, door, marks, allowed, curve_lines) {
    const points = [];
    const axis_text = door.write_distance(axis_end, f.unit, 0);
    if (marks) {
      draw_ratio(svg, f, marks);
      points.push(
        draw_point(svg, f, door, marks.start, 'start', `start ${marks.start_text}`, axis_text),
        draw_point(svg, f, door, marks.end, 'end', `end ${marks.end_text}`, axis_text),
      );
    }
    if (allowed) {
      points.push(draw_point(svg, f, door, allowed.distance, 'allowed', allowed.label, axis_text));
    }
    const taken = [...svg.querySelectorAll('text')]
      .filter((text) => !points.some((point) => point.text === text))
      .map(box_of);
    for (const point of points) {
      taken.push({
        left: point.x - point.reach,
        right: point.x + point.reach,
        top: point.y - point.reach,
        bottom: point.y + point.reach,
      });
    }
    const labels = [];
    for (const point of points) {
      const others_guides = points
        .filter((other) => other !== point)
        .flatMap((other) => other.guides);
      const box = place_label(point, f, taken, labels, [...curve_lines, ...others_guides]);
      labels.push(box);
      draw_leader(svg, point, box);
    }
  }

  page.draw_curve = (door, marks, allowed, unit) => {
    const svg = element('curve');
    const f = frame(unit, Number(door.write_distance(1, unit, 0)));
    const nodes = door.nodes();
    const [last] = nodes.slice(-1);
    const flat_to = door.write_distance(nodes[1].distance, unit, 3);
    const flat_from = door.write_distance(last.distance, unit, 0);
    svg.setAttribute('viewBox', `0 0 ${f.width} ${f.height}`);
    svg.replaceChildren();
    add(svg, 'title', {}, 'Shock curve, NASA CR 116406, Figure 3.1');
    draw_axes(svg, f);
    const curve_lines = draw_shock_curve(svg, f, door, nodes, flat_to, flat_from);
    draw_marks(svg, f, door, marks, allowed, curve_lines);
    element('curve-caption').textContent = [
      'Percent of peak shock remaining against distance from the shock source, as NASA CR 116406,',
      'Pyrotechnic Shock Data, Figure 3.1 plots it: the nodes were read off the plotted figure.',
      `The curve is flat up to ${flat_to} ${unit}. Beyond ${flat_from} ${unit} the figure has no`,
      `data, and velmora holds its last value, ${door.write_number(last.percent, 0)} %.`,
      marks ? 'The starting point and the ending are marked on it.' : '',
      allowed ? 'The diamond marks where the shock falls to the allowed level.' : '',
    ]
      .filter(Boolean)
      .join(' ');
  };
})();
