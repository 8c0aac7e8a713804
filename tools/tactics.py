#!/usr/bin/env python3
"""A tactics suite: positions from games with one best move, solved by an
engine at a fixed time a position.

    python3 tools/tactics.py run --engine build/tarvo --threads 1,4 [--movetime 200] [--also PROGRAM:THREADS]
    python3 tools/tactics.py make --pgn book/games.pgn --stockfish /usr/games/stockfish > tools/tactics.epd

"run" gives every position of the suite (EPD: the four fields of the FEN,
then "bm" with the best move in SAN, "hmvc", "fmvn" and "id") to each
engine setting in turn, position by position, so that every setting sees the
machine's changing load alike: "ucinewgame", "position fen", "go movetime
M", and the position counts as solved when the bestmove is the best move.
Every setting is one engine process, started once ("Threads" and "Hash" set
by UCI options). At the end, per setting, the positions solved.

"make" is how the suite was made: positions of the games of a PGN file
(every --step plies from --first-ply on), kept when a short search of the
referee (Stockfish, MultiPV 2) finds the best move at least --gap
centipawns better than the second, in a position that is not already won
or lost by more than --decided, and when a long search (--depth) confirms
the same best move with the same gap; mates count as 10000 less their
distance. A best move that takes back on the square of the move before it
(a recapture, found by any search) is passed over, and with --hidden-depth
so is a position whose best move a search of that depth finds already. The lines are written in
the order of the games.
"""

import argparse
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chess_rules import Position  # noqa: E402
from make_openings import games_of  # noqa: E402

INFO_SCORE = re.compile(r"\bmultipv (\d+) score (cp|mate) (-?\d+)\b.* pv (\S+)")


