#!/usr/bin/env python3
"""A match between two UCI engines, every move refereed.

Each engine is a command line, a working directory and a list of UCI
options. The games start from the lines of an openings file: coordinate
moves from the start position, or a FEN (its six fields) and the moves
after it; with an empty name instead of the file, from the start position
(where the engines' own books, when asked for, open the games). Each line
is played twice with the colours swapped, or, with --once, once with
engine 1 on the side to move (an ending played out from a position: every
game is played to its end by the rules, nothing is adjudicated before the
fifty-move rule). The runner keeps both clocks on the wall clock (the time
from the "go" line to the "bestmove" line) and gives them to the engines as
wtime/btime/winc/binc. A game ends on mate, stalemate, threefold repetition,
the fifty-move rule, insufficient material, or a fault of one engine, which
loses it: a move that is not legal, a crash (the process ends or closes its
output), a time forfeit (its clock ran out before its bestmove), or a hang
(no bestmove even some seconds after the clock ran out and "stop" was sent).

At the end it prints the wins, draws and losses of engine 1, its score, the
Elo difference with its 95% margin (from the variance of the per-game
scores), and the faults of each engine.

    tools/match.py --engine1 build/tarvo --engine2 /usr/games/stockfish \\
        --options2 UCI_LimitStrength=true UCI_Elo=1500 Threads=1 Hash=16 \\
        --tc 10+0.1 --games 60 --concurrency 6 --pgn match.pgn
"""

import argparse
import datetime
import math
import os
import queue
import shlex
import signal
import subprocess
import sys
import threading
import time
from collections import Counter
from concurrent.futures import ThreadPoolExecutor, as_completed

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from chess_rules import Position  # noqa: E402

DEFAULT_OPENINGS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "openings.txt")
# Seconds an engine has to answer "uci" and "isready".
HANDSHAKE_SECONDS = 30.0
# Seconds a side whose clock ran out still has to answer "stop" before it
# counts as hung.
STOP_GRACE_SECONDS = 5.0
# A game this long is adjudicated a draw: the position line of its next move
# would outgrow what many engines accept.
MAX_GAME_PLIES = 800

FAULTS = ("illegal", "crash", "hang", "forfeit")
FAULT_NAMES = {"illegal": "illegal moves", "crash": "crashes", "hang": "hangs", "forfeit": "time forfeits"}
TERMINATIONS = {"illegal": "rules infraction", "crash": "abandoned", "hang": "abandoned", "forfeit": "time forfeit"}


class MatchError(Exception):
    """A setting that makes the match impossible: said once, and the runner ends."""


class EngineFault(Exception):
    def __init__(self, kind, detail):
        super().__init__(detail)
        self.kind = kind
        self.detail = detail


# The processes alive, killed when the runner ends early.
live_processes = set()
live_lock = threading.Lock()


class EngineSetup:
    def __init__(self, command, directory, options):
        self.words = shlex.split(command)
        if not self.words:
            raise MatchError("an engine command is empty")
        # The program is looked for from the runner's directory, not the engine's.
        if os.sep in self.words[0]:
            self.words[0] = os.path.abspath(self.words[0])
        self.directory = os.path.abspath(directory)
        if not os.path.isdir(self.directory):
            raise MatchError(f"{directory} is no directory")
        self.options = [parse_option(o) for o in options]


def parse_option(text):
    """NAME=VALUE as (name, value); a button (NAME alone) has the value None."""
    name, sep, value = text.partition("=")
    name = name.strip()
    if not name:
        raise MatchError(f"no option name in '{text}'")
    return name, value.strip() if sep else None


