#!/usr/bin/env python3
"""Runs the benchmarks, the start-up tool and, when installed, the peer
engines' workloads (LÖVE's love, Godot's godot3-server), then prints every
figure beside its target and the peers' figures.

Ours and the peers' runs alternate (ours, peer, ours, peer, ...) so that what
else the machine is doing weighs on both. Raw results go to build/bench/:
each bench_* program's JSON, the start-up tool's JSON, the peers' output and
results.json, from which --report-only prints the table again.

A figure that is missing or whose program fails is reported as "missing" and
the rest goes on. The exit status is 0 unless this script breaks; with
--strict it is 1 when a target is not met.
"""

import argparse
import contextlib
import datetime
import glob
import io
import json
import os
import platform
import re
import shutil
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEERS = os.path.join(ROOT, "bench", "peers")
COUNTS = (100, 1000, 10000, 100000)
WORKLOADS = ("callback", "manager")
TIME_UNITS_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
# How long one program may run before it counts as failed.
TIMEOUT_S = 1800


def log(message):
    print(message, file=sys.stderr, flush=True)


def run(args, out_path, timeout=TIMEOUT_S):
    """Runs a program with its stdout to out_path (stderr beside it, .log).
    Returns (ok, stdout text, error)."""
    err_path = os.path.splitext(out_path)[0] + ".log"
    try:
        with open(out_path, "w") as out, open(err_path, "w") as err:
            p = subprocess.run(args, stdout=out, stderr=err, stdin=subprocess.DEVNULL,
                               timeout=timeout, cwd=ROOT)
    except FileNotFoundError:
        return False, "", f"{args[0]} not found"
    except subprocess.TimeoutExpired:
        return False, "", f"{os.path.basename(args[0])} ran over {timeout} s"
    with open(out_path) as f:
        text = f.read()
    if p.returncode != 0:
        with open(err_path) as f:
            lines = [l for l in f.read().splitlines() if l.strip()]
        last = lines[-1] if lines else ""
        return False, text, f"{os.path.basename(args[0])} exited {p.returncode}" + (
            f": {last}" if last else "")
    return True, text, ""


# ---------------------------------------------------------------- the jobs

class Results:
    def __init__(self):
        self.benchmarks = {}   # name -> the benchmark's JSON entry
        self.bench_errors = {}  # program -> why it gave nothing
        self.startup = {}      # figure -> {"start_ms": {...}, "peak_rss_mib": {...}} or {"missing": why}
        self.peers = {}        # "love/callback/1000" -> ns per object, or "love/startup" -> startup entry
        self.peer_errors = {}  # key -> why
        self.notes = []

    def to_json(self):
        return {"benchmarks": self.benchmarks, "bench_errors": self.bench_errors,
                "startup": self.startup, "peers": self.peers,
                "peer_errors": self.peer_errors, "notes": self.notes}

    @staticmethod
    def from_json(d):
        r = Results()
        for k in ("benchmarks", "bench_errors", "startup", "peers", "peer_errors", "notes"):
            setattr(r, k, d.get(k, getattr(r, k)))
        return r


# Options fixed in a benchmark's registration that Google Benchmark appends to
# its name ("BM_AutoplayTenMinutes/iterations:2"); figures go by the bare name.
NAME_OPTIONS = re.compile(r"/(iterations|repeats|min_time|min_warmup_time|threads):[^/]+|"
                          r"/(real_time|manual_time|process_time)")


def bench_name(name):
    return NAME_OPTIONS.sub("", name)


def bench_job(program, out_dir, results):
    name = os.path.basename(program)

    def job():
        log(f"[bench] {name}")
        out = os.path.join(out_dir, name + ".json")
        ok, text, error = run([program, "--benchmark_format=json"], out)
        try:
            data = json.loads(text)
        except ValueError:
            results.bench_errors[name] = error or "its output is not JSON"
            return
        if not ok:
            results.bench_errors[name] = error
        for b in data.get("benchmarks", []):
            if b.get("run_type", "iteration") == "iteration":
                b["program"] = name
                results.benchmarks[bench_name(b["name"])] = b
    return job


def startup_job(tool, runs, out_dir, results):
    def job():
        log("[bench] startup_tool")
        ok, text, error = run([tool, "--json", "--runs", str(runs)],
                              os.path.join(out_dir, "startup.json"))
        try:
            results.startup = json.loads(text)["figures"]
        except (ValueError, KeyError):
            results.startup = {"error": error or "no JSON from the start-up tool"}
    return job


