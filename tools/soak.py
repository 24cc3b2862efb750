#!/usr/bin/env python3
"""Random-input soak: plays seeded games of random input through the headless runner
and fails on a sanitizer report, a run-time error, a crash or a hang.

Each start (the first room, every --room of the data folder from 1 to 11, and the first
room as android and as ios) plays two games. The first game's script clicks the texts
that a short look at the start screen shows, and anywhere else; the second game's script
also clicks every text that the first game's trace showed, so it reaches further. Texts
are where the game's buttons are labelled.

A script is written in the runner's format (README, "Scripts"): held and tapped keys
(Escape, Ctrl, Alt, F11 among them), clicks and drags with any button, typed text,
answers to the text dialogs (odd strings among them) and cancels, and picture choices
that are missing, empty, corrupt or cut short, or a real picture.

  tools/soak.py --program build-asan/marivelle --data build-asan/data --out DIR
      [--steps 5000] [--seed 1] [--jobs N]
  tools/soak.py --write-script FILE --seed S --steps N --pictures DIR [--buttons TRACE...]
      writes one script alone (the pictures it names are made in DIR).
"""
import argparse
import concurrent.futures
import json
import os
import random
import shutil
import subprocess
import sys

KEYS_HELD = ["ctrl", "alt", "shift", "left", "right", "up", "down", "space"]
KEYS_TAPPED = ["escape", "ctrl", "alt", "f11", "enter", "backspace", "tab", "delete", "home", "end",
               "left", "right", "up", "down", "space", "shift", "a", "z", "m", "0", "7", "9"]
ODD_ANSWERS = ["", " ", "0", "-1", "7", "2093", "99999999999999999999", "1e309", "-1e309", "nan", "inf",
               "3.5", "0x1F", "Marco", "Àçéñ ✓ 海", "\"quoted\"", "\\\\", "a\\nb", "\\t", "%s%n%x",
               "../../etc/passwd", "x" * 300, "<script>", "; rm -rf ~"]
TEXTS_TYPED = ["Marco", "é", "12", " ", "✓", "a\\nb", "x" * 40]
CANVAS_W, CANVAS_H = 2048, 1152

# The smallest PNG there is (one white pixel), for a picture choice that is sound.
GOOD_PNG = bytes.fromhex(
    "89504e470d0a1a0a0000000d4948445200000001000000010806000000" "1f15c489"
    "0000000d49444154789c63f8ffff3f0005fe02fea7d6a4bc0000000049454e44ae426082")


def quote(s):
    """A script text: the strings above are written with the script's escapes already."""
    return '"' + s.replace('"', '\\"') + '"'


def make_pictures(folder, rng):
    """Picture choices for the open-file dialog: missing, empty, corrupt, cut short, a folder, sound."""
    os.makedirs(folder, exist_ok=True)
    pics = {
        "empty.png": b"",
        "noise.png": bytes(rng.randrange(256) for _ in range(4096)),
        "cut.png": GOOD_PNG[:30],
        "fake.jpg": b"\xff\xd8\xff\xe0" + bytes(rng.randrange(256) for _ in range(512)),
        "good.png": GOOD_PNG,
    }
    for name, data in pics.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    os.makedirs(os.path.join(folder, "a folder.png"), exist_ok=True)
    return [os.path.join(folder, n) for n in list(pics) + ["a folder.png", "missing.png"]] + ["", "/no/such/dir/x.png"]


def buttons_from_trace(path, found):
    """Adds every text a trace shows, as (gui, x, y), to found."""
    with open(path, "rb") as f:
        for line in f:
            if b'"texts":[{' not in line:
                continue
            try:
                step = json.loads(line)
            except ValueError:
                continue
            for t in step.get("texts", []):
                x, y = t.get("x"), t.get("y")
                if isinstance(x, (int, float)) and isinstance(y, (int, float)):
                    # Aim inside the text whatever its alignment: right of a left-aligned start, below a top.
                    x += {0: 12, 2: -12}.get(t.get("h"), 0)
                    y += {0: 10, 2: -10}.get(t.get("v"), 0)
                    found.add((bool(t.get("gui")), round(x), round(y)))
    return found