class Engine:
    """One engine process, its output read by a thread into a queue of
    (arrival time, line); None for the line marks the end of its output."""

    def __init__(self, setup):
        self.setup = setup
        self.name = setup.words[0]
        self.lines = queue.Queue()
        try:
            self.process = subprocess.Popen(setup.words, cwd=setup.directory, stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True,
                                            bufsize=1, errors="replace")
        except OSError as error:
            raise MatchError(f"cannot start {' '.join(setup.words)}: {error}")
        with live_lock:
            live_processes.add(self.process)
        threading.Thread(target=self.read, daemon=True).start()

    def read(self):
        for line in self.process.stdout:
            self.lines.put((time.monotonic(), line.rstrip("\r\n")))
        self.lines.put((time.monotonic(), None))

    def send(self, line):
        try:
            self.process.stdin.write(line + "\n")
            self.process.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            raise EngineFault("crash", f"{self.name} crashed (its input closed)")

    def wait_for(self, prefix, deadline):
        """The first line starting with the prefix, with its arrival time;
        None when the deadline (monotonic seconds) passes first."""
        while True:
            left = deadline - time.monotonic()
            try:
                arrival, line = self.lines.get(timeout=max(left, 0.0)) if left > 0 else self.lines.get_nowait()
            except queue.Empty:
                return None
            if line is None:
                raise EngineFault("crash", f"{self.name} crashed (exit status {self.process.wait()})")
            if line == prefix or line.startswith(prefix + " "):
                return arrival, line

    def handshake(self):
        """"uci", the options, "isready"; a missing option is a setting error."""
        self.send("uci")
        declared = set()
        deadline = time.monotonic() + HANDSHAKE_SECONDS
        while True:
            left = deadline - time.monotonic()
            try:
                _, line = self.lines.get(timeout=max(left, 0.01))
            except queue.Empty:
                raise EngineFault("hang", f"{self.name} hung: no uciok")
            if line is None:
                raise EngineFault("crash", f"{self.name} crashed before uciok")
            if line.startswith("id name "):
                self.name = line[8:].strip()
            elif line.startswith("option name "):
                declared.add(line[12:].split(" type ")[0].strip())
            elif line == "uciok":
                break
        settings = list(self.setup.options)
        # The engine's own book would repeat its openings: off, unless asked.
        if "OwnBook" in declared and all(n != "OwnBook" for n, _ in settings):
            settings.insert(0, ("OwnBook", "false"))
        for name, value in settings:
            if name not in declared:
                raise MatchError(f"{self.name} has no option {name}")
            self.send(f"setoption name {name}" + ("" if value is None else f" value {value}"))
        self.ready()

    def ready(self):
        self.send("isready")
        if self.wait_for("readyok", time.monotonic() + HANDSHAKE_SECONDS) is None:
            raise EngineFault("hang", f"{self.name} hung: no readyok")

    def close(self):
        try:
            self.send("quit")
            self.process.wait(timeout=2)
        except (EngineFault, subprocess.TimeoutExpired):
            pass
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        with live_lock:
            live_processes.discard(self.process)


class Clock:
    def __init__(self, base_ms, increment_ms):
        self.left = [float(base_ms), float(base_ms)]  # by engine index
        self.increment = float(increment_ms)


def parse_tc(text):
    """"base+increment" in seconds as (base ms, increment ms)."""
    base, _, increment = text.partition("+")
    try:
        base_s = float(base)
        increment_s = float(increment) if increment else 0.0
    except ValueError:
        raise argparse.ArgumentTypeError(f"'{text}' is no time control (base seconds + increment seconds)")
    if base_s <= 0 or increment_s < 0:
        raise argparse.ArgumentTypeError(f"'{text}' is no time control (base seconds + increment seconds)")
    return base_s * 1000.0, increment_s * 1000.0


class Opening:
    """Where a game starts: a FEN (None for the start position) and the
    coordinate moves played from it."""

    def __init__(self, fen, moves):
        self.fen = fen
        self.moves = moves

    def position(self):
        return Position.from_fen(self.fen) if self.fen else Position.start()


