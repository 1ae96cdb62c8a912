#!/usr/bin/env python3
"""Sets each cup event's firstPlaceTime from a `varok --check-maps` run.

A cup event's time is the computer driver's time on its map and layout times the cup's factor,
rounded to whole seconds: the later the cup, the closer the player must come to the driver.
Without --write the times are printed next to the file's; with it data/menu.json is rewritten in
place, only the numbers changing.

  varok --check-maps > run.txt
  tools/calibrate/calibrate-times.py run.txt [--keep CUP]... [--write] [--menu data/menu.json]
"""
import argparse
import json
import re
import sys
from pathlib import Path

# Factor by the cup's position in the list; cups past the end take the last one.
CUP_FACTORS = [1.35, 1.25, 1.22, 1.2, 1.15, 1.1]
LINE = re.compile(r'^(\w+) layout (\d+) "[^"]*": gates \d+/\d+, time (\d+):(\d+(?:\.\d+)?), finished')
TIME_FIELD = re.compile(r'("firstPlaceTime":\s*)(-?\d+(?:\.\d+)?)')


def driver_times(lines):
    times = {}
    for line in lines:
        m = LINE.match(line)
        if m:
            times[(m.group(1), int(m.group(2)))] = int(m.group(3)) * 60 + float(m.group(4))
    return times


def calibrated(menu, times, keep):
    """(cup, event, old, new) for every cup event in file order; new is None when kept or unraced."""
    rows = []
    for index, cup in enumerate(menu.get("cups", [])):
        factor = CUP_FACTORS[min(index, len(CUP_FACTORS) - 1)]
        for event in cup.get("events", []):
            driver = times.get((event["map"], event["track"]))
            new = None if cup["name"] in keep or driver is None else round(driver * factor)
            rows.append((cup["name"], event, event.get("firstPlaceTime"), new, driver))
    return rows


def rewrite(text, rows):
    """Replaces the firstPlaceTime of the cup events, which come first in the file, in order."""
    out, pos = [], 0
    fields = list(TIME_FIELD.finditer(text))
    if len(fields) < len(rows):
        raise ValueError("fewer firstPlaceTime fields than cup events")
    for field, (_, _, _, new, _) in zip(fields, rows):
        out.append(text[pos:field.start(2)])
        out.append(field.group(2) if new is None else str(new))
        pos = field.end(2)
    out.append(text[pos:])
    return "".join(out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("run", help="check-maps output ('-' for standard input)")
    parser.add_argument("--menu", default=str(Path(__file__).resolve().parents[2] / "data" / "menu.json"))
    parser.add_argument("--keep", action="append", default=[], help="a cup whose times stay as set")
    parser.add_argument("--write", action="store_true", help="rewrite the menu file")
    args = parser.parse_args()

    lines = sys.stdin if args.run == "-" else open(args.run, encoding="utf-8")
    times = driver_times(lines)
    menu_path = Path(args.menu)
    text = menu_path.read_text(encoding="utf-8")
    menu = json.loads(text)
    rows = calibrated(menu, times, set(args.keep))
    missing = 0
    for cup, event, old, new, driver in rows:
        if driver is None:
            missing += 1
            print(f"calibrate: {menu_path.name}: {cup} / {event['name']}: no finished run of "
                  f"{event['map']} layout {event['track']} in the check-maps output", file=sys.stderr)
        shown = "kept" if new is None else str(new)
        drove = "-" if driver is None else f"{driver:.2f}"
        print(f"{cup:18} {event['name']:22} {event['map']:12} {event['track']}  driver {drove:>7}  "
              f"file {old:>5}  new {shown}")
    if args.write:
        menu_path.write_text(rewrite(text, rows), encoding="utf-8")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
