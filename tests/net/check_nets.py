#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
"""Nets written by the real program, checked with shapely, pdfinfo, pdftoppm and rsvg-convert.

For every solid at -50, 0, 50, 100 and 200 %: no face, tab, label or page text of a page
overlaps another (a label lies inside one face only), everything keeps the 10 mm margins. For a
few: the PDF has the SVG's pages at the paper's size and renders; on a rendered page a cut is
drawn solid, a mountain fold dashed and a valley fold dash-dotted, where the SVG has them; the
program on one core writes the same file as on all of them.

    check_nets.py KANTORA WORKDIR [papers]   (papers: only the PDF and rendering checks)
"""
import os
import re
import subprocess
import sys
import warnings
import xml.etree.ElementTree as ET
from pathlib import Path

try:
    from shapely.geometry import Polygon
    from shapely.strtree import STRtree
except ImportError:
    print("SKIP: python3-shapely is needed (scripts/setup.sh test installs it)")
    sys.exit(77)

warnings.filterwarnings("ignore", message="STRtree will be changed")
NS = "{http://www.w3.org/2000/svg}"
SOLIDS = [4006, 4005, 4019, 4020, 4013, 2, 4010, 4, 4007, 4002, 4008, 4001, 4009, 3, 4011,
          4023, 4024, 5, 4021, 4018, 4003, 4004, 1, 4012]
PERCENTS = [-50, 0, 50, 100, 200]
TOUCH = 1e-6  # mm², what two shapes may share
MARGIN = 10.0

kantora, work = sys.argv[1], Path(sys.argv[2])
work.mkdir(parents=True, exist_ok=True)
faults = []


def fault(text):
    faults.append(text)
    print("FAULT:", text, flush=True)


def points(text):
    return [tuple(float(v) for v in p.split(",")) for p in text.split()]


def read_svg(path):
    root = ET.parse(path).getroot()
    width = float(root.get("width").removesuffix("mm"))
    height = float(root.get("height").removesuffix("mm"))
    groups = {g.get("id"): g for g in root.iter(NS + "g")}
    texts = " ".join(t.text or "" for t in root.iter(NS + "text"))
    pages = int(re.search(r"Seite 1 von (\d+)", texts).group(1))
    return root, width, height, groups, pages


def run_net(path, *args):
    result = subprocess.run([kantora, "--net", str(path), *args], capture_output=True, text=True)
    if result.returncode != 0:
        fault(f"{path.name}: exit {result.returncode}: {result.stderr.strip()}")
        return False
    return True