def split_fen(words):
    """(FEN, the words after it) of a line that begins with a FEN: its
    placement, side, castling and en-passant fields, and the two counters
    when they are there."""
    fields = 6 if len(words) >= 6 and words[4].isdigit() and words[5].isdigit() else 4
    fen = " ".join(words[:fields])
    rest = words[fields:]
    if rest[:1] == ["moves"]:
        rest = rest[1:]
    return fen, rest


def legal_set_up(position):
    """The FEN sets up a position a game can start from: one king of each
    side, and the side that has just moved not in check."""
    if position.board.count("K") != 1 or position.board.count("k") != 1:
        return False
    return not position.attacked(position.king_square(not position.white), position.white)


def read_openings(path):
    """The lines of the openings file, each checked move by move."""
    openings = []
    try:
        with open(path, encoding="utf-8") as f:
            rows = f.read().splitlines()
    except OSError as error:
        raise MatchError(f"cannot read {path}: {error}")
    for number, row in enumerate(rows, 1):
        words = row.split("#")[0].split()
        if not words:
            continue
        fen, moves = split_fen(words) if "/" in words[0] else (None, words)
        try:
            position = Position.from_fen(fen) if fen else Position.start()
        except ValueError as error:
            raise MatchError(f"{path}:{number}: {error}")
        if not legal_set_up(position):
            raise MatchError(f"{path}:{number}: {fen} is no position a game can start from")
        for move in moves:
            position = position.play(move)
            if position is None:
                raise MatchError(f"{path}:{number}: {move} is not legal there")
        openings.append(Opening(fen, moves))
    if not openings:
        raise MatchError(f"{path} holds no opening")
    return openings


def game_end(position, history):
    """(result, reason) when the game is over in the position, else None.
    history counts the repetition keys of the positions so far."""
    legal = position.legal()
    if not legal:
        if position.in_check():
            return ("0-1" if position.white else "1-0"), "mate"
        return "1/2-1/2", "stalemate"
    if history[position.repetition_key()] >= 3:
        return "1/2-1/2", "threefold repetition"
    if position.halfmove >= 100:
        return "1/2-1/2", "fifty-move rule"
    if position.insufficient_material():
        return "1/2-1/2", "insufficient material"
    return None


