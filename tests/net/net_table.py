#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Licensed under the GNU General Public License, version 3 or later.
"""The README's table of nets: for each of the 24 solids at 50 %, A4, edge 30 mm, what the real
program writes: faces, pieces, pages, the area bound (faces and tabs over the printable area,
rounded up, measured with shapely from the SVG) and how long the program took.

    net_table.py KANTORA WORKDIR
"""
import math
import re
import subprocess
import sys
import time
import xml.etree.ElementTree as ET
from pathlib import Path

from shapely.geometry import Polygon

NS = "{http://www.w3.org/2000/svg}"
kantora, work = sys.argv[1], Path(sys.argv[2])
work.mkdir(parents=True, exist_ok=True)

# The list's order, as the window shows it.
solids = ["Abgeschrägtes Dodekaeder", "Abgeschrägtes Hexaeder", "Deltoid-24-Flächner",
          "Deltoid-60-Flächner", "Dodekaederstumpf", "Hexaeder, Würfel", "Hexaederstumpf",
          "Ikosaeder", "Ikosaederstumpf", "Ikosidodekaeder", "Ikosidodekaederstumpf",
          "Kuboktaeder", "Kuboktaederstumpf", "Oktaeder", "Oktaederstumpf",
          "Pentagon-24-Flächner", "Pentagon-60-Flächner", "Pentagondodekaeder",
          "Rhomben-30-Flächner", "Rhombendodekaeder", "Rhombenikosidodekaeder",
          "Rhombenkuboktaeder", "Tetraeder", "Tetraederstumpf"]
print("| solid | faces | pieces | pages | area bound | time |")
print("|---|---|---|---|---|---|")
for name in solids:
    svg = work / "net.svg"
    start = time.monotonic()
    subprocess.run([kantora, "--net", str(svg), "--solid", name, "--pyramids", "50"], check=True)
    seconds = time.monotonic() - start
    root = ET.parse(svg).getroot()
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
    bound = math.ceil(area / (190 * 277) - 1e-9)
    print(f"| {name} | {faces} | {pieces} | {pages} | {bound} | {seconds:.2f} s |", flush=True)
