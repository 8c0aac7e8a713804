// The things that differ between the Linux and the Windows build: the
// clocks, how a real time or rate becomes an integer, and how the bytes of
// standard input are taken, waiting for them or not.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>

// A clock reading in microseconds.
using ClockTime = int64_t;

// The wall clock, counted by a monotonic clock: the GUI's clock and the
// player's watch are wall time, so the engine's play is timed by it.
ClockTime wall_clock();
// The processor time of the process under Linux, the time since the process
// started under Windows: the measure of the program's own work.
ClockTime process_clock();

// The clock that the search, its time plan and its output read: the wall
// clock for play; the search test times the program's work on the processor
// clock instead.
enum class ClockKind { WALL, PROCESS };
extern ClockKind search_clock_kind;
inline ClockTime read_clock() { return search_clock_kind == ClockKind::WALL ? wall_clock() : process_clock(); }

// Linux truncates toward zero; Windows rounds to the nearest integer.
inline int64_t to_integer(double value) {
#ifdef _WIN32
    return static_cast<int64_t>(std::llround(value));
#else
    return static_cast<int64_t>(value);
#endif
}

// Seconds between two readings of the same clock.
inline double clock_seconds(ClockTime from, ClockTime to) { return static_cast<double>(to - from) / 1e6; }

// The full path of the running program; false when it cannot be told.
bool program_location(char* path, size_t cap);
// The path names an existing directory (writable: one the program may
// create files in).
bool is_directory(const char* path);
// Something (a file, a folder, ...) has the path.
bool path_exists(const char* path);
// Both paths name one existing file.
bool same_file(const char* a, const char* b);
bool is_writable_directory(const char* path);
// The path names a file that can be opened for reading.
bool is_readable_file(const char* path);
// The path names a regular file (not a folder, a device or a pipe, which
// a reader could wait on for ever).
bool is_regular_file(const char* path);
// Large files: the size of an open file in bytes (-1 when it cannot be
// told), and a move to a byte offset of it (false when refused); both in
// 64 bits, so that a file of more than 4 GB is read as any other.
int64_t file_size(FILE* file);
bool seek_file(FILE* file, int64_t offset);
// Makes the folder of this path, open to its owner alone, and the folders
// above it that are missing; true when the path is then a folder.
bool make_folders(const char* path);

// Memory for the tables that every node reads at random: a zeroed block of
// `bytes` (a whole number of LARGE_PAGE_BYTES) aligned to a large page,
// which the system is asked to back with large pages, so that the reads
// need few entries of the processor's cache of address translations. Where
// the system refuses large pages, the block works as well on small ones.
// nullptr when no such block can be had (always under Windows): the caller
// then takes ordinary memory.
constexpr size_t LARGE_PAGE_BYTES = size_t{2} << 20;
void* map_large_pages(size_t bytes);
// Gives back a block of map_large_pages.
void unmap_large_pages(void* block, size_t bytes);
// The memory the system could give the program now without taking it from
// other programs (Linux: MemAvailable; Windows: the physical memory
// available), in bytes; 0 when it cannot be told.
uint64_t available_memory();

// Takes up to cap bytes of standard input into buf and returns their number.
// With wait false it returns 0 at once when nothing has arrived; with wait
// true it waits for at least one byte. -1 at the end of the input.
long read_input_bytes(char* buf, size_t cap, bool wait);
