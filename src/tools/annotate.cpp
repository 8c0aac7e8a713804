// "annotate": the games of a PGN file judged move by move (see annotate.h).
#include "tools/annotate.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frontend/command_lines.h"
#include "frontend/config.h"
#include "frontend/files.h"
#include "frontend/main_loop.h"
#include "frontend/modes.h"
#include "frontend/output.h"
#include "frontend/platform.h"
#include "movegen/movegen.h"
#include "movegen/san.h"
#include "position/position.h"
#include "search/judge.h"
#include "search/tt.h"
#include "tools/eval_chart.h"
#include "tools/pgn.h"
#include "tools/pgn_games.h"
#include "tools/pgn_write.h"

namespace {

// The ERROR formats take the same four values in this order: lead(), PROGRAM_NAME, second_lead()
// and the path. USAGE takes lead() alone. A changed format must keep to these, as print_msg is
// given the arguments by position.
constexpr const char* CANT_OPEN_INPUT = "%sERROR : %s can't open the games file to annotate !\n%s(%s)\n";
constexpr const char* CANT_READ_INPUT = "%sERROR : %s can't read the games file to annotate !\n%s(%s)\n";
constexpr const char* CANT_OPEN_ANNOTATED = "%sERROR : %s can't open the annotated games file !\n%s(%s)\n";
constexpr const char* CANT_WRITE_ANNOTATED = "%sERROR : %s can't write the annotated games file !\n%s(%s)\n";
constexpr const char* SAME_FILE = "%sERROR : %s does not write the annotated games over their input !\n%s(%s)\n";
constexpr const char* USAGE = "%sannotate <in.pgn> [out.pgn] (a path with blanks in double quotes)\n";


// The way messages begin: a console line, or an info string for a GUI.
const char* lead() { return uci_mode ? "info string " : "\n   "; }
// The start of a message's second line. A GUI reads the output line by line, so in UCI mode the
// second line needs its own "info string".
const char* second_lead() { return uci_mode ? "info string " : "           "; }

// ---------------------------------------------------------------- judging

struct SideTotals {
    // side_summary reads indices 1, 2 and 3 as inaccuracies, mistakes and blunders, so these
    // follow the numeric values of Mark.
    int marks[4] = {};  // by Mark
    long long loss = 0;
    int moves = 0;
};

// What is known of a move once it is judged, kept because nothing is written until the whole game
// is judged: by then pos stands at the end of the annotated moves, and the SAN, number and side
// could no longer be taken from it.
struct JudgedMove {
    Move move;
    char san[SAN_SIZE];
    int fullmove;
    int color;
    Mark mark;
    bool has_eval;   // the position after the move is not mate or stalemate
    int eval;        // centipawns from White's side, when not a mate
    int eval_mate;   // mate in moves from White's side (above 0: White mates); 0 for none
    double chances;  // White's winning chances after the move
    std::string better;  // the better line in SAN, at a mistake or a blunder
};

// The state of one run, handed from function to function. game_number counts the games read, while
// written and as_they_were count how they ended. Either of stopped and write_failed ends the loop
// of run_annotation, but only write_failed suppresses the report. A null chart means that the run
// goes on without charts.
struct Annotation {
    FILE* out = nullptr;
    FILE* chart = nullptr;
    std::string in_path;
    std::string out_path;
    std::string chart_path;
    int games_total = 0;
    int game_number = 0;
    int written = 0;
    int as_they_were = 0;
    bool stopped = false;
    bool write_failed = false;
    JudgeBudget budget;
};

// True when the stream took every byte; an empty text succeeds too. The stream buffers, so a full
// disk may show only at the fflush or fclose that follows, which is why the callers check those as
// well.
bool put(FILE* f, const std::string& text) { return std::fwrite(text.data(), 1, text.size(), f) == text.size(); }

// The "%%" prints one percent sign. An eval of 135 gives "[%eval 1.35]", an eval_mate of -3 gives
// "[%eval #-3]" (Black mates in three).
std::string eval_text(const JudgedMove& j) {
    char text[32];
    if (j.eval_mate != 0)
        std::snprintf(text, sizeof text, "[%%eval #%d]", j.eval_mate);
    else
        std::snprintf(text, sizeof text, "[%%eval %.2f]", j.eval / 100.0);
    return text;
}

const char* mark_nag(Mark m) {
    switch (m) {
        case Mark::INACCURACY: return "$6";
        case Mark::MISTAKE: return "$2";
        case Mark::BLUNDER: return "$4";
        default: return "";
    }
}

// Empty without a mark, so that the comment after an ordinary move holds the evaluation alone.
const char* mark_word(Mark m) {
    switch (m) {
        case Mark::INACCURACY: return "Inaccuracy.";
        case Mark::MISTAKE: return "Mistake.";
        case Mark::BLUNDER: return "Blunder.";
        default: return "";
    }
}

std::string plural(int n, const char* one, const char* many) { return std::to_string(n) + " " + (n == 1 ? one : many); }

std::string side_summary(const SideTotals& s) {
    // Rounded to the nearest by adding half the divisor first: a loss of 50 over 3 moves gives (50
    // + 1) / 3 = 17, where plain division gives 16. A side without a move gets 0 instead of a
    // division by zero.
    const long long average = s.moves > 0 ? (s.loss + s.moves / 2) / s.moves : 0;
    return plural(s.marks[1], "inaccuracy", "inaccuracies") + ", " + plural(s.marks[2], "mistake", "mistakes") + ", " +
           plural(s.marks[3], "blunder", "blunders") + ", average loss " + std::to_string(average) + " centipawns";
}

std::string budget_text(const JudgeBudget& b) {
    return b.nodes > 0 ? std::to_string(b.nodes) + " nodes" : std::to_string(b.milliseconds) + " ms";
}

// Words of a comment, each a token of the movetext, so that the lines
// break between them; "[%eval ...]" stays whole.
void add_comment(MoveText& text, const std::string& eval, const std::string& words) {
    std::vector<std::string> tokens;
    // The evaluation goes in unsplit, since it contains a blank at which a line could otherwise
    // break.
    if (!eval.empty()) tokens.push_back(eval);
    size_t i = 0;
    while (i < words.size()) {
        const size_t end = words.find(' ', i);
        const std::string w = words.substr(i, end == std::string::npos ? std::string::npos : end - i);
        // Leading or doubled blanks give empty words, which are dropped; the text for a better
        // line starts with such a blank when no mark word stands before it.
        if (!w.empty()) tokens.push_back(w);
        if (end == std::string::npos) break;
        i = end + 1;
    }
    if (tokens.empty()) return;
    // The braces are joined to the tokens and never stand alone. With a single token, front and
    // back are the same string, which then gets both: "{ [%eval 0.35] }".
    tokens.front() = "{ " + tokens.front();
    tokens.back() += " }";
    for (const std::string& t : tokens) text.add(t);
}

// A variation "(12. Qd2 Rb8 13. O-O)": its words as tokens, the brackets
// joined to the first and last.
void add_variation(MoveText& text, const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        const size_t end = line.find(' ', i);
        words.push_back(line.substr(i, end == std::string::npos ? std::string::npos : end - i));
        if (end == std::string::npos) break;
        i = end + 1;
    }
    if (words.empty()) return;
    // The brackets go on before the numbers are joined to their moves; "(12." still ends in a dot,
    // so the test below finds it.
    words.front() = "(" + words.front();
    words.back() += ")";
    // A move number stays with its move.
    for (size_t k = 0; k < words.size(); ++k) {
        // "12. Qd2 Rb8 13. O-O" becomes the tokens "(12. Qd2", "Rb8" and "13. O-O)". A Black
        // number such as "12..." ends in a dot as well and is joined the same way. The first test
        // keeps a number at the very end from reaching past the list.
        if (k + 1 < words.size() && words[k].back() == '.') {
            text.add(words[k] + " " + words[k + 1]);
            ++k;
        } else {
            text.add(words[k]);
        }
    }
}

