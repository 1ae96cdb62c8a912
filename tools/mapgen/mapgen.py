#!/usr/bin/env python3
"""Builds the race maps in data/maps from the recipes in recipes.py.

Each map's terrain is seeded noise shaped by the recipe's hills, ridges and basins; every layout's
driving line is then smoothed into a drivable corridor (jumps are plank ramps on it), and props are
scattered off the corridors. Heights, layouts, props and the look are written to <Map>.json; any
key of an existing file that this tool does not write (top level or per layout) is kept as it is.

    tools/mapgen/mapgen.py [--out data/maps] [MAP ...]
"""
import argparse
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recipes  # noqa: E402

CORRIDOR = 9.0  # m either side of the driving line that follow its smoothed profile
BLEND = 16.0  # m over which the corridor fades into the free terrain
PATH_STEP = 2.5  # m between profile samples along a driving line
MAX_GRADE = 0.10  # rise per m along a driving line
START_PAD = 16.0  # m round the start that lie level
GATE_SIZE = [14, 6, 2]
FINISH_SIZE = [16, 6, 2]
# Keys of a map and of a layout this tool writes; every other key of an existing file is kept.
MAP_KEYS = ("map", "terrain", "bounds", "look", "props", "startDirectlyfromScene")
LAYOUT_KEYS = ("name", "spawn", "driveForceMultiplier", "startWithDriverView", "gates", "finish",
               "explosives", "restorables")


def smoothstep(a, b, x):
    t = min(max((x - a) / (b - a), 0.0), 1.0)
    return t * t * (3 - 2 * t)


class Noise:
    """A sum of seeded plane waves per octave: smooth, repeatable, no grid artefacts."""

    def __init__(self, seed, octaves):
        rnd = random.Random(seed)
        self.waves = []
        for amplitude, wavelength in octaves:
            for _ in range(4):
                a = rnd.uniform(0, math.pi)
                k = 2 * math.pi / (wavelength * rnd.uniform(0.8, 1.25))
                self.waves.append((amplitude / 2, k * math.cos(a), k * math.sin(a), rnd.uniform(0, 2 * math.pi)))

    def __call__(self, x, z):
        return sum(amp * math.sin(kx * x + kz * z + ph) for amp, kx, kz, ph in self.waves)


def segment_distance(px, pz, ax, az, bx, bz):
    dx, dz = bx - ax, bz - az
    length2 = dx * dx + dz * dz
    t = 0.0 if length2 == 0 else min(max(((px - ax) * dx + (pz - az) * dz) / length2, 0.0), 1.0)
    return math.hypot(px - ax - t * dx, pz - az - t * dz), t


def feature_height(f, x, z):
    kind = f[0]
    if kind == "hill":  # ("hill", x, z, radius, height): a round hill (negative height: a basin)
        _, cx, cz, r, h = f
        d = math.hypot(x - cx, z - cz) / r
        return h * (1 - smoothstep(0, 1, d))
    if kind == "ridge":  # ("ridge", x1, z1, x2, z2, half width, height)
        _, ax, az, bx, bz, w, h = f
        d, _ = segment_distance(x, z, ax, az, bx, bz)
        return h * (1 - smoothstep(0, 1, d / w))
    if kind == "mesa":  # ("mesa", x, z, radius, height): steep sides, flat top
        _, cx, cz, r, h = f
        d = math.hypot(x - cx, z - cz)
        return h * (1 - smoothstep(r * 0.75, r, d))
    if kind == "dunes":  # ("dunes", height, wavelength, angle): parallel crests
        _, h, wl, ang = f
        a = math.radians(ang)
        u = (x * math.cos(a) + z * math.sin(a)) / wl
        return h * (abs(math.sin(math.pi * u)) ** 1.5)
    raise ValueError("unknown feature " + kind)


