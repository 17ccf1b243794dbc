#!/usr/bin/env bash
# Holds the FANUC motion model against LinuxCNC's standalone interpreter
# rs274: the same programs read by both, their moves compared by kind and end
# point.  For developers; not run by the tests.
#
#   compare-rs274.sh [MIRELTO_CLI] [PROGRAMS]   (PROGRAMS: generated ones, default 40)
#
# rs274 comes from the Debian package linuxcnc-uspace, fetched with
# apt-get download and unpacked into a cache folder, never installed.
#
# What the comparison takes as read: rs274 works in machine coordinates with
# every work offset and the G28/G30 positions at zero, so with the offsets at
# zero the origin of every frame, the reference point (Z home included) and
# the second reference point are all machine zero, where rs274 starts: a
# coordinate of any base compares by its millimetres.  Inches are made mm.
# Moves that go nowhere are left out on both sides (one interpreter writes a
# still rapid where the other writes nothing).  An axis the model calls
# unknown is not compared.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
cli="${1:-$here/build/src/cli/mirelto-cli}"
count="${2:-40}"
cache="${XDG_CACHE_HOME:-$HOME/.cache}/mirelto/rs274"
root="$cache/root"

fetch() {  # the package and the one library rs274 needs that Debian does not install with us
  mkdir -p "$cache"
  (cd "$cache" && apt-get download linuxcnc-uspace libboost-python1.74.0 >/dev/null)
  for deb in "$cache"/*.deb; do dpkg-deb -x "$deb" "$root"; done
  printf 'T1 P1 D0.125 Z+0.511 ;\n' >"$cache/tool.tbl"
}
[ -x "$root/usr/bin/rs274" ] || fetch

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/programs"

rs274() {  # rs274 PROGRAM: its canonical calls on standard output
  HOME="$cache" LD_LIBRARY_PATH="$root/usr/lib:$root/usr/lib/x86_64-linux-gnu:$root/usr/lib/linuxcnc" \
    "$root/usr/bin/rs274" -t "$cache/tool.tbl" -g "$1" 2>/dev/null
}

# The generated programs: codes both interpreters read alike.
python3 - "$work/programs" "$count" <<'PY'
import math, random, sys
folder, count = sys.argv[1], int(sys.argv[2])
def num(v): return f"{v:.3f}".rstrip("0")
PLANES = {17: (0, 1, 2), 18: (2, 0, 1), 19: (1, 2, 0)}  # first, second, third axis
CENTRE = "IJK"
for n in range(count):
    rnd = random.Random(n)
    units = rnd.choice([20, 21]); scale = 1.0 if units == 21 else 0.1
    lines = [f"G{units}G17G90G40G49G80G54", f"F{num(100 * scale)}", f"G0X0.Y0.Z{num(50 * scale)}"]
    pos = [0.0, 0.0, 50 * scale]; incremental = False; plane = 17
    for _ in range(rnd.randint(10, 40)):
        choice = rnd.random()
        words = ""
        if choice < 0.05:
            words += f"G{rnd.choice([54, 55, 56, 57, 58, 59])}"
        if choice < 0.15:
            incremental = rnd.random() < 0.4
            words += "G91" if incremental else "G90"
        if choice < 0.25:
            plane = rnd.choice([17, 18, 19]); words += f"G{plane}"
        kind = rnd.random()
        if kind < 0.3 or (kind < 0.4 and plane != 17):
            target = [round(rnd.uniform(-80, 80) * scale, 3) for _ in range(3)]
            code = rnd.choice([0, 1])
            axes = "".join(f"{a}{num(t - p if incremental else t)}" for a, t, p in zip("XYZ", target, pos) if rnd.random() < 0.8)
            if not axes: continue
            for i, a in enumerate("XYZ"):
                if a in axes: pos[i] = target[i]
            lines.append(f"{words}G{code}{axes}")
        elif kind < 0.4:  # a cycle, absolute, in the XY plane
            if incremental: words += "G90"; incremental = False
            cycle = rnd.choice([81, 83, 73]); ret = rnd.choice([98, 99])
            r = round(pos[2] - rnd.uniform(1, 10) * scale, 3); z = round(r - rnd.uniform(1, 20) * scale, 3)
            q = f"Q{num(rnd.uniform(1, 5) * scale)}" if cycle != 81 else ""
            holes = [[round(rnd.uniform(-50, 50) * scale, 3) for _ in range(2)] for _ in range(rnd.randint(1, 3))]
            lines.append(f"{words}G{ret}G{cycle}X{num(holes[0][0])}Y{num(holes[0][1])}Z{num(z)}R{num(r)}{q}")
            lines += [f"X{num(h[0])}Y{num(h[1])}" for h in holes[1:]]
            lines.append("G80")
            pos[0], pos[1] = holes[-1]
            if ret == 99: pos[2] = r
        else:  # an arc in the plane in force, by its centre or its radius
            first, second, third = PLANES[plane]
            radius = rnd.uniform(2, 30) * scale
            start_angle = rnd.uniform(0, 2 * math.pi); sweep = rnd.uniform(0.2, 3.0)
            code = rnd.choice([2, 3])
            centre = [pos[first] - radius * math.cos(start_angle), pos[second] - radius * math.sin(start_angle)]
            angle = start_angle + (sweep if code == 3 else -sweep)
            target = list(pos)
            target[first] = round(centre[0] + radius * math.cos(angle), 3)
            target[second] = round(centre[1] + radius * math.sin(angle), 3)
            axes = "".join(f"{'XYZ'[i]}{num(target[i] - pos[i] if incremental else target[i])}" for i in (first, second))
            if rnd.random() < 0.5 and sweep < math.pi:
                ends = f"R{num(radius)}"
            else:
                ends = f"{CENTRE[first]}{num(centre[0] - pos[first])}{CENTRE[second]}{num(centre[1] - pos[second])}"
            pos = target
            lines.append(f"{words}G{code}{axes}{ends}")
    lines.append("M2")
    with open(f"{folder}/gen{n:03d}.ngc", "w") as f:
        f.write("\n".join(lines) + "\n")
PY

# The example programs that stay within what both read: no O-words, no
# parameters or expressions, no cutter compensation, no other G codes.
for f in "$root"/usr/share/doc/linuxcnc/examples/nc_files/*.ngc; do
  if ! grep -qiE '(^|[^a-z])o[0-9<]|#|\[|g4[12]|g5[^4-9]|g7[^3]|g3[38]|g64|g92|g10|m6|m98' "$f"; then
    cp "$f" "$work/programs/example-$(basename "$f")"
  fi
done

# Compares one program: rs274's calls against the model's moves.
compare() {
  python3 - "$1" "$2" "$3" <<'PY'
import json, re, sys
name, canon_path, moves_path = sys.argv[1:]
TOL = 2e-3
def model_moves():
    out = []
    for text in open(moves_path):
        m = json.loads(text)
        if m["program"] != "FANUC": continue
        def mm(v):
            if isinstance(v, (int, float)): return float(v)
            if v == "unknown": return None
            found = re.search(r"[+-][0-9.]+$", v)
            return float(found.group()) if found else 0.0
        kind = m["kind"] if m["kind"] != "feed" else "feed"
        out.append((kind, [mm(v) for v in m["from"]], [mm(v) for v in m["to"]], m["line"]))
    return out
def canon_moves():
    out, pos, scale, plane = [], [0.0, 0.0, 0.0], 1.0, "XY"
    for text in open(canon_path):
        call = re.search(r"([A-Z_]+)\((.*)\)", text)
        if not call: continue
        what, args = call.group(1), call.group(2)
        if what == "USE_LENGTH_UNITS": scale = 25.4 if "INCHES" in args else 1.0
        elif what == "SELECT_PLANE": plane = {"CANON_PLANE_XY": "XY", "CANON_PLANE_XZ": "ZX", "CANON_PLANE_YZ": "YZ"}[args.strip()]
        elif what in ("STRAIGHT_TRAVERSE", "STRAIGHT_FEED", "ARC_FEED"):
            v = [float(a) for a in args.split(",")]
            if what == "ARC_FEED":
                fe, se, rot, ae = v[0], v[1], int(v[4]), v[5]
                end = {"XY": [fe, se, ae], "ZX": [se, ae, fe], "YZ": [ae, fe, se]}[plane]
                kind = "arc_ccw" if rot > 0 else "arc_cw"
            else:
                end, kind = v[:3], "rapid" if what == "STRAIGHT_TRAVERSE" else "feed"
            end = [e * scale for e in end]
            out.append((kind, pos, end, 0))
            pos = end
    return out
def moving(moves):
    return [m for m in moves if m[0].startswith("arc") or any(
        a is None or b is None or abs(a - b) > TOL for a, b in zip(m[1], m[2]))]
ours, theirs = moving(model_moves()), moving(canon_moves())
agreed, first = 0, ""
for i, (a, b) in enumerate(zip(ours, theirs)):
    same = a[0] == b[0] and all(x is None or abs(x - y) <= TOL for x, y in zip(a[2], b[2]))
    if same: agreed += 1
    elif not first:
        first = f"move {i + 1} (line {a[3]}): model {a[0]} to {a[2]}, rs274 {b[0]} to {[round(x, 4) for x in b[2]]}"
if len(ours) != len(theirs) and not first:
    first = f"the model gives {len(ours)} moves, rs274 {len(theirs)}"
compared = max(len(ours), len(theirs))
print(f"{name}: {compared} compared, {agreed} agreed" + (f"; first disagreement: {first}" if first else ""))
print(f"TOTAL {compared} {agreed}", file=sys.stderr)
PY
}

for program in "$work"/programs/*.ngc; do
  name="$(basename "$program")"
  if ! rs274 "$program" >"$work/canon" || grep -q "^Error\|error" "$work/canon"; then
    echo "$name: skipped (rs274 does not read it)"; continue
  fi
  if ! "$cli" -q --moves="$work/moves" -o "$work/out.MIN" "$program" 2>"$work/err"; then
    echo "$name: skipped (mirelto-cli: $(head -1 "$work/err"))"; continue
  fi
  compare "$name" "$work/canon" "$work/moves" 2>>"$work/totals"
done
awk '{c += $2; a += $3} END {if (c) printf "all: %d moves compared, %d agreed (%.1f%%)\n", c, a, 100 * a / c}' "$work/totals"