// ---------------------------------------------------------------- charts

// ---------------------------------------------------------------- a game

// The game's first position: its FEN tag, or the standard one. False, with
// the reason, when it cannot be set up.
bool set_up_game(const PgnGame& g, std::string& why) {
    // Only a missing or empty tag and the two spellings of "Standard" pass. Any other variant is
    // refused before its FEN is looked at.
    const std::string* variant = tag_value(g, "Variant");
    if (variant && !variant->empty() && *variant != "Standard" && *variant != "standard") {
        why = "the variant " + *variant + " is not annotated";
        return false;
    }
    const std::string* fen = tag_value(g, "FEN");
    if (fen) {
        if (!read_fen(fen->c_str())) {
            why = "its FEN cannot be set up";
            return false;
        }
    } else {
        read_fen(STANDARD_START_POSITION);
    }
    // Setting up the board is not enough: the piece lists are built from it here, for the move
    // reading and judging that follow.
    build_piece_lists();
    return true;
}

// The moves of the game, checked from its first position; false, with the
// reason, at the first that cannot be read. Moves past the game history's
// room are left unplayed, their tokens kept.
bool read_game_moves(const PgnGame& g, std::vector<Move>& moves, size_t& unplayed, std::string& why) {
    moves.clear();
    unplayed = 0;
    for (size_t i = 0; i < g.moves.size(); ++i) {
        // Not an error: the moves so far are annotated and movetext writes the rest from their
        // tokens. With 10 tokens and the room used up at i = 7, unplayed is 3. The test comes
        // before make_move, which would otherwise add to a full history.
        if (pos.game_ply >= MAX_GAME_PLY) {
            unplayed = g.moves.size() - i;
            return true;
        }
        Move m;
        const std::string& token = g.moves[i];
        // SAN has a meaning only in the position it is played from, so each token is read against
        // pos and played before the next. An overlong token is refused without being parsed, and
        // the message shows at most 40 characters of it.
        if (token.size() >= 64 || !read_san_move(token.c_str(), m)) {
            why = "the move " + std::to_string(pos.fullmove) + (pos.active_color == WHITE ? ". " : "... ") +
                  token.substr(0, 40) + " cannot be read";
            return false;
        }
        moves.push_back(m);
        make_move(m);
    }
    return true;
}

