#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
"""The README's table of nets: for each of the 24 solids at 50 %, A4, edge 30 mm, what the real
program writes: faces, pieces, pages, the area bound (faces and tabs over the printable area,
rounded up, measured with shapely from the SVG) and how long the program took.

    net_table.py KANTORA WORKDIR [--all] [--paper a4|a3|letter] [--landscape] [--edge MM]
                 [--jobs N]

--all: every solid at -50, 0, 50, 100 and 200 %, one line each, and how many keep their pages
within 1.5 times the area bound.
"""
import argparse
import math
import re
import subprocess
import time
import xml.etree.ElementTree as ET
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from shapely.geometry import Polygon

NS = "{http://www.w3.org/2000/svg}"
parser = argparse.ArgumentParser()
parser.add_argument("kantora")
parser.add_argument("work", type=Path)
parser.add_argument("--all", action="store_true")
parser.add_argument("--paper", default="a4")
parser.add_argument("--landscape", action="store_true")
parser.add_argument("--edge", default="30")
parser.add_argument("--jobs", type=int, default=1)
args = parser.parse_args()
args.work.mkdir(parents=True, exist_ok=True)

# The list's order, as the window shows it.
solids = ["Abgeschrägtes Dodekaeder", "Abgeschrägtes Hexaeder", "Deltoid-24-Flächner",
          "Deltoid-60-Flächner", "Dodekaederstumpf", "Hexaeder, Würfel", "Hexaederstumpf",
          "Ikosaeder", "Ikosaederstumpf", "Ikosidodekaeder", "Ikosidodekaederstumpf",
          "Kuboktaeder", "Kuboktaederstumpf", "Oktaeder", "Oktaederstumpf",
          "Pentagon-24-Flächner", "Pentagon-60-Flächner", "Pentagondodekaeder",
          "Rhomben-30-Flächner", "Rhombendodekaeder", "Rhombenikosidodekaeder",
          "Rhombenkuboktaeder", "Tetraeder", "Tetraederstumpf"]
percents = [-50, 0, 50, 100, 200] if args.all else [50]


def measure(case):
    index, name, percent = case
    svg = args.work / f"net{index}.svg"
    extra = ["--paper", args.paper, "--edge", args.edge] + (["--landscape"] if args.landscape else [])
    start = time.monotonic()
    subprocess.run([args.kantora, "--net", str(svg), "--solid", name, "--pyramids", str(percent),
                    *extra], check=True)
    seconds = time.monotonic() - start
    root = ET.parse(svg).getroot()
    width = float(root.get("width").removesuffix("mm"))
    groups = {g.get("id"): g for g in root.iter(NS + "g")}
    area = 0.0
    faces = 0
    for group in ("faces", "tabs"):
        for p in groups[group].iter(NS + "polygon"):
            pts = [tuple(float(v) for v in q.split(",")) for q in p.get("points").split()]
            area += Polygon(pts).area
            faces += group == "faces"
    labels = [t.text for t in groups["labels"].iter(NS + "text")]
    pieces = sum(1 for t in labels if re.fullmatch(r"Teil \d+|T\d+", t))
    texts = " ".join(t.text or "" for t in root.iter(NS + "text"))
    pages = int(re.search(r"Seite 1 von (\d+)", texts).group(1))
    height = float(root.get("height").removesuffix("mm")) / pages
    fill = area / ((width - 20) * (height - 20))
    return name, percent, faces, pieces, pages, math.ceil(fill - 1e-9), fill, seconds


cases = [(i, name, p) for i, (name, p) in enumerate((n, p) for n in solids for p in percents)]
with ThreadPoolExecutor(args.jobs) as pool:
    results = list(pool.map(measure, cases))
if args.all:
    print("| solid | pyramids | faces | pieces | pages | area bound | pages' area | time |")
    print("|---|---|---|---|---|---|---|---|")
else:
    print("| solid | faces | pieces | pages | area bound | time |")
    print("|---|---|---|---|---|---|")
within = 0
worst = None
for name, percent, faces, pieces, pages, bound, fill, seconds in results:
    within += pages <= 1.5 * bound
    if worst is None or pages / bound > worst[1]:
        worst = (f"{name} at {percent} %: {pages} pages for a bound of {bound}", pages / bound)
    if args.all:
        print(f"| {name} | {percent} % | {faces} | {pieces} | {pages} | {bound} | {fill:.2f} |"
              f" {seconds:.2f} s |")
    else:
        print(f"| {name} | {faces} | {pieces} | {pages} | {bound} | {seconds:.2f} s |")
if args.all:
    print(f"\n{within} of {len(results)} within 1.5 x the area bound; worst: {worst[0]}")
