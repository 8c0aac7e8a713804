#!/usr/bin/env python3
"""The calibration of Tarvo's playing levels, by matches (tools/match.py).

Three series, each match from the openings file, colours alternated, every
move refereed:
  - each level against the anchor, Stockfish with UCI_LimitStrength at the
    same UCI_Elo (Threads 1, Hash 16): a level is calibrated when it scores
    from 35% to 65%;
  - below the anchor's scale, each level against the level 200 Elo above
    it: the levels keep their order when each scores below 50%;
  - full strength against the anchor at some UCI_Elo: the anchor's Elo plus
    the difference measured is the strength of full-strength Tarvo on the
    anchor's scale.
It prints one Markdown table per series, as the README shows them.

    tools/calibrate.py --concurrency 6
    tools/calibrate.py --levels 1400 --order-levels --full-anchors --games 20
"""

import argparse
import math
import os
import signal
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import match  # noqa: E402

ANCHOR_OPTIONS = ["Threads=1", "Hash=16"]


def find_stockfish():
    return shutil.which("stockfish") or shutil.which("stockfish", path="/usr/games")


def play(args, tarvo_options, engine2, options2, pgn_name):
    """(wins, draws, losses, faults of Tarvo, faults of the other) of one match."""
    argv = ["--engine1", args.engine, "--dir1", args.dir, "--engine2", engine2, "--dir2", args.dir,
            "--tc", args.tc, "--games", str(args.games_now), "--concurrency", str(args.concurrency),
            "--openings", args.openings, "--quiet"]
    if tarvo_options:
        argv += ["--options1", *tarvo_options]
    if options2:
        argv += ["--options2", *options2]
    if args.pgn_dir:
        argv += ["--pgn", os.path.join(args.pgn_dir, pgn_name)]
    match_args = match.parse_args(argv)
    # An interrupt ends the calibration: a partial match is no row of it.
    _, totals, faults = match.run_match(match_args, header=False)
    return totals["wins"], totals["draws"], totals["losses"], faults[0], faults[1]


def level_options(elo):
    return ["UCI_LimitStrength=true", f"UCI_Elo={elo}"]


def fault_text(faults):
    total = sum(faults.values())
    return "none" if total == 0 else ", ".join(f"{match.FAULT_NAMES[k]} {n}" for k, n in faults.items() if n)


def score_cells(w, d, l):
    score, elo, margin = match.elo_estimate(w, d, l)
    return f"{w}-{d}-{l}", f"{100 * score:.1f}%", match.format_elo(elo, margin)


def fifty_percent_point(scores):
    """The anchor's UCI_Elo at which full-strength Tarvo scores 50%: linear
    between the two anchors whose scores lie on either side of it."""
    scores = sorted(scores)
    for (elo1, s1), (elo2, s2) in zip(scores, scores[1:]):
        if s1 >= 0.5 >= s2 and s1 > s2:
            point = elo1 + (elo2 - elo1) * (s1 - 0.5) / (s1 - s2)
            return (f"Full strength scores 50% against the anchor at UCI_Elo {point:.0f} "
                    f"(linear between {elo1} and {elo2}).")
    return "Full strength scores 50% outside the anchors matched: match more of them."


def row(cells):
    print("| " + " | ".join(str(c) for c in cells) + " |", flush=True)