// A game that cannot be annotated, written as it was after a comment.
bool write_as_it_was(Annotation& a, const PgnGame& g, const std::string& why) {
    // The reason may quote the file (a variant's name, a move's token). A closing brace in it
    // would end the PGN comment early and spill the rest into the movetext, so braces become round
    // brackets.
    std::string reason = why;
    for (char& ch : reason)
        if (ch == '{' || ch == '}') ch = ch == '{' ? '(' : ')';
    const std::string comment = "{ Not annotated by " + std::string(PROGRAM_NAME) + ": " + reason + ". }\n";
    // After the tags, before the movetext.
    size_t at = 0;
    // Walks the leading lines whose first character after blanks is '[' and leaves at just behind
    // the last of them. An empty line or the first line of moves ends the walk; a game without
    // tags leaves at 0, and the comment then comes first.
    for (size_t p = 0; p < g.raw.size();) {
        const size_t end = g.raw.find('\n', p);
        const size_t next = end == std::string::npos ? g.raw.size() : end + 1;
        const size_t first = g.raw.find_first_not_of(" \t", p);
        if (first == std::string::npos || first >= next || g.raw[first] != '[') break;
        at = next;
        p = next;
    }
    std::string text = g.raw.substr(0, at) + (at > 0 ? "\n" : "") + comment + g.raw.substr(at);
    // The text cannot be empty here, as it holds the comment. The line end added here, when
    // missing, and the one added when writing leave a blank line before the next game.
    if (text.back() != '\n') text += '\n';
    ++a.as_they_were;
    return put(a.out, text + "\n");
}

