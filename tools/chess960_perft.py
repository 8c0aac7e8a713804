#!/usr/bin/env python3
"""Perft of Chess960 positions, Tarvo against Stockfish.

Counts the legal moves of every level of the tree, depth 1 to --depth, of
  - the 960 start positions, which Tarvo sets up itself ("new960 <n>"), and
  - --games positions reached by random play from random start positions:
    Stockfish lists the legal moves, castling is played whenever it is legal
    on two turns out of three, and Tarvo is given the start position and the
    moves in the form a GUI sends them ("position fen ... moves ...", the
    castlings as the king taking its own rook),
with Tarvo's "tree n <depth>" (each level as the walks of depth d and d - 1
differ) and Stockfish's "go perft <depth>", both with UCI_Chess960 on.
Prints one line per disagreement and a summary; exits with status 1 when
any count differs.

Usage: tools/chess960_perft.py [--tarvo build/tarvo] [--stockfish PATH]
                               [--depth 4] [--games 500] [--seed 960]
"""

import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

TREE_LINE = re.compile(r"(\d+) legal moves were generated")
FEN_LINE = re.compile(r"from position (\d+) :\n   (\S+ \S+ \S+ \S+ \d+ \d+)")


class Stockfish:
    """One Stockfish process in Chess960 mode, asked one thing at a time."""

    def __init__(self, program):
        self.proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait_for("uciok")
        self.send("setoption name UCI_Chess960 value true")
        self.send("isready")
        self.wait_for("readyok")

    def send(self, line):
        self.proc.stdin.write(line + "\n")

    def wait_for(self, prefix):
        lines = []
        while True:
            line = self.proc.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended unexpectedly")
            line = line.rstrip("\n")
            lines.append(line)
            if line.startswith(prefix):
                return lines

    def perft(self, position, depth):
        """The move list (depth 1 divides) and the node count."""
        self.send("position " + position)
        self.send(f"go perft {depth}")
        lines = self.wait_for("Nodes searched:")
        moves = [l.split(":")[0] for l in lines if re.match(r"^[a-h][1-8][a-h][1-8][qrbn]?: \d+$", l)]
        return moves, int(lines[-1].split(":")[1])

    def fen(self, position):
        self.send("position " + position)
        self.send("d")
        for line in self.wait_for("Checkers:"):
            if line.startswith("Fen: "):
                return line[5:]
        raise RuntimeError("no FEN from stockfish")

    def close(self):
        self.send("quit")
        self.proc.wait()


def board_of(fen):
    """The squares of a FEN placement, by name."""
    squares = {}
    for i, row in enumerate(fen.split()[0].split("/")):
        file = 0
        for ch in row:
            if ch.isdigit():
                file += int(ch)
            else:
                squares["abcdefgh"[file] + str(8 - i)] = ch
                file += 1
    return squares


def is_castling(move, squares):
    """In Chess960 notation a castling is the king taking its own rook."""
    king, rook = squares.get(move[:2], ""), squares.get(move[2:4], "")
    return king in ("K", "k") and rook == ("R" if king == "K" else "r")


def run_tarvo(program, script):
    """Runs Tarvo in a scratch directory with its etc/ folder; returns its output."""
    work = tempfile.mkdtemp(prefix="tarvo-960-")
    try:
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "etc")
        shutil.copytree(source, os.path.join(work, "etc"))
        os.mkdir(os.path.join(work, "log"))
        done = subprocess.run([os.path.abspath(program)], input=script, capture_output=True, text=True, cwd=work)
        if done.returncode != 0:
            raise RuntimeError(f"tarvo ended with status {done.returncode}:\n{done.stdout[-2000:]}")
        return done.stdout
    finally:
        shutil.rmtree(work)


def tree_levels(totals):
    """The count of each level from the walks of depth 1, 2, ... (each counts every level)."""
    return [totals[i] - (totals[i - 1] if i > 0 else 0) for i in range(len(totals))]


def trees(depth):
    return "".join(f"tree n {d}\n" for d in range(1, depth + 1))


def main():
    parser = argparse.ArgumentParser(description="Chess960 perft, Tarvo against Stockfish")
    parser.add_argument("--tarvo", default="build/tarvo")
    parser.add_argument("--stockfish", default=shutil.which("stockfish") or "/usr/games/stockfish")
    parser.add_argument("--depth", type=int, default=4)
    parser.add_argument("--games", type=int, default=500)
    parser.add_argument("--seed", type=int, default=960)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    sf = Stockfish(args.stockfish)

    # The start positions: Tarvo's own set-up of each number.
    script = "no board\n" + "".join(f"new960 {n}\n" + trees(args.depth) for n in range(960)) + "quit\n"
    out = run_tarvo(args.tarvo, script)
    fens = FEN_LINE.findall(out)
    counts = [int(c) for c in TREE_LINE.findall(out)]
    if len(fens) != 960 or len(counts) != 960 * args.depth:
        sys.exit(f"tarvo answered {len(fens)} positions and {len(counts)} trees")
    cases = []  # (label, Stockfish's position command, Tarvo's levels)
    for n, fen in fens:
        levels = tree_levels(counts[int(n) * args.depth:(int(n) + 1) * args.depth])
        cases.append((f"start position {n}", "fen " + fen, levels))

    # The positions of random play, each from a random start position.
    walks = []
    castled_walks = 0
    rights_left = 0  # final positions that can still castle
    for _ in range(args.games):
        start = fens[rng.randrange(960)][1]
        moves = []
        castled = False
        for _ in range(rng.randrange(4, 60)):
            position = "fen " + start + (" moves " + " ".join(moves) if moves else "")
            legal, _ = sf.perft(position, 1)
            if not legal:
                break
            squares = board_of(sf.fen(position))
            castlings = [m for m in legal if is_castling(m, squares)]
            if castlings and rng.randrange(3) < 2:
                moves.append(rng.choice(castlings))
                castled = True
            else:
                moves.append(rng.choice(legal))
        castled_walks += castled
        final = sf.fen("fen " + start + (" moves " + " ".join(moves) if moves else ""))
        rights_left += final.split()[2] != "-"
        walks.append((start, moves))
    script = "no board\nuci\nsetoption name UCI_Chess960 value true\n"
    for start, moves in walks:
        script += "position fen " + start + (" moves " + " ".join(moves) if moves else "") + "\n" + trees(args.depth)
    out = run_tarvo(args.tarvo, script + "quit\n")
    counts = [int(c) for c in TREE_LINE.findall(out)]
    if len(counts) != len(walks) * args.depth:
        sys.exit(f"tarvo answered {len(counts)} trees for {len(walks)} games")
    for i, (start, moves) in enumerate(walks):
        position = "fen " + start + (" moves " + " ".join(moves) if moves else "")
        cases.append((f"random game {i + 1} ({len(moves)} plies)", position,
                      tree_levels(counts[i * args.depth:(i + 1) * args.depth])))

    differ = 0
    nodes = 0
    for label, position, levels in cases:
        for d in range(1, args.depth + 1):
            _, expected = sf.perft(position, d)
            if d == args.depth:
                nodes += expected
            if levels[d - 1] != expected:
                differ += 1
                print(f"{label}: depth {d}: tarvo {levels[d - 1]}, stockfish {expected}\n   position {position}")
    sf.close()
    print(f"{len(cases)} positions (960 start positions, {len(walks)} from random games, "
          f"{castled_walks} of them with a castling played, {rights_left} with castling rights left), "
          f"depths 1 to {args.depth}: "
          f"{differ} counts differ; {nodes} nodes at depth {args.depth}")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
