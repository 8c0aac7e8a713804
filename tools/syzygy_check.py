#!/usr/bin/env python3
"""The engine's Syzygy tables checked against Debian's fathom.

    syzygy_check.py positions --tables DIR [--count 10] [--min-dtz 20] MATERIAL...
        Random legal set-ups of each material (such as KBNvK) that the tables
        call won for the side to move, one FEN per line: an openings file for
        tools/match.py --once (the endings played out to their end).

    syzygy_check.py agreement --engine build/tarvo --tables DIR [--count 1000]
        Random legal set-ups of three and four men: the debugging command
        "syzygy" of the engine must give fathom's verdict (the result, the
        distance to zeroing, the moves grouped by result), and the move of a
        short search must keep the result (a winning move where the tables
        say win, a drawing one where they say draw). Prints the counts and
        every disagreement; exits 1 on any.

Both draw from a seeded generator (--seed), so that a run can be repeated.
"""

import argparse
import os
import random
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chess_rules import Position  # noqa: E402

FATHOM_NAMES = {"Win": "win", "CursedWin": "cursed win", "Draw": "draw", "BlessedLoss": "blessed loss",
                "Loss": "loss"}
PIECES = "QRBNP"


def find_fathom():
    for path in os.environ.get("PATH", "").split(os.pathsep) + ["/usr/games"]:
        candidate = os.path.join(path, "fathom")
        if os.access(candidate, os.X_OK):
            return candidate
    sys.exit("syzygy_check.py: fathom is not installed (apt-get install fathom)")


def material_pieces(material):
    """The pieces of a table name, white's upper case: KBNvK as K, B, N, k."""
    white, _, black = material.partition("v")
    if not white.startswith("K") or not black.startswith("K"):
        raise SystemExit(f"syzygy_check.py: {material} is no table name")
    return [c for c in white] + [c.lower() for c in black]


def random_setup(rng, pieces, white_to_move):
    """A legal position of the pieces on random squares, or None."""
    board = ["."] * 128
    squares = rng.sample(range(64), len(pieces))
    for piece, sq in zip(pieces, squares):
        rank, file = sq >> 3, sq & 7
        if piece in "Pp" and rank in (0, 7):
            return None
        board[rank * 16 + file] = piece
    position = Position(board, white_to_move, "", None, 0, 1)
    # The side that has just moved may not be in check.
    if position.attacked(position.king_square(not white_to_move), white_to_move):
        return None
    return position


def with_random_en_passant(rng, position):
    """Now and then the square behind a pawn of the side that has just
    moved, on its fourth rank with the two squares behind it empty: it may
    just have made its double step."""
    if rng.random() > 0.3:
        return position
    pawn, rank, behind = ("p", 4, 5) if position.white else ("P", 3, 2)
    options = []
    for file in range(8):
        if position.board[rank * 16 + file] != pawn:
            continue
        start = (6 if position.white else 1) * 16 + file
        if position.board[behind * 16 + file] == "." and position.board[start] == ".":
            options.append(behind * 16 + file)
    if not options:
        return position
    return Position(position.board, position.white, "", rng.choice(options), 0, 1)


def san_moves(position, text):
    """The coordinate moves of a list of SAN moves ("Kc1, Qh4xe1"), read
    leniently: fathom names a piece's square of departure by its rank or
    its whole square where the standard names its file."""
    found = []
    for san in (t.strip().rstrip("+#") for t in text.split(",")):
        if not san:
            continue
        matches = []
        for move in position.legal_moves():
            standard = position.san(move).rstrip("+#")
            if standard == san:
                matches = [move]
                break
            piece = position.board[(int(move[1]) - 1) * 16 + "abcdefgh".index(move[0])].upper()
            if san[0] == piece and piece != "P" and san.replace("x", "").endswith(move[2:4]):
                hint = san.replace("x", "")[1:-2]
                if hint and all(c in move[:2] for c in hint):
                    matches.append(move)
        found.append(matches[0] if len(matches) == 1 else f"<{san}>")
    return sorted(found)


def same_verdict(position, fathom, engine):
    """The results, distances and groups of moves agree."""
    if fathom is None or engine is None:
        return fathom == engine
    if fathom[:2] != engine[:2]:
        return False
    return all(san_moves(position, a) == san_moves(position, b) for a, b in zip(fathom[2:], engine[2:]))


def fathom_verdict(fathom, tables, fen):
    """(result, dtz, winning, drawing, losing), or None outside the tables."""
    out = subprocess.run([fathom, f"--path={tables}", fen], capture_output=True, text=True).stdout

    def tag(name):
        start = out.find(f'[{name} "')
        if start < 0:
            return None
        start += len(name) + 3
        return out[start:out.index('"', start)]

    wdl = tag("WDL")
    if wdl is None:
        return None
    return FATHOM_NAMES.get(wdl, wdl), tag("DTZ"), tag("WinningMoves"), tag("DrawingMoves"), tag("LosingMoves")


def positions(args):
    fathom = find_fathom()
    rng = random.Random(args.seed)
    for material in args.materials:
        pieces = material_pieces(material)
        found = 0
        tries = 0
        while found < args.count:
            tries += 1
            if tries > 200000:
                raise SystemExit(f"syzygy_check.py: too few won set-ups of {material} found")
            white = rng.random() < 0.5
            position = random_setup(rng, pieces, white)
            if position is None or not position.legal():
                continue
            verdict = fathom_verdict(fathom, args.tables, position.fen())
            if verdict is None or verdict[0] != "win" or int(verdict[1]) < args.min_dtz:
                continue
            print(f"{position.fen()}  # {material}, distance to zeroing {verdict[1]}", flush=True)
            found += 1