class Map:
    def __init__(self, r):
        self.r = r
        self.size = r["size"]
        self.res = r["resolution"]
        self.origin = -self.size / 2
        self.step = self.size / (self.res - 1)
        noise = Noise(r["seed"], r["noise"])
        self.h = [[0.0] * self.res for _ in range(self.res)]
        for j in range(self.res):
            for i in range(self.res):
                x, z = self.world(i, j)
                h = r.get("base", 0) + noise(x, z)
                for f in r.get("features", []):
                    h += feature_height(f, x, z)
                # The rim rises so the playable area reads as a valley, not a cut-off plate.
                edge = max(abs(x), abs(z)) / (self.size / 2)
                h += r.get("rim", 0) * smoothstep(0.8, 1.0, edge)
                self.h[j][i] = h

    def world(self, i, j):
        return self.origin + i * self.step, self.origin + j * self.step

    def height(self, x, z):
        """Bilinear, as between the samples of the terrain collider."""
        fx = min(max((x - self.origin) / self.step, 0), self.res - 1.001)
        fz = min(max((z - self.origin) / self.step, 0), self.res - 1.001)
        i, j = int(fx), int(fz)
        tx, tz = fx - i, fz - j
        h = self.h
        return ((h[j][i] * (1 - tx) + h[j][i + 1] * tx) * (1 - tz) +
                (h[j + 1][i] * (1 - tx) + h[j + 1][i + 1] * tx) * tz)

    def slope(self, x, z):
        gx = (self.height(x + 2, z) - self.height(x - 2, z)) / 4
        gz = (self.height(x, z + 2) - self.height(x, z - 2)) / 4
        return math.degrees(math.atan(math.hypot(gx, gz)))


def driving_line(layout):
    """The points a car drives through, in order: spawn, gates, finish (for loops: every round)."""
    pts = [tuple(layout["start"])] + [tuple(p) for p in layout["gates"]]
    if layout.get("loop"):
        pts.append(tuple(layout["finish"]))
        pts.append(tuple(layout["gates"][0]))  # the next round's way in
    else:
        pts.append(tuple(layout["finish"]))
    return pts


def sample_line(pts):
    out = []  # (x, z, distance along)
    s = 0.0
    for (ax, az), (bx, bz) in zip(pts, pts[1:]):
        length = math.hypot(bx - ax, bz - az)
        n = max(1, int(length / PATH_STEP))
        for k in range(n):
            t = k / n
            out.append((ax + (bx - ax) * t, az + (bz - az) * t, s + length * t))
        s += length
    out.append((pts[-1][0], pts[-1][1], s))
    return out


def profile(m, samples, start, pad_radius=START_PAD):
    raw = [m.height(x, z) for x, z, _ in samples]
    half = int(30 / PATH_STEP)
    smooth = []
    for k in range(len(raw)):
        window = raw[max(0, k - half):k + half + 1]
        smooth.append(sum(window) / len(window))
    # The start is level, so a car waits on it square, whichever pass of the line goes by it.
    pad = [math.hypot(x - start[0], z - start[1]) < pad_radius for x, z, _ in samples]
    level = smooth[0]
    for k, on in enumerate(pad):
        if on:
            smooth[k] = level
    for _ in range(2):  # limit the grade both ways
        for k in range(1, len(smooth)):
            if not pad[k]:
                smooth[k] = min(max(smooth[k], smooth[k - 1] - MAX_GRADE * PATH_STEP), smooth[k - 1] + MAX_GRADE * PATH_STEP)
        for k in range(len(smooth) - 2, -1, -1):
            if not pad[k]:
                smooth[k] = min(max(smooth[k], smooth[k + 1] - MAX_GRADE * PATH_STEP), smooth[k + 1] + MAX_GRADE * PATH_STEP)
    return smooth


def carve(m, lines):
    """Every sample near a driving line takes the line's profile height there. Where passes of lines
    meet, their profiles are averaged by nearness, so crossings and shared stretches stay smooth."""
    pts = []
    for samples, prof in lines:
        pts.extend((x, z, p) for (x, z, _), p in zip(samples, prof))
    reach = CORRIDOR + BLEND
    cell = reach
    grid = {}
    for x, z, p in pts:
        grid.setdefault((int(math.floor(x / cell)), int(math.floor(z / cell))), []).append((x, z, p))
    for j in range(m.res):
        for i in range(m.res):
            x, z = m.world(i, j)
            cx, cz = int(math.floor(x / cell)), int(math.floor(z / cell))
            nearest, total, weights = None, 0.0, 0.0
            for gx in (cx - 1, cx, cx + 1):
                for gz in (cz - 1, cz, cz + 1):
                    for px, pz, p in grid.get((gx, gz), ()):
                        d = math.sqrt((px - x) ** 2 + (pz - z) ** 2)
                        if d >= reach:
                            continue
                        nearest = d if nearest is None else min(nearest, d)
                        w = (1 - d / reach) ** 4
                        total += w * p
                        weights += w
            if nearest is None or weights <= 0:
                continue
            w = 1 - smoothstep(CORRIDOR, reach, nearest)
            m.h[j][i] += (total / weights - m.h[j][i]) * w


