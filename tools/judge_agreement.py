#!/usr/bin/env python3
"""How far the marks of "annotate" agree with an independent judge.

Reads PGN files annotated by Tarvo (the NAGs $6 ?!, $2 ?, $4 ?? after the
moves), has Debian's stockfish judge every move of the same games at a fixed
depth by the same rule (each score turned into winning chances on -1..1 by
2 / (1 + exp(-0.00368208 cp)) - 1 from the mover's side; a drop of 0.1 an
inaccuracy, 0.2 a mistake, 0.3 a blunder; a mate allowed or a forced mate
let go a blunder, but an inaccuracy in a game decided already by more than
10 pawns and a mistake beyond 7; the judge's own best move is never marked),
and prints:

- the share of the reference judge's blunders that each file marks ?? or ?;
- the share of each file's ?? that the reference judge calls at least a
  mistake;

and the same two figures for stockfish at a lower depth (the yardstick),
judged the same way. Stockfish's scores are kept in a cache file, so that
another run on the same games searches nothing again.

With --make-games it plays the games to judge instead: stockfish against
itself at a low depth, each move replaced now and then by a random legal
move, so that the mistakes are real and nobody's blind spots.

    python3 tools/judge_agreement.py --make-games mistakes.pgn --games 40 --seed 1

    python3 tools/judge_agreement.py --reference-depth 16 --yardstick-depth 8 \\
        --cache sf.json confirmed=games-annotated.pgn one-search=games-one.pgn
"""

import argparse
import json
import math
import os
import random
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chess_rules  # noqa: E402

NONE, INACCURACY, MISTAKE, BLUNDER = 0, 1, 2, 3
NAGS = {"$6": INACCURACY, "$2": MISTAKE, "$4": BLUNDER}
MATE = 100000


def read_games(path):
    """Each game as (FEN or None, [(san, mark)])."""
    text = open(path, encoding="utf-8", errors="replace").read()
    games = []
    for block in re.split(r"\n\s*\n(?=\[)", text):
        if "[" not in block:
            continue
        fen = None
        m = re.search(r'\[FEN "([^"]*)"\]', block)
        if m:
            fen = m.group(1)
        body = "\n".join(line for line in block.splitlines() if not line.lstrip().startswith("["))
        body = re.sub(r"\{[^}]*\}", " ", body)
        while True:
            stripped = re.sub(r"\([^()]*\)", " ", body)
            if stripped == body:
                break
            body = stripped
        moves = []
        for token in body.split():
            if token in ("1-0", "0-1", "1/2-1/2", "*"):
                break
            if token in NAGS:
                if moves:
                    moves[-1] = (moves[-1][0], NAGS[token])
                continue
            if token.startswith("$"):
                continue
            token = re.sub(r"^\d+\.+", "", token)
            if token:
                moves.append((token, NONE))
        if moves:
            games.append((fen, moves))
    return games


def to_uci(fen, moves):
    pos = chess_rules.Position.from_fen(fen) if fen else chess_rules.Position.start()
    uci = []
    for san, _ in moves:
        text = pos.parse_san(san)
        if text is None:
            raise ValueError("cannot read %s" % san)
        uci.append(text)
        pos = pos.play(text)
    return uci


def chances(score):
    if score >= MATE:
        return 1.0
    if score <= -MATE:
        return -1.0
    return 2 / (1 + math.exp(-0.00368208 * score)) - 1


def mark_of_mate_change(left):
    """A mate allowed or let go, by what was left (as the engine's judge)."""
    return INACCURACY if left > 999 else MISTAKE if left > 700 else BLUNDER


def mark_of(best, played, thresholds=(10, 20, 30)):
    if played <= -MATE < best:
        return mark_of_mate_change(-best)
    if best >= MATE > played:
        return mark_of_mate_change(played)
    drop = (chances(best) - chances(played)) * 100
    for mark, t in ((BLUNDER, thresholds[2]), (MISTAKE, thresholds[1]), (INACCURACY, thresholds[0])):
        if drop + 1e-9 >= t:
            return mark
    return NONE


class Stockfish:
    def __init__(self, command):
        self.p = subprocess.Popen([command], stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)
        self.send("uci")
        self.wait("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value 64")
        self.send("isready")
        self.wait("readyok")

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def wait(self, word):
        lines = []
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("stockfish ended")
            lines.append(line.strip())
            if line.startswith(word):
                return lines

    def judge(self, fen, moves, depth):
        """(score from the side to move, mates as +-MATE, best move)."""
        self.send("position %s moves %s" % ("fen " + fen if fen else "startpos", " ".join(moves)))
        self.send("go depth %d" % depth)
        lines = self.wait("bestmove")
        score = 0
        for line in lines:
            m = re.search(r"score (cp|mate) (-?\d+)", line)
            if m and " multipv " not in line or (m and " multipv 1 " in line):
                v = int(m.group(2))
                score = v if m.group(1) == "cp" else (MATE if v > 0 else -MATE)
        best = lines[-1].split()[1]
        return score, best

    def close(self):
        self.send("quit")
        self.p.wait()


