// Settings read from etc/config_file.txt, named after their keys.
#pragma once

inline constexpr const char* CONFIG_FILE_PATH = "etc/config_file.txt";
inline constexpr const char* STANDARD_START_POSITION = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr int TEXT_SETTING_SIZE = 4096;
constexpr int JUDGE_NODES_DEFAULT = 500000;
constexpr int INACCURACY_DEFAULT = 10;
constexpr int MISTAKE_DEFAULT = 20;
constexpr int BLUNDER_DEFAULT = 30;

extern bool blind_game;
extern bool show_board;
extern bool search_on_depth;
extern bool use_book;
extern bool use_captured;
extern bool use_history;
extern bool use_killers;
extern bool use_log;
extern bool use_null_move;
extern bool use_pv;
extern bool use_ttable;
extern int max_iterative_depth;
extern int max_search_time;
extern int min_iterative_depth;
extern int ttable_size;
extern int time_in_console_mode;
// Threads of a search (1 to 64); 1 when the file does not give it.
extern int threads;
// The level of play in Elo (search/strength.h); 0: full strength.
extern int strength_elo;
// The seed of the level's random choices; 0: a new one each run.
extern int strength_seed;
// The coach judges each move typed at the console (search/judge.h).
extern bool coach;
// The budget of each position the coach and "annotate" judge: judge_nodes
// nodes, or judge_time milliseconds when judge_nodes is 0; judge_confirm:
// a mistake is searched again with a larger budget before it is named.
extern int judge_nodes;
extern int judge_time;
extern bool judge_confirm;
// The drops of the winning chances (hundredths of the scale -1..1) that
// mark a move an inaccuracy, a mistake and a blunder.
extern int inaccuracy_threshold;
extern int mistake_threshold;
extern int blunder_threshold;
extern char black_book_path[TEXT_SETTING_SIZE];
// A Polyglot book (.bin) used instead of the two text books; empty: none.
extern char book_file[TEXT_SETTING_SIZE];
extern char lan_games_file_path[TEXT_SETTING_SIZE];
extern char pgn_games_file_path[TEXT_SETTING_SIZE];
// Where "savegame" without a path appends the game.
extern char played_games_file_path[TEXT_SETTING_SIZE];
extern char start_position[TEXT_SETTING_SIZE];
extern char white_book_path[TEXT_SETTING_SIZE];
// The folders of the Syzygy endgame tables loaded at start-up (search/syzygy.h),
// separated by ":"; empty: none.
extern char syzygy_path[TEXT_SETTING_SIZE];

// Applies the file, or the defaults when it is missing, to the settings.
void read_config_file();