def near_lines(lines, x, z, clearance):
    for samples, _ in lines:
        for px, pz, _ in samples[::2]:
            if (px - x) ** 2 + (pz - z) ** 2 < clearance * clearance:
                return True
    return False


def yaw_towards(ax, az, bx, bz):
    return round(math.degrees(math.atan2(bx - ax, bz - az)), 2)


def r2(v):
    return round(v, 2)


RAMP_LENGTH = 9.0  # m
RAMP_WIDTH = 8.0  # m
RAMP_THICKNESS = 0.5  # m


def ramp(m, a, b, lip):
    """A plank ramp three quarters along the leg from a to b, where cars run straight at the next
    gate: its low edge sunk into the ground, its high edge `lip` m over it, facing along the leg."""
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    dx, dz = (b[0] - a[0]) / length, (b[1] - a[1]) / length
    cx, cz = a[0] + dx * 0.75 * length, a[1] + dz * 0.75 * length
    half = RAMP_LENGTH / 2
    low = m.height(cx - dx * half, cz - dz * half) - 0.1
    high = m.height(cx + dx * half, cz + dz * half) + lip
    pitch = math.degrees(math.atan2(high - low, RAMP_LENGTH))
    # The top face runs from low to high; the centre sits half a thickness below it.
    cy = (low + high) / 2 - RAMP_THICKNESS / 2 / math.cos(math.radians(pitch))
    return {"name": "Ramp", "position": [r2(cx), r2(cy), r2(cz)],
            "rotation": [round(-pitch, 2), yaw_towards(a[0], a[1], b[0], b[1]), 0],
            "size": [RAMP_WIDTH, RAMP_THICKNESS, RAMP_LENGTH]}


def lift(m, item):
    """A recipe's hazard with every `position` y (and a water `surface`) given over the ground below it."""
    if isinstance(item, list):
        return [lift(m, v) for v in item]
    if not isinstance(item, dict):
        return item
    out = {k: lift(m, v) for k, v in item.items()}
    if isinstance(item.get("position"), list) and len(item["position"]) == 3:
        x, y, z = item["position"]
        ground = m.height(x, z)
        out["position"] = [x, r2(y + ground), z]
        if "surface" in item:
            out["surface"] = r2(item["surface"] + ground)
    return out


def computer_car(m, course, gears):
    """A computer car round its own loop: it starts on the finish and drives the gates, then the finish."""
    fx, fz = course["finish"]
    gx, gz = course["gates"][0]
    pts = list(course["gates"]) + [course["finish"]]
    return {"spawn": {"position": [r2(fx), r2(m.height(fx, fz) + 1.0), r2(fz)],
                      "rotation": [0, yaw_towards(fx, fz, gx, gz), 0]},
            "path": [[r2(x), r2(m.height(x, z) + 0.5), r2(z)] for x, z in pts], "gears": gears}