def write_script(path, seed, steps, pictures, buttons):
    rng = random.Random(seed)
    buttons = sorted(buttons)
    lines = [f"# soak script, seed {seed}"]
    held = {}
    step = 0
    if rng.random() < 0.5:  # Ctrl held on its own for half a second skips the onboarding
        lines += ["0 key_down ctrl", "40 key_up ctrl"]
        step = 40
    while step < steps:
        step += rng.choice([1, 1, 2, 3, 5, 8, 13, 30, 60])
        if step >= steps:
            break
        for k, until in list(held.items()):
            if until <= step:
                lines.append(f"{step} key_up {k}")
                del held[k]
        r = rng.random()
        if r < 0.40 and buttons:
            gui, x, y = rng.choice(buttons)
            x += rng.randint(-6, 6)
            y += rng.randint(-4, 4)
            lines.append(f"{step} {'gui_click' if gui else 'click'} {x} {y}")
        elif r < 0.55:
            far = rng.choice([-1e15, -1e9, 1e9, 1e15]) if rng.random() < 0.03 else None
            x = far or rng.choice([rng.uniform(-50, CANVAS_W + 50), rng.randint(0, CANVAS_W)])
            y = far or rng.choice([rng.uniform(-50, CANVAS_H + 50), rng.randint(0, CANVAS_H)])
            lines.append(f"{step} {rng.choice(['click', 'gui_click', 'mouse', 'gui_mouse'])} {x:.6g} {y:.6g}")
        elif r < 0.62:
            button = rng.choice(["", " left", " right", " middle"])
            lines.append(f"{step} gui_mouse {rng.randint(0, CANVAS_W)} {rng.randint(0, CANVAS_H)}")
            lines.append(f"{step} press{button}")
            hold = rng.choice([1, 2, 10, 40])
            lines.append(f"{step + hold} gui_mouse {rng.randint(0, CANVAS_W)} {rng.randint(0, CANVAS_H)}")
            lines.append(f"{step + hold} release{button}")
        elif r < 0.75:
            lines.append(f"{step} key {rng.choice(KEYS_TAPPED)}")
        elif r < 0.83:
            k = rng.choice(KEYS_HELD)
            if k not in held:
                lines.append(f"{step} key_down {k}")
                held[k] = step + rng.choice([2, 10, 35, 60, 200])
        elif r < 0.88:
            lines.append(f"{step} type {quote(rng.choice(TEXTS_TYPED))}")
        elif r < 0.95:
            if rng.random() < 0.25:
                lines.append(f"{step} cancel")
            else:
                lines.append(f"{step} answer {quote(rng.choice(ODD_ANSWERS))}")
        else:
            lines.append(f"{step} open_file {quote(rng.choice(pictures))}")
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")


FAULTS = ["ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "run-time error",
          "UndefinedBehaviorSanitizer", "terminate called", "Segmentation fault"]


def run_game(program, data, folder, start_args, seed, steps, buttons, timeout):
    """Plays one game; returns (name, steps played, problem or None, trace path)."""
    os.makedirs(folder, exist_ok=True)
    pictures = make_pictures(os.path.join(folder, "pictures"), random.Random(seed))
    script = os.path.join(folder, "script.txt")
    write_script(script, seed, steps, pictures, buttons)
    trace = os.path.join(folder, "trace.jsonl")
    env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "save"), HOME=folder)
    cmd = [program, "--headless", "--seed", str(seed), "--steps", str(steps), "--data", data,
           "--script", script, "--trace", trace] + start_args
    name = " ".join(start_args) or "first room"
    try:
        p = subprocess.run(cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, timeout=timeout)
    except subprocess.TimeoutExpired:
        return name, 0, f"no end after {timeout} s (a hang?)", trace
    err = p.stderr.decode("utf-8", "replace")
    with open(os.path.join(folder, "stderr.txt"), "w", encoding="utf-8") as f:
        f.write(err)
    played = 0
    if os.path.exists(trace):
        with open(trace, "rb") as f:
            played = sum(1 for _ in f)
    problem = None
    if p.returncode != 0:
        problem = f"status {p.returncode}"
    for fault in FAULTS:
        if fault in err:
            problem = (problem + "; " if problem else "") + f"'{fault}' in its output"
    if problem:
        tail = "\n".join(err.strip().splitlines()[-25:])
        problem += f"\n  command: {' '.join(cmd)}\n{tail}"
    return name, played, problem, trace


