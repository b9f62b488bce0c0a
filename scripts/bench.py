#!/usr/bin/env python3
"""Prints the game's performance figures, each with its target and PASS or FAIL.

The window host is held against a yardstick, tools/sdl_bare_loop.cpp: a bare SDL2 loop
that does what the window host does (a 960x720 window, a 320x200 picture of one byte a
pixel scaled nearest-neighbour into the window surface with SDL's framebuffer acceleration
off, a present only when the picture changed, on absolute deadlines at the game's rate).
The game and the bare loop run alternately in the same run, several pairs, in an Xvfb of
the script's own (started here; xvfb and xdotool are installed with apt-get when missing).

Figures (ratios are the game's figure over the bare loop's, in the same pair):
- CPU time (all threads, from /proc/PID/task/*/schedstat) over a fixed wall window in the
  middle of each run: room play (a walking game played from a script in the window)
  against the bare loop's `play`; the title against its `title` at the title's present
  rate; waiting at the menu and paused (the Pause key, sent with xdotool) as a share of a
  core, the bare loop's `idle` beside them for reference.
- Present-interval jitter, in play and at the title: the p99, over every interval of every
  run of a program, of |interval - that run's median interval|. The median is the nominal
  interval (a main tick in play, the title's pass at the title), so a frame presented late
  counts twice: once in the longer interval before it, once in the shorter one after.
- First frame: process start (just before it is spawned) to its first present, in every
  run.
- Peak memory: VmHWM just before the play run ends, the game at --scale 3 (960x720); the
  highest of the pairs for each program (with --memory, this figure alone).
- Headless: main ticks a second of the walking game from kib_bench (the best of nine
  interleaved repetitions), and the trace's cost as its extra time a tick over the time of
  the tick itself.
- Key to screen: keys sent with xdotool in room play, from the host's own timing log.
- The browser page, from scripts/web_bench.mjs (headless Chromium, the page built into
  build-bench/page and served gzipped on 127.0.0.1): its download gzipped, the first frame
  after navigation, the main thread's share in room play against its yardstick (a bare
  page that only puts a 320x200 picture on a canvas 30 times a second), and frames at the
  menu with nothing changing; as they are here and as a phone under DevTools' emulation.

Both programs get SDL_AUDIODRIVER=dummy; the game also runs with --mute, which opens no
sound device at all (the bare loop has no sound). The exit status is 0 when every figure
meets its target, 1 otherwise.
"""
import argparse
import contextlib
import glob
import json
import math
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(HERE, "build-bench")
KIB = os.path.join(BUILD, "kib")
BARE = os.path.join(BUILD, "kib_sdl_bare_loop")
KIB_BENCH = os.path.join(BUILD, "kib_bench")
PAGE = os.path.join(BUILD, "page")

TICK_MS = 33.333
# The title's pass: an empty key poll (1 ms) and a counted pause of 50 iterations (1 ms each).
TITLE_PASS_MS = 51
WINDOW_SIZE = "960x720"  # the game at --scale 3 with its 4:3 rows

# Targets.
PLAY_CPU_RATIO = 0.5
TITLE_CPU_RATIO = 1.0
WAITING_CPU_SHARE = 0.003  # of a core, at the menu and paused
JITTER_RATIO = 1.2
FIRST_FRAME_RATIO = 1.3
MEMORY_RATIO = 1.10
MEMORY_LIMIT_MIB = 15
TICKS_PER_SECOND = 6e6
TRACE_COST_RATIO = 1.5
KEY_LATENCY_MS = TICK_MS + 1000 / 60  # one tick and one frame

