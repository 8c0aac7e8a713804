#include "search/tt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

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
}  // namespace

// The size is computed in 64-bit arithmetic and the requested megabytes are
// clamped to the range announced to GUIs (4 to 1024): larger sizes would
// wrap the historical 32-bit sizing or ask for more memory than can be had.
// A failed allocation leaves an empty table and is reported to the caller,
// which decides what the failure means (at present: the end of the program).
bool tt_allocate() {
    if (ttable_size < TT_MIN_SIZE) ttable_size = TT_MIN_SIZE;
    if (ttable_size > TT_MAX_SIZE) ttable_size = TT_MAX_SIZE;
    const uint64_t limit = static_cast<uint64_t>(ttable_size) * 16384;
    while (tt_entries <= limit) tt_entries *= 2;
    tt_mask = tt_entries - 1;
    ttable = allocate_slots(tt_entries);
    if (!ttable) {
        tt_entries = 1;
        tt_mask = 0;
        return false;
    }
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
    if (ttable && tt_dirty.load(std::memory_order_relaxed)) std::memset(static_cast<void*>(ttable), 0, tt_entries * sizeof(TTSlot));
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