// Rewrites one console line by returning to its start. As no line end is printed, the flush is
// what makes it appear. A GUI gets nothing, since it expects whole lines.
void show_progress(const Annotation& a, int move_number) {
    if (uci_mode) return;
    std::printf("\r   Game %d of %d, move %d   ", a.game_number, a.games_total, move_number);
    std::fflush(stdout);
}

// Prints 60 blanks over the progress line and returns to its start, so that the next message does
// not mix with what is left of it.
void clear_progress() {
    if (uci_mode) return;
    std::printf("\r%60s\r", "");
}

// The judged moves as movetext, the summary first.
std::string movetext(const Annotation& a, const PgnGame& g, const std::vector<JudgedMove>& judged,
                     const SideTotals (&totals)[2], size_t unplayed, const std::string& result) {
    MoveText text;
    add_comment(text, "",
                std::string(PROGRAM_NAME) + " " + VERSION + ", " + budget_text(a.budget) + " a position. White: " +
                    side_summary(totals[WHITE]) + ". Black: " + side_summary(totals[BLACK]) + ".");
    // White's moves always carry their number; a Black move needs one ("12... Rb8") only at the
    // start of the movetext or after a comment or variation has interrupted it. After a White move
    // without either, it is just "Rb8".
    bool number_due = true;
    for (const JudgedMove& j : judged) {
        std::string token;
        if (j.color == WHITE)
            token = std::to_string(j.fullmove) + ". ";
        else if (number_due)
            token = std::to_string(j.fullmove) + "... ";
        text.add(token + j.san);
        if (j.mark != Mark::NONE) text.add(mark_nag(j.mark));
        number_due = false;
        // A move that gives mate has no evaluation to show, and gets a comment only if it is
        // marked.
        if (j.has_eval || j.mark != Mark::NONE) {
            std::string words = mark_word(j.mark);
            if (!j.better.empty()) words += " Better was " + j.better + ".";
            add_comment(text, j.has_eval ? eval_text(j) : "", words);
            number_due = true;
        }
        // The better line stands twice: in words within the comment, for readers that show only
        // text, and here as a variation that a PGN program can play through.
        if (!j.better.empty()) {
            add_variation(text, j.better);
            number_due = true;
        }
    }
    if (unplayed > 0) {
        add_comment(text, "", "The moves from here on are not annotated: the game is longer than " +
                                  std::to_string(MAX_GAME_PLY) + " plies.");
        // Numbered from the position the annotated moves reached.
        int number = pos.fullmove;
        // This relies on pos still being where the last judged move left it, so movetext has to
        // run before anything else sets up a position.
        int color = pos.active_color;
        for (size_t i = g.moves.size() - unplayed; i < g.moves.size(); ++i) {
            if (color == WHITE)
                text.add(std::to_string(number) + ". " + g.moves[i]);
            else if (i == g.moves.size() - unplayed)
                text.add(std::to_string(number) + "... " + g.moves[i]);
            else
                text.add(g.moves[i]);
            // The full-move number rises after Black's move. Only the first of these tokens can
            // need the "..." form, because nothing interrupts the ones after it.
            if (color == BLACK) ++number;
            color ^= 1;
        }
    }
    text.add(result);
    return text.text + "\n\n";
}

std::string game_title(const PgnGame& g, int number, const std::string& result) {
    const std::string* white = tag_value(g, "White");
    const std::string* black = tag_value(g, "Black");
    return "Game " + std::to_string(number) + ": " + (white ? *white : "?") + " - " + (black ? *black : "?") + ", " +
           result;
}