def love_job(workload, n, out_dir, results):
    key = f"love/{workload}/{n}"

    def job():
        log(f"[peer] {key}")
        ok, text, error = run(["love", os.path.join(PEERS, "love", "moving"), workload, str(n)],
                              os.path.join(out_dir, f"love_{workload}_{n}.txt"))
        record_peer_line(key, ok, text, error, results)
    return job


def godot_job(workload, n, out_dir, results):
    key = f"godot/{workload}/{n}"

    def job():
        log(f"[peer] {key}")
        ok, text, error = run(["godot3-server", "--path", os.path.join(PEERS, "godot", "moving"),
                               "--fixed-fps", "60", f"workload={workload}", f"objects={n}"],
                              os.path.join(out_dir, f"godot_{workload}_{n}.txt"))
        record_peer_line(key, ok, text, error, results)
    return job


def record_peer_line(key, ok, text, error, results):
    for line in text.splitlines():
        if line.startswith("peer="):
            fields = dict(f.split("=", 1) for f in line.split() if "=" in f)
            try:
                results.peers[key] = float(fields["ns_per_object"])
                return
            except (KeyError, ValueError):
                break
    results.peer_errors[key] = error or "no result line"


def peer_startup_job(tool, runs, key, command, window, out_dir, results):
    def job():
        log(f"[peer] {key}")
        args = [tool, "--json", "--runs", str(runs), "--name", key]
        if window:
            args.append("--window")
        ok, text, error = run(args + ["--"] + command,
                              os.path.join(out_dir, key.replace("/", "_") + ".json"))
        try:
            entry = json.loads(text)["figures"][key]
        except (ValueError, KeyError):
            entry = {"missing": error or "no JSON from the start-up tool"}
        results.peers[key] = entry
    return job


def interleave(ours, peers):
    jobs = []
    for i in range(max(len(ours), len(peers))):
        jobs.extend(j[i] for j in (ours, peers) if i < len(j))
    return jobs


# ------------------------------------------------------------ the figures

def real_ns(b):
    return b["real_time"] * TIME_UNITS_NS.get(b.get("time_unit", "ns"), 1.0)


def counter_ns(value):
    # A rate counter inverted (kInvert) comes out in seconds.
    return value * 1e9 if value < 1e-4 else value


def per_object_ns(b, n):
    if "error_occurred" in b and b["error_occurred"]:
        return None
    if "ns_per_object" in b:
        return counter_ns(b["ns_per_object"])
    return real_ns(b) / n


class Row:
    # A peer figure is a number, None when it is missing, or a string saying
    # why there is none ("—" where no peer does the like).
    def __init__(self, figure, ours=None, unit="", target="", holds=None, love="—",
                 godot="—", love_ratio=None, godot_ratio=None, note=""):
        self.figure, self.ours, self.unit, self.target = figure, ours, unit, target
        self.holds, self.love, self.godot = holds, love, godot
        self.love_ratio, self.godot_ratio, self.note = love_ratio, godot_ratio, note


def fmt(v, digits=None):
    if v is None:
        return "missing"
    if isinstance(v, str):
        return v
    if digits is None:
        digits = 0 if abs(v) >= 100 else 1 if abs(v) >= 10 else 2
    return f"{v:,.{digits}f}"


def ratio(ours, peer):
    if ours is None or not isinstance(peer, (int, float)) or not peer:
        return None
    return ours / peer


def startup_figure(entry, metric):
    if not isinstance(entry, dict) or metric not in entry:
        return None
    return entry[metric]["median"]


