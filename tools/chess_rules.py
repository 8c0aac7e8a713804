"""The rules of chess, for the match runner's referee and its openings.

A position is immutable: play() returns the next one. Moves are coordinate
texts ("e2e4", "e7e8q", castling as the king's move "e1g1"). The board is
the 0x88 layout (square = 16 x rank + file), which makes the off-board test
one mask.
"""

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"
FILES = "abcdefgh"

KNIGHT_STEPS = (33, 31, 18, 14, -14, -18, -31, -33)
KING_STEPS = (1, -1, 16, -16, 17, 15, -15, -17)
BISHOP_STEPS = (17, 15, -15, -17)
ROOK_STEPS = (1, -1, 16, -16)
SLIDES = {"b": BISHOP_STEPS, "r": ROOK_STEPS, "q": BISHOP_STEPS + ROOK_STEPS}

# The castling right lost when a move leaves or lands on a square.
RIGHTS_OF_SQUARE = {0x00: "Q", 0x04: "KQ", 0x07: "K", 0x70: "q", 0x74: "kq", 0x77: "k"}


def on_board(square):
    return square & 0x88 == 0


def square_name(square):
    return FILES[square & 7] + str((square >> 4) + 1)


def parse_square(text):
    if len(text) != 2 or text[0] not in FILES or text[1] not in "12345678":
        return None
    return (int(text[1]) - 1) * 16 + FILES.index(text[0])


def is_white(piece):
    return piece.isupper()


