#!/usr/bin/env python3
"""The search on several threads against one thread, side by side in one run.

For every thread count (1 and the others asked for, 2, 4 and 8 by default)
and every position of the search bench, one whole process of tarvo is driven
through UCI as a GUI drives it ("setoption name Threads", "position fen",
"go"), in a scratch directory with a copy of the repository's etc/ and an
empty log/. Two measures:

  - nodes per second: "go movetime M"; the nodes and the time of the last
    thinking line (every thread's nodes, the wall time of the search);
  - time to depth: "go depth D" in a fresh process (an empty table); the
    time of the last thinking line of depth D, the end of that iteration.

With --hashes, every thread count is measured at each table size in turn
(and the ratios are against one thread at the same size). With --stockfish,
Stockfish's time to depth (--stockfish-depth, fresh processes, the same
table memory: half the Hash, whose megabytes are Tarvo's) at the same thread
counts is measured in the same rounds, as a reference of what the threads of
a mature search gain.

The settings are taken in a new order each round, so that every one sees
the machine's changing load alike. At the end: per thread count the medians
over the rounds of the bench's nodes per second (the four searches' nodes
over their time) and their ratio to one thread's in the same round, the node
counts, and the geometric mean over the positions of the time to depth
against one thread's. The machine's processor count and its load are
printed first: a count above the free processors measures their sharing,
not the search.
"""

import argparse
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_compare import SEARCH_POSITIONS  # noqa: E402

INFO = re.compile(r"^info depth (\d+) ")
TIME = re.compile(r" time (\d+)")
NODES = re.compile(r" nodes (\d+)")


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="bench_threads.py", description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, help="the build of tarvo to measure")
    parser.add_argument("--threads", default="1,2,4,8", help="thread counts, comma-separated (1 is always run)")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of every measure (default 3)")
    parser.add_argument("--movetime", type=int, default=4000, help="milliseconds of each nodes-per-second search")
    parser.add_argument("--depth", type=int, default=11, help="depth of the time-to-depth searches (0: none)")
    parser.add_argument("--hash", type=int, default=256, help="table size in megabytes (default 256)")
    parser.add_argument("--hashes", default="", help="table sizes, comma-separated (instead of --hash)")
    parser.add_argument("--stockfish", default="", help="Stockfish, for its time to depth at the same counts")
    parser.add_argument("--also", action="append", default=[], metavar="PROGRAM",
                        help="another build of tarvo measured in the same rounds (may be repeated)")
    parser.add_argument("--stockfish-depth", type=int, default=20, help="depth of Stockfish's searches (default 20)")
    args = parser.parse_args(argv)
    args.sizes = [int(h) for h in args.hashes.split(",") if h.strip()] or [args.hash]
    args.program = os.path.abspath(args.program)
    args.programs = {"tarvo": args.program}
    for other in args.also:
        args.programs[other] = os.path.abspath(other)
    counts = sorted({1} | {int(t) for t in args.threads.split(",") if t.strip()})
    if any(t < 1 or t > 64 for t in counts):
        parser.error("thread counts run from 1 to 64")
    args.counts = counts
    return args


def scratch_dir(source_root):
    d = tempfile.mkdtemp(prefix="tarvo-threads-")
    shutil.copytree(os.path.join(source_root, "etc"), os.path.join(d, "etc"))
    os.mkdir(os.path.join(d, "log"))
    return d


