#!/usr/bin/env python3
"""The match runner (tools/match.py): its referee's rules, its Elo
estimate, its count of each engine's faults, and short matches of Tarvo
against itself and against Stockfish when they are there.

    match_test.py RulesTest EloTest   # the referee and the arithmetic
    match_test.py RunnerTest          # whole matches between processes

RunnerTest reads TARVO_BINARY (the program) and TARVO_SOURCE_DIR (its etc/);
without them the Tarvo matches are skipped, and without stockfish the match
against it.
"""

import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from collections import Counter

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE_DIR = os.environ.get("TARVO_SOURCE_DIR", os.path.dirname(os.path.dirname(HERE)))
TOOLS = os.path.join(SOURCE_DIR, "tools")
sys.path.insert(0, TOOLS)
import calibrate  # noqa: E402
import chess_rules  # noqa: E402
import match  # noqa: E402
from chess_rules import Position  # noqa: E402

MATCH = os.path.join(TOOLS, "match.py")
CALIBRATE = os.path.join(TOOLS, "calibrate.py")
FAKE = os.path.join(HERE, "fake_engine.py")
KIWIPETE = "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"


def perft(position, depth):
    legal = position.legal()
    if depth == 1:
        return len(legal)
    return sum(perft(after, depth - 1) for _, after in legal)


def after_moves(fen, moves):
    position = Position.from_fen(fen)
    history = Counter([position.repetition_key()])
    for move in moves:
        position = position.play(move)
        assert position is not None, move
        history[position.repetition_key()] += 1
    return position, history