class Position:
    __slots__ = ("board", "white", "castling", "ep", "halfmove", "fullmove")

    def __init__(self, board, white, castling, ep, halfmove, fullmove):
        self.board = board  # 128 entries: "." or a piece letter (upper case white)
        self.white = white  # white to move
        self.castling = castling  # a subset of "KQkq"
        self.ep = ep  # the square behind a pawn that has just moved two, or None
        self.halfmove = halfmove
        self.fullmove = fullmove

    @classmethod
    def from_fen(cls, fen):
        """The position of a FEN text; ValueError when it is malformed."""
        fields = fen.split()
        if len(fields) < 4:
            raise ValueError(f"not a FEN: {fen}")
        board = ["."] * 128
        ranks = fields[0].split("/")
        if len(ranks) != 8:
            raise ValueError(f"not 8 ranks: {fen}")
        for row, text in enumerate(ranks):
            file = 0
            for c in text:
                if c.isdigit():
                    file += int(c)
                elif c.lower() in "pnbrqk" and file < 8:
                    board[(7 - row) * 16 + file] = c
                    file += 1
                else:
                    raise ValueError(f"bad rank {text}: {fen}")
            if file != 8:
                raise ValueError(f"bad rank {text}: {fen}")
        if fields[1] not in ("w", "b"):
            raise ValueError(f"bad side to move: {fen}")
        castling = "".join(c for c in "KQkq" if c in fields[2])
        ep = None if fields[3] == "-" else parse_square(fields[3])
        halfmove = int(fields[4]) if len(fields) > 4 else 0
        fullmove = int(fields[5]) if len(fields) > 5 else 1
        return cls(board, fields[1] == "w", castling, ep, halfmove, fullmove)

    @classmethod
    def start(cls):
        return cls.from_fen(START_FEN)

    def fen(self):
        """The FEN text of the position (its six fields)."""
        ranks = []
        for rank in range(7, -1, -1):
            text, empty = "", 0
            for file in range(8):
                piece = self.board[rank * 16 + file]
                if piece == ".":
                    empty += 1
                    continue
                text += (str(empty) if empty else "") + piece
                empty = 0
            ranks.append(text + (str(empty) if empty else ""))
        ep = square_name(self.ep) if self.ep is not None else "-"
        return (f"{'/'.join(ranks)} {'w' if self.white else 'b'} {self.castling or '-'} {ep} "
                f"{self.halfmove} {self.fullmove}")

    def own(self, piece):
        return piece != "." and is_white(piece) == self.white

    def king_square(self, white):
        king = "K" if white else "k"
        return self.board.index(king) if king in self.board else None

    def attacked(self, square, by_white):
        """Whether a piece of the side by_white attacks the square."""
        board = self.board

        def holds(sq, letters):
            if not on_board(sq):
                return False
            p = board[sq]
            return p != "." and is_white(p) == by_white and p.lower() in letters

        pawn_from = (-15, -17) if by_white else (15, 17)
        if any(holds(square + d, "p") for d in pawn_from):
            return True
        if any(holds(square + d, "n") for d in KNIGHT_STEPS):
            return True
        if any(holds(square + d, "k") for d in KING_STEPS):
            return True
        for steps, letters in ((BISHOP_STEPS, "bq"), (ROOK_STEPS, "rq")):
            for d in steps:
                sq = square + d
                while on_board(sq) and board[sq] == ".":
                    sq += d
                if holds(sq, letters):
                    return True
        return False

    def in_check(self):
        king = self.king_square(self.white)
        return king is not None and self.attacked(king, not self.white)

    def pseudo_moves(self):
        """Moves as (from, to, promotion letter or "") that follow the pieces'
        rules, leaving the king in check or not."""
        board = self.board
        moves = []
        forward = 16 if self.white else -16
        start_rank = 1 if self.white else 6
        last_rank = 7 if self.white else 0
        for sq in range(128):
            piece = board[sq]
            if not on_board(sq) or not self.own(piece):
                continue
            kind = piece.lower()
            if kind == "p":
                targets = []
                one = sq + forward
                if on_board(one) and board[one] == ".":
                    targets.append(one)
                    two = one + forward
                    if sq >> 4 == start_rank and board[two] == ".":
                        targets.append(two)
                for side in (forward - 1, forward + 1):
                    to = sq + side
                    if on_board(to) and (to == self.ep or (board[to] != "." and not self.own(board[to]))):
                        targets.append(to)
                for to in targets:
                    if to >> 4 == last_rank:
                        moves.extend((sq, to, promo) for promo in "qrbn")
                    else:
                        moves.append((sq, to, ""))
            elif kind in ("n", "k"):
                for d in KNIGHT_STEPS if kind == "n" else KING_STEPS:
                    to = sq + d
                    if on_board(to) and not self.own(board[to]):
                        moves.append((sq, to, ""))
            else:
                for d in SLIDES[kind]:
                    to = sq + d
                    while on_board(to):
                        if board[to] != ".":
                            if not self.own(board[to]):
                                moves.append((sq, to, ""))
                            break
                        moves.append((sq, to, ""))
                        to += d
        moves.extend(self.castlings())
        return moves

    def castlings(self):
        home = 0x00 if self.white else 0x70
        rights = ("K", "Q") if self.white else ("k", "q")
        if self.board[home + 4] != ("K" if self.white else "k") or self.in_check():
            return []
        found = []
        # (right, the squares that must be empty, the squares the king crosses, its target)
        for right, empty, crossed, target in ((rights[0], (5, 6), (5,), 6), (rights[1], (1, 2, 3), (3,), 2)):
            rook = self.board[home + (7 if target == 6 else 0)]
            if right not in self.castling or rook != ("R" if self.white else "r"):
                continue
            if any(self.board[home + f] != "." for f in empty):
                continue
            if any(self.attacked(home + f, not self.white) for f in crossed):
                continue
            found.append((home + 4, home + target, ""))
        return found

    def play_move(self, move):
        """The position after a pseudo-legal move (from, to, promotion)."""
        frm, to, promo = move
        board = self.board[:]
        piece = board[frm]
        kind = piece.lower()
        capture = board[to] != "."
        board[to] = piece
        board[frm] = "."
        ep = None
        if kind == "p":
            if to == self.ep:
                board[to - (16 if self.white else -16)] = "."
                capture = True
            if abs(to - frm) == 32:
                ep = (to + frm) // 2
            if promo:
                board[to] = promo.upper() if self.white else promo
        elif kind == "k" and abs(to - frm) == 2:
            rook_from, rook_to = (frm + 3, frm + 1) if to > frm else (frm - 4, frm - 1)
            board[rook_to] = board[rook_from]
            board[rook_from] = "."
        castling = self.castling
        for sq in (frm, to):
            for right in RIGHTS_OF_SQUARE.get(sq, ""):
                castling = castling.replace(right, "")
        halfmove = 0 if kind == "p" or capture else self.halfmove + 1
        fullmove = self.fullmove + (0 if self.white else 1)
        return Position(board, not self.white, castling, ep, halfmove, fullmove)

    def legal(self):
        """The legal moves as (from, to, promotion) with the position after each."""
        found = []
        for move in self.pseudo_moves():
            after = self.play_move(move)
            king = after.king_square(self.white)
            if king is None or not after.attacked(king, after.white):
                found.append((move, after))
        return found

    def legal_moves(self):
        return [move_text(m) for m, _ in self.legal()]

    def play(self, text):
        """The position after the legal move of that text, or None."""
        for m, after in self.legal():
            if move_text(m) == text:
                return after
        return None

    def repetition_key(self):
        """What makes two positions the same for the repetition rule: the
        pieces, the side to move, the castling rights, and the en-passant
        square only when an en-passant capture is legal."""
        ep = None
        if self.ep is not None:
            for (frm, to, _), _ in self.legal():
                if to == self.ep and self.board[frm].lower() == "p":
                    ep = self.ep
                    break
        return ("".join(self.board), self.white, self.castling, ep)

    def insufficient_material(self):
        """No mate is possible: kings alone, a king and one minor piece
        against a king, or bishops only, all on squares of one colour."""
        others = [(sq, p) for sq, p in enumerate(self.board) if on_board(sq) and p not in ".Kk"]
        if not others:
            return True
        if len(others) == 1 and others[0][1].lower() in "nb":
            return True
        if all(p.lower() == "b" for _, p in others):
            return len({((sq >> 4) + (sq & 7)) % 2 for sq, _ in others}) == 1
        return False

    def san(self, text):
        """The standard algebraic notation of a legal move."""
        legal = self.legal()
        move, after = next((m, a) for m, a in legal if move_text(m) == text)
        frm, to, promo = move
        kind = self.board[frm].lower()
        if kind == "k" and abs(to - frm) == 2:
            san = "O-O" if to > frm else "O-O-O"
        else:
            capture = self.board[to] != "." or (kind == "p" and to == self.ep)
            if kind == "p":
                san = (FILES[frm & 7] + "x" if capture else "") + square_name(to)
                if promo:
                    san += "=" + promo.upper()
            else:
                rivals = [m[0] for m, _ in legal if m[1] == to and m[0] != frm and self.board[m[0]].lower() == kind]
                hint = ""
                if rivals:
                    if all(r & 7 != frm & 7 for r in rivals):
                        hint = FILES[frm & 7]
                    elif all(r >> 4 != frm >> 4 for r in rivals):
                        hint = str((frm >> 4) + 1)
                    else:
                        hint = square_name(frm)
                san = kind.upper() + hint + ("x" if capture else "") + square_name(to)
        if after.in_check():
            san += "#" if not after.legal() else "+"
        return san

    def parse_san(self, san):
        """The coordinate text of the legal move a SAN names, or None."""
        wanted = san.rstrip("+#!?").replace("0", "O")
        for m, _ in self.legal():
            text = move_text(m)
            if self.san(text).rstrip("+#") == wanted:
                return text
        return None


def move_text(move):
    frm, to, promo = move
    return square_name(frm) + square_name(to) + promo