def build_layout(m, lay, old):
    out = dict(old) if old else {}
    pts = driving_line(lay)
    sx, sz = lay["start"]
    # A recipe's objects stand `position[1]` m over the ground under them; its jumps are ramps.
    if "objects" in lay or "jumps" in lay:
        out["objects"] = []
        for o in lay.get("objects", []):
            o = json.loads(json.dumps(o))
            x, y, z = o["position"]
            o["position"] = [x, r2(y + m.height(x, z)), z]
            out["objects"].append(o)
        out["objects"].extend(ramp(m, pts[k], pts[k + 1], h) for k, h in lay.get("jumps", []))
    for key, items in lay.get("hazards", {}).items():
        out[key] = lift(m, items)
    if "computer" in lay:
        out["computerCar"] = computer_car(m, lay["computer"], lay.get("gears", [12, 8, 5, 3.5]))
    fx, fz = pts[1]
    out["name"] = lay["name"]
    out["spawn"] = {"position": [r2(sx), r2(m.height(sx, sz) + 1.0), r2(sz)],
                    "rotation": [0, yaw_towards(sx, sz, fx, fz), 0]}
    out["driveForceMultiplier"] = lay.get("driveForce", 1)
    out["startWithDriverView"] = lay.get("driverView", False)
    gates = []
    for n, (gx, gz) in enumerate(lay["gates"]):
        prev, nxt = pts[n], pts[n + 2]
        gates.append({"number": n + 1, "position": [r2(gx), r2(m.height(gx, gz) + 1.5), r2(gz)],
                      "rotation": [0, yaw_towards(prev[0], prev[1], nxt[0], nxt[1]), 0], "size": GATE_SIZE})
    out["gates"] = gates
    fx, fz = lay["finish"]
    before = lay["gates"][-1]
    after = lay["gates"][0] if lay.get("loop") else (fx + fx - before[0], fz + fz - before[1])
    out["finish"] = {"position": [r2(fx), r2(m.height(fx, fz) + 1.5), r2(fz)],
                     "rotation": [0, yaw_towards(before[0], before[1], after[0], after[1]), 0],
                     "size": FINISH_SIZE, "rounds": lay.get("rounds", 1)}
    # Barrels and crates stand beside gates, out past a pillar, where no car going through passes.
    out["explosives"], out["restorables"] = [], []
    for k, gate in enumerate(gates[:4]):
        gx, _, gz = gate["position"]
        yaw = math.radians(gate["rotation"][1])
        side = 11.0 if k % 2 == 0 else -11.0
        x, z = gx + math.cos(yaw) * side, gz - math.sin(yaw) * side
        if k < 2:
            out["explosives"].append({"name": "Barrel", "position": [r2(x), r2(m.height(x, z) + 0.6), r2(z)],
                                      "size": [0.8, 1.2, 0.8]})
        else:
            out["restorables"].append({"name": "Crate", "position": [r2(x), r2(m.height(x, z) + 0.6), r2(z)],
                                       "size": [1.2, 1.2, 1.2], "mass": 40})
    return out


PROP_SIZES = {  # width, height (m); each prop varies by up to a third
    "Pine": (3.0, 9.0), "Tree": (5.0, 8.0), "Palm": (4.0, 7.0), "Rock": (3.0, 2.0), "Boulder": (7.0, 4.5),
    "Cactus": (1.2, 3.5), "Bush": (2.5, 1.6), "Snowpine": (3.0, 8.0), "Tyres": (1.6, 1.2), "Stand": (12.0, 4.0),
}


def scatter(m, lines, rnd, kinds, count, half):
    props = []
    attempts = 0
    while len(props) < count and attempts < count * 40:
        attempts += 1
        kind = rnd.choices([k for k, _ in kinds], [w for _, w in kinds])[0]
        x, z = rnd.uniform(-half, half), rnd.uniform(-half, half)
        w, h = PROP_SIZES[kind]
        s = rnd.uniform(0.75, 1.3)
        w, h = w * s, h * s
        if near_lines(lines, x, z, CORRIDOR + 4 + w / 2) or m.slope(x, z) > (40 if kind in ("Rock", "Boulder") else 28):
            continue
        if any((p[1] - x) ** 2 + (p[2] - z) ** 2 < (w * 0.8) ** 2 for p in props):
            continue
        # Stands on its lowest footing, a little sunk, so no side floats over a slope.
        ground = min(m.height(x + dx, z + dz) for dx in (-w / 2, 0, w / 2) for dz in (-w / 2, 0, w / 2))
        props.append((kind, x, z, w, h, ground - 0.15 * (h if kind in ("Rock", "Boulder") else 1) / 2,
                      rnd.uniform(0, 360)))
    return [{"name": k, "position": [r2(x), r2(y + h / 2), r2(z)], "rotation": [0, round(a, 1), 0],
             "size": [r2(w), r2(h), r2(w)]} for k, x, z, w, h, y, a in props]


