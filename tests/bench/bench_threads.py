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

The thread counts are taken in a new order each round, so that every count
sees the machine's changing load alike. At the end: per thread count the
medians over the rounds of the bench's nodes per second (the four searches'
nodes over their time) and their ratio to one thread's in the same round,
the node counts, and the geometric mean over the positions of the time to
depth against one thread's. The machine's processor count is printed first:
a count above it measures the sharing of processors, not the search.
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

INFO = re.compile(r"^info depth (\d+) .*?time (\d+) nodes (\d+) ")


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="bench_threads.py", description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, help="the build of tarvo to measure")
    parser.add_argument("--threads", default="1,2,4,8", help="thread counts, comma-separated (1 is always run)")
    parser.add_argument("--rounds", type=int, default=3, help="rounds of every measure (default 3)")
    parser.add_argument("--movetime", type=int, default=4000, help="milliseconds of each nodes-per-second search")
    parser.add_argument("--depth", type=int, default=11, help="depth of the time-to-depth searches (0: none)")
    parser.add_argument("--hash", type=int, default=256, help="table size in megabytes (default 256)")
    args = parser.parse_args(argv)
    args.program = os.path.abspath(args.program)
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
    script = (f"uci\nsetoption name Hash value {hash_mb}\nsetoption name Threads value {threads}\n"
              f"setoption name OwnBook value false\nucinewgame\nisready\nposition fen {fen}\n{go}\n")
    proc = subprocess.Popen([program], cwd=work, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    proc.stdin.write(script)
    proc.stdin.flush()
    rows = []
    for line in proc.stdout:
        m = INFO.match(line)
        if m:
            rows.append((int(m.group(1)), int(m.group(2)), int(m.group(3))))
        if line.startswith("bestmove"):
            break
    proc.stdin.write("quit\n")
    proc.stdin.close()
    proc.wait(timeout=60)
    if not rows:
        raise SystemExit(f"no thinking line from {program} ({go}, {fen})")
    return rows


def measure_round(args, work, order):
    nps, nodes, depth_ms = {}, {}, {}
    for t in order:
        total_nodes = total_ms = 0
        for _, fen in SEARCH_POSITIONS:
            _, ms, n = search(args.program, work, t, args.hash, fen, f"go movetime {args.movetime}")[-1]
            total_nodes += n
            total_ms += ms
        nps[t] = total_nodes * 1000 / max(total_ms, 1)
        nodes[t] = total_nodes
        if args.depth > 0:
            times = []
            for _, fen in SEARCH_POSITIONS:
                rows = search(args.program, work, t, args.hash, fen, f"go depth {args.depth}")
                deepest = [ms for d, ms, _ in rows if d == args.depth]
                times.append(max(deepest[-1] if deepest else rows[-1][1], 1))
            depth_ms[t] = times
    return nps, nodes, depth_ms


def geometric_mean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def main(argv):
    args = parse_args(argv)
    source_root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    work = scratch_dir(source_root)
    print(f"{os.cpu_count()} processors; threads {args.counts}; {args.rounds} rounds; "
          f"go movetime {args.movetime} and go depth {args.depth} in the {len(SEARCH_POSITIONS)} bench positions; "
          f"Hash {args.hash}")
    per_round = []
    try:
        for r in range(args.rounds):
            shift = r % len(args.counts)
            order = args.counts[shift:] + args.counts[:shift]
            nps, nodes, depth_ms = measure_round(args, work, order)
            per_round.append((nps, nodes, depth_ms))
            print(f"round {r + 1}: " + "; ".join(f"{t} threads {nps[t]:.0f} nps ({nodes[t]} nodes)" for t in args.counts))
            if depth_ms:
                print("  depth " + str(args.depth) + ": " +
                      "; ".join(f"{t} threads " + " ".join(f"{ms / 1000:.2f}" for ms in depth_ms[t]) + " s"
                                for t in args.counts))
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print("\nmedians over the rounds (ratio: against one thread in the same round, median of the rounds)")
    print(f"{'threads':>7} {'nodes/s':>12} {'ratio':>7} {'nodes (median)':>15}" +
          ("   time to depth against 1 (geometric mean)" if args.depth > 0 else ""))
    for t in args.counts:
        nps = statistics.median(r[0][t] for r in per_round)
        ratio = statistics.median(r[0][t] / r[0][1] for r in per_round)
        nodes = statistics.median(r[1][t] for r in per_round)
        line = f"{t:>7} {nps:>12.0f} {ratio:>7.2f} {nodes:>15.0f}"
        if args.depth > 0:
            ttd = statistics.median(geometric_mean([a / b for a, b in zip(r[2][t], r[2][1])]) for r in per_round)
            line += f"   {ttd:.3f}"
        print(line)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