def check_overlaps(name, svg):
    root, width, height, groups, pages = read_svg(svg)
    page_height = height / pages
    shapes = []  # (kind, page, polygon)

    def add(kind, pts):
        page = int(min(y for _, y in pts) // page_height)
        local = [(x, y - page * page_height) for x, y in pts]
        for x, y in local:
            if not (MARGIN - 1e-6 <= x <= width - MARGIN + 1e-6 and
                    MARGIN - 1e-6 <= y <= page_height - MARGIN + 1e-6):
                fault(f"{name}: a {kind} reaches {x:.3f}, {y:.3f} on page {page + 1}, past the margins")
                break
        shapes.append((kind, page, Polygon(local)))

    for p in groups["faces"].iter(NS + "polygon"):
        add("face", points(p.get("points")))
    for p in groups["tabs"].iter(NS + "polygon"):
        add("tab", points(p.get("points")))
    for group in ("labels", "page"):
        for t in groups[group].iter(NS + "text"):
            add("label" if group == "labels" else "page text", points(t.get("data-box")))
    for page in range(pages):
        mine = [(k, s) for k, p, s in shapes if p == page]
        geometries = [s for _, s in mine]
        tree = STRtree(geometries)
        index = {id(g): i for i, g in enumerate(geometries)}
        for i, (kind, shape) in enumerate(mine):
            inside = 0
            for found in tree.query(shape):
                # shapely 1.8 answers with the geometries, 2.x with their indices
                j = index[id(found)] if hasattr(found, "geom_type") else int(found)
                if j <= i and not (kind == "label" and mine[j][0] == "face"):
                    continue
                other_kind, other = mine[j]
                area = shape.intersection(other).area
                if kind == "label" and other_kind == "face" and area > TOUCH:
                    if abs(area - shape.area) <= TOUCH:
                        inside += 1
                        continue
                if other_kind == "label" and kind == "face":
                    continue  # counted from the label's side
                if area > TOUCH:
                    fault(f"{name}: a {kind} and a {other_kind} overlap by {area:.3g} mm² on page {page + 1}")
            if kind == "label" and inside != 1:
                fault(f"{name}: a label lies inside {inside} faces")
    return pages, width, page_height


class Gray:
    """A rendered page's grey values, read through ImageMagick."""

    def __init__(self, path):
        size = subprocess.run(["identify", "-format", "%w %h", str(path)], capture_output=True,
                              text=True, check=True).stdout.split()
        self.width, self.height = int(size[0]), int(size[1])
        self.pixels = subprocess.run(["convert", str(path), "-colorspace", "Gray", "-depth", "8",
                                      "gray:-"], capture_output=True, check=True).stdout

    def getpixel(self, xy):
        x, y = xy
        if not (0 <= x < self.width and 0 <= y < self.height):
            return 255
        return self.pixels[y * self.width + x]


def line_kind(image, line, scale, page_height, page):
    """Dark runs along a line of the rendered page, in mm, ends left off."""
    x1, y1, x2, y2 = (float(line.get(k)) for k in ("x1", "y1", "x2", "y2"))
    y1 -= page * page_height
    y2 -= page * page_height
    length = ((x2 - x1) ** 2 + (y2 - y1) ** 2) ** 0.5
    step = 0.05
    dark = []
    t = 1.5
    while t < length - 1.5:
        x = (x1 + (x2 - x1) * t / length) * scale
        y = (y1 + (y2 - y1) * t / length) * scale
        value = min(image.getpixel((int(x + dx), int(y + dy)))
                    for dx in (-1, 0, 1) for dy in (-1, 0, 1))
        dark.append(value < 110)
        t += step
    runs, gaps = [], []
    count, state = 0, dark[0] if dark else False
    for d in dark:
        if d == state:
            count += 1
        else:
            (runs if state else gaps).append(count * step)
            count, state = 1, d
    (runs if state else gaps).append(count * step)
    return runs, gaps, length


def check_lines(name, png, svg, scale, page):
    root, width, height, groups, pages = read_svg(svg)
    page_height = height / pages
    image = Gray(png)
    for group, want in (("cut", "solid"), ("mountain", "dashed"), ("valley", "dash-dotted")):
        lines = [l for l in groups[group].iter(NS + "line")
                 if page * page_height <= float(l.get("y1")) < (page + 1) * page_height]
        lines.sort(key=lambda l: -((float(l.get("x2")) - float(l.get("x1"))) ** 2 +
                                   (float(l.get("y2")) - float(l.get("y1"))) ** 2))
        if not lines:
            fault(f"{name}: no {group} line on page {page + 1}")
            continue
        runs, gaps, length = line_kind(image, lines[0], scale, page_height, page)
        inner = runs[1:-1]
        if want == "solid":
            ok = len(runs) == 1 and not gaps
        elif want == "dashed":
            ok = len(inner) >= 2 and all(abs(r - 3.0) < 0.6 for r in inner)
        else:
            ok = (len(inner) >= 3 and any(abs(r - 3.0) < 0.6 for r in inner) and
                  any(abs(r - 0.6) < 0.45 for r in inner) and
                  all(abs(r - 3.0) < 0.6 or abs(r - 0.6) < 0.45 for r in inner))
        if not ok:
            fault(f"{name}: the longest {group} line ({length:.1f} mm) is not {want}: "
                  f"dark runs {[round(r, 2) for r in runs]}")


for solid in SOLIDS if len(sys.argv) < 4 else []:
    for percent in PERCENTS:
        name = f"{solid}_{percent}"
        svg = work / f"{name}.svg"
        if run_net(svg, "--solid", str(solid), "--pyramids", str(percent), "--view", "hidden"):
            pages, width, page_height = check_overlaps(name, svg)
            print(f"{name}: {pages} pages, overlaps and margins checked", flush=True)

# PDFs and renderings: paper sizes and the three kinds of line.
for solid, percent, paper, extra, size in ((4006, 50, "a4", [], "595.276 x 841.89"),
                                           (4, 200, "a3", ["--landscape"], "1190.55 x 841.89"),
                                           (4018, 100, "letter", [], "612 x 792")):
    name = f"{solid}_{percent}_{paper}"
    common = ["--solid", str(solid), "--pyramids", str(percent), "--paper", paper,
              "--view", "edge", *extra]
    svg, pdf = work / f"{name}.svg", work / f"{name}.pdf"
    if not (run_net(svg, *common) and run_net(pdf, *common)):
        continue
    _, _, _, _, pages = read_svg(svg)
    info = subprocess.run(["pdfinfo", str(pdf)], capture_output=True, text=True).stdout
    got_pages = int(re.search(r"^Pages:\s+(\d+)", info, re.M).group(1))
    got_size = re.search(r"^Page size:\s+([\d.]+ x [\d.]+) pts", info, re.M).group(1)
    if got_pages != pages:
        fault(f"{name}: the PDF has {got_pages} pages, the SVG {pages}")
    want_w, want_h = (float(v) for v in size.split(" x "))
    got_w, got_h = (float(v) for v in got_size.split(" x "))
    if abs(got_w - want_w) > 0.6 or abs(got_h - want_h) > 0.6:
        fault(f"{name}: PDF page size {got_size} pts, not {size}")
    # 10 pixels per mm: a sheet of many pages stays within what rsvg-convert renders.
    dpi = 10 * 25.4
    subprocess.run(["pdftoppm", "-r", str(dpi), "-f", "1", "-l", "1", "-gray", "-png",
                    str(pdf), str(work / f"{name}_pdf")], check=True)
    pdf_png = next(work.glob(f"{name}_pdf*.png"))
    check_lines(name + " (pdftoppm)", pdf_png, svg, 10, 0)
    # rsvg-convert renders the sheet's first page, the PDF's first page: the same file with its
    # view cut to one page's height.
    _, width, height, _, pages = read_svg(svg)
    page_height = height / pages
    first = work / f"{name}_first.svg"
    text = svg.read_text(encoding="utf-8")
    text = text.replace(f'height="{height:g}mm" viewBox="0 0 {width:g} {height:g}"',
                        f'height="{page_height:g}mm" viewBox="0 0 {width:g} {page_height:g}"', 1)
    if f'height="{page_height:g}mm"' not in text:
        fault(f"{name}: the sheet's size is not where it is expected")
    first.write_text(text, encoding="utf-8")
    svg_png = work / f"{name}_svg.png"
    subprocess.run(["rsvg-convert", "--dpi-x", str(dpi), "--dpi-y", str(dpi), "-b", "white",
                    "-o", str(svg_png), str(first)], check=True)
    check_lines(name + " (rsvg-convert)", svg_png, svg, 10, 0)
    print(f"{name}: PDF of {got_pages} pages at {got_size} pts, lines as drawn", flush=True)

# The attempts run on as many threads as there are cores: which one wins must not depend on it.
one_core = min(os.sched_getaffinity(0))
for solid, percent in ((4006, 50), (4010, 50)) if len(sys.argv) < 4 else []:
    name = f"{solid}_{percent}"
    alone = work / f"{name}_one_core.svg"
    result = subprocess.run([kantora, "--net", str(alone), "--solid", str(solid), "--pyramids",
                             str(percent), "--view", "hidden"], capture_output=True, text=True,
                            preexec_fn=lambda: os.sched_setaffinity(0, {one_core}))
    if result.returncode != 0:
        fault(f"{name} on one core: exit {result.returncode}: {result.stderr.strip()}")
    elif alone.read_bytes() != (work / f"{name}.svg").read_bytes():
        fault(f"{name}: on one core the program writes another net than on all cores")
    else:
        print(f"{name}: the same net on one core", flush=True)

if faults:
    print(f"{len(faults)} faults")
    sys.exit(1)
print("all nets keep clear of each other and of the margins")