// Judges and writes one readable game. False when the work was stopped
// (nothing of the game written) or a write failed.
bool annotate_game(Annotation& a, const PgnGame& g, const std::vector<Move>& moves, size_t unplayed) {
    // The game is played through a second time here. The SAN text, the number and the side to move
    // are taken before make_move, the evaluation belongs to the position after it, and the output
    // is put together only when the last move is judged.
    std::string why;
    // Reading the moves left pos at the end of the game, so it goes back to the start. The result
    // needs no check: handle_game has set up the same game successfully just before.
    set_up_game(g, why);
    // Scores stored while judging an earlier game would otherwise be found here, and the verdicts
    // would depend on which games come first in the file.
    if (use_ttable) tt_clear();
    std::vector<JudgedMove> judged;
    SideTotals totals[2];
    // Only the first position is judged by a call of its own. After that, the verdict that
    // review_move returns for the position reached becomes the before of the next move.
    Verdict before = judge_position(a.budget);
    for (size_t i = 0; i < moves.size(); ++i) {
        show_progress(a, pos.fullmove);
        // Asked once per move, so a stop waits until the move being judged is done. Nothing of
        // this game has been written yet, so the output ends with the last whole game.
        if (poll_work_input()) {
            a.stopped = true;
            return false;
        }
        // The record of the move found again: its piece-list slot is this
        // position's.
        Move m;
        // The piece lists are rebuilt after each move here but not in read_game_moves, so the slot
        // in the record kept from there may differ. The move's code is enough to find the record
        // that fits.
        if (!find_legal_move(moves[i].code, m)) m = moves[i];
        const MoveReview r = review_move(m, a.budget, &before);
        JudgedMove j{};
        j.move = m;
        move_to_san(m, j.san);
        j.fullmove = pos.fullmove;
        j.color = pos.active_color;
        j.mark = r.mark;
        // This comparison needs the values of Mark to rise with severity. The line starts from the
        // position before the move, so it must be turned into SAN before make_move; at most 8
        // plies of it are kept.
        if (r.mark >= Mark::MISTAKE) j.better = san_line(r.before.line, r.before.line_length < 8 ? r.before.line_length : 8);
        SideTotals& side = totals[pos.active_color];
        ++side.marks[static_cast<int>(r.mark)];
        side.loss += r.loss;
        ++side.moves;
        make_move(m);
        // Part of playing each move in this loop: both the judging and the lookup of the next
        // move's record use these lists.
        build_piece_lists();
        // The position after the move, from White's side.
        const int sign = pos.active_color == WHITE ? 1 : -1;
        // Scores are from the side to move. After a White move that is Black, so sign is -1, and a
        // score of 50 for Black is stored as -50. has_eval ends up false only for a position
        // without moves whose score is not 0, which is checkmate.
        j.has_eval = r.after.has_move;
        if (!r.after.has_move && r.after.score == 0) j.has_eval = true;  // stalemate: 0.00
        j.eval = sign * r.after.score;
        j.eval_mate = r.after.has_move ? sign * mate_moves(r.after.score) : 0;
        j.chances = sign * winning_chances(r.after.score);
        judged.push_back(j);
        before = r.next;
    }
    const std::string result = !g.result.empty() ? g.result : "*";
    // The tags as read, the annotator named.
    std::string text;
    bool annotator = false;
    // An existing Annotator tag is replaced where it stands, so the order of the tags is kept;
    // without one, the tag is added after the others.
    for (const Tag& t : g.tags) {
        const bool is_annotator = t.name == "Annotator";
        annotator = annotator || is_annotator;
        text += pgn_tag(t.name, is_annotator ? std::string(PROGRAM_NAME) + " " + VERSION : t.value);
    }
    if (!annotator) text += pgn_tag("Annotator", std::string(PROGRAM_NAME) + " " + VERSION);
    text += "\n" + movetext(a, g, judged, totals, unplayed, result);
    // The flush hands each finished game to the system at once: an interrupted run keeps the games
    // done, and a failed write is noticed at this game and not at the end of the file.
    if (!put(a.out, text) || std::fflush(a.out) != 0) {
        a.write_failed = true;
        return false;
    }
    std::vector<ChartPoint> points;
    for (const JudgedMove& j : judged)
        points.push_back({j.chances, j.mark, std::to_string(j.fullmove) + (j.color == WHITE ? ". " : "... ") + j.san});
    // written is passed before it is raised, so the first annotated game has chart index 0 and
    // games written as they were leave no gap. A chart that cannot be written ends the run,
    // although the game's text is already out.
    if (a.chart && !put(a.chart, game_chart(a.written, game_title(g, a.game_number, result), points))) {
        a.write_failed = true;
        return false;
    }
    ++a.written;
    clear_progress();
    print_msg(true, "%sGame %d of %d (%s) : White %s ; Black %s\n", lead(), a.game_number, a.games_total,
              result.c_str(), side_summary(totals[WHITE]).c_str(), side_summary(totals[BLACK]).c_str());
    return true;
}