def search(program, work, threads, hash_mb, fen, go):
    """One process, one search: the last thinking line's depth, time and nodes."""
    own_book = "setoption name OwnBook value false\n" if "stockfish" not in os.path.basename(program) else ""
    script = (f"uci\nsetoption name Hash value {hash_mb}\nsetoption name Threads value {threads}\n"
              f"{own_book}ucinewgame\nisready\nposition fen {fen}\n{go}\n")
    proc = subprocess.Popen([program], cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    proc.stdin.write(script)
    proc.stdin.flush()
    rows = []
    for line in proc.stdout:
        # Stockfish's lines give the nodes before the time; its lines of the
        # move being searched give neither.
        m, t, n = INFO.match(line), TIME.search(line), NODES.search(line)
        if m and t and n:
            rows.append((int(m.group(1)), int(t.group(1)), int(n.group(1))))
        if line.startswith("bestmove"):
            break
    proc.stdin.write("quit\n")
    proc.stdin.close()
    proc.wait(timeout=60)
    if not rows:
        raise SystemExit(f"no thinking line from {program} ({go}, {fen})")
    return rows


def time_to_depth(program, work, threads, hash_mb, depth):
    """The time of the last line of the depth, in every bench position."""
    times = []
    for _, fen in SEARCH_POSITIONS:
        rows = search(program, work, threads, hash_mb, fen, f"go depth {depth}")
        deepest = [ms for d, ms, _ in rows if d == depth]
        times.append(max(deepest[-1] if deepest else rows[-1][1], 1))
    return times


def measure_round(args, work, order):
    """One round over the settings in this order: a setting is (engine,
    threads, hash); nodes per second, nodes and times to depth by setting."""
    nps, nodes, depth_ms = {}, {}, {}
    for setting in order:
        engine, t, h = setting
        if engine == "stockfish":
            depth_ms[setting] = time_to_depth(args.stockfish, work, t, max(h // 2, 1), args.stockfish_depth)
            continue
        total_nodes = total_ms = 0
        program = args.programs[engine]
        for _, fen in SEARCH_POSITIONS:
            _, ms, n = search(program, work, t, h, fen, f"go movetime {args.movetime}")[-1]
            total_nodes += n
            total_ms += ms
        nps[setting] = total_nodes * 1000 / max(total_ms, 1)
        nodes[setting] = total_nodes
        if args.depth > 0:
            depth_ms[setting] = time_to_depth(program, work, t, h, args.depth)
    return nps, nodes, depth_ms


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def load():
    try:
        return " ".join(f"{v:.1f}" for v in os.getloadavg())
    except OSError:
        return "unknown"


def print_rows(args, per_round, engine, h):
    """The medians of one engine at one table size, a row per thread count."""
    for t in args.counts:
        key, one = (engine, t, h), (engine, 1, h)
        line = f"{t:>7}"
        if engine != "stockfish":
            nps = statistics.median(r[0][key] for r in per_round)
            ratio = statistics.median(r[0][key] / r[0][one] for r in per_round)
            nodes = statistics.median(r[1][key] for r in per_round)
            line += f" {nps:>12.0f} {ratio:>7.2f} {nodes:>15.0f}"
        if engine == "stockfish" or args.depth > 0:
            ttd = statistics.median(geometric_mean([a / b for a, b in zip(r[2][key], r[2][one])]) for r in per_round)
            line += f"   {ttd:.3f}"
        print(line)


def main(argv):
    args = parse_args(argv)
    source_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    work = scratch_dir(source_root)
    settings = [(name, t, h) for name in args.programs for h in args.sizes for t in args.counts]
    if args.stockfish:
        settings += [("stockfish", t, args.sizes[0]) for t in args.counts]
    print(f"{os.cpu_count()} processors, load {load()}; threads {args.counts}; {args.rounds} rounds; "
          f"go movetime {args.movetime} and go depth {args.depth} in the {len(SEARCH_POSITIONS)} bench positions; "
          f"Hash {','.join(str(h) for h in args.sizes)}" +
          (f"; Stockfish go depth {args.stockfish_depth}, Hash {max(args.sizes[0] // 2, 1)}" if args.stockfish else ""))
    per_round = []
    try:
        for r in range(args.rounds):
            shift = r % len(settings)
            order = settings[shift:] + settings[:shift]
            nps, nodes, depth_ms = measure_round(args, work, order)
            per_round.append((nps, nodes, depth_ms))
            for name in args.programs:
                for h in args.sizes:
                    print(f"round {r + 1}" + (f", {name}" if len(args.programs) > 1 else "") +
                          (f", Hash {h}" if len(args.sizes) > 1 else "") + ": " +
                          "; ".join(f"{t} threads {nps[(name, t, h)]:.0f} nps ({nodes[(name, t, h)]} nodes)"
                                    for t in args.counts))
                    if args.depth > 0:
                        print("  depth " + str(args.depth) + ": " +
                              "; ".join(f"{t} threads " + " ".join(f"{ms / 1000:.2f}" for ms in depth_ms[(name, t, h)])
                                        + " s" for t in args.counts))
            if args.stockfish:
                print(f"  stockfish depth {args.stockfish_depth}: " +
                      "; ".join(f"{t} threads " + " ".join(f"{ms / 1000:.2f}" for ms in
                                                           depth_ms[("stockfish", t, args.sizes[0])]) + " s"
                                for t in args.counts), flush=True)
            print(f"  load {load()}", flush=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("\nmedians over the rounds (ratio: against one thread in the same round, median of the rounds)")
    for name in args.programs:
        for h in args.sizes:
            if len(args.programs) > 1 or len(args.sizes) > 1:
                print(("" if len(args.programs) == 1 else f"{name}, ") + f"Hash {h}:")
            print(f"{'threads':>7} {'nodes/s':>12} {'ratio':>7} {'nodes (median)':>15}" +
                  ("   time to depth against 1 (geometric mean)" if args.depth > 0 else ""))
            print_rows(args, per_round, name, h)
    if args.stockfish:
        print(f"stockfish, go depth {args.stockfish_depth}:")
        print(f"{'threads':>7}   time to depth against 1 (geometric mean)")
        print_rows(args, per_round, "stockfish", args.sizes[0])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
