#!/usr/bin/env python3
"""Side-by-side speed comparison of two builds of Tarvo.

Builds an older revision of the repository in a folder of its own, then runs
that build (A, the base) and the current tree's build (B, the new one) in
turn, A B A B ..., so that both see the same state of a busy machine. Every
run drives the console program through its standard input, in a scratch
directory with a copy of that revision's etc/ and an empty log/, so any
revision that knows "tree", "position fen" and "S <depth>" can be compared.

Measures, one process per run:
  - the perft walk "tree n <depth>" from the start position: wall time of the
    whole process, and the processor time the program reports;
  - fixed-depth searches "S <depth>" of four positions: the nodes per second
    as the program reports them (nodes over processor time), and the nodes;
  - the peak resident size of the search process, from the operating
    system's accounting of the finished child (wait4).
In the same rounds, the new build's perft walk against Stockfish's
"go perft <depth>" from the start position, both timed as whole processes.
"""

import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"

# The positions of the search bench (tests/bench/bench_search.h).
SEARCH_POSITIONS = [
    ("start", START_FEN),
    ("quiet middle game", "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 11"),
    ("tactical", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"),
    ("end game", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1"),
]

MIN_ROUNDS = 5

TREE_LINE = re.compile(r"(\d+) legal moves were generated in ([\d.]+) s")
SEARCH_LINE = re.compile(r"Elapsed time [\d.]+ - Nodes (\d+) \((\d+) nps\)")
STOCKFISH_LINE = re.compile(r"Nodes searched: (\d+)")


class BenchError(Exception):
    """A failure that ends the comparison with a message."""


def parse_args(argv):
    parser = argparse.ArgumentParser(
        prog="bench_compare.py",
        description="Runs an older revision's build and the current build in turn and prints the medians.")
    parser.add_argument("--base", required=True, help="git revision to compare against (A)")
    parser.add_argument("--new", required=True, metavar="PROGRAM", help="the current tree's build of tarvo (B)")
    parser.add_argument("--rounds", type=int, default=MIN_ROUNDS,
                        help=f"runs of each program and measure (at least {MIN_ROUNDS}, default {MIN_ROUNDS})")
    parser.add_argument("--tree-depth", type=int, default=6, help="depth of the perft walk, 1 to 7 (default 6)")
    parser.add_argument("--search-depth", type=int, default=8, help="depth of the searches, 1 to 20 (default 8)")
    parser.add_argument("--work", default="build-compare", help="folder of the base build (default build-compare)")
    parser.add_argument("--jobs", type=int, default=2, help="parallel jobs of the base build (default 2)")
    args = parser.parse_args(argv)
    if args.rounds < MIN_ROUNDS:
        parser.error(f"--rounds must be at least {MIN_ROUNDS}")
    if not 1 <= args.tree_depth <= 7:
        parser.error("--tree-depth must be from 1 to 7")
    if not 1 <= args.search_depth <= 20:
        parser.error("--search-depth must be from 1 to 20")
    if args.jobs < 1:
        parser.error("--jobs must be at least 1")
    return args


def git(*words):
    try:
        done = subprocess.run(["git", *words], capture_output=True, text=True)
    except OSError as error:
        raise BenchError(f"git cannot be run: {error}") from None
    if done.returncode != 0:
        raise BenchError(f"git {' '.join(words)} failed: {done.stderr.strip()}")
    return done.stdout.strip()


def describe_tree():
    head = git("rev-parse", "--short", "HEAD")
    dirty = git("status", "--porcelain", "--untracked-files=no")
    return head + (" with uncommitted changes" if dirty else "")


def build_base(revision, work, jobs):
    """Extracts the revision into work/base-src and builds its tarvo in release
    mode; reuses both when the revision is the one built last time."""
    source = os.path.join(work, "base-src")
    build = os.path.join(work, "base-build")
    stamp = os.path.join(work, "revision")
    previous = open(stamp).read().strip() if os.path.exists(stamp) else ""
    if previous != revision:
        # Extracted files carry the commit's time stamps, which can be older
        # than objects of another revision: start the build afresh.
        shutil.rmtree(work, ignore_errors=True)
        os.makedirs(source)
        archive = subprocess.Popen(["git", "archive", "--format=tar", revision], stdout=subprocess.PIPE)
        untar = subprocess.run(["tar", "-x", "-C", source], stdin=archive.stdout)
        archive.stdout.close()
        if archive.wait() != 0 or untar.returncode != 0:
            raise BenchError(f"could not extract {revision}")
    print(f"building the base in {build} ...", flush=True)
    steps = [
        ["cmake", "-S", source, "-B", build, "-DCMAKE_BUILD_TYPE=Release", "-DTARVO_TESTS=OFF"],
        ["cmake", "--build", build, "--target", "tarvo", "-j", str(jobs)],
    ]
    for step in steps:
        done = subprocess.run(step, capture_output=True, text=True)
        if done.returncode != 0:
            sys.stdout.write(done.stdout[-4000:] + done.stderr[-4000:])
            raise BenchError("the base revision did not build")
    with open(stamp, "w") as f:
        f.write(revision + "\n")
    return os.path.join(build, "tarvo"), os.path.join(source, "etc")


def find_stockfish():
    found = shutil.which("stockfish")
    if found:
        return found
    candidate = "/usr/games/stockfish"
    return candidate if os.access(candidate, os.X_OK) else None


def run_timed(command, stdin_text, cwd):
    """Runs a whole process with this standard input; returns its output, its
    wall time in seconds and its peak resident size in MiB."""
    with tempfile.TemporaryFile() as input_file, tempfile.TemporaryFile() as output_file:
        input_file.write(stdin_text.encode())
        input_file.seek(0)
        begin = time.monotonic()
        child = subprocess.Popen(command, stdin=input_file, stdout=output_file, stderr=subprocess.DEVNULL, cwd=cwd)
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.monotonic() - begin
        child.returncode = os.waitstatus_to_exitcode(status)
        output_file.seek(0)
        output = output_file.read().decode(errors="replace")
    if child.returncode != 0:
        raise BenchError(f"{command[0]} ended with status {child.returncode}")
    return output, wall, usage.ru_maxrss / 1024.0


class Program:
    """One build of Tarvo with a scratch directory holding its etc/ and log/."""

    def __init__(self, label, binary, etc):
        if not os.access(binary, os.X_OK):
            raise BenchError(f"no program at {binary}")
        self.label = label
        self.binary = os.path.abspath(binary)
        self.dir = tempfile.mkdtemp(prefix=f"tarvo-compare-{label}-")
        shutil.copytree(etc, os.path.join(self.dir, "etc"))
        os.mkdir(os.path.join(self.dir, "log"))

    def tree(self, depth):
        output, wall, _ = run_timed([self.binary], f"tree n {depth}\nquit\n", self.dir)
        found = TREE_LINE.search(output)
        if not found:
            raise BenchError(f"{self.label}: no result line from tree n {depth}")
        return {"moves": int(found.group(1)), "wall": wall, "reported": float(found.group(2))}

    def search(self, depth):
        script = "".join(f"position fen {fen}\nS {depth}\n" for _, fen in SEARCH_POSITIONS) + "quit\n"
        output, _, peak = run_timed([self.binary], script, self.dir)
        lines = SEARCH_LINE.findall(output)
        if len(lines) != len(SEARCH_POSITIONS):
            raise BenchError(f"{self.label}: {len(lines)} search results for {len(SEARCH_POSITIONS)} positions")
        nodes = sum(int(n) for n, _ in lines)
        seconds = sum(int(n) / int(nps) for n, nps in lines if int(nps) > 0)
        return {"nodes": nodes, "nps": nodes / seconds if seconds > 0 else 0.0, "peak": peak}

    def remove(self):
        shutil.rmtree(self.dir, ignore_errors=True)


def stockfish_perft(program, depth):
    output, wall, _ = run_timed([program], f"position startpos\ngo perft {depth}\nquit\n", None)
    found = STOCKFISH_LINE.search(output)
    if not found:
        raise BenchError("no \"Nodes searched\" line from Stockfish")
    return {"moves": int(found.group(1)), "wall": wall}


def median(values):
    return statistics.median(values)


def print_table(rows):
    header = ("measure", "base (A)", "new (B)", "B/A", "paired B/A", "better")
    widths = [max(len(str(r[i])) for r in [header, *rows]) for i in range(len(header))]
    for r in [header, *rows]:
        cells = [str(r[0]).ljust(widths[0])] + [str(c).rjust(w) for c, w in zip(r[1:], widths[1:])]
        print("  ".join(cells))


def compare(args):
    if not os.path.exists(os.path.join("etc", "config_file.txt")):
        raise BenchError("run from the repository root (no etc/config_file.txt here)")
    try:
        revision = git("rev-parse", "--verify", "--quiet", args.base + "^{commit}")
    except BenchError:
        raise BenchError(f"{args.base} is no revision of this repository") from None
    subject = git("log", "-1", "--format=%h %s", revision)
    base_binary, base_etc = build_base(revision, args.work, args.jobs)
    stockfish = find_stockfish()
    programs = [Program("base", base_binary, base_etc), Program("new", args.new, "etc")]
    base, new = programs
    try:
        print(f"\nA (base): {subject}")
        print(f"B (new):  the current tree, {describe_tree()}")
        if open(os.path.join(base_etc, "config_file.txt")).read() != open("etc/config_file.txt").read():
            print("note: the two revisions' configuration files differ; each program runs with its own")
        print(f"{args.rounds} rounds, in each: tree A, tree B, Stockfish, search A, search B\n")
        trees = {"base": [], "new": []}
        searches = {"base": [], "new": []}
        fish = []
        for r in range(1, args.rounds + 1):
            trees["base"].append(base.tree(args.tree_depth))
            trees["new"].append(new.tree(args.tree_depth))
            if stockfish:
                fish.append(stockfish_perft(stockfish, args.tree_depth))
            searches["base"].append(base.search(args.search_depth))
            searches["new"].append(new.search(args.search_depth))
            line = (f"round {r}: tree A {trees['base'][-1]['wall']:.2f} s, B {trees['new'][-1]['wall']:.2f} s; "
                    f"search A {searches['base'][-1]['nps']:.0f} nps, B {searches['new'][-1]['nps']:.0f} nps")
            if fish:
                line += f"; Stockfish {fish[-1]['wall']:.2f} s"
            print(line, flush=True)
        report(args, trees, searches, fish, stockfish)
    finally:
        for p in programs:
            p.remove()


def report(args, trees, searches, fish, stockfish):
    def row(name, samples, key, better, fmt):
        a = [s[key] for s in samples["base"]]
        b = [s[key] for s in samples["new"]]
        paired = median([y / x for x, y in zip(a, b) if x > 0]) if all(x > 0 for x in a) else float("nan")
        ratio = median(b) / median(a) if median(a) > 0 else float("nan")
        return (name, fmt.format(median(a)), fmt.format(median(b)), f"{ratio:.3f}", f"{paired:.3f}", better)

    d, s = args.tree_depth, args.search_depth
    print(f"\nmedians of {args.rounds} runs each (B/A: ratio of the medians; paired: median of the round ratios)\n")
    print_table([
        row(f"tree n {d}, wall time of the whole process (s)", trees, "wall", "lower", "{:.3f}"),
        row(f"tree n {d}, processor time the program reports (s)", trees, "reported", "lower", "{:.2f}"),
        row(f"search S {s}, {len(SEARCH_POSITIONS)} positions (nodes/s, as reported)", searches, "nps", "higher",
            "{:.0f}"),
        row("peak resident size of the search process (MiB)", searches, "peak", "lower", "{:.1f}"),
    ])
    for name, samples, key in (("tree", trees, "moves"), ("search", searches, "nodes")):
        counts = {label: sorted({x[key] for x in samples[label]}) for label in ("base", "new")}
        if counts["base"] != counts["new"] or len(counts["new"]) != 1:
            print(f"note: the {name} counts differ: base {counts['base']}, new {counts['new']}")
        else:
            print(f"{name} count of both: {counts['new'][0]}")

    print(f"\ntree n {d} (B) against Stockfish's go perft {d}, start position, run in turn;")
    print("both timed as whole processes (wall time, start-up included)")
    if not stockfish:
        print("  skipped: no stockfish in PATH or in /usr/games")
        return
    tarvo_wall = [t["wall"] for t in trees["new"]]
    fish_wall = [f["wall"] for f in fish]
    paired = median([t / f for t, f in zip(tarvo_wall, fish_wall)])
    print(f"  Tarvo median {median(tarvo_wall):.3f} s, Stockfish median {median(fish_wall):.3f} s, "
          f"Tarvo/Stockfish {median(tarvo_wall) / median(fish_wall):.2f} (paired {paired:.2f}; lower is better)")
    base_wall = [t["wall"] for t in trees["base"]]
    print(f"  (the base, in the same rounds: median {median(base_wall):.3f} s, "
          f"base/Stockfish {median(base_wall) / median(fish_wall):.2f})")
    print(f"  leaf count of Stockfish: {fish[0]['moves']} (Tarvo counts the moves of every level: "
          f"{trees['new'][0]['moves']})")


def main(argv):
    args = parse_args(argv)
    try:
        compare(args)
    except BenchError as error:
        print(f"bench-compare: {error}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