class Engine:
    """One UCI engine process, driven line by line."""

    def __init__(self, words, directory, options):
        self.process = subprocess.Popen(words, cwd=directory, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.send("uci")
        self.read_until("uciok")
        for name, value in options:
            self.send(f"setoption name {name} value {value}")
        self.send("isready")
        self.read_until("readyok")

    def send(self, line):
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()

    def read_until(self, prefix):
        """The lines up to the first that begins with prefix, that one last."""
        lines = []
        for line in self.process.stdout:
            lines.append(line.rstrip("\n"))
            if line.startswith(prefix):
                return lines
        raise SystemExit(f"the engine ended before '{prefix}'")

    def close(self):
        self.send("quit")
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()


# ---------------------------------------------------------------------------
# The suite's file.

def read_suite(path):
    """(FEN, best moves in SAN, id) of every EPD line of the file."""
    suite = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split(None, 4)
            ops = {}
            for op in fields[4].split(";"):
                op = op.strip()
                if op:
                    name, _, value = op.partition(" ")
                    ops[name] = value.strip().strip('"')
            fen = " ".join(fields[:4]) + f" {ops.get('hmvc', '0')} {ops.get('fmvn', '1')}"
            suite.append((fen, ops["bm"].split(), ops.get("id", "")))
    return suite


def epd_line(position, best_san, source):
    fields = position.fen().split()
    return f'{" ".join(fields[:4])} bm {best_san}; hmvc {fields[4]}; fmvn {fields[5]}; id "{source}";'


# ---------------------------------------------------------------------------
# run

def run(args):
    suite = read_suite(args.suite)
    # A setting: (label, program, threads, is Tarvo).
    settings = [(f"tarvo Threads {t}", os.path.abspath(args.engine), int(t), True)
                for t in args.threads.split(",") if t.strip()]
    for other in args.also:
        program, _, threads = other.rpartition(":")
        settings.append((f"{program} Threads {threads}", os.path.abspath(program), int(threads),
                         "stockfish" not in os.path.basename(program)))
    if args.stockfish_threads:
        settings += [(f"stockfish Threads {t}", args.stockfish, int(t), False)
                     for t in args.stockfish_threads.split(",") if t.strip()]
    print(f"{len(suite)} positions of {os.path.basename(args.suite)}, go movetime {args.movetime}, Hash {args.hash}; "
          + ", ".join(label for label, _, _, _ in settings), flush=True)
    running = []
    solved = [0] * len(settings)
    try:
        for label, program, threads, tarvo in settings:
            options = [("Threads", threads), ("Hash", args.hash)] + ([("OwnBook", "false")] if tarvo else [])
            running.append(Engine([program], args.directory, options))
        for k, (fen, best, source) in enumerate(suite, 1):
            position = Position.from_fen(fen)
            wanted = [b.rstrip("+#") for b in best]
            for i, engine in enumerate(running):
                engine.send("ucinewgame")
                engine.send(f"position fen {fen}")
                engine.send(f"go movetime {args.movetime}")
                move = engine.read_until("bestmove")[-1].split()[1]
                played = position.san(move) if move in position.legal_moves() else None
                if played is not None and played.rstrip("+#") in wanted:
                    solved[i] += 1
                elif args.verbose:
                    print(f"  {settings[i][0]}: {source}: {played or move} instead of {' '.join(best)}")
            if k % 50 == 0 or k == len(suite):
                print(f"after {k}: " + ", ".join(f"{settings[i][0]} {solved[i]}" for i in range(len(settings))),
                      flush=True)
    finally:
        for engine in running:
            engine.close()
    print(f"\nsolved of {len(suite)}:")
    for i, (label, _, _, _) in enumerate(settings):
        print(f"  {label:>28}: {solved[i]:>4}")
    return 0


# ---------------------------------------------------------------------------
# make

def ranked_moves(referee, fen, depth):
    """The referee's two best moves at this depth: [(move, score), ...],
    mates as 10000 less their distance (negative when mated)."""
    referee.send(f"position fen {fen}")
    referee.send(f"go depth {depth}")
    best = {}
    for line in referee.read_until("bestmove"):
        m = INFO_SCORE.search(line)
        if m and line.startswith(f"info depth {depth} "):
            kind, value = m.group(2), int(m.group(3))
            score = value if kind == "cp" else (10000 - abs(value)) * (1 if value > 0 else -1)
            best[int(m.group(1))] = (m.group(4), score)
    return [best[k] for k in sorted(best)]


def clear_best(ranked, gap, decided):
    if len(ranked) < 2:
        return None
    (move, score), (_, second) = ranked[0], ranked[1]
    if score - second < gap or abs(second) > decided:
        return None
    return move


def make(args):
    with open(args.pgn, encoding="utf-8", errors="replace") as f:
        games = list(games_of(f.read()))
    referee = Engine([args.stockfish], ".", [("Threads", args.referee_threads), ("Hash", 256), ("MultiPV", 2)])
    kept = 0
    source = os.path.basename(args.pgn)
    try:
        for g, sans in enumerate(games, 1):
            if g < args.first_game or (args.last_game and g > args.last_game):
                continue
            position = Position.start()
            last_square = None
            for ply, san in enumerate(sans):
                move = position.parse_san(san)
                if move is None:
                    break
                if ply >= args.first_ply and (ply - args.first_ply) % args.step == 0 and position.legal_moves():
                    fen = position.fen()
                    quick = clear_best(ranked_moves(referee, fen, args.quick_depth), args.gap, args.decided)
                    if quick and quick[2:4] != last_square and (args.hidden_depth == 0 or clear_best(
                            ranked_moves(referee, fen, args.hidden_depth), args.gap, args.decided) != quick):
                        referee.send("ucinewgame")
                        deep = clear_best(ranked_moves(referee, fen, args.depth), args.gap, args.decided)
                        if deep == quick:
                            print(epd_line(position, position.san(deep), f"{source} game {g} ply {ply + 1}"),
                                  flush=True)
                            kept += 1
                            if kept == args.count:
                                return 0
                position = position.play(move)
                last_square = move[2:4]
    finally:
        referee.close()
    return 0


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="tactics.py", description=__doc__.split("\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    r = sub.add_parser("run", help="solve the suite")
    r.add_argument("--engine", default="build/tarvo", help="the build of tarvo")
    r.add_argument("--threads", default="1,4", help="tarvo's thread counts, comma-separated")
    r.add_argument("--stockfish", default="/usr/games/stockfish")
    r.add_argument("--stockfish-threads", default="", help="Stockfish's thread counts (none by default)")
    r.add_argument("--also", action="append", default=[], metavar="PROGRAM:THREADS",
                   help="another engine setting, run in turn with the others (may be repeated)")
    r.add_argument("--suite", default=os.path.join(os.path.dirname(os.path.abspath(__file__)), "tactics.epd"))
    r.add_argument("--movetime", type=int, default=200, help="milliseconds a position (default 200)")
    r.add_argument("--hash", type=int, default=64)
    r.add_argument("--directory", default=".", help="the engines' working directory (tarvo's etc/)")
    r.add_argument("--verbose", action="store_true", help="list the positions missed")
    m = sub.add_parser("make", help="write a suite from the games of a PGN file")
    m.add_argument("--pgn", default="book/games.pgn")
    m.add_argument("--stockfish", default="/usr/games/stockfish")
    m.add_argument("--referee-threads", type=int, default=1)
    m.add_argument("--count", type=int, default=300, help="the most positions written")
    m.add_argument("--first-game", type=int, default=1, help="the games from this one (from 1)")
    m.add_argument("--last-game", type=int, default=0, help="the games up to this one (0: to the end)")
    m.add_argument("--first-ply", type=int, default=16)
    m.add_argument("--step", type=int, default=7)
    m.add_argument("--quick-depth", type=int, default=12)
    m.add_argument("--depth", type=int, default=20)
    m.add_argument("--gap", type=int, default=150)
    m.add_argument("--hidden-depth", type=int, default=0,
                   help="pass over the positions whose best move a search of this depth finds already (0: none)")
    m.add_argument("--decided", type=int, default=500)
    return parser.parse_args(argv)


def main(argv):
    args = parse_args(argv)
    return run(args) if args.command == "run" else make(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
