#include "uci/options.h"

bool ponder_option = false;
int multi_pv = 1;
int move_overhead = 0;
bool best_book_move = false;
