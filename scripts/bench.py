#!/usr/bin/env python3
"""Prints the game's performance figures next to their targets.

- main ticks per second in the headless host (Google Benchmark, kib_bench)
- the SDL host's CPU time during play and at the title, against a bare SDL2 loop that
  uploads and presents a 320x200 texture at the same rate, same video and render driver
- the time from start to the first presented frame, and peak memory
- the delay from a key arriving to the first presented frame that shows its effect

Needs an X display for the SDL figures; without one it starts Xvfb (installing it and
xdotool with apt-get when missing).
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(HERE, "build-bench")
TICK_TARGET = 2_000_000
CPU_RATIO_TARGET = 1.2


def run(cmd, **kw):
    return subprocess.run(cmd, check=True, **kw)


def ensure_tools():
    missing = [p for p, exe in (("xvfb", "Xvfb"), ("xdotool", "xdotool")) if not shutil.which(exe)]
    if missing:
        sudo = [] if os.geteuid() == 0 else ["sudo"]
        run(sudo + ["apt-get", "update", "-qq"])
        run(sudo + ["apt-get", "install", "-y", "-qq"] + missing)


def build():
    run([os.path.join(HERE, "scripts", "deps.sh")])
    run(["cmake", "-S", HERE, "-B", BUILD, "-DCMAKE_BUILD_TYPE=Release", "-DKIB_TESTS=OFF"],
        stdout=subprocess.DEVNULL)
    run(["cmake", "--build", BUILD, "-j", str(os.cpu_count() or 2)], stdout=subprocess.DEVNULL)


def headless_ticks():
    out = subprocess.run([os.path.join(BUILD, "kib_bench"), "--benchmark_format=json",
                          "--benchmark_filter=scripted_game|main_ticks"], check=True,
                         capture_output=True, text=True)
    figures = {}
    for b in json.loads(out.stdout)["benchmarks"]:
        rate = b.get("main_ticks_per_second", b.get("items_per_second"))
        if rate:
            figures[b["name"]] = rate
    return figures


def timed_child(cmd, env, seconds_hint=None, during=None):
    """Runs cmd, returns (wall seconds, cpu seconds, peak RSS in KiB)."""
    start = time.monotonic()
    timed_child.started_ms = start * 1000
    proc = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    if during:
        during(proc)
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    wall = time.monotonic() - start
    if proc.returncode != 0:
        err = proc.stderr.read().decode(errors="replace").strip()
        raise RuntimeError(f"{cmd[0]} exited {proc.returncode}: {err}")
    return wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss


def script_file(lines):
    f = tempfile.NamedTemporaryFile("w", suffix=".kib", delete=False)
    f.write("\n".join(lines) + "\n")
    f.close()
    return f.name


TO_TITLE = ["now key Space"]  # answers the load prompt; the title follows
TO_PLAY = TO_TITLE + ["on=title key C", "now key P", "on=level-prompt key 1"]


def play_script(seconds):
    lines = list(TO_PLAY)
    t = 2000
    while t < seconds * 1000:
        lines.append(f"t={t} key {'Right' if (t // 1500) % 2 else 'Left'}")
        t += 1500
    lines.append(f"t={seconds * 1000} quit")
    return script_file(lines)


def title_script(seconds):
    return script_file(TO_TITLE + [f"t={seconds * 1000} quit"])


def sdl_figures(env, seconds=12):
    kib = os.path.join(BUILD, "kib")
    bare = os.path.join(BUILD, "kib_sdl_bare_loop")
    hs = os.path.join(tempfile.mkdtemp(), "HS.DAT")
    results = {}
    for name, script in (("play", play_script(seconds)), ("title", title_script(seconds))):
        timing_log = tempfile.NamedTemporaryFile(delete=False).name
        run_env = dict(env, KIB_TIMING_LOG=timing_log)
        wall, cpu, rss = timed_child([kib, "--mute", "--scale", "3", "--hiscores", hs,
                                      "--play", script], run_env)
        timing = read_timing_log(timing_log)
        if "first-present-at" in timing:
            timing["first-present"] = [timing["first-present-at"][0] - timed_child.started_ms]
        results[name] = (wall, cpu, rss, timing)
    # The yardstick in the same 960x720 window as the game, and, as the cheapest way to
    # show a frame at all, unscaled in a 320x240 one.
    bare_runs = {scale: timed_child([bare, str(seconds), scale], env) for scale in ("3", "1")}
    return results, bare_runs


def read_timing_log(path):
    figures = {}
    try:
        with open(path) as f:
            for line in f:
                key, value = line.split()
                figures.setdefault(key, []).append(float(value))
    except (OSError, ValueError):
        pass
    return figures


def key_latency(env):
    """Presses Right in a real window with xdotool and reads the host's own measure of
    key arrival to the first presented frame after the tick that acted on it."""
    kib = os.path.join(BUILD, "kib")
    hs = os.path.join(tempfile.mkdtemp(), "HS.DAT")
    timing_log = tempfile.NamedTemporaryFile(delete=False).name
    script = script_file(TO_PLAY)
    run_env = dict(env, KIB_TIMING_LOG=timing_log)

    def press_keys(proc):
        time.sleep(4)
        # With no window manager the keyboard focus follows the pointer: put it on the window.
        subprocess.run(["xdotool", "search", "--name", "Moppler Kib", "mousemove", "--window", "%1",
                        "20", "20"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for i in range(20):
            subprocess.run(["xdotool", "key", "Right" if i % 2 else "Left"], env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(0.37)
        proc.terminate()

    try:
        timed_child([kib, "--mute", "--scale", "3", "--hiscores", hs, "--play", script], run_env,
                    during=press_keys)
    except RuntimeError:
        pass  # ended by terminate
    return read_timing_log(timing_log).get("key-latency", [])


def main():
    build()
    print("Moppler Kib performance figures")
    print("===============================")
    for name, rate in headless_ticks().items():
        if name.endswith("with_trace"):
            # Writing a trace line costs more than the tick itself; no target is set for it.
            print(f"headless main ticks/s ({name}): {rate / 1e6:.2f} million   (no target)")
            continue
        verdict = "ok" if rate >= TICK_TARGET else "BELOW TARGET"
        print(f"headless main ticks/s ({name}): {rate / 1e6:.2f} million   target >= 2 million   {verdict}")

    ensure_tools()
    env = dict(os.environ)
    xvfb = None
    if not env.get("DISPLAY"):
        xvfb = subprocess.Popen(["Xvfb", ":77", "-screen", "0", "1280x1024x24"],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
        env["DISPLAY"] = ":77"
    env.setdefault("SDL_VIDEODRIVER", "x11")
    env.setdefault("SDL_RENDER_DRIVER", "software")
    print(f"SDL video driver {env['SDL_VIDEODRIVER']}, render driver {env['SDL_RENDER_DRIVER']}")
    try:
        results, bare_runs = sdl_figures(env)
        loads = {}
        for scale, (b_wall, b_cpu, _) in bare_runs.items():
            loads[scale] = b_cpu / b_wall
            print(f"bare SDL2 loop (320x200 texture, 30 presents/s, scale {scale}): "
                  f"{100 * loads[scale]:.2f}% of a core")
        for name, (wall, cpu, rss, timing) in results.items():
            load = cpu / wall
            ratio = load / loads["3"] if loads["3"] > 0 else float("inf")
            cheapest = load / loads["1"] if loads["1"] > 0 else float("inf")
            verdict = "ok" if ratio <= CPU_RATIO_TARGET else "ABOVE TARGET"
            print(f"SDL host CPU at {name}: {100 * load:.2f}% of a core = {ratio:.2f} x bare loop"
                  f" at the same scale ({cheapest:.2f} x the unscaled one)"
                  f"   target <= {CPU_RATIO_TARGET} x   {verdict}")
            print(f"peak memory ({name} run): {rss / 1024:.1f} MiB")
            if "first-present" in timing:
                print(f"start to first presented frame ({name} run): {timing['first-present'][0]:.1f} ms")
        latencies = key_latency(env)
        if latencies:
            worst = max(latencies)
            target = 1000 / 30 + 1000 / 60
            verdict = "ok" if worst <= target else "ABOVE TARGET"
            print(f"key to screen: median {sorted(latencies)[len(latencies) // 2]:.1f} ms, worst "
                  f"{worst:.1f} ms over {len(latencies)} keys   target <= one tick + one frame "
                  f"({target:.1f} ms)   {verdict}")
        else:
            print("key to screen: no measurement (the host wrote no key-latency lines)")
    finally:
        if xvfb:
            xvfb.terminate()


if __name__ == "__main__":
    sys.exit(main())
