#!/usr/bin/env python3
"""Writes the match openings (tools/openings.txt) from a PGN collection.

Each game gives the first 4 to 8 plies of its moves (the length cycles with
the game's number, so that short and long lines alternate), as coordinate
moves from the start position. A line is kept only when it ends in a
position no earlier line ends in (a transposition is the same opening) and
when its first four plies have been kept fewer than --per-start times, so
that the most common starts do not crowd out the others.

    python3 tools/make_openings.py book/games.pgn --count 300 > tools/openings.txt
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chess_rules import Position  # noqa: E402

RESULTS = {"1-0", "0-1", "1/2-1/2", "*"}


def games_of(text):
    """The SAN moves of each game of a PGN text (tags, comments,
    variations, move numbers and annotations dropped)."""
    text = re.sub(r"\{[^}]*\}", " ", text)
    text = re.sub(r";[^\n]*", " ", text)
    while re.search(r"\([^()]*\)", text):
        text = re.sub(r"\([^()]*\)", " ", text)
    moves = []
    for line in text.splitlines():
        if line.startswith("["):
            continue
        for token in line.split():
            token = re.sub(r"^\d+\.+", "", token)
            if not token or token.startswith("$"):
                continue
            if token in RESULTS:
                yield moves
                moves = []
            else:
                moves.append(token)
    if moves:
        yield moves


def opening_of(sans, plies):
    """The first plies of a game as coordinate moves, or None when they
    cannot be replayed."""
    position = Position.start()
    line = []
    for san in sans[:plies]:
        move = position.parse_san(san)
        if move is None:
            return None, None
        line.append(move)
        position = position.play(move)
    return (line, position) if len(line) == plies else (None, None)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("pgn", help="PGN collection")
    parser.add_argument("--count", type=int, default=300, help="openings written (default 300)")
    parser.add_argument("--per-start", type=int, default=6,
                        help="most lines kept with the same first four plies (default 6)")
    args = parser.parse_args(argv)
    with open(args.pgn, encoding="utf-8", errors="replace") as f:
        games = list(games_of(f.read()))
    kept = []
    seen_positions = set()
    starts = {}
    for number, sans in enumerate(games):
        if len(kept) == args.count:
            break
        line, position = opening_of(sans, 4 + number % 5)
        if line is None:
            continue
        key = position.repetition_key()
        start = tuple(line[:4])
        if key in seen_positions or starts.get(start, 0) >= args.per_start:
            continue
        seen_positions.add(key)
        starts[start] = starts.get(start, 0) + 1
        kept.append(line)
    print(f"# {len(kept)} openings of 4 to 8 plies from {os.path.basename(args.pgn)}, "
          "coordinate moves from the start position (written by tools/make_openings.py).")
    for line in kept:
        print(" ".join(line))
    return 0 if len(kept) == args.count else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