def table_names(tables):
    return sorted(f[:-5] for f in os.listdir(tables) if f.endswith(".rtbw"))


def engine_session(engine, directory, lines):
    done = subprocess.run([engine], cwd=directory, input="\n".join(lines) + "\nquit\n", capture_output=True,
                          text=True, timeout=3600)
    return done.stdout


def engine_verdicts(engine, directory, tables, fens):
    lines = ["uci", f"setoption name SyzygyPath value {tables}"]
    for fen in fens:
        lines += [f"position fen {fen}", "syzygy"]
    out = engine_session(engine, directory, lines).splitlines()
    verdicts = []
    for i, line in enumerate(out):
        if not line.startswith("   Syzygy : "):
            continue
        rest = line[12:]
        if ", distance to zeroing " not in rest:
            verdicts.append(None)
            continue
        result, dtz = rest.split(", distance to zeroing ")
        groups = [out[i + k].split(" :", 1)[1].strip() if i + k < len(out) else "" for k in (1, 2, 3)]
        verdicts.append((result, dtz, *groups))
    return verdicts


def engine_moves(engine, directory, tables, fens, go):
    lines = ["uci", f"setoption name SyzygyPath value {tables}"]
    for fen in fens:
        lines += [f"position fen {fen}", go]
    return [line.split()[1] for line in engine_session(engine, directory, lines).splitlines()
            if line.startswith("bestmove ")]


def agreement(args):
    fathom = find_fathom()
    rng = random.Random(args.seed)
    materials = [m for m in table_names(args.tables) if 3 <= len(m) - 1 <= 4]
    setups = []
    while len(setups) < args.count:
        pieces = material_pieces(rng.choice(materials))
        position = random_setup(rng, pieces, rng.random() < 0.5)
        if position is None:
            continue
        setups.append(with_random_en_passant(rng, position))
    fens = [p.fen() for p in setups]
    expected = [fathom_verdict(fathom, args.tables, fen) for fen in fens]
    with tempfile.TemporaryDirectory() as directory:
        os.mkdir(os.path.join(directory, "log"))
        found = engine_verdicts(args.engine, directory, os.path.abspath(args.tables), fens)
        playable = [i for i, p in enumerate(setups) if p.legal() and expected[i] is not None]
        moves = engine_moves(args.engine, directory, os.path.abspath(args.tables), [fens[i] for i in playable],
                             args.go)
    failures = 0
    kinds = {}
    if len(found) != len(fens):
        print(f"the engine gave {len(found)} verdicts for {len(fens)} positions")
        return 1
    for i, fen in enumerate(fens):
        mated = not setups[i].legal()
        # fathom calls the side to move that is mated a winner, the engine a
        # loser: the positions without a legal move are left out.
        if mated:
            kinds["no legal move"] = kinds.get("no legal move", 0) + 1
            continue
        want = expected[i]
        kinds[want[0] if want else "not in the tables"] = kinds.get(want[0] if want else "not in the tables", 0) + 1
        if not same_verdict(setups[i], want, found[i]):
            failures += 1
            print(f"verdict differs: {fen}\n  fathom {want}\n  engine {found[i]}")
    kept = 0
    for i, move in zip(playable, moves):
        result, _, winning, drawing, losing = expected[i]
        group = winning if result == "win" else losing if result == "loss" else drawing
        san = setups[i].san(move)
        if move in san_moves(setups[i], group):
            kept += 1
        else:
            failures += 1
            print(f"move loses the result: {fens[i]}: {move} ({san}), fathom {expected[i]}")
    if len(moves) != len(playable):
        failures += 1
        print(f"the engine gave {len(moves)} moves for {len(playable)} positions")
    print(f"{len(fens)} positions: " + ", ".join(f"{k} {v}" for k, v in sorted(kinds.items())))
    judged = [i for i in range(len(fens)) if setups[i].legal()]
    same = sum(1 for i in judged if same_verdict(setups[i], expected[i], found[i]))
    print(f"verdicts equal to fathom's: {same} of {len(judged)}")
    print(f"moves of '{args.go}' that keep the result: {kept} of {len(playable)}")
    return 1 if failures else 0


def main(argv):
    parser = argparse.ArgumentParser(prog="syzygy_check.py", description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    p = sub.add_parser("positions", help="won set-ups of the materials, for a match")
    p.add_argument("--tables", required=True)
    p.add_argument("--count", type=int, default=10)
    p.add_argument("--min-dtz", type=int, default=1, help="the least distance to zeroing, in plies")
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("materials", nargs="+")
    a = sub.add_parser("agreement", help="the engine's verdicts and moves against fathom's")
    a.add_argument("--engine", required=True)
    a.add_argument("--tables", required=True)
    a.add_argument("--count", type=int, default=1000)
    a.add_argument("--go", default="go depth 4", help="the short search (default: go depth 4)")
    a.add_argument("--seed", type=int, default=1)
    args = parser.parse_args(argv)
    args.tables = os.path.abspath(args.tables)
    if args.command == "positions":
        positions(args)
        return 0
    args.engine = os.path.abspath(args.engine)
    return agreement(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