def main(argv):
    parser = argparse.ArgumentParser(prog="calibrate.py", description=__doc__.splitlines()[0])
    parser.add_argument("--engine", default="build/tarvo", help="Tarvo's program (default build/tarvo)")
    parser.add_argument("--dir", default=".", help="working directory of the engines (default: the current one)")
    parser.add_argument("--anchor", default=None, help="the anchor's program (default: stockfish from PATH "
                        "or /usr/games)")
    parser.add_argument("--levels", type=int, nargs="*", default=[1400, 1550, 1700, 1850],
                        help="levels matched against the anchor at the same UCI_Elo")
    parser.add_argument("--order-levels", type=int, nargs="*", default=[600, 800, 1000, 1200],
                        help="levels matched against the level 200 Elo above")
    parser.add_argument("--full-anchors", type=int, nargs="*", default=[1800, 1900, 2000],
                        help="UCI_Elo of the anchor against full-strength Tarvo")
    parser.add_argument("--games", type=int, default=60, help="games of each anchor match (default 60)")
    parser.add_argument("--order-games", type=int, default=40, help="games of each order match (default 40)")
    parser.add_argument("--tc", default="10+0.1", help="time control (default 10+0.1)")
    parser.add_argument("--concurrency", type=int, default=1, help="games played at once (default 1)")
    parser.add_argument("--openings", default=match.DEFAULT_OPENINGS, help="openings file")
    parser.add_argument("--pgn-dir", help="folder the games of each match are written to, one PGN file a match")
    args = parser.parse_args(argv)
    # SIGTERM ends the calibration as an interrupt does, with the engines killed.
    signal.signal(signal.SIGTERM, match.stop_on_terminate)
    anchor = args.anchor or find_stockfish()
    if (args.levels or args.full_anchors) and not anchor:
        parser.error("no stockfish found: give --anchor")
    if args.pgn_dir:
        os.makedirs(args.pgn_dir, exist_ok=True)
    print(f"Calibration at {args.tc}, {args.concurrency} games at once; anchor: {anchor} "
          f"with UCI_LimitStrength, {' '.join(ANCHOR_OPTIONS)}", flush=True)
    try:
        if args.levels:
            args.games_now = args.games
            print("\nLevels against the anchor at the same UCI_Elo (Tarvo's wins-draws-losses):\n")
            row(["UCI_Elo", "games", "W-D-L", "score", "Elo difference (95%)", "faults"])
            row(["---"] * 6)
            for elo in args.levels:
                w, d, l, mine, _ = play(args, level_options(elo), anchor,
                                        level_options(elo) + ANCHOR_OPTIONS, f"level{elo}-anchor.pgn")
                row([elo, w + d + l, *score_cells(w, d, l), fault_text(mine)])
        if args.order_levels:
            args.games_now = args.order_games
            print("\nEach level against the level 200 Elo above (the lower level's wins-draws-losses):\n")
            row(["UCI_Elo", "against", "games", "W-D-L", "score", "Elo difference (95%)", "faults"])
            row(["---"] * 7)
            for elo in args.order_levels:
                w, d, l, mine, theirs = play(args, level_options(elo), args.engine, level_options(elo + 200),
                                             f"level{elo}-level{elo + 200}.pgn")
                faults = {k: mine[k] + theirs[k] for k in mine}
                row([elo, elo + 200, w + d + l, *score_cells(w, d, l), fault_text(faults)])
        if args.full_anchors:
            args.games_now = args.games
            print("\nFull strength against the anchor (Tarvo's wins-draws-losses; strength = anchor + difference):\n")
            row(["anchor UCI_Elo", "games", "W-D-L", "score", "Elo difference (95%)", "strength", "faults"])
            row(["---"] * 7)
            scores = []
            for elo in args.full_anchors:
                w, d, l, mine, _ = play(args, [], anchor, level_options(elo) + ANCHOR_OPTIONS,
                                        f"full-anchor{elo}.pgn")
                _, diff, margin = match.elo_estimate(w, d, l)
                strength = "-" if math.isinf(diff) else f"{elo + diff:.0f}"
                row([elo, w + d + l, *score_cells(w, d, l), strength, fault_text(mine)])
                scores.append((elo, (w + 0.5 * d) / (w + d + l)))
            print("\n" + fifty_percent_point(scores))
    except match.MatchError as error:
        print(f"calibrate.py: {error}", file=sys.stderr)
        return 1
    except match.MatchInterrupted:
        print("calibrate.py: interrupted; the rows above are the matches finished", file=sys.stderr)
        return 1
    finally:
        match.kill_live_processes()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