def fence_line(m, a, b, height=1.2):
    length = math.hypot(b[0] - a[0], b[1] - a[1])
    x, z = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    ground = min(m.height(a[0], a[1]), m.height(b[0], b[1]), m.height(x, z))
    return {"name": "Fence", "position": [r2(x), r2(ground + height / 2 - 0.1), r2(z)],
            "rotation": [0, round(yaw_towards(a[0], a[1], b[0], b[1]) - 90, 2), 0], "size": [r2(length), height, 0.3]}


def driving_profiles(m, r):
    lines = []
    # A recipe's corridors are driven lines without gates of their own, e.g. a computer car's loop.
    own = [lay["computer"] for lay in r["layouts"] if "computer" in lay]
    for lay in list(r["layouts"]) + r.get("corridors", []) + own:
        pts = driving_line(lay)
        samples = sample_line(pts)
        legs = [0.0]
        for a, b in zip(pts, pts[1:]):
            legs.append(legs[-1] + math.hypot(b[0] - a[0], b[1] - a[1]))
        lines.append((samples, profile(m, samples, lay["start"], lay.get("startPad", START_PAD))))
    return lines


def generate(r, old):
    m = Map(r)
    # Each pass smooths the lines over the ground the last one left.
    lines = []
    for _ in range(3):
        lines = driving_profiles(m, r)
        carve(m, lines)
    lo = min(min(row) for row in m.h) - 1.0
    hi = max(max(row) for row in m.h) + 1.0
    span = max(hi - lo, 10.0)
    # The stored samples are what the game reads back; heights below are taken from them.
    for row in m.h:
        for i, v in enumerate(row):
            row[i] = lo + round((v - lo) / span, 4) * span
    out = dict(old) if old else {}
    out["map"] = r["name"]
    out["terrain"] = {"resolution": m.res, "size": [m.size, round(span, 3), m.size],
                      "origin": [m.origin, round(lo, 3), m.origin],
                      "heights": [round((v - lo) / span, 4) for row in m.h for v in row]}
    half = m.size / 2 - 12
    out["bounds"] = {"min": [-half, -half], "max": [half, half]}
    out["look"] = r["look"]
    rnd = random.Random(r["seed"] + 1)
    props = scatter(m, lines, rnd, r["props"], r.get("propCount", 120), half - 4)
    for a, b in r.get("fences", []):
        props.append(fence_line(m, a, b))
    out["props"] = props
    out.setdefault("startDirectlyfromScene", 0)
    olds = (old or {}).get("layouts", [])
    layouts = []
    for k, lay in enumerate(r["layouts"]):
        prior = olds[k] if k < len(olds) else None
        layouts.append(build_layout(m, lay, prior))
    out["layouts"] = layouts
    return out


def dump(data):
    heights = data["terrain"].pop("heights")
    text = json.dumps(data, indent=1)
    data["terrain"]["heights"] = heights
    rows = []
    n = data["terrain"]["resolution"]
    for j in range(n):
        rows.append(", ".join(("%.4f" % v).rstrip("0").rstrip(".") for v in heights[j * n:(j + 1) * n]))
    block = '"heights": [\n   ' + ",\n   ".join(rows) + "\n  ]"
    return text.replace('"origin": [', block + ',\n  "origin": [', 1) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(os.path.dirname(__file__), "..", "..", "data", "maps"))
    ap.add_argument("maps", nargs="*")
    args = ap.parse_args()
    chosen = args.maps or [r["name"] for r in recipes.RECIPES]
    for r in recipes.RECIPES:
        if r["name"] not in chosen:
            continue
        path = os.path.join(args.out, r["name"] + ".json")
        old = None
        if os.path.exists(path):
            with open(path) as f:
                old = json.load(f)
            # Layout keys this tool does not write stay with their layout; so do map keys.
            old = {k: v for k, v in old.items()}
        data = generate(r, old)
        with open(path, "w") as f:
            f.write(dump(data))
        print("%s: %d layouts, %d props, %d bytes" % (r["name"], len(data["layouts"]), len(data["props"]),
                                                     os.path.getsize(path)))


if __name__ == "__main__":
    main()
