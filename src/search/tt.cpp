#include "search/tt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "frontend/config.h"
#include "frontend/platform.h"

TTEntry* ttable = nullptr;
uint64_t tt_entries = 1;
uint64_t tt_mask = 0;
uint64_t tt_address = 0;

namespace {
// Nothing stored since the last clear: a clear has nothing to do.
bool tt_dirty = false;

// Every node reads a slot at random, so with small pages nearly every probe
// would also miss the processor's cache of address translations: a table of
// whole large pages is put on them where the system has them. Otherwise,
// and for smaller tables, calloc gives the slots (zeroed, as a fresh mapping).
size_t mapped_bytes = 0;  // the size of the large-page block that holds the table; 0: from calloc

TTEntry* allocate_slots(uint64_t count) {
    const size_t bytes = count * sizeof(TTEntry);
    if (bytes >= LARGE_PAGE_BYTES) {  // a power of two, so a whole number of large pages
        if (void* block = map_large_pages(bytes)) {
            mapped_bytes = bytes;
            return static_cast<TTEntry*>(block);
        }
    }
    mapped_bytes = 0;
    return static_cast<TTEntry*>(std::calloc(count, sizeof(TTEntry)));
}

void release_slots(TTEntry* slots) {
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
    tt_address = 0;
    tt_dirty = false;
    return true;
}

void tt_free() {
    release_slots(ttable);
    ttable = nullptr;
}

void tt_clear() {
    tt_address = 0;
    if (ttable && tt_dirty) std::memset(ttable, 0, tt_entries * sizeof(TTEntry));
    tt_dirty = false;
}

uint64_t tt_fill_rate() { return tt_address * 100 / tt_entries; }

void tt_store(int depth, int type, int score, int move) {
    TTEntry& e = tt_slot();
    if (depth < e.depth) return;
    if (score > MATE_THRESHOLD)
        score += search_ply;
    else if (score < -MATE_THRESHOLD)
        score -= search_ply;
    if (e.key == 0) ++tt_address;
    e.key = h_position;
    e.depth = static_cast<int8_t>(depth > 127 ? 127 : depth);  // the slot's depth is 8 bits
    e.type = static_cast<uint8_t>(type);
    e.score = static_cast<int16_t>(score);
    e.move = move;
    tt_dirty = true;
}