class Game:
    """One game: engine index 0 or 1 plays white as `white`."""

    def __init__(self, number, opening, white, setups, tc):
        self.number = number
        self.opening = opening
        self.white = white
        self.setups = setups
        self.tc = tc
        self.moves = []
        self.names = ["", ""]
        self.result = "*"
        self.reason = ""
        self.fault = None  # (engine index, kind) of the fault that ended the game

    def play(self):
        engines = [None, None]
        try:
            for i in (0, 1):
                engines[i] = Engine(self.setups[i])
            for i in (0, 1):
                self.names[i] = engines[i].name
                try:
                    engines[i].handshake()
                    engines[i].send("ucinewgame")
                    engines[i].ready()
                except EngineFault as fault:
                    self.lose(i, fault)
                    return self
                self.names[i] = engines[i].name
            self.run(engines)
        finally:
            for e in engines:
                if e is not None:
                    e.close()
        return self

    def lose(self, i, fault):
        self.fault = (i, fault.kind)
        self.result = "0-1" if i == self.white else "1-0"
        self.reason = fault.detail

    def run(self, engines):
        position = self.opening.position()
        history = Counter([position.repetition_key()])
        for move in self.opening.moves:
            position = position.play(move)
            self.moves.append(move)
            history[position.repetition_key()] += 1
        clock = Clock(*self.tc)
        while True:
            end = game_end(position, history)
            if end:
                self.result, self.reason = end
                return
            if len(self.moves) >= MAX_GAME_PLIES:
                self.result, self.reason = "1/2-1/2", f"adjudicated a draw after {MAX_GAME_PLIES} plies"
                return
            mover = self.white if position.white else 1 - self.white
            try:
                move = self.ask(engines[mover], mover, clock)
            except EngineFault as fault:
                self.lose(mover, fault)
                return
            after = position.play(move)
            if after is None:
                self.lose(mover, EngineFault("illegal", f"{engines[mover].name} played the illegal move {move}"))
                return
            position = after
            self.moves.append(move)
            history[position.repetition_key()] += 1

    def ask(self, engine, mover, clock):
        """The engine's move, its time taken from its clock."""
        white_ms = clock.left[self.white]
        black_ms = clock.left[1 - self.white]
        inc = int(clock.increment)
        moves = " ".join(self.moves)
        start = f"fen {self.opening.fen}" if self.opening.fen else "startpos"
        engine.send(f"position {start}" + (f" moves {moves}" if moves else ""))
        started = time.monotonic()
        engine.send(f"go wtime {int(white_ms)} btime {int(black_ms)} winc {inc} binc {inc}")
        flag = started + clock.left[mover] / 1000.0
        answer = engine.wait_for("bestmove", flag)
        if answer is None:
            engine.send("stop")
            late = engine.wait_for("bestmove", time.monotonic() + STOP_GRACE_SECONDS)
            if late is None:
                raise EngineFault("hang", f"{engine.name} hung: no bestmove after its time ran out and stop")
            raise EngineFault("forfeit", f"{engine.name} lost on time")
        arrival, line = answer
        spent = (arrival - started) * 1000.0
        if spent > clock.left[mover]:
            raise EngineFault("forfeit", f"{engine.name} lost on time")
        clock.left[mover] += clock.increment - spent
        words = line.split()
        if len(words) < 2:
            raise EngineFault("illegal", f"{engine.name} played no move ('{line}')")
        return words[1]

    def score_of_engine1(self):
        if self.result == "1/2-1/2":
            return 0.5
        white_won = self.result == "1-0"
        return 1.0 if white_won == (self.white == 0) else 0.0

    def pgn(self, tc_text):
        white, black = (self.names[0], self.names[1]) if self.white == 0 else (self.names[1], self.names[0])
        tags = [("Event", "Match"), ("Site", "?"), ("Date", datetime.date.today().strftime("%Y.%m.%d")),
                ("Round", str(self.number)), ("White", white), ("Black", black), ("Result", self.result),
                ("TimeControl", tc_text), ("PlyCount", str(len(self.moves))),
                ("Termination", TERMINATIONS[self.fault[1]] if self.fault else "normal")]
        if self.opening.fen:
            tags += [("SetUp", "1"), ("FEN", self.opening.fen)]
        text = "".join(f'[{k} "{v}"]\n' for k, v in tags) + "\n"
        position = self.opening.position()
        words = []
        for ply, move in enumerate(self.moves):
            if position.white:
                words.append(f"{position.fullmove}.")
            elif ply == 0:
                words.append(f"{position.fullmove}...")
            words.append(position.san(move))
            position = position.play(move)
        words.append("{" + self.reason.replace("}", ")") + "}")
        words.append(self.result)
        lines, line = [], ""
        for w in words:
            if line and len(line) + 1 + len(w) > 79:
                lines.append(line)
                line = w
            else:
                line = f"{line} {w}" if line else w
        lines.append(line)
        return text + "\n".join(lines) + "\n\n"


def elo_of(score):
    return -400.0 * math.log10(1.0 / score - 1.0)


def elo_estimate(wins, draws, losses):
    """(score, Elo difference, 95% margin) from the mean and the variance of
    the per-game scores; the Elo or its margin is inf or -inf at a score of 0
    or 1, and the margin is None with no games."""
    n = wins + draws + losses
    if n == 0:
        return None, None, None
    score = (wins + 0.5 * draws) / n
    variance = (wins * (1 - score) ** 2 + draws * (0.5 - score) ** 2 + losses * score ** 2) / n
    deviation = math.sqrt(variance / n)
    low, high = score - 1.96 * deviation, score + 1.96 * deviation

    def elo_or_inf(s):
        if s <= 0:
            return -math.inf
        if s >= 1:
            return math.inf
        return elo_of(s)

    elo = elo_or_inf(score)
    margin = (elo_or_inf(high) - elo_or_inf(low)) / 2 if 0 < score < 1 else math.inf
    return score, elo, margin