def build_rows(r, peers_wanted):
    rows = []
    su = r.startup if isinstance(r.startup, dict) else {}

    def peer_value(key, metric):
        if not peers_wanted:
            return "not run"
        return startup_figure(r.peers.get(key), metric)

    def check(value, limit):
        return None if value is None else value <= limit

    love_s, godot_s = "love/startup", "godot/startup"
    for fig, label in (("headless_boot", 'start-up, headless, "0.Boot" (start → 1 frame → exit)'),
                       ("headless_gameplay", 'start-up, headless, "3.GamePlay"')):
        v = startup_figure(su.get(fig), "start_ms")
        lv, gv = peer_value(love_s, "start_ms"), peer_value(godot_s, "start_ms")
        rows.append(Row(label, v, "ms", "≤ 60", check(v, 60), lv, gv, ratio(v, lv), ratio(v, gv)))
    lv = peer_value("love/window", "start_ms")
    v = startup_figure(su.get("window"), "first_frame_ms")
    rows.append(Row("start-up, window (no GPU), start → first presented frame "
                    "(peers: start → 1 frame → exit)", v, "ms", "≤ 100", check(v, 100), lv, "—",
                    ratio(v, lv), None))
    v = startup_figure(su.get("window"), "start_ms")
    rows.append(Row("start-up, window (no GPU), start → exit after --seconds 0.02", v, "ms",
                    "—", None, lv, "—", ratio(v, lv), None))
    for fig, label in (("headless_boot", 'peak RSS, headless, "0.Boot", one frame'),
                       ("headless_gameplay", 'peak RSS, headless, "3.GamePlay", one frame')):
        v = startup_figure(su.get(fig), "peak_rss_mib")
        lv, gv = peer_value(love_s, "peak_rss_mib"), peer_value(godot_s, "peak_rss_mib")
        rows.append(Row(label, v, "MiB", "≤ 20", check(v, 20), lv, gv, ratio(v, lv), ratio(v, gv)))
    ten = startup_figure(su.get("autoplay_10min"), "peak_rss_mib")
    rows.append(Row("peak RSS, headless, ten-minute autoplay", ten, "MiB", "≤ 20", check(ten, 20)))
    v = startup_figure(su.get("window"), "peak_rss_mib")
    lv = peer_value("love/window", "peak_rss_mib")
    rows.append(Row("peak RSS, window (no GPU)", v, "MiB", "≤ 60", check(v, 60), lv, "—",
                    ratio(v, lv), None))
    hour = startup_figure(su.get("autoplay_1h"), "peak_rss_mib")
    flat = None if hour is None or ten is None else hour <= ten * 1.05
    rows.append(Row("peak RSS, headless, one-hour autoplay", hour, "MiB",
                    "≤ 1.05 × ten-minute" + (f" ({fmt(ten * 1.05)})" if ten else ""), flat))

    benchmarks = {bench_name(k): v for k, v in r.benchmarks.items()}

    def bench(name):
        b = benchmarks.get(name)
        return None if b is None or b.get("error_occurred") else b

    b = bench("BM_GameplayFrameLogicAndDrawing")
    v = real_ns(b) / 1e6 if b else None
    rows.append(Row("BM_GameplayFrameLogicAndDrawing", v, "ms", "≤ 2", check(v, 2)))
    copy = bench("BM_ScreenCopy")
    v = real_ns(b) / real_ns(copy) if b and copy and real_ns(copy) else None
    rows.append(Row("BM_GameplayFrameLogicAndDrawing in screen copies (÷ BM_ScreenCopy, one "
                    "720×1280×4 memcpy, same round)" + (f"; a copy {fmt(real_ns(copy) / 1e3)} µs"
                                                        if copy else ""),
                    v, "", "≤ 12", check(v, 12)))
    for fig, label, limit in (
            ("window_home", "window (no GPU, Xvfb), home screen: share of a core over 20 s "
                            "after a 5 s settle", 5),
            ("window_settings", "window, the settings panel open and still: share of a core", 1),
            ("window_run", "window, an autoplayed run: share of a core", 15)):
        v = startup_figure(su.get(fig), "cpu_pct")
        rows.append(Row(label, v, "%", f"≤ {limit}", check(v, limit)))
    v = startup_figure(su.get("window_run"), "peak_rss_mib")
    rows.append(Row("peak RSS, window, 40 s of autoplay (VmHWM)", v, "MiB", "≤ 45", check(v, 45)))
    v = startup_figure(su.get("fsync_10min"), "fsync_calls")
    rows.append(Row("fsync + fdatasync calls, headless ten-minute autoplay (strace)", v, "",
                    "≤ 300", check(v, 300)))
    b = bench("BM_DestroyObjects/30000")
    v = real_ns(b) / 1e6 if b else None
    rows.append(Row("BM_DestroyObjects/30000", v, "ms", "≤ 15", check(v, 15)))

    dispatch = [k for k in benchmarks if k.startswith("BM_DispatchEmptyUpdate")]
    pick = "BM_DispatchEmptyUpdate/1000" if "BM_DispatchEmptyUpdate/1000" in dispatch else (
        sorted(dispatch)[0] if dispatch else None)
    v = None
    if pick and bench(pick):
        n = int(pick.split("/")[1]) if "/" in pick else 1
        v = per_object_ns(bench(pick), n)
    rows.append(Row(f"per-behaviour dispatch ({pick or 'BM_DispatchEmptyUpdate/N'})", v,
                    "ns", "≤ 3", check(v, 3)))

    def love(w, n):
        return r.peers.get(f"love/{w}/{n}") if peers_wanted else "not run"

    def godot(w, n):
        return r.peers.get(f"godot/{w}/{n}") if peers_wanted else "not run"

    moving = {}
    for n in COUNTS:
        b = bench(f"BM_FrameOfMovingBehaviours/{n}")
        moving[n] = per_object_ns(b, n) if b else None
    for n in COUNTS:
        v, lv, gv = moving[n], love("callback", n), godot("callback", n)
        target, holds = "", None
        if n in (100, 1000):
            if isinstance(lv, float):
                target, holds = f"≤ 0.25 × LÖVE ({fmt(0.25 * lv)})", check(v, 0.25 * lv)
            else:
                target = "≤ 0.25 × LÖVE (missing)"
        elif n == 100000:
            if moving[1000] is not None:
                target = f"≤ 1.5 × /1000 ({fmt(1.5 * moving[1000])})"
                holds = check(v, 1.5 * moving[1000])
            else:
                target = "≤ 1.5 × /1000 (missing)"
        rows.append(Row(f"BM_FrameOfMovingBehaviours/{n} per object; peers: one callback each",
                        v, "ns", target or "—", holds, lv, gv, ratio(v, lv), ratio(v, gv)))
    for n in COUNTS:
        v, lv, gv = moving[n], love("manager", n), godot("manager", n)
        rows.append(Row(f"BM_FrameOfMovingBehaviours/{n} per object; peers: one manager loop",
                        v, "ns", "—", None, lv, gv, ratio(v, lv), ratio(v, gv)))

    b = bench("BM_AutoplayTenMinutes")
    if b:
        counters = {k: b[k] for k in b if "alloc" in k.lower()}
        v, unit = None, ""
        if counters:
            # Prefer a count of frames; a percentage is zero exactly when the count is.
            key = sorted(counters, key=lambda k: ("pct" in k or "percent" in k, k))[0]
            v, unit = counters[key], "%" if "pct" in key or "percent" in key else ""
        note = ", ".join(f"{k}={fmt(counters[k])}" for k in sorted(counters))
        rows.append(Row("BM_AutoplayTenMinutes allocating frames", v, unit, "= 0",
                        None if v is None else v == 0, note=note))
    else:
        rows.append(Row("BM_AutoplayTenMinutes allocating frames", None, "", "= 0"))
    if b:
        v = b.get("sim_s_per_real_s")
        rows.append(Row("BM_AutoplayTenMinutes, simulated seconds a real second", v, "", "≥ 500",
                        check(-v, -500) if v is not None else None))
    # Figures without a peer, each from its own benchmark of the same run.
    for name, label, unit, scale, limit in (
            ("BM_GameplayFrameLogic", "gameplay frame mid-run, logic only", "µs", 1e3, 100),
            ("BM_HomeFrameLogicAndDrawing", "home screen frame at rest, logic and software "
                                            "drawing", "ms", 1e6, None),
            ("BM_SettingsOpenFrameLogicAndDrawing", "settings panel open and still, logic and "
                                                    "the walk that finds nothing to redraw",
             "µs", 1e3, None),
            ("BM_DrawFrameSoftware", "drawing ~60 sprites and 10 labels over a full-screen "
                                     "background, software path, whole", "ms", 1e6, 4),
            ("BM_DrawGallerySoftware", "drawing the gallery at 720×1280, software path, whole",
             "ms", 1e6, 4),
            ("BM_FrameWithAnAdvertCard", "a frame with a full-screen advert card over the "
                                         "loading screen", "ms", 1e6, None),
            ("BM_MixOneSecondSixteenVoices", "mixing one second of sound, 16 voices", "ms", 1e6,
             2),
            ("BM_SetIntExistingKeyChangingValue", "preferences write in memory (SetInt)", "ns",
             1, 100),
            ("BM_GetInt", "preferences read (GetInt)", "ns", 1, None),
            ("BM_FlushToDisk", "preferences flush to disk (temporary file, fsync, rename)", "ms",
             1e6, None),
            ("BM_HomeFrameLogic", "home screen frame at rest, logic only", "µs", 1e3, 50),
            ("BM_PaintWholeKit", "painting every picture of the art kit, one thread", "ms", 1e6,
             None),
            ("BM_StartToFirstDrawnFrame", "process start to the first frame drawn into a PNG "
                                          "(headless)", "ms", 1e6, None),
            ("BM_ParseScript/1000", "reading a script of 1,000 lines", "ms", 1e6, None)):
        bb = bench(name)
        v = real_ns(bb) / scale if bb else None
        rows.append(Row(f"{name}: {label}", v, unit, f"≤ {limit}" if limit else "—",
                        check(v, limit) if limit else None))
    return rows


