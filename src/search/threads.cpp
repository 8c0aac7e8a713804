// The helper threads: created and ended between searches, woken by the main
// thread for each search, stopped by it when its search ends.
#include "search/threads.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "eval/eval.h"
#include "frontend/config.h"
#include "search/search.h"
#include "search/tt.h"

bool search_with_helpers = true;

namespace {

// One helper thread, and what it tells the main thread during a search.
struct Helper {
    std::thread thread;
    bool leave = false;                 // the thread is to end (under pool_mutex)
    std::atomic<uint64_t> nodes{0};     // its nodes in the running (or last) search, at its last clock check
    std::atomic<uint64_t> filled{0};    // the table slots it filled in that search
    std::atomic<uint64_t> tb_hits{0};   // its positions found in the endgame tables, likewise
    // Its last finished iteration in the running (or last) search: written
    // by the helper, read by the main thread, both under finished_mutex.
    FinishedIteration finished;
};

std::array<Helper, MAX_THREADS - 1> helpers;
int helper_count = 0;
// The record of the calling helper thread; none on the main thread.
THREAD_OWNED Helper* own_record = nullptr;

// The main thread wakes the helpers by raising the search number; each
// helper searches once per number and then counts itself out of `busy`.
std::mutex pool_mutex;
std::condition_variable wake_helpers;
std::condition_variable helpers_idle;
// Guards the helpers' finished iterations, which the main thread reads
// while they search.
std::mutex finished_mutex;
uint64_t search_number = 0;
int busy = 0;
bool helpers_searching = false;  // the main thread started them and has not stopped them yet

// Set by the main thread when its search ends; read by the helpers at their
// clock checks and between iterations.
std::atomic<bool> main_search_over{false};

// The deepest iteration a thread finished in the running search.
std::atomic<int> deepest_finished{0};

// The root position of the search, written by the main thread before it
// raises the search number, read by the helpers after they see it.
PositionCopy root;

// The table slots filled since the last clear that the counts of the
// running (or last) search leave out: by the searches before it, and by
// the helpers ended since (the option Threads lowered).
uint64_t slots_filled_before = 0;

// The "go nodes" budget: what no thread has taken yet, and the share a
// thread takes at a time. A search without a node limit has no budget.
std::atomic<uint64_t> nodes_left{0};
bool node_budget = false;
uint64_t node_share = 1;

// Every helper takes the share of the budget it searches with: none until
// its first node.
void open_helper_budget() { search.search_node_limit = node_budget ? 0 : NO_NODE_LIMIT; }

void publish_counts(Helper& h) {
    h.nodes.store(search.nodes, std::memory_order_relaxed);
    h.filled.store(search.tt_filled, std::memory_order_relaxed);
    h.tb_hits.store(search.tb_hits, std::memory_order_relaxed);
}

void helper_main(int index, uint64_t first_number) {
    Helper& h = helpers[index];
    own_record = &h;
    search.is_helper_thread = true;
    read_published_repetition_rule();
    const bool has_cache = take_own_pawn_cache();
    uint64_t seen = first_number;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(pool_mutex);
            wake_helpers.wait(lock, [&] { return h.leave || search_number != seen; });
            if (h.leave) break;
            seen = search_number;
        }
        // Without a cache of its own the thread only answers (the main
        // thread searches alone).
        if (has_cache) {
            set_position_from(root);
            search.nodes = 0;
            search.tb_hits = 0;
            search.tt_filled = 0;
            open_helper_budget();
            helper_search(index + 1);
            publish_counts(h);
        }
        std::lock_guard<std::mutex> lock(pool_mutex);
        if (--busy == 0) helpers_idle.notify_all();
    }
    release_own_pawn_cache();
}

// Only between searches.
bool add_helper() {
    Helper& h = helpers[helper_count];
    h.leave = false;
    // The system may refuse a thread (std::system_error): the search then
    // has the threads it got.
    try {
        h.thread = std::thread(helper_main, helper_count, search_number);
    } catch (...) {
        return false;
    }
    ++helper_count;
    return true;
}

void remove_helper() {
    Helper& h = helpers[helper_count - 1];
    {
        std::lock_guard<std::mutex> lock(pool_mutex);
        h.leave = true;
    }
    wake_helpers.notify_all();
    h.thread.join();
    slots_filled_before += h.filled.exchange(0, std::memory_order_relaxed);
    h.nodes.store(0, std::memory_order_relaxed);
    h.tb_hits.store(0, std::memory_order_relaxed);
    --helper_count;
}

}  // namespace

int prepare_search_threads() {
    const int wanted = clamp_threads(threads) - 1;
    while (helper_count > wanted) remove_helper();
    while (helper_count < wanted && add_helper()) {
    }
    return helper_count + 1;
}

void end_search_threads() {
    stop_helpers();
    while (helper_count > 0) remove_helper();
}