// One game of the file: annotated, or written as it was.
bool handle_game(Annotation& a, const PgnGame& g) {
    ++a.game_number;
    // why carries the outcome through all the checks: while it is empty the game can still be
    // annotated, and the first reason found stops the later checks. That is why the result of
    // read_game_moves is not tested; it leaves its reason in why.
    std::string why = g.broken;
    std::vector<Move> moves;
    size_t unplayed = 0;
    // The reader keeps no more than RAW_MOST bytes of a game, so a text of that size may be cut
    // off. The shift by 20 turns bytes into megabytes.
    if (why.empty() && g.raw.size() >= RAW_MOST)
        why = "its text is longer than " + std::to_string(RAW_MOST >> 20) + " MB (only so much of it is kept)";
    if (why.empty() && set_up_game(g, why)) read_game_moves(g, moves, unplayed, why);
    if (why.empty() && g.result.empty()) why = "it has no result";
    if (!why.empty()) {
        clear_progress();
        print_msg(true, "%sGame %d of %d is written as it was : %s.\n", lead(), a.game_number, a.games_total,
                  why.c_str());
        if (!write_as_it_was(a, g, why) || std::fflush(a.out) != 0) a.write_failed = true;
        // An unreadable game does not stop the run; only a failed write does.
        return !a.write_failed;
    }
    return annotate_game(a, g, moves, unplayed);
}

// ---------------------------------------------------------------- the command

// The next path of the argument: a word, or a text in double quotes.
bool next_path(const char*& p, std::string& path) {
    while (*p == ' ') ++p;
    // At the end of the argument path is left as it was. p moves on with each call, so repeated
    // calls yield one path after another.
    if (*p == '\0') return false;
    path.clear();
    if (*p == '"') {
        ++p;
        while (*p != '\0' && *p != '"') path += *p++;
        if (*p == '"') ++p;
        // A missing closing quote lets the path run to the end of the argument. An empty pair of
        // quotes counts as no path, so as the output it leads to the default name.
        return !path.empty();
    }
    while (*p != '\0' && *p != ' ') path += *p++;
    return true;
}

// "games.pgn" gives "games-annotated.pgn"; a name without ".pgn" gets
// "-annotated.pgn".
std::string default_output(const std::string& in) {
    const size_t n = in.size();
    if (n >= 4) {
        std::string tail = in.substr(n - 4);
        // Compared without regard to case, while the name keeps its own: "Games.PGN" gives
        // "Games-annotated.PGN". The cast matters because tolower is undefined for the negative
        // values that bytes above 127 can have as char.
        for (char& ch : tail) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        if (tail == ".pgn") return in.substr(0, n - 4) + "-annotated" + in.substr(n - 4);
    }
    return in + "-annotated.pgn";
}

// Only a dot behind the last slash starts an extension: "out/games.pgn" gives "out/games.svg", but
// "runs.v2/games" gives "runs.v2/games.svg". Both kinds of slash are recognised.
std::string chart_path_of(const std::string& out) {
    const size_t dot = out.rfind('.');
    const size_t slash = out.find_last_of("/\\");
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash)) return out.substr(0, dot) + ".svg";
    return out + ".svg";
}

// Reads the file to its end, so the caller has to rewind it before the real pass. A read error
// also ends the count, and the caller tells the two apart with ferror.
int count_games(FILE* in) {
    PgnReader reader(in);
    static PgnGame g;
    int n = 0;
    while (reader.next(g)) ++n;
    return n;
}

