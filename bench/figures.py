"""The figures of a benchmark run beside their targets and the peers' figures:
one row per figure, printed as a table for the terminal or as Markdown, and
the Markdown written into README.md between its markers."""

import contextlib
import io
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
COUNTS = (100, 1000, 10000, 100000)
TIME_UNITS_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}

# Options fixed in a benchmark's registration that Google Benchmark appends to
# its name ("BM_AutoplayTenMinutes/iterations:2"); figures go by the bare name.
NAME_OPTIONS = re.compile(r"/(iterations|repeats|min_time|min_warmup_time|threads):[^/]+|"
                          r"/(real_time|manual_time|process_time)")


def bench_name(name):
    return NAME_OPTIONS.sub("", name)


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
    print("README.md updated", file=sys.stderr, flush=True)
    return True