def format_elo(elo, margin):
    if elo is None:
        return "no games"
    if math.isinf(elo):
        return f"{'+' if elo > 0 else '-'}inf"
    return f"{elo:+.1f} +/- {margin:.1f}"


def parse_args(argv):
    parser = argparse.ArgumentParser(prog="match.py", description="A match between two UCI engines, every move "
                                     "refereed; prints engine 1's score and the Elo difference.")
    for i in (1, 2):
        parser.add_argument(f"--engine{i}", required=True, metavar="COMMAND", help=f"command line of engine {i}")
        parser.add_argument(f"--dir{i}", default=".", metavar="DIR",
                            help=f"working directory of engine {i} (default: the current one)")
        parser.add_argument(f"--options{i}", nargs="*", default=[], metavar="NAME=VALUE",
                            help=f"UCI options of engine {i} (a button: its name alone)")
    parser.add_argument("--tc", type=parse_tc, default=parse_tc("10+0.1"),
                        help="time control: base seconds + increment seconds (default 10+0.1)")
    parser.add_argument("--games", type=int, help="number of games (default 2; with --once, one per opening)")
    parser.add_argument("--concurrency", type=int, default=1, help="games played at once (default 1)")
    parser.add_argument("--openings", default=DEFAULT_OPENINGS,
                        help="openings file: one line per opening, coordinate moves from the start position or "
                        "a FEN and the moves after it; empty (--openings ''): every game from the start position")
    parser.add_argument("--once", action="store_true",
                        help="each opening once, engine 1 on the side to move after it (not twice, colours swapped)")
    parser.add_argument("--pgn", help="file the games are appended to, in PGN")
    parser.add_argument("--quiet", action="store_true", help="no line per game")
    args = parser.parse_args(argv)
    if args.games is None and not args.once:
        args.games = 2
    if args.games is not None and args.games < 1:
        parser.error("--games must be at least 1")
    if args.concurrency < 1:
        parser.error("--concurrency must be at least 1")
    return args


def tc_text(tc):
    base, increment = tc
    return f"{base / 1000:g}+{increment / 1000:g}"


def probe(setup):
    """The engine's name, from one start before the games: a wrong command,
    directory or option name ends the match before it begins."""
    engine = Engine(setup)
    try:
        engine.handshake()
        return engine.name
    except EngineFault as fault:
        raise MatchError(f"{' '.join(setup.words)}: {fault.detail}")
    finally:
        engine.close()


def kill_live_processes():
    with live_lock:
        for p in live_processes:
            if p.poll() is None:
                p.kill()


class MatchInterrupted(Exception):
    """An interrupt ended the match: the totals of the games finished so far."""

    def __init__(self, labels, totals, faults):
        super().__init__("interrupted")
        self.result = (labels, totals, faults)


def open_pgn(path):
    """The PGN file, opened for appending before the first game: a file that
    cannot be written ends the match before it starts."""
    try:
        return open(path, "a", encoding="utf-8")
    except OSError as error:
        raise MatchError(f"cannot write the games to {path}: {error}") from error


def side_to_move_after(opening):
    position = opening.position()
    for move in opening.moves:
        position = position.play(move)
    return position.white