// What annotating changes of the game being played besides its position:
// put back at the end.
struct KeptSession {
    // The castling tables belong to the position that was set up, not to the board alone, so each
    // game's FEN can change them. Restoring the position without them would leave the played game
    // with another game's castling squares and rights.
    PositionCopy position;
    int result;
    int computer_color;
    bool chess960;
    int castle_rook_square[4];
    int castle_code_square[4];
    int castle_empty_squares[4][8];
    int castle_safe_squares[4][8];
    std::array<int, 120> castle_rights_kept;
    uint64_t castle_status_keys[256];
};

// Keeps and restores must stay in step: a global that annotating changes needs a field, a copy
// here and a copy back in restore_session. The sizes are taken from real arrays, so sizeof covers
// the whole table.
void keep_session(KeptSession& k) {
    copy_position_to(k.position);
    k.result = result;
    k.computer_color = computer_color;
    k.chess960 = chess960;
    std::memcpy(k.castle_rook_square, castle_rook_square, sizeof k.castle_rook_square);
    std::memcpy(k.castle_code_square, castle_code_square, sizeof k.castle_code_square);
    std::memcpy(k.castle_empty_squares, castle_empty_squares, sizeof k.castle_empty_squares);
    std::memcpy(k.castle_safe_squares, castle_safe_squares, sizeof k.castle_safe_squares);
    k.castle_rights_kept = castle_rights_kept;
    std::memcpy(k.castle_status_keys, castle_status_keys, sizeof k.castle_status_keys);
}

void restore_session(const KeptSession& k) {
    chess960 = k.chess960;
    std::memcpy(castle_rook_square, k.castle_rook_square, sizeof castle_rook_square);
    std::memcpy(castle_code_square, k.castle_code_square, sizeof castle_code_square);
    std::memcpy(castle_empty_squares, k.castle_empty_squares, sizeof castle_empty_squares);
    std::memcpy(castle_safe_squares, k.castle_safe_squares, sizeof castle_safe_squares);
    castle_rights_kept = k.castle_rights_kept;
    std::memcpy(castle_status_keys, k.castle_status_keys, sizeof castle_status_keys);
    set_position_from(k.position);
    result = k.result;
    computer_color = k.computer_color;
}

void report(const Annotation& a, long skipped_lines) {
    // The sentence is printed in pieces: the part about charts comes only when there is a chart
    // file, and the dot with the line end closes it in both cases.
    print_msg(true, "%s%s annotated %d of %d games in file %s", lead(), PROGRAM_NAME, a.written, a.games_total,
              a.out_path.c_str());
    if (a.chart) print_msg(true, " (charts in %s)", a.chart_path.c_str());
    print_msg(true, ".\n");
    if (a.as_they_were > 0)
        print_msg(true, "%s%s written as %s: %s.\n", uci_mode ? "info string " : "   ",
                  plural(a.as_they_were, "game", "games").c_str(), a.as_they_were == 1 ? "it was" : "they were",
                  a.as_they_were == 1 ? "it cannot be read" : "they cannot be read");
    if (skipped_lines > 0)
        print_msg(true, "%s%ld lines of text between games skipped.\n", uci_mode ? "info string " : "   ",
                  skipped_lines);
    if (a.stopped) print_msg(true, "%sThe annotation was stopped.\n", uci_mode ? "info string " : "   ");
}

// The second pass over the file, from its start. It ends at the last game, at a stop or at a
// failed write. A read error ends it too and is reported, followed by the usual report on the
// games done before it.
void run_annotation(Annotation& a, FILE* in) {
    PgnReader reader(in);
    static PgnGame g;
    while (!a.stopped && !a.write_failed && reader.next(g)) {
        if (!handle_game(a, g)) break;
    }
    clear_progress();
    if (reader.failed()) print_msg(true, CANT_READ_INPUT, lead(), PROGRAM_NAME, second_lead(), a.in_path.c_str());
    // A failed write is said in its own message, never with the report.
    if (!a.write_failed) report(a, reader.skipped_lines);
}

}  // namespace