class RulesTest(unittest.TestCase):
    def test_perft_counts(self):
        # The standard counts: castling, en passant, promotions, pins, checks.
        cases = [(chess_rules.START_FEN, 3, 8902), (KIWIPETE, 2, 2039),
                 ("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 4, 43238),
                 ("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 3, 9467),
                 ("rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8", 2, 1486)]
        for fen, depth, count in cases:
            with self.subTest(fen=fen):
                self.assertEqual(perft(Position.from_fen(fen), depth), count)

    def test_game_ends(self):
        start = chess_rules.START_FEN
        shuffle = ["g1f3", "g8f6", "f3g1", "f6g8"]
        cases = [
            ("fool's mate", start, ["f2f3", "e7e5", "g2g4", "d8h4"], ("0-1", "mate")),
            ("stalemate", "7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", [], ("1/2-1/2", "stalemate")),
            ("start twice more", start, shuffle * 2, ("1/2-1/2", "threefold repetition")),
            ("start once more", start, shuffle, None),
            ("hundredth quiet ply", "8/8/8/8/8/5k2/8/R3K3 w - - 99 80", ["a1a2"], ("1/2-1/2", "fifty-move rule")),
            ("ninety-ninth quiet ply", "8/8/8/8/8/5k2/8/R3K3 w - - 98 80", ["a1a2"], None),
            ("kings alone", "8/8/8/8/8/5k2/8/4K3 w - - 0 1", [], ("1/2-1/2", "insufficient material")),
            ("king and knight", "8/8/8/8/8/5k2/8/4KN2 w - - 0 1", [], ("1/2-1/2", "insufficient material")),
            ("bishops on one colour", "8/8/8/8/2b5/5k2/8/4KB2 w - - 0 1", [], ("1/2-1/2", "insufficient material")),
            ("bishops on both colours", "8/8/8/8/3b4/5k2/8/4KB2 w - - 0 1", [], None),
            ("two knights", "8/8/8/8/8/5k2/8/3NKN2 w - - 0 1", [], None),
            ("a pawn", "8/8/8/8/8/5k2/4P3/4K3 w - - 0 1", [], None),
        ]
        for name, fen, moves, expected in cases:
            with self.subTest(name):
                position, history = after_moves(fen, moves)
                self.assertEqual(match.game_end(position, history), expected)

    def test_en_passant_counts_for_repetition_only_when_legal(self):
        # After e2e4 with no black pawn beside it, the position is the same as
        # one reached without the double step.
        a, _ = after_moves(chess_rules.START_FEN, ["e2e4", "g8f6", "g1f3", "f6g8", "f3g1"])
        b, _ = after_moves(chess_rules.START_FEN, ["e2e4"])
        self.assertEqual(a.repetition_key(), b.repetition_key())
        c, _ = after_moves("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", ["e2e4"])
        d, _ = after_moves("4k3/8/8/8/3p4/8/8/4K3 b - - 0 1", [])
        d.board[0x34] = "P"
        self.assertNotEqual(c.repetition_key(), d.repetition_key())

    def test_refused_moves(self):
        start = Position.start()
        for move in ["e2e5", "e1g1", "a1a1", "e7e5", "e2e4q", ""]:
            with self.subTest(move=move):
                self.assertIsNone(start.play(move))
        pinned = Position.from_fen("4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1")
        self.assertIsNone(pinned.play("e2c3"))
        through_check = Position.from_fen("4k3/8/8/8/8/8/5r2/R3K2R w KQ - 0 1")
        self.assertIsNone(through_check.play("e1g1"))
        self.assertIsNotNone(through_check.play("e1c1"))

    def test_san(self):
        cases = [
            (chess_rules.START_FEN, "g1f3", "Nf3"),
            (chess_rules.START_FEN, "e2e4", "e4"),
            (KIWIPETE, "e1g1", "O-O"),
            (KIWIPETE, "e1c1", "O-O-O"),
            (KIWIPETE, "e5f7", "Nxf7"),
            ("k7/8/8/8/8/8/8/1N3N1K w - - 0 1", "b1d2", "Nbd2"),
            ("k7/8/8/8/8/8/8/R5RK w - - 0 1", "a1d1", "Rad1"),
            ("7k/8/8/8/R7/8/8/R3K3 w - - 0 1", "a1a2", "R1a2"),
            ("6k1/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", "a1b2", "Qa1b2"),
            ("6k1/8/8/8/8/8/2Q5/Q1Q1K3 w - - 0 1", "a1b2", "Qab2"),
            ("8/P7/8/8/8/8/8/k1K5 w - - 0 1", "a7a8q", "a8=Q#"),
            ("8/P7/8/8/8/8/8/k1K5 w - - 0 1", "a7a8n", "a8=N"),
            ("k7/8/8/3pP3/8/8/8/7K w - d6 0 1", "e5d6", "exd6"),
            ("4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", "Ra8+"),
        ]
        for fen, move, san in cases:
            with self.subTest(fen=fen, move=move):
                position = Position.from_fen(fen)
                self.assertEqual(position.san(move), san)
                self.assertEqual(position.parse_san(san), move)
        self.assertEqual(Position.from_fen(KIWIPETE).parse_san("0-0-0"), "e1c1")
        self.assertIsNone(Position.start().parse_san("Nd2"))

    def test_shipped_openings(self):
        openings = match.read_openings(match.DEFAULT_OPENINGS)
        self.assertGreaterEqual(len(openings), 200)
        self.assertTrue(all(o.fen is None and 4 <= len(o.moves) <= 8 for o in openings))
        self.assertEqual(len({tuple(o.moves) for o in openings}), len(openings))


class EloTest(unittest.TestCase):
    def test_estimates(self):
        score, elo, margin = match.elo_estimate(3, 0, 1)
        self.assertEqual(score, 0.75)
        self.assertAlmostEqual(elo, 400 * math.log10(3))
        self.assertEqual(margin, math.inf)  # the interval reaches a score of 1
        score, elo, margin = match.elo_estimate(10, 20, 10)
        self.assertEqual((score, elo), (0.5, 0.0))
        # Per-game variance 0.125 over 40 games: the score's deviation.
        deviation = math.sqrt(0.125 / 40)
        self.assertAlmostEqual(margin, match.elo_of(0.5 + 1.96 * deviation))
        self.assertEqual(match.elo_estimate(0, 30, 0), (0.5, 0.0, 0.0))
        self.assertEqual(match.elo_estimate(5, 0, 0)[1], math.inf)
        self.assertEqual(match.elo_estimate(0, 0, 5)[1], -math.inf)
        self.assertEqual(match.elo_estimate(0, 0, 0), (None, None, None))

    def test_fifty_percent_point_of_the_anchors(self):
        # 60% at 1800 and 40% at 1900: halfway; the anchors' order does not matter.
        self.assertIn("UCI_Elo 1850 (linear between 1800 and 1900)",
                      calibrate.fifty_percent_point([(1900, 0.4), (2000, 0.2), (1800, 0.6)]))
        self.assertIn("outside", calibrate.fifty_percent_point([(1800, 0.4), (1900, 0.3)]))
        self.assertIn("outside", calibrate.fifty_percent_point([]))

    def test_openings_from_a_fen(self):
        with tempfile.TemporaryDirectory() as scratch:
            path = os.path.join(scratch, "openings.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write("e2e4 e7e5\n"
                        "8/8/8/8/8/5k2/8/R3K3 w - - 0 1\n"
                        "8/8/8/8/8/5k2/8/R3K3 b - - 12 40 moves f3e3 a1a3  # a comment\n"
                        "8/8/8/8/8/5k2/8/R3K3 w - -\n")
            openings = match.read_openings(path)
            self.assertEqual([(o.fen, o.moves) for o in openings],
                             [(None, ["e2e4", "e7e5"]), ("8/8/8/8/8/5k2/8/R3K3 w - - 0 1", []),
                              ("8/8/8/8/8/5k2/8/R3K3 b - - 12 40", ["f3e3", "a1a3"]),
                              ("8/8/8/8/8/5k2/8/R3K3 w - -", [])])
            self.assertEqual(openings[2].position().halfmove, 12)
            bad = [("8/8/8/8/8/5k2/8/R3K3 x - - 0 1", "bad side to move"),
                   ("8/8/8/8/8/8/8/R3K3 w - - 0 1", "no position a game can start from"),
                   ("4r3/8/8/8/8/5k2/8/4K3 b - - 0 1", "no position a game can start from"),
                   ("8/8/8/8/8/5k2/8/R3K3 w - - 0 1 e1e3", "e1e3 is not legal there")]
            for line, message in bad:
                with self.subTest(line=line):
                    with open(path, "w", encoding="utf-8") as f:
                        f.write(line + "\n")
                    with self.assertRaises(match.MatchError) as caught:
                        match.read_openings(path)
                    self.assertIn(message, str(caught.exception))

    def test_time_controls(self):
        self.assertEqual(match.parse_tc("10+0.1"), (10000.0, 100.0))
        self.assertEqual(match.parse_tc("60"), (60000.0, 0.0))
        for text in ["0+1", "x", "10+-1", "+1"]:
            with self.subTest(text=text), self.assertRaises(Exception):
                match.parse_tc(text)


def run_match(*args, timeout=300):
    done = subprocess.run([sys.executable, MATCH, *args], capture_output=True, text=True, timeout=timeout)
    return done.returncode, done.stdout, done.stderr


def summary(stdout):
    """(wins, draws, losses) of engine 1 and each engine's fault counts."""
    found = re.search(r"Engine 1: (\d+) wins, (\d+) draws, (\d+) losses in (\d+) games", stdout)
    assert found, stdout
    faults = []
    for i in (1, 2):
        line = re.search(rf"Faults of engine {i}: illegal moves (\d+), crashes (\d+), hangs (\d+), "
                         r"time forfeits (\d+)", stdout)
        assert line, stdout
        faults.append(tuple(int(n) for n in line.groups()))
    return tuple(int(n) for n in found.groups()[:3]), faults


def replay_pgn(path):
    """The result tags of a PGN file, each game's moves replayed as legal
    from its FEN tag, or from the start position without one."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    results = re.findall(r'\[Result "([^"]+)"\]', text)
    for movetext in re.split(r"\n\[Event ", text):
        tags, body = movetext.split("\n\n", 1)
        body = re.sub(r"\{[^}]*\}", " ", body)
        fen = re.search(r'\[FEN "([^"]+)"\]', tags)
        position = Position.from_fen(fen.group(1)) if fen else Position.start()
        for token in body.split():
            if re.fullmatch(r"\d+\.(\.\.)?", token) or token in ("1-0", "0-1", "1/2-1/2"):
                continue
            move = position.parse_san(token)
            assert move is not None, f"{token} in {movetext}"
            position = position.play(move)
    return results


class RunnerTest(unittest.TestCase):
    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="tarvo-match-")

    def tearDown(self):
        shutil.rmtree(self.scratch, ignore_errors=True)

    def fake(self, *args):
        return f"{sys.executable} {FAKE} " + " ".join(args)

    def test_faults_lose_the_game_and_are_counted(self):
        # The faulty engine, engine 1 or 2, plays its third move wrong in
        # both games, with white and with black.
        kinds = {"illegal": 0, "crash": 1, "hang": 2, "slow": 3}
        for fault, index in kinds.items():
            for side in (1, 2):
                with self.subTest(fault=fault, engine=side):
                    faulty = self.fake("--fault", fault, "--at", "3")
                    engines = [faulty, self.fake()] if side == 1 else [self.fake(), faulty]
                    status, out, err = run_match("--engine1", engines[0], "--engine2", engines[1], "--tc", "0.5+0",
                                                 "--games", "2", "--concurrency", "2")
                    self.assertEqual(status, 0, err)
                    games, faults = summary(out)
                    self.assertEqual(games, (0, 0, 2) if side == 1 else (2, 0, 0))
                    expected = [0, 0, 0, 0]
                    expected[index] = 2
                    self.assertEqual(faults[side - 1], tuple(expected))
                    self.assertEqual(faults[2 - side], (0, 0, 0, 0))

    def test_clean_games_are_written_as_pgn(self):
        pgn = os.path.join(self.scratch, "games.pgn")
        status, out, err = run_match("--engine1", self.fake("--name", "One"), "--engine2", self.fake("--name", "Two"),
                                     "--tc", "5+0.1", "--games", "3", "--concurrency", "3", "--pgn", pgn)
        self.assertEqual(status, 0, err)
        games, faults = summary(out)
        self.assertEqual(sum(games), 3)
        self.assertEqual(faults, [(0, 0, 0, 0), (0, 0, 0, 0)])
        results = replay_pgn(pgn)
        self.assertEqual(len(results), 3)
        self.assertTrue(all(r in ("1-0", "0-1", "1/2-1/2") for r in results))
        with open(pgn, encoding="utf-8") as f:
            text = f.read()
        # Game 1 gives engine 1 white, game 2 black, both from the first opening.
        self.assertRegex(text, r'\[Round "1"\]\n\[White "One"\]\n\[Black "Two"\]')
        self.assertRegex(text, r'\[Round "2"\]\n\[White "Two"\]\n\[Black "One"\]')
        self.assertIn('[TimeControl "5+0.1"]', text)

    def test_endings_from_a_fen_are_played_once_to_their_end(self):
        # With --once each position is played once, engine 1 on its side to
        # move, to the end by the rules; the PGN sets up the position.
        openings = os.path.join(self.scratch, "endings.txt")
        with open(openings, "w", encoding="utf-8") as f:
            f.write("8/8/8/8/8/5k2/8/R3K3 w - - 0 1\n8/8/8/8/8/5k2/8/R3K3 b - - 99 60\n"
                    "7k/8/6K1/8/8/8/8/R7 w - - 0 1 moves a1a8\n")
        pgn = os.path.join(self.scratch, "games.pgn")
        status, out, err = run_match("--engine1", self.fake("--name", "One"), "--engine2", self.fake("--name", "Two"),
                                     "--tc", "5+0.1", "--once", "--openings", openings, "--concurrency", "3",
                                     "--pgn", pgn)
        self.assertEqual(status, 0, err)
        games, faults = summary(out)
        self.assertEqual(sum(games), 3)
        self.assertEqual(faults, [(0, 0, 0, 0), (0, 0, 0, 0)])
        self.assertEqual(len(replay_pgn(pgn)), 3)
        with open(pgn, encoding="utf-8") as f:
            text = f.read()
        self.assertRegex(text, r'\[Round "1"\]\n\[White "One"\]\n\[Black "Two"\]')
        self.assertRegex(text, r'\[Round "2"\]\n\[White "Two"\]\n\[Black "One"\]')
        self.assertIn('[SetUp "1"]\n[FEN "8/8/8/8/8/5k2/8/R3K3 b - - 99 60"]', text)
        # One quiet ply from a counter of 99: the fifty-move rule.
        self.assertRegex(text, r'\n60\.\.\. [^{]*\{fifty-move rule\} 1/2-1/2')
        # The set-up moves count: the third game begins mated.
        self.assertRegex(text, r'\[Round "3"\][^\[]*\[White "Two"\]\n\[Black "One"\]\n\[Result "1-0"\]')
        self.assertIn("1. Ra8# {mate} 1-0", text)

    def test_games_from_the_start_position(self):
        # An empty openings name: every game from the start position, so the
        # fake engines (each plays its first legal move) play the same game
        # in both colour orders.
        pgn = os.path.join(self.scratch, "games.pgn")
        status, out, err = run_match("--engine1", self.fake("--name", "One"), "--engine2", self.fake("--name", "Two"),
                                     "--tc", "5+0.1", "--games", "2", "--openings", "", "--pgn", pgn)
        self.assertEqual(status, 0, err)
        self.assertEqual(len(replay_pgn(pgn)), 2)
        start = Position.start()
        first = sorted(start.legal_moves())[0]
        reply = sorted(start.play(first).legal_moves())[0]
        opening = f"1. {start.san(first)} {start.play(first).san(reply)} "
        with open(pgn, encoding="utf-8") as f:
            bodies = [game.split("\n\n", 1)[1] for game in re.split(r"\n\[Event ", f.read())]
        self.assertEqual(len(bodies), 2)
        for body in bodies:
            self.assertTrue(body.startswith(opening), body)
        self.assertEqual(bodies[0].split("{")[0], bodies[1].split("{")[0])

    def test_settings_errors_end_the_match_before_it_starts(self):
        cases = [
            (["--engine1", self.fake(), "--engine2", self.fake(), "--options2", "Threads=2"], "Fake has no option Threads"),
            (["--engine1", "./no-such-engine", "--engine2", self.fake()], "cannot start"),
            (["--engine1", self.fake(), "--engine2", self.fake(), "--dir1", "/no/such/dir"], "is no directory"),
            (["--engine1", self.fake(), "--engine2", self.fake(), "--openings", os.devnull], "holds no opening"),
        ]
        for args, message in cases:
            with self.subTest(message=message):
                status, out, err = run_match(*args, "--tc", "1+0")
                self.assertEqual(status, 1)
                self.assertIn(message, err)
                self.assertNotIn("Elo", out)
        for args, message in [(["--tc", "0+1"], "is no time control"), (["--games", "0"], "--games must be")]:
            with self.subTest(message=message):
                status, _, err = run_match("--engine1", self.fake(), "--engine2", self.fake(), *args)
                self.assertEqual(status, 2)
                self.assertIn(message, err)

    def tarvo_dir(self):
        binary = os.environ.get("TARVO_BINARY")
        if not binary or not os.path.exists(binary):
            self.skipTest("TARVO_BINARY is not set")
        shutil.copytree(os.path.join(SOURCE_DIR, "etc"), os.path.join(self.scratch, "etc"))
        os.mkdir(os.path.join(self.scratch, "log"))
        return binary

    def check_tarvo_match(self, *engine2):
        binary = self.tarvo_dir()
        pgn = os.path.join(self.scratch, "games.pgn")
        status, out, err = run_match("--engine1", binary, "--dir1", self.scratch, "--dir2", self.scratch, *engine2,
                                     "--tc", "2+0.05", "--games", "2", "--concurrency", "2", "--pgn", pgn)
        self.assertEqual(status, 0, err)
        games, faults = summary(out)
        self.assertEqual(sum(games), 2)
        self.assertEqual(faults, [(0, 0, 0, 0), (0, 0, 0, 0)], out)
        self.assertEqual(len(replay_pgn(pgn)), 2)
        return out

    def test_tarvo_against_itself(self):
        binary = os.environ.get("TARVO_BINARY", "")
        out = self.check_tarvo_match("--engine2", binary, "--options2", "Hash=16")
        self.assertIn("Engine 2: Tarvo", out)

    def test_tarvo_against_stockfish(self):
        stockfish = shutil.which("stockfish") or shutil.which("stockfish", path="/usr/games")
        if not stockfish:
            self.skipTest("stockfish is not installed")
        out = self.check_tarvo_match("--engine2", stockfish, "--options2", "UCI_LimitStrength=true",
                                     "UCI_Elo=1350", "Threads=1", "Hash=16")
        self.assertIn("Engine 2: Stockfish", out)

    def test_calibration_prints_its_table(self):
        # The order series alone, which needs no anchor: two quick games.
        binary = self.tarvo_dir()
        pgn_dir = os.path.join(self.scratch, "games")
        done = subprocess.run([sys.executable, CALIBRATE, "--engine", binary, "--dir", self.scratch, "--levels",
                               "--order-levels", "600", "--full-anchors", "--order-games", "2", "--tc", "2+0.05",
                               "--concurrency", "2", "--pgn-dir", pgn_dir], capture_output=True, text=True,
                              timeout=300)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertRegex(done.stdout, r"\n\| 600 \| 800 \| 2 \| \d-\d-\d \| \d+\.\d% \| [^|]+ \| none \|\n")
        self.assertEqual(len(replay_pgn(os.path.join(pgn_dir, "level600-level800.pgn"))), 2)


if __name__ == "__main__":
    unittest.main()