def holds_text(h):
    return "missing" if h is None else "yes" if h else "no"


def cells(row):
    ours = fmt(row.ours) + (f" {row.unit}" if row.ours is not None and row.unit else "")
    if row.note:
        ours += f" ({row.note})"
    holds = "—" if row.target in ("", "—") else holds_text(row.holds) if row.ours is not None \
        else "missing"

    def rat(v, peer_v):
        if isinstance(peer_v, str):
            return "—"
        return "missing" if v is None else f"{v:.2f}×"
    def peer(v):
        return fmt(v) + (f" {row.unit}" if isinstance(v, float) and row.unit else "")
    return [row.figure, ours, row.target or "—", holds, peer(row.love), peer(row.godot),
            rat(row.love_ratio, row.love), rat(row.godot_ratio, row.godot)]


HEADER = ["figure", "ours", "target", "holds", "LÖVE 11.4", "godot3-server 3.2.3",
          "ours / LÖVE", "ours / Godot"]


def machine():
    model = "unknown CPU"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    model = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"nproc {len(os.sched_getaffinity(0))}, {model}, no GPU, " \
           f"{platform.system()} {platform.release()}"


def print_table(rows, meta, markdown):
    table = [cells(r) for r in rows]
    if markdown:
        rounds = meta.get("rounds", 1)
        print(f"Measured {meta['date']} on {meta['machine']}; load average "
              f"{meta['load_before']} before, {meta['load_after']} after"
              + (f"; each figure the median of {rounds} rounds." if rounds > 1 else "."))
        for n in meta.get("notes", []):
            print(f"- {n}")
        print()
        print("| " + " | ".join(HEADER) + " |")
        print("|" + "---|" * len(HEADER))
        for c in table:
            print("| " + " | ".join(x.replace("|", "\\|") for x in c) + " |")
        return
    widths = [max(len(c[i]) for c in table + [HEADER]) for i in range(len(HEADER))]
    for c in [HEADER] + table:
        print("  ".join(x.ljust(w) for x, w in zip(c, widths)).rstrip())
    rounds = meta.get("rounds", 1)
    print(f"\n{meta['date']}; {meta['machine']}; load average {meta['load_before']} before, "
          f"{meta['load_after']} after" + (f"; medians of {rounds} rounds" if rounds > 1 else ""))
    for n in meta.get("notes", []):
        print(n)