def game_of(n, openings, setups, args):
    """Game n (from 0): in pairs of an opening with the colours swapped, or
    with --once each opening once, engine 1 on its side to move."""
    if args.once:
        opening = openings[n % len(openings)]
        return Game(n + 1, opening, 0 if side_to_move_after(opening) else 1, setups, args.tc)
    return Game(n + 1, openings[(n // 2) % len(openings)], n % 2, setups, args.tc)


def run_match(args, header=True):
    """(labels, totals, faults) of the whole match; MatchInterrupted with the
    games finished so far when an interrupt (or SIGTERM) ends it."""
    setups = [EngineSetup(args.engine1, args.dir1, args.options1), EngineSetup(args.engine2, args.dir2, args.options2)]
    openings = read_openings(args.openings) if args.openings else [Opening(None, [])]
    if args.games is None:
        args.games = len(openings)
    labels = [" ".join([probe(s)] + [n if v is None else f"{n}={v}" for n, v in s.options]) for s in setups]
    games = [game_of(n, openings, setups, args) for n in range(args.games)]
    totals = {"wins": 0, "draws": 0, "losses": 0}
    faults = [dict.fromkeys(FAULTS, 0), dict.fromkeys(FAULTS, 0)]
    if header:
        print(f"Match: {labels[0]} against {labels[1]}, {args.games} games at {tc_text(args.tc)}, "
              f"{args.concurrency} at once", flush=True)
    pgn = open_pgn(args.pgn) if args.pgn else None
    pool = ThreadPoolExecutor(max_workers=args.concurrency)
    interrupted = False
    try:
        futures = [pool.submit(g.play) for g in games]
        for done, future in enumerate(as_completed(futures), 1):
            game = future.result()
            score = game.score_of_engine1()
            totals["wins" if score == 1 else "losses" if score == 0 else "draws"] += 1
            if game.fault:
                faults[game.fault[0]][game.fault[1]] += 1
            if pgn:
                try:
                    pgn.write(game.pgn(tc_text(args.tc)))
                    pgn.flush()
                except OSError as error:
                    raise MatchError(f"cannot write the games to {args.pgn}: {error}") from error
            if not args.quiet:
                first = "white" if game.white == 0 else "black"
                print(f"Game {game.number} ({done}/{args.games}), engine 1 {first}: {game.result} "
                      f"({game.reason}); engine 1: +{totals['wins']} ={totals['draws']} -{totals['losses']}",
                      flush=True)
    except (KeyboardInterrupt, MatchError) as stop:
        pool.shutdown(wait=False, cancel_futures=True)
        kill_live_processes()
        if isinstance(stop, MatchError):
            raise
        print("Match interrupted: the games finished so far", flush=True)
        interrupted = True
    finally:
        pool.shutdown(wait=True, cancel_futures=True)
        if pgn:
            pgn.close()
    if interrupted:
        raise MatchInterrupted(labels, totals, faults)
    return labels, totals, faults


def report(labels, totals, faults):
    w, d, l = totals["wins"], totals["draws"], totals["losses"]
    score, elo, margin = elo_estimate(w, d, l)
    print(f"Engine 1: {labels[0]}")
    print(f"Engine 2: {labels[1]}")
    if score is None:
        print("Engine 1: no game finished")
    else:
        print(f"Engine 1: {w} wins, {d} draws, {l} losses in {w + d + l} games, score {100 * score:.1f}%")
        print(f"Elo difference of engine 1: {format_elo(elo, margin)} (95%, from the per-game score variance)")
    for i in (0, 1):
        counts = ", ".join(f"{FAULT_NAMES[k]} {faults[i][k]}" for k in FAULTS)
        print(f"Faults of engine {i + 1}: {counts}")


def stop_on_terminate(signum, frame):
    raise KeyboardInterrupt


def main(argv):
    args = parse_args(argv)
    # A runner started in the background may have SIGINT ignored: SIGTERM
    # ends the match as an interrupt does, with the engines killed.
    signal.signal(signal.SIGTERM, stop_on_terminate)
    try:
        labels, totals, faults = run_match(args)
    except MatchInterrupted as stop:
        labels, totals, faults = stop.result
    except MatchError as error:
        print(f"match.py: {error}", file=sys.stderr)
        return 1
    finally:
        kill_live_processes()
    report(labels, totals, faults)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