def soak(args):
    out = os.path.abspath(args.out)
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    with open(os.path.join(args.data, "game.json"), encoding="utf-8") as f:
        rooms = sorted(json.load(f).get("rooms", []))
    room_ids = set()
    for r in rooms:
        with open(os.path.join(args.data, r), encoding="utf-8") as f:
            room_ids.add(json.load(f)["index"])
    starts = [[]] + [["--room", str(n)] for n in range(1, 12) if n in room_ids] + \
             [["--os", "android"], ["--os", "ios"]]
    program = os.path.abspath(args.program)
    data = os.path.abspath(args.data)
    timeout = args.timeout
    failures, full, played_total = [], 0, 0

    # A look at each start screen: its texts are the first game's buttons.
    looks = {}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        jobs = {}
        for i, start in enumerate(starts):
            folder = os.path.join(out, f"look-{i}")
            os.makedirs(folder)
            trace = os.path.join(folder, "trace.jsonl")
            cmd = [program, "--headless", "--seed", str(args.seed), "--steps", "120", "--data", data,
                   "--trace", trace] + start
            env = dict(os.environ, XDG_DATA_HOME=os.path.join(folder, "save"), HOME=folder)
            jobs[pool.submit(subprocess.run, cmd, env=env, stdout=subprocess.DEVNULL,
                             stderr=subprocess.DEVNULL, timeout=timeout)] = (i, trace)
        for fut, (i, trace) in jobs.items():
            fut.result()
            looks[i] = buttons_from_trace(trace, set()) if os.path.exists(trace) else set()
            os.remove(trace) if os.path.exists(trace) else None

    for wave in (0, 1):
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            jobs = []
            for i, start in enumerate(starts):
                seed = args.seed * 1000 + wave * 100 + i
                folder = os.path.join(out, f"game-{wave}-{i}")
                jobs.append(pool.submit(run_game, program, data, folder, start, seed, args.steps,
                                        looks[i], timeout))
            for fut, (i, _) in zip(jobs, enumerate(starts)):
                name, played, problem, trace = fut.result()
                played_total += played
                if played >= args.steps:
                    full += 1
                if os.path.exists(trace):
                    if wave == 0:
                        buttons_from_trace(trace, looks[i])
                    if not problem:
                        os.remove(trace)
                status = problem.splitlines()[0] if problem else "ok"
                print(f"soak: {name:14s} game {wave + 1}: {played} steps, {len(looks[i])} buttons known: {status}",
                      flush=True)
                if problem:
                    failures.append(f"{name}, game {wave + 1}: {problem}")
    print(f"soak: {full} games of {args.steps} steps or more, {played_total} steps in all")
    if failures:
        print("soak: FAILED\n" + "\n".join(failures), file=sys.stderr)
        return 1
    if full < args.min_games:
        print(f"soak: FAILED: only {full} games reached {args.steps} steps (want {args.min_games})", file=sys.stderr)
        return 1
    return 0


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--program")
    ap.add_argument("--data")
    ap.add_argument("--out")
    ap.add_argument("--steps", type=int, default=5000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=os.cpu_count() or 4)
    ap.add_argument("--timeout", type=int, default=600)
    ap.add_argument("--min-games", type=int, default=12)
    ap.add_argument("--write-script")
    ap.add_argument("--pictures")
    ap.add_argument("--buttons", nargs="*", default=[])
    args = ap.parse_args()
    if args.write_script:
        found = set()
        for t in args.buttons:
            buttons_from_trace(t, found)
        write_script(args.write_script, args.seed, args.steps,
                     make_pictures(args.pictures or os.path.dirname(os.path.abspath(args.write_script)),
                                   random.Random(args.seed)), found)
        return 0
    if not (args.program and args.data and args.out):
        ap.error("--program, --data and --out are needed to soak")
    return soak(args)


if __name__ == "__main__":
    sys.exit(main())