def judge_game(engine, fen, uci, depth, cache):
    """The stockfish mark of every move of a game."""
    pos = chess_rules.Position.from_fen(fen) if fen else chess_rules.Position.start()
    verdicts = []
    for i in range(len(uci) + 1):
        key = "%s|%s|%d" % (fen or "", " ".join(uci[:i]), depth)
        if i > 0:
            pos = pos.play(uci[i - 1])
        if not pos.legal():
            verdicts.append((-MATE if pos.in_check() else 0, None))
            continue
        if key not in cache:
            cache[key] = engine.judge(fen, uci[:i], depth)
        verdicts.append(tuple(cache[key]))
    marks = []
    for i, move in enumerate(uci):
        best, best_move = verdicts[i]
        played = -verdicts[i + 1][0]
        marks.append(NONE if move == best_move else mark_of(best, played))
    return marks


def share(hits, total):
    return "%d of %d (%.0f%%)" % (hits, total, 100.0 * hits / total if total else 0)


def agreement(name, marks, reference):
    """Recall of the reference's blunders, precision of the ??."""
    ref_blunders = [i for i, m in enumerate(reference) if m == BLUNDER]
    found = sum(1 for i in ref_blunders if marks[i] >= MISTAKE)
    own = [i for i, m in enumerate(marks) if m == BLUNDER]
    right = sum(1 for i in own if reference[i] >= MISTAKE)
    counts = [sum(1 for m in marks if m == k) for k in (INACCURACY, MISTAKE, BLUNDER)]
    print("%-14s ?! %4d  ? %4d  ?? %4d   reference blunders marked ? or ??: %-18s  ?? that the reference "
          "calls at least ?: %s" % (name, counts[0], counts[1], counts[2], share(found, len(ref_blunders)),
                                     share(right, len(own))))


def make_games(args):
    """Games with real mistakes: stockfish against itself at a low depth,
    each side now and then playing a random legal move instead."""
    rng = random.Random(args.seed)
    engine = Stockfish(args.stockfish)
    out = open(args.make_games, "w")
    for g in range(args.games):
        pos = chess_rules.Position.start()
        moves, sans, seen = [], [], {}
        result = "1/2-1/2"
        while len(moves) < args.max_plies:
            legal = pos.legal_moves()
            if not legal:
                result = ("0-1" if pos.white else "1-0") if pos.in_check() else "1/2-1/2"
                break
            key = pos.repetition_key()
            seen[key] = seen.get(key, 0) + 1
            if seen[key] >= 3 or pos.halfmove >= 100 or pos.insufficient_material():
                break
            if rng.random() < args.random_share:
                move = rng.choice(sorted(legal))
            else:
                engine.send("position startpos moves %s" % " ".join(moves))
                engine.send("go depth %d" % args.play_depth)
                move = engine.wait("bestmove")[-1].split()[1]
            sans.append(pos.san(move))
            moves.append(move)
            pos = pos.play(move)
        text = ""
        for i, san in enumerate(sans):
            text += ("%d. " % (i // 2 + 1) if i % 2 == 0 else "") + san + " "
        out.write('[Event "Judge test %d"]\n[Site "?"]\n[Date "????.??.??"]\n[Round "%d"]\n[White "Stockfish"]\n'
                  '[Black "Stockfish"]\n[Result "%s"]\n\n%s%s\n\n' % (g + 1, g + 1, result, text, result))
        print("game %d of %d played" % (g + 1, args.games), file=sys.stderr)
    out.close()
    engine.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--make-games", metavar="PGN", help="play the games to judge into this file instead")
    parser.add_argument("--games", type=int, default=40)
    parser.add_argument("--play-depth", type=int, default=8)
    parser.add_argument("--random-share", type=float, default=0.08)
    parser.add_argument("--max-plies", type=int, default=160)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("files", nargs="*", help="NAME=PATH of an annotated PGN file (the same games in each)")
    parser.add_argument("--stockfish", default="/usr/games/stockfish")
    parser.add_argument("--reference-depth", type=int, default=16)
    parser.add_argument("--yardstick-depth", type=int, default=8)
    parser.add_argument("--cache", help="JSON file of stockfish's scores, read and written")
    args = parser.parse_args()
    if args.make_games:
        make_games(args)
        return

    named = [f.split("=", 1) if "=" in f else (f, f) for f in args.files]
    games = {name: read_games(path) for name, path in named}
    first = games[named[0][0]]
    cache = {}
    if args.cache and os.path.exists(args.cache):
        cache = json.load(open(args.cache))
    engine = Stockfish(args.stockfish)
    reference, yardstick, own = [], [], {name: [] for name, _ in named}
    try:
        for g, (fen, moves) in enumerate(first):
            uci = to_uci(fen, moves)
            reference += judge_game(engine, fen, uci, args.reference_depth, cache)
            yardstick += judge_game(engine, fen, uci, args.yardstick_depth, cache)
            for name, _ in named:
                other = games[name][g][1]
                if [s for s, _ in other] != [s for s, _ in moves]:
                    raise ValueError("game %d differs between the files" % (g + 1))
                own[name] += [m for _, m in other]
            if args.cache:
                json.dump(cache, open(args.cache, "w"))
            print("game %d of %d judged" % (g + 1, len(first)), file=sys.stderr)
    finally:
        engine.close()
    print("%d games, %d moves; reference: stockfish at depth %d" % (len(first), len(reference),
                                                                    args.reference_depth))
    agreement("stockfish %d" % args.yardstick_depth, yardstick, reference)
    for name, _ in named:
        agreement(name, own[name], reference)


if __name__ == "__main__":
    main()
