#include "search/tt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "frontend/config.h"
#include "frontend/platform.h"
#include "search/search.h"
#include "search/threads.h"

TTSlot* ttable = nullptr;
uint64_t tt_entries = 1;
uint64_t tt_mask = 0;

namespace {
// Nothing stored since the last clear: a clear has nothing to do. Every
// searching thread may set it, so it is an atomic, read before it is written.
std::atomic<bool> tt_dirty{false};

// Every node reads a slot at random, so with small pages nearly every probe
// would also miss the processor's cache of address translations: a table of
// whole large pages is put on them where the system has them. Otherwise,
// and for smaller tables, calloc gives the slots (zeroed, as a fresh mapping).
size_t mapped_bytes = 0;  // the size of the large-page block that holds the table; 0: from calloc

TTSlot* allocate_slots(uint64_t count) {
    const size_t bytes = count * sizeof(TTSlot);
    if (bytes >= LARGE_PAGE_BYTES) {  // a power of two, so a whole number of large pages
        if (void* block = map_large_pages(bytes)) {
            mapped_bytes = bytes;
            return static_cast<TTSlot*>(block);
        }
    }
    mapped_bytes = 0;
    return static_cast<TTSlot*>(std::calloc(count, sizeof(TTSlot)));
}

void release_slots(TTSlot* slots) {
    if (slots && mapped_bytes != 0) {
        unmap_large_pages(slots, mapped_bytes);
        mapped_bytes = 0;
        return;
    }
    std::free(slots);
}

// The slots of the smallest table, and of the one ttable_size asks for.
constexpr uint64_t MIN_ENTRIES = uint64_t{TT_MIN_SIZE} * 32768;

// A table larger than the smallest takes at most seven eighths of the
// memory the system has free: on a system that promises more memory than
// it has, writing the table would otherwise end this program or another.
bool fits_free_memory(uint64_t entries) {
    if (entries <= MIN_ENTRIES) return true;
    const uint64_t free_bytes = available_memory();
    return free_bytes == 0 || entries * sizeof(TTSlot) <= free_bytes / 8 * 7;
}

// What one thread writes over its part of the table: zeros over every
// byte, or, in a table that reads as zeros already (fresh from the system),
// one zero in each page, which is enough for the system to give the page.
enum class Fill { ZERO_ALL, TOUCH_PAGES };

constexpr size_t PAGE_BYTES = 4096;

void fill_part(unsigned char* first, size_t bytes, Fill fill) {
    if (fill == Fill::ZERO_ALL) {
        std::memset(first, 0, bytes);
        return;
    }
    for (size_t at = 0; at < bytes; at += PAGE_BYTES) first[at] = 0;
}

// Below this size one thread writes the table alone: starting threads
// would take longer than the writing.
constexpr size_t SHARED_FILL_BYTES = size_t{64} << 20;

// The table's memory, written by as many threads as the setting `threads`
// gives the search, each its own part of whole large pages (the main
// thread takes the first part). A thread that the system refuses leaves its
// part to the main thread.
void fill_table(Fill fill) {
    auto* memory = reinterpret_cast<unsigned char*>(ttable);
    const size_t bytes = tt_entries * sizeof(TTSlot);
    const size_t parts = bytes < SHARED_FILL_BYTES ? 1 : static_cast<size_t>(clamp_threads(threads));
    const size_t part_bytes = (bytes / parts + LARGE_PAGE_BYTES - 1) / LARGE_PAGE_BYTES * LARGE_PAGE_BYTES;
    std::vector<std::thread> writers;
    for (size_t at = part_bytes; at < bytes; at += part_bytes) {
        const size_t length = bytes - at < part_bytes ? bytes - at : part_bytes;
        try {
            writers.emplace_back(fill_part, memory + at, length, fill);
        } catch (...) {
            fill_part(memory + at, length, fill);
        }
    }
    fill_part(memory, bytes < part_bytes ? bytes : part_bytes, fill);
    for (std::thread& writer : writers) writer.join();
}
}  // namespace

// The size is computed in 64-bit arithmetic and the requested megabytes are
// clamped to the range announced to GUIs: larger sizes would wrap the
// historical 32-bit sizing or ask for more memory than can be had. A failed
// allocation leaves an empty table and is reported to the caller, which
// decides what the failure means (at present: the end of the program).
uint64_t tt_entries_for(int megabytes) {
    const int clamped = megabytes < TT_MIN_SIZE ? TT_MIN_SIZE : megabytes > TT_MAX_SIZE ? TT_MAX_SIZE : megabytes;
    const uint64_t limit = static_cast<uint64_t>(clamped) * 16384;
    uint64_t entries = 1;
    while (entries <= limit) entries *= 2;
    return entries;
}

bool tt_allocate() {
    if (ttable_size < TT_MIN_SIZE) ttable_size = TT_MIN_SIZE;
    if (ttable_size > TT_MAX_SIZE) ttable_size = TT_MAX_SIZE;
    ttable = nullptr;
    for (tt_entries = tt_entries_for(ttable_size); tt_entries >= MIN_ENTRIES; tt_entries /= 2) {
        if (fits_free_memory(tt_entries) && (ttable = allocate_slots(tt_entries)) != nullptr) break;
    }
    if (!ttable) {
        tt_entries = 1;
        tt_mask = 0;
        return false;
    }
    if (tt_entries < tt_entries_for(ttable_size)) ttable_size = static_cast<int>(tt_megabytes());
    tt_mask = tt_entries - 1;
    fill_table(Fill::TOUCH_PAGES);
    forget_filled_slots();
    tt_dirty.store(false, std::memory_order_relaxed);
    return true;
}

void tt_free() {
    release_slots(ttable);
    ttable = nullptr;
}

// Only while no search runs.
void tt_clear() {
    forget_filled_slots();
    if (ttable && tt_dirty.load(std::memory_order_relaxed)) fill_table(Fill::ZERO_ALL);
    tt_dirty.store(false, std::memory_order_relaxed);
}

// Two threads may fill the same slot at once and both count it: the sum is
// never shown above a full table.
uint64_t tt_fill_rate() {
    const uint64_t rate = filled_slots() * 100 / tt_entries;
    return rate > 100 ? 100 : rate;
}

void tt_store(int depth, int type, int score, int move) {
    TTSlot& slot = tt_slot_of(pos.h_position);
    const uint64_t old = slot.data.load(std::memory_order_relaxed);
    if (depth < tt_depth_of(old)) return;
    score = score_to_table(score);
    if ((slot.folded_key.load(std::memory_order_relaxed) ^ old) == 0) ++search.tt_filled;
    // The slot's depth is 8 bits; the score is written as 16 bits.
    const uint64_t data = tt_pack(depth > 127 ? 127 : depth, type, score, move);
    slot.data.store(data, std::memory_order_relaxed);
    slot.folded_key.store(pos.h_position ^ data, std::memory_order_relaxed);
    if (!tt_dirty.load(std::memory_order_relaxed)) tt_dirty.store(true, std::memory_order_relaxed);
}