README = os.path.join(ROOT, "README.md")
BEGIN, END = "<!-- make bench: begin -->", "<!-- make bench: end -->"


def update_readme(rows, meta):
    with open(README) as f:
        text = f.read()
    if text.count(BEGIN) != 1 or text.count(END) != 1 or text.index(BEGIN) > text.index(END):
        print(f"run_bench: README.md needs one '{BEGIN}' line and one '{END}' line after it",
              file=sys.stderr)
        return False
    table = io.StringIO()
    with contextlib.redirect_stdout(table):
        print_table(rows, meta, markdown=True)
    head, rest = text.split(BEGIN)
    tail = rest.split(END)[1]
    with open(README, "w") as f:
        f.write(f"{head}{BEGIN}\n{table.getvalue()}{END}{tail}")
    log("README.md updated")
    return True


def load_average():
    return " ".join(f"{x:.1f}" for x in os.getloadavg())


class Parser(argparse.ArgumentParser):
    def error(self, message):
        print(f"run_bench: {message} (see --help)", file=sys.stderr)
        sys.exit(2)


def main():
    ap = Parser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default=os.path.join(ROOT, "build", "release"),
                    help="the release build folder (default build/release)")
    ap.add_argument("--out", default=os.path.join(ROOT, "build", "bench"),
                    help="where the results go (default build/bench)")
    ap.add_argument("--runs", type=int, default=20, help="runs per start-up figure (default 20)")
    ap.add_argument("--rounds", type=int, default=1,
                    help="run everything this many times; each figure is the median (default 1)")
    ap.add_argument("--no-peers", action="store_true", help="leave the peer engines out")
    ap.add_argument("--markdown", action="store_true", help="print the table as Markdown")
    ap.add_argument("--strict", action="store_true", help="exit 1 when a target is not met")
    ap.add_argument("--report-only", action="store_true",
                    help="run nothing: print the table of the last run's results.json")
    ap.add_argument("--note", action="append", default=[],
                    help="a line on the conditions to print with the table (repeatable)")
    ap.add_argument("--update-readme", action="store_true",
                    help="also put the Markdown table into README.md, between its "
                         "'make bench' markers")
    args = ap.parse_args()
    if args.runs < 1:
        ap.error("--runs takes a whole number above 0")
    if args.rounds < 1:
        ap.error("--rounds takes a whole number above 0")

    results_path = os.path.join(args.out, "results.json")
    if args.report_only:
        try:
            with open(results_path) as f:
                saved = json.load(f)
        except (OSError, ValueError) as e:
            print(f"run_bench: cannot read {results_path}: {e}", file=sys.stderr)
            return 1
        r, meta = Results.from_json(saved["results"]), saved["meta"]
    else:
        r, meta = measure(args)
        os.makedirs(args.out, exist_ok=True)
        with open(results_path, "w") as f:
            json.dump({"meta": meta, "results": r.to_json()}, f, indent=1)

    rows = build_rows(r, meta["peers"])
    if args.note:
        meta["conditions"] = args.note
    meta["notes"] = meta.get("conditions", []) + r.notes + [
        f"missing: {line}" for line in why_missing(r)]
    print_table(rows, meta, args.markdown)
    if args.update_readme and not update_readme(rows, meta):
        return 1
    missed = [row.figure for row in rows if row.holds is False]
    if args.strict and missed:
        print(f"run_bench: {len(missed)} target(s) not met", file=sys.stderr)
        return 1
    return 0