void start_helpers() {
    if (helper_count == 0) return;
    copy_position_to(root);
    main_search_over.store(false, std::memory_order_relaxed);
    publish_repetition_rule();
    {
        std::lock_guard<std::mutex> lock(finished_mutex);
        for (int i = 0; i < helper_count; ++i) helpers[i].finished.depth = 0;
    }
    deepest_finished.store(0, std::memory_order_relaxed);
    {
        std::lock_guard<std::mutex> lock(pool_mutex);
        ++search_number;
        busy = helper_count;
        helpers_searching = true;
    }
    wake_helpers.notify_all();
}

void stop_helpers() {
    if (!helpers_searching) return;
    main_search_over.store(true, std::memory_order_relaxed);
    std::unique_lock<std::mutex> lock(pool_mutex);
    helpers_idle.wait(lock, [] { return busy == 0; });
    helpers_searching = false;
}

void reset_search_counts() {
    slots_filled_before = filled_slots();
    search.nodes = 0;
    search.tb_hits = 0;
    search.tt_filled = 0;
    for (int i = 0; i < helper_count; ++i) {
        helpers[i].nodes.store(0, std::memory_order_relaxed);
        helpers[i].filled.store(0, std::memory_order_relaxed);
        helpers[i].tb_hits.store(0, std::memory_order_relaxed);
    }
}

void forget_filled_slots() {
    slots_filled_before = 0;
    search.tt_filled = 0;
    for (int i = 0; i < helper_count; ++i) helpers[i].filled.store(0, std::memory_order_relaxed);
}

uint64_t search_nodes() {
    uint64_t n = search.nodes;
    for (int i = 0; i < helper_count; ++i) n += helpers[i].nodes.load(std::memory_order_relaxed);
    return n;
}

uint64_t search_tb_hits() {
    uint64_t n = search.tb_hits;
    for (int i = 0; i < helper_count; ++i) n += helpers[i].tb_hits.load(std::memory_order_relaxed);
    return n;
}

uint64_t filled_slots() {
    uint64_t n = slots_filled_before + search.tt_filled;
    for (int i = 0; i < helper_count; ++i) n += helpers[i].filled.load(std::memory_order_relaxed);
    return n;
}

bool helper_must_stop() {
    publish_counts(*own_record);
    return main_search_over.load(std::memory_order_relaxed);
}

bool main_search_is_over() { return main_search_over.load(std::memory_order_relaxed); }

void share_node_limit(uint64_t limit, bool helped) {
    node_budget = limit != NO_NODE_LIMIT;
    if (!node_budget || !helped) {
        nodes_left.store(0, std::memory_order_relaxed);
        search.search_node_limit = limit;
        return;
    }
    const uint64_t thread_count = static_cast<uint64_t>(helper_count + 1);
    // Small shares, so that every thread finds some of a small budget.
    const uint64_t share = limit / (16 * thread_count);
    node_share = share < 1 ? 1 : share > 1024 ? 1024 : share;
    const uint64_t equal_part = limit / thread_count;
    const uint64_t kept = equal_part > MAIN_THREAD_NODES ? equal_part : MAIN_THREAD_NODES;
    search.search_node_limit = kept < limit ? kept : limit;
    nodes_left.store(limit - search.search_node_limit, std::memory_order_relaxed);
}

void publish_finished_iteration(const FinishedIteration& done) {
    std::lock_guard<std::mutex> lock(finished_mutex);
    own_record->finished = done;
    note_finished_depth(done.depth);
}

int deepest_finished_depth() { return deepest_finished.load(std::memory_order_relaxed); }

void note_finished_depth(int depth) {
    int known = deepest_finished.load(std::memory_order_relaxed);
    while (depth > known && !deepest_finished.compare_exchange_weak(known, depth, std::memory_order_relaxed)) {
    }
}

bool helper_overtaken() { return deepest_finished.load(std::memory_order_relaxed) >= search.iterative_depth; }

bool deeper_helper_iteration(int depth, FinishedIteration& done) {
    std::lock_guard<std::mutex> lock(finished_mutex);
    const FinishedIteration* deepest = nullptr;
    for (int i = 0; i < helper_count; ++i)
        if (helpers[i].finished.depth > depth) {
            depth = helpers[i].finished.depth;
            deepest = &helpers[i].finished;
        }
    if (!deepest) return false;
    done = *deepest;
    return true;
}

int helper_threads() { return helper_count; }

const FinishedIteration& helper_iteration(int i) { return helpers[i].finished; }

bool take_nodes() {
    uint64_t left = nodes_left.load(std::memory_order_relaxed);
    while (left > 0) {
        const uint64_t share = left < node_share ? left : node_share;
        if (nodes_left.compare_exchange_weak(left, left - share, std::memory_order_relaxed)) {
            search.search_node_limit += share;
            return true;
        }
    }
    return false;
}
