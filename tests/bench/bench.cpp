// Speed bench: the perft walk and the generator test of the start position,
// then fixed-depth searches of the bench positions. Run with "make bench".
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "bench_search.h"

namespace {

double seconds_since(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

void bench_tree(int depth) {
    const auto begin = std::chrono::steady_clock::now();
    const uint64_t moves = bench_perft(BENCH_START_FEN, depth);
    const double t = seconds_since(begin);
    std::printf("tree n %d (start position): %llu legal moves in %.2f s, %.1f M legal moves/s\n", depth,
                static_cast<unsigned long long>(moves), t, static_cast<double>(moves) / t / 1e6);
}

void bench_generator_test() {
    read_fen(BENCH_START_FEN);
    pos.search_ply = 0;
    std::printf("test 1 (start position):");
    test_command("test 1");
}

void bench_searches(int depth) {
    std::printf("\nfixed-depth search, depth %d, 32 MiB table:\n", depth);
    std::printf("  %-18s %12s %9s %12s\n", "position", "nodes", "time (s)", "nodes/s");
    uint64_t total_nodes = 0;
    double total_time = 0;
    for (const BenchPosition& p : bench_positions) {
        const auto begin = std::chrono::steady_clock::now();
        const uint64_t n = bench_search(p.fen, depth);
        const double t = seconds_since(begin);
        total_nodes += n;
        total_time += t;
        std::printf("  %-18s %12llu %9.2f %12.0f\n", p.name, static_cast<unsigned long long>(n), t,
                    static_cast<double>(n) / t);
    }
    std::printf("  %-18s %12llu %9.2f %12.0f\n", "total", static_cast<unsigned long long>(total_nodes), total_time,
                static_cast<double>(total_nodes) / total_time);
}

}  // namespace

// Arguments: the search depth (default 8) and the tree depth (default 6);
// a depth of 0 leaves that part out (the generator test goes with the tree).
int main(int argc, char** argv) {
    const int search_depth = argc > 1 ? std::atoi(argv[1]) : 8;
    const int tree_depth = argc > 2 ? std::atoi(argv[2]) : 6;
    bench_setup();
    if (tree_depth > 0) {
        bench_tree(tree_depth);
        bench_generator_test();
    }
    if (search_depth > 0) bench_searches(search_depth);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("\npeak resident size: %.1f MiB\n", static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
