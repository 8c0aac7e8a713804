// Tarvo: a console chess engine that also speaks UCI.
#include "frontend/main_loop.h"

int main() {
    init_program();
    // The end of standard input ends the program as "quit" does.
    while (main_loop_step()) {
    }
    quit_program(0);
}
