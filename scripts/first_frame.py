#!/usr/bin/env python3
"""Times the game's start: from launch to the first frame swapped in a window (or, without
one, to the end of the process), and the SDL calls on the way, over many launches of one
or more builds taken by turns.

    DISPLAY=:1 scripts/first_frame.py --runs 30 base/marivelle build/marivelle
    scripts/first_frame.py --args "--headless --gl --steps 1" build/marivelle
    scripts/first_frame.py --fresh-cache build/marivelle   # a machine's first launch

Each program runs from its own folder (its data/ beside it). A small library preloaded
into it (compiled here with cc) notes the time of SDL_Init, SDL_CreateWindow,
SDL_GL_CreateContext and the first swaps; start-up has a large spread, so compare builds
only in runs taken by turns, in the same minutes.
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PRELOAD = r"""
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
static long long t0;
static FILE* out;
static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (ts.tv_sec * 1000000000LL + ts.tv_nsec - t0) / 1e6;
}
static void note(const char* what, double a, double b) {
  if (out) { fprintf(out, "%s %.2f %.2f\n", what, a, b); fflush(out); }
}
__attribute__((constructor)) static void start(void) {
  const char* s = getenv("FIRST_FRAME_T0");
  const char* f = getenv("FIRST_FRAME_LOG");
  t0 = s ? atoll(s) : 0;
  out = f ? fopen(f, "a") : NULL;
  note("main", now_ms(), now_ms());
}
__attribute__((destructor)) static void end(void) { note("exit", now_ms(), now_ms()); }
#define AROUND(ret, name, params, args)                                   \
  ret name params {                                                       \
    static ret(*real) params;                                             \
    if (!real) real = (ret(*) params)dlsym(RTLD_NEXT, #name);             \
    double a = now_ms();                                                  \
    ret r = real args;                                                    \
    note(#name, a, now_ms());                                             \
    return r;                                                             \
  }
AROUND(int, SDL_Init, (uint32_t f), (f))
AROUND(void*, SDL_CreateWindow, (const char* t, int x, int y, int w, int h, uint32_t fl), (t, x, y, w, h, fl))
AROUND(void*, SDL_GL_CreateContext, (void* w), (w))
void SDL_GL_SwapWindow(void* w) {
  static void (*real)(void*);
  static int swaps;
  if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
  double a = now_ms();
  real(w);
  if (swaps++ == 0) note("SDL_GL_SwapWindow", a, now_ms());
}
"""

STAGES = ["main", "SDL_Init", "SDL_CreateWindow", "SDL_GL_CreateContext", "SDL_GL_SwapWindow", "exit"]


def build_preload(tmp):
    src = os.path.join(tmp, "first_frame.c")
    lib = os.path.join(tmp, "first_frame.so")
    with open(src, "w") as f:
        f.write(PRELOAD)
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", lib, src, "-ldl"], check=True)
    return lib


def launch(program, args, lib, tmp, fresh_cache):
    log = os.path.join(tmp, "log.txt")
    if os.path.exists(log):
        os.remove(log)
    env = dict(os.environ, LD_PRELOAD=lib, FIRST_FRAME_LOG=log)
    if fresh_cache:
        cache = os.path.join(tmp, "shader_cache")
        shutil.rmtree(cache, ignore_errors=True)
        env["MESA_SHADER_CACHE_DIR"] = cache
    env["FIRST_FRAME_T0"] = str(time.clock_gettime_ns(time.CLOCK_MONOTONIC))
    subprocess.run([program] + args, cwd=os.path.dirname(program), env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    marks = {}
    if os.path.exists(log):
        for line in open(log):
            name, a, b = line.split()
            marks.setdefault(name, (float(a), float(b)))
    return marks


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    p.add_argument("programs", nargs="+", help="marivelle binaries, each run from its own folder")
    p.add_argument("--runs", type=int, default=20, help="launches of each program (default 20)")
    p.add_argument("--args", default="--window --steps 1", help='options (default "--window --steps 1")')
    p.add_argument("--fresh-cache", action="store_true", help="an empty Mesa shader cache for every launch")
    o = p.parse_args()
    programs = [os.path.abspath(x) for x in o.programs]
    with tempfile.TemporaryDirectory() as tmp:
        lib = build_preload(tmp)
        runs = {x: [] for x in programs}
        loads = []
        for _ in range(o.runs):
            for x in programs:
                runs[x].append(launch(x, o.args.split(), lib, tmp, o.fresh_cache))
            loads.append(os.getloadavg()[0])
    print("%d launches each, %s, load %.1f to %.1f" % (o.runs, o.args, min(loads), max(loads)))
    for x in programs:
        ends = sorted(m.get("SDL_GL_SwapWindow", m.get("exit", (0, float("nan"))))[1] for m in runs[x])
        print("%s\n  first frame swapped (or exit): median %.1f ms, %.1f to %.1f" %
              (x, statistics.median(ends), ends[0], ends[-1]))
        for s in STAGES:
            got = [m[s] for m in runs[x] if s in m]
            if got:
                print("  %-22s %7.1f to %7.1f ms" % (s, statistics.median(a for a, _ in got),
                                                    statistics.median(b for _, b in got)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