// Runs in a fixed order: parse the paths, open the input and refuse to write over it, count the
// games, rewind, open the outputs, keep the session, annotate, restore the session, close. The
// early returns all come before keep_session, so none of them has to put the played game back.
void annotate_games(const char* argument) {
    const char* p = argument;
    std::string in_path;
    std::string out_path;
    // The argument is what follows the command word, so it must be empty or begin with a blank;
    // "annotatex" gets the usage text.
    if ((*p != '\0' && *p != ' ') || !next_path(p, in_path)) {
        print_msg(true, USAGE, lead());
        return;
    }
    if (!next_path(p, out_path)) out_path = default_output(in_path);
    std::string rest;
    // A third word usually means a path with blanks that was not quoted; refusing it avoids
    // writing to a file named by half a path.
    if (next_path(p, rest)) {
        print_msg(true, USAGE, lead());
        return;
    }
    FILE* in = is_directory(in_path.c_str()) ? nullptr : std::fopen(in_path.c_str(), "rb");
    if (!in) {
        print_msg(true, CANT_OPEN_INPUT, lead(), PROGRAM_NAME, second_lead(), in_path.c_str());
        return;
    }
    // This has to come before the output is opened, because opening with "wb" empties the file.
    // same_file is asked as well, since two different spellings can lead to one file.
    if (out_path == in_path || same_file(in_path.c_str(), out_path.c_str())) {
        print_msg(true, SAME_FILE, lead(), PROGRAM_NAME, second_lead(), out_path.c_str());
        std::fclose(in);
        return;
    }
    Annotation a;
    a.budget = judging_budget();
    // A pass of its own just for the total, which the progress line, the messages and the chart
    // file's header need before the first game is judged.
    a.games_total = count_games(in);
    if (std::ferror(in)) {
        print_msg(true, CANT_READ_INPUT, lead(), PROGRAM_NAME, second_lead(), in_path.c_str());
        std::fclose(in);
        return;
    }
    // Besides going back to the start, rewind clears the end-of-file mark that counting left on
    // the stream.
    std::rewind(in);
    prepare_file_folder(out_path.c_str());
    a.in_path = in_path;
    a.out_path = out_path;
    a.out = is_directory(out_path.c_str()) ? nullptr : std::fopen(out_path.c_str(), "wb");
    if (!a.out) {
        print_msg(true, CANT_OPEN_ANNOTATED, lead(), PROGRAM_NAME, second_lead(), out_path.c_str());
        std::fclose(in);
        return;
    }
    a.chart_path = chart_path_of(out_path);
    // Charts are an extra: if their path would hit the input, or the file cannot be opened, chart
    // is null and the games are annotated without them.
    a.chart = a.chart_path == in_path || same_file(in_path.c_str(), a.chart_path.c_str())
                  ? nullptr
                  : std::fopen(a.chart_path.c_str(), "wb");
    if (a.chart && !put(a.chart, chart_header(a.games_total))) {
        std::fclose(a.chart);
        a.chart = nullptr;
    }
    static KeptSession kept;
    // Has to come before set_chess960, which already changes what is kept. The games are then read
    // with standard castling, whatever the session was set to.
    keep_session(kept);
    set_chess960(false);
    run_annotation(a, in);
    restore_session(kept);
    std::fclose(in);
    // Closing writes what is still buffered, so its result decides too whether the file is
    // complete.
    const bool closed = std::fclose(a.out) == 0;
    if (a.write_failed || !closed)
        print_msg(true, CANT_WRITE_ANNOTATED, lead(), PROGRAM_NAME, second_lead(), out_path.c_str());
    if (a.chart) {
        const bool chart_ok = put(a.chart, chart_footer()) && std::fclose(a.chart) == 0;
        if (!chart_ok) print_msg(true, CANT_WRITE_ANNOTATED, lead(), PROGRAM_NAME, second_lead(), a.chart_path.c_str());
    }
}
