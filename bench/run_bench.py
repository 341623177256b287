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
import datetime
import glob
import json
import os
import platform
import shutil
import subprocess
import sys

from figures import COUNTS, bench_name, build_rows, print_table, update_readme

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PEERS = os.path.join(ROOT, "bench", "peers")
WORKLOADS = ("callback", "manager")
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
