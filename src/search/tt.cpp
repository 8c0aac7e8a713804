#include "search/tt.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "frontend/config.h"

TTEntry* ttable = nullptr;
uint64_t tt_entries = 1;
uint64_t tt_mask = 0;
uint64_t tt_address = 0;

namespace {
// Nothing stored since the last clear: a clear has nothing to do.
bool tt_dirty = false;

// Every node reads a slot at random, so with small pages nearly every probe
// would also miss the processor's cache of address translations. On Linux
// the table is mapped on its own, aligned to 2 MiB, and the system is asked
// to back it with pages of that size (transparent huge pages); where it
// refuses, the table works as well on small pages. A fresh mapping reads as
// zeros and takes memory only where it is written, as calloc does.
constexpr size_t LARGE_PAGE = size_t{2} << 20;
size_t mapped_bytes = 0;  // the size of the mapping that holds the table; 0: from calloc

TTEntry* allocate_slots(uint64_t count) {
    const size_t bytes = count * sizeof(TTEntry);
#if defined(__linux__)
    if (bytes >= LARGE_PAGE) {  // a power of two, so a whole number of large pages
        const size_t span = bytes + LARGE_PAGE;
        void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (raw == MAP_FAILED) return nullptr;
        // Keep the aligned part, give back what lies before and after it.
        const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
        const uintptr_t table = (start + LARGE_PAGE - 1) & ~(uintptr_t{LARGE_PAGE} - 1);
        if (table > start) munmap(raw, table - start);
        if (start + span > table + bytes) munmap(reinterpret_cast<void*>(table + bytes), start + span - table - bytes);
        madvise(reinterpret_cast<void*>(table), bytes, MADV_HUGEPAGE);
        mapped_bytes = bytes;
        return reinterpret_cast<TTEntry*>(table);
    }
#endif
    mapped_bytes = 0;
    return static_cast<TTEntry*>(std::calloc(count, sizeof(TTEntry)));
}

void release_slots(TTEntry* slots) {
#if defined(__linux__)
    if (slots && mapped_bytes != 0) {
        munmap(slots, mapped_bytes);
        mapped_bytes = 0;
        return;
    }
#endif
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
