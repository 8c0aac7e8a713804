#!/usr/bin/env python3
"""A UCI engine for the match runner's tests: it plays the first legal move
(or the move given by --move) and, from its N-th "go" on (--at N), commits
the fault asked for:
  illegal  answers a move that is not legal
  crash    ends without a bestmove
  hang     answers neither the go nor a stop
  slow     answers only after its clock ran out (and after "stop")
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
from chess_rules import Position  # noqa: E402


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--fault", choices=("none", "illegal", "crash", "hang", "slow"), default="none")
    parser.add_argument("--at", type=int, default=1)
    parser.add_argument("--name", default="Fake")
    args = parser.parse_args()
    position = Position.start()
    searches = 0
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        if words[0] == "uci":
            print(f"id name {args.name}\noption name Hash type spin default 1 min 1 max 16\nuciok", flush=True)
        elif words[0] == "isready":
            print("readyok", flush=True)
        elif words[0] == "position":
            moves_at = words.index("moves") if "moves" in words else len(words)
            position = Position.from_fen(" ".join(words[2:moves_at])) if words[1] == "fen" else Position.start()
            for move in words[moves_at + 1:]:
                position = position.play(move)
        elif words[0] == "go":
            searches += 1
            fault = args.fault if searches >= args.at else "none"
            if fault == "crash":
                sys.exit(3)
            if fault == "hang":
                while True:
                    time.sleep(1)
            if fault == "slow":
                sys.stdin.readline()  # the runner's "stop", sent when the clock ran out
            moves = sorted(position.legal_moves())
            print(f"bestmove {'a1a1' if fault == 'illegal' else moves[0]}", flush=True)
        elif words[0] == "quit":
            return


if __name__ == "__main__":
    main()