def measure(args):
    meta = {"date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
            "machine": machine(), "load_before": load_average(), "conditions": args.note,
            "peers": not args.no_peers, "rounds": args.rounds}
    rounds = []
    for i in range(args.rounds):
        out = args.out if args.rounds == 1 else os.path.join(args.out, f"round-{i + 1}")
        os.makedirs(out, exist_ok=True)
        if args.rounds > 1:
            log(f"round {i + 1} of {args.rounds}")
        rounds.append(one_round(args, out))
    meta["load_after"] = load_average()
    return merge(rounds), meta


def median_of(values):
    values = sorted(values)
    n = len(values)
    return values[n // 2] if n % 2 else (values[n // 2 - 1] + values[n // 2]) / 2


METRICS = ("start_ms", "peak_rss_mib", "first_frame_ms", "cpu_pct", "fsync_calls")


def merge_startup(entries):
    """The start-up entries of several rounds: the lowest min, the median median."""
    good = [e for e in entries if isinstance(e, dict) and any(m in e for m in METRICS)]
    if not good:
        return next((e for e in entries if e is not None), None)
    out = {"runs": sum(e.get("runs", 0) for e in good)}
    for metric in METRICS:
        if all(metric in e for e in good):
            out[metric] = {"min": min(e[metric]["min"] for e in good),
                           "median": median_of([e[metric]["median"] for e in good])}
    return out


def merge(rounds):
    """One set of results from several rounds, each figure the median of its rounds."""
    if len(rounds) == 1:
        return rounds[0]
    r = Results()
    for x in rounds:
        r.bench_errors.update(x.bench_errors)
        r.peer_errors.update(x.peer_errors)
        r.notes += [n for n in x.notes if n not in r.notes]
    for name in {k for x in rounds for k in x.benchmarks}:
        entries = [x.benchmarks[name] for x in rounds if name in x.benchmarks]
        b = dict(entries[0])
        for k, v in b.items():
            if isinstance(v, (int, float)) and not isinstance(v, bool) and k not in (
                    "family_index", "per_family_instance_index", "repetitions",
                    "repetition_index", "threads"):
                b[k] = median_of([e[k] for e in entries if isinstance(e.get(k), (int, float))])
        b["rounds"] = len(entries)
        r.benchmarks[name] = b
    good = [x.startup for x in rounds if isinstance(x.startup, dict) and "error" not in x.startup]
    if good:
        r.startup = {k: merge_startup([st.get(k) for st in good]) for k in {k for st in good
                                                                             for k in st}}
    else:
        r.startup = rounds[0].startup
    for key in {k for x in rounds for k in x.peers}:
        values = [x.peers[key] for x in rounds if key in x.peers]
        numbers = [v for v in values if isinstance(v, float)]
        r.peers[key] = median_of(numbers) if numbers else merge_startup(values)
        if numbers or isinstance(r.peers[key], dict) and "start_ms" in r.peers[key]:
            r.peer_errors.pop(key, None)
    for name in list(r.bench_errors):
        failed = sum(name in x.bench_errors for x in rounds)
        if failed < len(rounds):
            r.bench_errors[name] += f" (in {failed} of {len(rounds)} rounds)"
    return r


def one_round(args, out_dir):
    r = Results()
    programs = sorted(p for p in glob.glob(os.path.join(args.build, "bench_*"))
                      if os.path.isfile(p) and os.access(p, os.X_OK))
    if not programs:
        r.notes.append(f"no bench_* programs in {args.build}")
    ours = [bench_job(p, out_dir, r) for p in programs]
    tool = os.path.join(args.build, "startup_tool")
    if os.access(tool, os.X_OK):
        # The start-up figures go in the middle, between the peers' own.
        ours.insert(len(ours) // 2, startup_job(tool, args.runs, out_dir, r))
    else:
        r.startup = {"error": f"{tool} is not built"}

    peers = []
    have_love, have_godot = shutil.which("love"), shutil.which("godot3-server")
    if not args.no_peers:
        for name, have in (("love", have_love), ("godot3-server", have_godot)):
            if not have:
                r.notes.append(f"{name} is not installed (make bench-peers installs it)")
        have_tool = os.access(tool, os.X_OK)
        # Spread each kind out so no peer's runs bunch up in one stretch of time.
        for w in WORKLOADS:
            for n in COUNTS:
                if have_love:
                    peers.append(love_job(w, n, out_dir, r))
                if have_godot:
                    peers.append(godot_job(w, n, out_dir, r))
        if have_tool and have_love:
            peers.insert(2, peer_startup_job(tool, args.runs, "love/startup",
                                             ["love", os.path.join(PEERS, "love", "empty")],
                                             False, out_dir, r))
            peers.insert(6, peer_startup_job(tool, args.runs, "love/window",
                                             ["love", os.path.join(PEERS, "love", "window")],
                                             True, out_dir, r))
        if have_tool and have_godot:
            peers.insert(4, peer_startup_job(tool, args.runs, "godot/startup",
                                             ["godot3-server", "--path",
                                              os.path.join(PEERS, "godot", "empty"), "--quit"],
                                             False, out_dir, r))

    for job in interleave(ours, peers):
        job()
    return r


def why_missing(r):
    """One line for each program or figure that gave nothing."""
    lines = [f"{k}: {v}" for k, v in sorted(r.bench_errors.items())]
    lines += [f"{k}: {b.get('error_message', 'failed')}" for k, b in sorted(r.benchmarks.items())
              if b.get("error_occurred")]
    if isinstance(r.startup, dict):
        lines += [f"startup_tool: {r.startup['error']}"] if "error" in r.startup else []
        lines += [f"startup_tool {k}: {v['missing']}" for k, v in sorted(r.startup.items())
                  if isinstance(v, dict) and "missing" in v]
    lines += [f"{k}: {v}" for k, v in sorted(r.peer_errors.items())]
    lines += [f"{k}: {v['missing']}" for k, v in sorted(r.peers.items())
              if isinstance(v, dict) and "missing" in v]
    return lines


if __name__ == "__main__":
    try:
        sys.exit(main())
    except BrokenPipeError:  # the table piped into head and the like
        sys.exit(0)
