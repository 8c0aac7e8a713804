// "annotate <in.pgn> [out.pgn]": every game of a PGN file written again
// with the judge's view of each move (search/judge.h):
// - after each move its evaluation as GUIs draw it, "{ [%eval 0.35] }" or
//   "{ [%eval #-3] }" for a mate, from White's side in pawns;
// - the mark of an inaccuracy, a mistake or a blunder as a NAG ($6, $2,
//   $4), and at a mistake or a blunder the better line as a variation;
// - before the first move, each side's count of marks and its average
//   loss in centipawns, which the console shows for each game too;
// - beside the output, one SVG file with a chart per game: the winning
//   chances over the moves, the marked moves drawn on it.
// The output defaults to the input's name with "-annotated" before ".pgn";
// it is never the input. The games are read one at a time, by the rules of
// PGN (tags, comments, variations, NAGs, move numbers in any form, the four
// results), their moves by the PGN reader's SAN; a game that cannot be
// read is written as it was, after a comment that says why, and the rest
// go on. Text between games is skipped and counted. Progress shows on one
// updating line; an empty line or "stop" ends the work between two
// positions, the games written so far kept. The game being played is as it
// was afterwards, its transposition table cleared (each game annotated
// starts with an empty table, so that a budget in nodes on one thread
// gives the same annotation again).
#pragma once

// The argument is the rest of the command line: the input path and the
// output path, each in double quotes when it holds blanks.
void annotate_games(const char* argument);