# --- building and tools ---


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def build():
    run([os.path.join(HERE, "scripts", "deps.sh")])
    run(["cmake", "-S", HERE, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DKIB_TESTS=OFF"],
        stdout=subprocess.DEVNULL)
    jobs = str(min(4, os.cpu_count() or 2))
    run(["cmake", "--build", BUILD, "-j", jobs], stdout=subprocess.DEVNULL)


def ensure_tools():
    missing = [p for p, exe in (("xvfb", "Xvfb"), ("xdotool", "xdotool")) if not shutil.which(exe)]
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        run(sudo + ["apt-get", "update", "-qq"])
        run(sudo + ["apt-get", "install", "-y", "-qq"] + missing)


@contextlib.contextmanager
def xvfb(pin):
    """An X server of our own; yields (its display, its pid)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(pin + ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp",
                                     "-screen", "0", "1280x1024x24"],
                              pass_fds=(write_end,), stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as f:
            number = f.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        yield ":" + number, server.pid
    finally:
        server.terminate()
        server.wait()


# --- measuring a running program ---


def cpu_seconds(pid):
    """CPU time of all of the process's threads, from the scheduler's own count (ns)."""
    total = 0
    for path in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        with contextlib.suppress(OSError):
            with open(path) as f:
                total += int(f.read().split()[0])
    return total / 1e9


def peak_memory_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    raise RuntimeError(f"no VmHWM for process {pid}")


def read_timing_log(path):
    figures = {}
    with contextlib.suppress(OSError):
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2:
                    figures.setdefault(parts[0], []).append(float(parts[1]))
    return figures


class Setup:
    """What every run shares: the display, the pinning, the window and its timing."""

    def __init__(self, args, display, xvfb_pid):
        self.pin = ["taskset", "-c", args.cores] if args.cores else []
        self.warmup = args.warmup
        self.window = args.window
        self.xvfb_pid = xvfb_pid
        self.home = tempfile.mkdtemp(prefix="kib-bench-")
        self.env = dict(os.environ, DISPLAY=display, SDL_VIDEODRIVER="x11",
                        SDL_AUDIODRIVER="dummy", XDG_CONFIG_HOME=self.home)

    def script(self, name, lines):
        path = os.path.join(self.home, name + ".kib")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        return path

    def game(self, script):
        hiscores = os.path.join(self.home, "HS.DAT")
        with contextlib.suppress(FileNotFoundError):
            os.remove(hiscores)
        return [KIB, "--mute", "--scale", "3", "--hiscores", hiscores, "--play", script]

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + list(args), env=self.env, capture_output=True,
                              text=True).stdout

    def measure(self, cmd, prepare=None, warmup=None, window=None):
        """Runs cmd for warmup + window seconds and ends it with SIGTERM. prepare(setup) is
        called a second before the window opens."""
        warmup = self.warmup if warmup is None else warmup
        window = self.window if window is None else window
        log = os.path.join(self.home, "timing.log")
        with contextlib.suppress(FileNotFoundError):
            os.remove(log)
        env = dict(self.env, KIB_TIMING_LOG=log)
        spawned_ms = time.monotonic() * 1000
        proc = subprocess.Popen(self.pin + cmd, env=env, cwd=self.home,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            opens = spawned_ms / 1000 + warmup
            if prepare:
                time.sleep(max(0.0, opens - 1 - time.monotonic()))
                prepare(self)
            time.sleep(max(0.0, opens - time.monotonic()))
            if proc.poll() is not None:
                raise RuntimeError(f"{cmd[0]} ended early: {proc.stderr.read().decode().strip()}")
            x_cpu0 = cpu_seconds(self.xvfb_pid)
            cpu0, t0 = cpu_seconds(proc.pid), time.monotonic()
            time.sleep(window)
            cpu1, t1 = cpu_seconds(proc.pid), time.monotonic()
            x_cpu1 = cpu_seconds(self.xvfb_pid)
            memory = peak_memory_kib(proc.pid)
        finally:
            proc.terminate()
            _, err = proc.communicate()
        if proc.returncode != 0:
            raise RuntimeError(f"{cmd[0]} exited {proc.returncode}: {err.decode().strip()}")
        timing = read_timing_log(log)
        presents = [t for t in timing.get("present-at", []) if t0 * 1000 <= t <= t1 * 1000]
        first = timing.get("first-present-at")
        return {
            "cpu": (cpu1 - cpu0) / (t1 - t0),
            "x_cpu": (x_cpu1 - x_cpu0) / (t1 - t0),
            "memory_kib": memory,
            "first_frame_ms": first[0] - spawned_ms if first else None,
            "presents": presents,
            "present_rate": len(presents) / (t1 - t0),
            "key_latency": timing.get("key-latency", []),
        }


# --- the runs ---

TO_TITLE = ["now key Space"]  # answers the load prompt; the title follows
TO_PLAY = TO_TITLE + ["on=title key C", "now key P", "on=level-prompt key 1"]
TICKS_PER_TURN = 100
OXYGEN_TICKS = 3000  # a man's oxygen lasts this many ticks


def walking_script(setup):
    """A new game in keyboard control, room 1, level 1, the man walking Right and Left in
    turn every 100 ticks; the runs end long before his oxygen does."""
    turns = [f"tick={1 + turn * TICKS_PER_TURN} key {'Right' if turn % 2 == 0 else 'Left'}"
             for turn in range(OXYGEN_TICKS // TICKS_PER_TURN)]
    return setup.script("walking", TO_PLAY + turns)


def focus_game_window(setup):
    # With no window manager the keyboard focus follows the pointer: put it on the window.
    setup.xdotool("search", "--name", "^Moppler Kib$", "mousemove", "--window", "%1", "20", "20")


def press_pause(setup):
    focus_game_window(setup)
    setup.xdotool("key", "Pause")
    time.sleep(0.3)
    if not setup.xdotool("search", "--name", r"Moppler Kib \(paused\)").strip():
        raise RuntimeError("the Pause key did not pause the game")


def check_window_size(name):
    def check(setup):
        geometry = setup.xdotool("search", "--name", name, "getwindowgeometry")
        if f"Geometry: {WINDOW_SIZE}" not in geometry:
            raise RuntimeError(f"the window {name} is not {WINDOW_SIZE}: {geometry.strip()}")
    return check


def scenarios(setup):
    """Each scenario: the game's command and prepare step, the bare loop's command."""
    walking = walking_script(setup)
    title = setup.script("title", TO_TITLE)
    menu = setup.script("menu", TO_PLAY + ["tick=30 key Esc"])
    title_rate = f"{1000 / TITLE_PASS_MS:.6f}"
    return {
        "play": ((setup.game(walking), check_window_size("^Moppler Kib$")),
                 ([BARE, "play", "--size", WINDOW_SIZE], check_window_size("^sdl_bare_loop$"))),
        "title": ((setup.game(title), None),
                  ([BARE, "title", "--size", WINDOW_SIZE, "--rate", title_rate], None)),
        "menu": ((setup.game(menu), None), ([BARE, "idle", "--size", WINDOW_SIZE], None)),
        "paused": ((setup.game(walking), press_pause),
                   ([BARE, "idle", "--size", WINDOW_SIZE], None)),
    }


def run_pairs(setup, pairs, only=None):
    """results[scenario]["game" | "bare"] is a list of runs, pair by pair; `only` names the
    scenarios to run when not all."""
    plan = scenarios(setup)
    if only:
        plan = {name: plan[name] for name in only}
    results = {name: {"game": [], "bare": []} for name in plan}
    for pair in range(pairs):
        for name, (game, bare) in plan.items():
            # Which program goes first alternates, so a drift in the machine's load
            # falls on both alike.
            order = [("game", game), ("bare", bare)]
            if pair % 2:
                order.reverse()
            for who, (cmd, prepare) in order:
                print(f"  pair {pair + 1}/{pairs}: {name}, {who}...", end="\r", file=sys.stderr,
                      flush=True)
                results[name][who].append(setup.measure(cmd, prepare))
    print(" " * 60, end="\r", file=sys.stderr)
    return results


def key_latencies(setup):
    """Keys pressed with xdotool in room play, measured by the host from the key's
    arrival to the first frame presented after the tick that read it."""
    def press_keys(setup):
        focus_game_window(setup)
        for i in range(20):
            setup.xdotool("key", "Right" if i % 2 else "Left")
            time.sleep(0.37)

    # The script ends as play starts: the player's keys count from there.
    to_play = setup.script("to-play", TO_PLAY)
    return setup.measure(setup.game(to_play), press_keys, warmup=2, window=1)["key_latency"]


def headless_figures(pin):
    """Main ticks a second by benchmark name, the walking game's (or the scripted game's
    while there is no walking-game benchmark): the best of nine repetitions, the plain and
    the traced runs interleaved. A headless run is the same work every time, so whatever
    else the machine does can only make a repetition slower: the best one is the run's own
    cost, and interleaving keeps a busy spell from falling on one side of the ratio."""
    for pattern in ("walking_game", "scripted_game"):
        out = subprocess.run(pin + [KIB_BENCH, "--benchmark_format=json",
                                    f"--benchmark_filter={pattern}",
                                    "--benchmark_repetitions=9",
                                    "--benchmark_enable_random_interleaving=true"],
                             capture_output=True, text=True)
        rates = {}
        with contextlib.suppress(json.JSONDecodeError):
            for b in json.loads(out.stdout).get("benchmarks", []):
                rate = b.get("items_per_second", b.get("main_ticks_per_second"))
                if b.get("run_type") == "iteration" and rate:
                    rates[b["run_name"]] = max(rate, rates.get(b["run_name"], 0))
        if rates:
            return rates
    return {}


# --- the figures ---


def p99(values):
    ordered = sorted(values)
    return ordered[max(0, math.ceil(0.99 * len(ordered)) - 1)]


def interval_deviations(run):
    intervals = [b - a for a, b in zip(run["presents"], run["presents"][1:])]
    if len(intervals) < 2:
        return []
    nominal = statistics.median(intervals)
    return [abs(i - nominal) for i in intervals]


def jitter(runs):
    """(pooled p99, the runs' own p99s)"""
    per_run = [interval_deviations(r) for r in runs]
    per_run = [d for d in per_run if d]
    if not per_run:
        return None, []
    return p99([d for devs in per_run for d in devs]), [p99(d) for d in per_run]


def spread(values, fmt):
    if len(values) == 1:
        return fmt(values[0])
    return f"{fmt(statistics.median(values))} ({fmt(min(values))}-{fmt(max(values))})"


def pct(x):
    return f"{100 * x:.2f} %"


def ms(x):
    return f"{x:.1f} ms"


def mib(x):
    return f"{x / 1024:.1f} MiB"


class Report:
    def __init__(self):
        self.rows = []
        self.failed = 0

    def figure(self, what, game, bare, ratio, target, ok):
        verdict = "PASS" if ok else "FAIL"
        self.failed += 0 if ok else 1
        self.rows.append((what, game, bare, ratio, target, verdict))

    def info(self, what, game, bare="", ratio="", note=""):
        self.rows.append((what, game, bare, ratio, note, ""))

    def print(self):
        header = ("what", "the game", "the bare loop", "ratio", "target", "")
        widths = [max(len(str(r[i])) for r in self.rows + [header]) for i in range(6)]
        for row in [header] + self.rows:
            print("  ".join(str(c).ljust(w) for c, w in zip(row, widths)).rstrip())


def ratio_of_pairs(game_runs, bare_runs, key):
    """The median over pairs of the game's figure over the bare loop's."""
    ratios = [g[key] / b[key] for g, b in zip(game_runs, bare_runs) if b[key] > 0]
    return statistics.median(ratios) if ratios else math.inf


def first_frames(results, who):
    return [r["first_frame_ms"] for runs in results.values() for r in runs[who]
            if r["first_frame_ms"] is not None]


def report_sdl(report, results):
    play, title = results["play"], results["title"]
    for name, runs, limit, what in (
            ("play", play, PLAY_CPU_RATIO, "CPU in room play"),
            ("title", title, TITLE_CPU_RATIO, "CPU at the title")):
        ratio = ratio_of_pairs(runs["game"], runs["bare"], "cpu")
        bare_note = " (play)" if name == "play" else f" ({1000 / TITLE_PASS_MS:.1f} presents/s)"
        report.figure(what, spread([r["cpu"] for r in runs["game"]], pct),
                      spread([r["cpu"] for r in runs["bare"]], pct) + bare_note,
                      f"{ratio:.2f}", f"<= {limit} x", ratio <= limit)
    for name, what in (("menu", "CPU waiting at the menu"), ("paused", "CPU paused in play")):
        runs = results[name]
        worst = max(r["cpu"] for r in runs["game"])
        report.figure(what, spread([r["cpu"] for r in runs["game"]], pct),
                      spread([r["cpu"] for r in runs["bare"]], pct) + " (idle)", "",
                      f"<= {pct(WAITING_CPU_SHARE)} of a core (worst run)",
                      worst <= WAITING_CPU_SHARE)
    for name, runs in (("play", play), ("title", title)):
        game_p99, game_runs = jitter(runs["game"])
        bare_p99, bare_runs = jitter(runs["bare"])
        if game_p99 is None or bare_p99 is None:
            report.figure(f"present-interval jitter p99, {name}", "no presents", "", "", "",
                          False)
            continue
        ratio = game_p99 / bare_p99 if bare_p99 > 0 else math.inf
        report.figure(f"present-interval jitter p99, {name}",
                      f"{game_p99:.2f} ms (runs {min(game_runs):.2f}-{max(game_runs):.2f})",
                      f"{bare_p99:.2f} ms (runs {min(bare_runs):.2f}-{max(bare_runs):.2f})",
                      f"{ratio:.2f}", f"<= {JITTER_RATIO} x", ratio <= JITTER_RATIO)
    game_rates = [r["present_rate"] for r in title["game"]]
    bare_rates = [r["present_rate"] for r in title["bare"]]
    report.info("presents a second at the title", spread(game_rates, lambda x: f"{x:.1f}"),
                spread(bare_rates, lambda x: f"{x:.1f}"))
    # Every run starts its program: the first frames of all of them.
    first_game = first_frames(results, "game")
    first_bare = first_frames(results, "bare")
    ratio = statistics.median(first_game) / statistics.median(first_bare)
    report.figure("start to first frame", spread(first_game, ms), spread(first_bare, ms),
                  f"{ratio:.2f}", f"<= {FIRST_FRAME_RATIO} x (medians)",
                  ratio <= FIRST_FRAME_RATIO)
    report_memory(report, play)
    for name in ("play", "title", "menu"):
        runs = results[name]
        report.info(f"X server CPU during {name}", spread([r["x_cpu"] for r in runs["game"]], pct),
                    spread([r["x_cpu"] for r in runs["bare"]], pct), note="(not counted above)")


def report_memory(report, play, each_pair=False):
    game_peak = max(r["memory_kib"] for r in play["game"])
    bare_peak = max(r["memory_kib"] for r in play["bare"])
    ratio = game_peak / bare_peak
    report.figure(f"peak memory (VmHWM), {WINDOW_SIZE}", mib(game_peak), mib(bare_peak),
                  f"{ratio:.2f}", f"<= {MEMORY_RATIO} x and <= {MEMORY_LIMIT_MIB} MiB",
                  ratio <= MEMORY_RATIO and game_peak <= MEMORY_LIMIT_MIB * 1024)
    if each_pair:
        report.info("peak memory, each pair", " ".join(mib(r["memory_kib"]) for r in play["game"]),
                    " ".join(mib(r["memory_kib"]) for r in play["bare"]))


def report_headless(report, rates):
    if "walking_game_headless" in rates:
        plain, traced, what = "walking_game_headless", "walking_game_traced", "the walking game"
    else:
        plain, traced = "scripted_game_headless", "scripted_game_headless_with_trace"
        what = "scripted_game (no walking_game benchmark yet)"
    if plain not in rates:
        report.figure("headless main ticks/s", "no benchmark", "", "", "", False)
        return
    rate = rates[plain]
    report.figure(f"headless main ticks/s, {what}", f"{rate / 1e6:.2f} M", "", "",
                  f">= {TICKS_PER_SECOND / 1e6:.0f} M", rate >= TICKS_PER_SECOND)
    if traced in rates:
        tick_ns, traced_ns = 1e9 / rate, 1e9 / rates[traced]
        cost = (traced_ns - tick_ns) / tick_ns
        report.figure("trace cost (extra ns a tick / ns a tick)",
                      f"{traced_ns - tick_ns:.0f} ns / {tick_ns:.0f} ns", "", f"{cost:.2f}",
                      f"<= {TRACE_COST_RATIO}", cost <= TRACE_COST_RATIO)


def web_figures(args, pin):
    """The page's figures from scripts/web_bench.mjs, after building the page."""
    if not args.no_build:
        env = {**os.environ, "KIB_WEB_BUILD": os.path.join(BUILD, "web"),
               "KIB_MAKE_ICON": os.path.join(BUILD, "kib_make_icon"),
               "KIB_JOBS": str(min(4, os.cpu_count() or 2))}
        run([os.path.join(HERE, "scripts", "web.sh"), "build", PAGE], env=env,
            stdout=subprocess.DEVNULL)
    with tempfile.TemporaryDirectory() as work:
        out = os.path.join(work, "web.json")
        loads, seconds = ("3", "4") if args.quick else ("7", "10")
        run(pin + ["node", os.path.join(HERE, "scripts", "web_bench.mjs"), PAGE, "--loads", loads,
                   "--play-seconds", seconds, "--json", out], stdout=subprocess.DEVNULL)
        with open(out) as f:
            return json.load(f)


def report_web(report, web):
    kb = lambda x: f"{x / 1000:.1f} KB"  # noqa: E731
    down = web["download"]
    report.figure("page: download, gzipped", kb(down["gzipped"]), "", "",
                  f"<= {kb(down['target'])}", down["gzipped"] <= down["target"])
    for key, what in (("firstFrameMs", "page: navigation to the first frame"),
                      ("phoneFirstFrameMs", "page: the same, as a phone")):
        f = web[key]
        report.figure(what, f"{ms(f['median'])} ({f['least']:.0f}-{f['most']:.0f})", "", "",
                      f"<= {f['target']} ms (median of {f['loads']})", f["median"] <= f["target"])
    yard = web["yardstick"]
    for key, what, stick in (("sound", "page: main thread in room play", "desynchronized"),
                             ("muted", "page: the same, muted", "desynchronized"),
                             ("phone", "page: the same with sound, as a phone", "phone")):
        p, bare = web["play"][key], yard[stick]["share"]
        report.figure(what, pct(p["share"]), f"{pct(bare)} (bare page)",
                      f"{p['share'] / bare:.2f}" if bare > 0 else "",
                      f"<= {pct(p['target'])}", p["share"] <= p["target"])
    report.info("page: measured in", web["chromium"])
    menu = web["menu"]
    report.figure("page: frames at the menu, nothing changing",
                  " / ".join(f"{m['frames']} in {m['seconds']:.0f} s" for m in menu.values()),
                  "", "", "none (with sound / muted)", all(m["frames"] == 0 for m in menu.values()))


def report_latency(report, latencies):
    if not latencies:
        report.figure("key to screen", "no key-latency lines", "", "", "", False)
        return
    worst = max(latencies)
    report.figure("key to screen", f"median {statistics.median(latencies):.1f} ms, worst "
                  f"{worst:.1f} ms ({len(latencies)} keys)", "", "",
                  f"worst <= one tick + one frame ({KEY_LATENCY_MS:.0f} ms)",
                  worst <= KEY_LATENCY_MS)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cores", help="pin everything to these cores (taskset -c), e.g. 0,1")
    parser.add_argument("--pairs", type=int, default=4, help="game / bare loop pairs (4)")
    parser.add_argument("--quick", action="store_true",
                        help="one pair, shorter runs: to check the script, not to quote")
    parser.add_argument("--no-build", action="store_true", help="use build-bench as it is")
    parser.add_argument("--headless-only", action="store_true",
                        help="only the headless figures (no display needed)")
    parser.add_argument("--memory", action="store_true",
                        help="the peak memory alone: room play, game and bare loop, in pairs")
    parser.add_argument("--no-web", action="store_true", help="without the browser page's figures")
    parser.add_argument("--web-only", action="store_true", help="only the browser page's figures")
    args = parser.parse_args()
    args.warmup, args.window = (3, 4) if args.quick else (4, 10)
    if args.quick:
        args.pairs = 1

    if not args.no_build:
        build()
    pin = ["taskset", "-c", args.cores] if args.cores else []
    report = Report()
    if args.web_only:
        report_web(report, web_figures(args, pin))
        return finish(args, report)
    ensure_tools()
    if not args.memory:
        report_headless(report, headless_figures(pin))
    if not args.headless_only:
        with xvfb(pin) as (display, xvfb_pid):
            setup = Setup(args, display, xvfb_pid)
            if args.memory:
                report_memory(report, run_pairs(setup, args.pairs, only=["play"])["play"],
                              each_pair=True)
            else:
                report_sdl(report, run_pairs(setup, args.pairs))
                report_latency(report, key_latencies(setup))
            shutil.rmtree(setup.home, ignore_errors=True)
    if not args.memory and not args.no_web:
        report_web(report, web_figures(args, pin))
    return finish(args, report)


def finish(args, report):
    cores = (f"pinned to cores {args.cores} (the programs, Xvfb, kib_bench)" if args.cores
             else f"on all {os.cpu_count()} cores")
    load = " ".join(f"{x:.1f}" for x in os.getloadavg())
    if args.web_only:
        print(f"Moppler Kib performance, the browser page alone, {cores}; "
              f"load average at the end {load}")
    else:
        print(f"Moppler Kib performance, {cores}; {args.pairs} pair(s) of game and bare loop, "
              f"CPU over {args.window} s after {args.warmup} s; Xvfb, SDL {sdl_version()}; "
              f"load average at the end {load}")
    report.print()
    met = len([r for r in report.rows if r[5] == "PASS"])
    print(f"{met} of {met + report.failed} targets met")
    return 1 if report.failed else 0


def sdl_version():
    out = subprocess.run(["sdl2-config", "--version"], capture_output=True, text=True)
    return out.stdout.strip() or "?"


if __name__ == "__main__":
    sys.exit(main())
