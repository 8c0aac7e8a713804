// The clocks and the bytes of standard input: the pieces of the program that
// differ between the Linux and the Windows build.
#include "frontend/platform.h"

#include <chrono>
#include <cstdio>
#include <ctime>

#ifdef _WIN32
#include <sys/stat.h>
#include <windows.h>
#else
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#endif

ClockKind search_clock_kind = ClockKind::WALL;

ClockTime wall_clock() {
    const auto since_epoch = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
}

ClockTime process_clock() {
    // In double, so that no tick rate can overflow the product.
    return static_cast<ClockTime>(static_cast<double>(std::clock()) * (1e6 / static_cast<double>(CLOCKS_PER_SEC)));
}

bool is_readable_file(const char* path) {
    FILE* f = std::fopen(path, "r");
    if (!f) return false;
    std::fclose(f);
    return true;
}

#ifdef _WIN32

bool program_location(char* path, size_t cap) {
    const DWORD n = GetModuleFileNameA(nullptr, path, static_cast<DWORD>(cap));
    return n > 0 && n < cap;
}

bool is_directory(const char* path) {
    const DWORD a = GetFileAttributesA(path);
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool path_exists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

bool same_file(const char* a, const char* b) {
    char full_a[MAX_PATH];
    char full_b[MAX_PATH];
    const DWORD na = GetFullPathNameA(a, MAX_PATH, full_a, nullptr);
    const DWORD nb = GetFullPathNameA(b, MAX_PATH, full_b, nullptr);
    if (na == 0 || nb == 0 || na >= MAX_PATH || nb >= MAX_PATH) return false;
    return lstrcmpiA(full_a, full_b) == 0;
}

bool is_writable_directory(const char* path) {
    const DWORD a = GetFileAttributesA(path);
    return is_directory(path) && (a & FILE_ATTRIBUTE_READONLY) == 0;
}

namespace {

bool make_folder(const char* path) { return CreateDirectoryA(path, nullptr) != 0; }

}  // namespace

// A Windows pipe cannot always be looked into: PeekNamedPipe fails on the
// pipes that Wine hands over from Unix, and a file or a console has no such
// call at all. So the first time the program asks for input without
// waiting, a reader thread takes over standard input: it only copies bytes
// into a buffer, from which the program's one thread takes them. Until
// then, the C library reads standard input one character at a time (in text
// mode, as a console program does), so nothing is left in it at the switch.
namespace {

constexpr size_t BUFFER_SIZE = 65536;

struct InputBuffer {
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE not_empty;
    CONDITION_VARIABLE not_full;
    char data[BUFFER_SIZE];
    size_t first = 0;
    size_t count = 0;
    bool ended = false;
    bool started = false;
};
InputBuffer input;

DWORD WINAPI read_standard_input(LPVOID) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char chunk[4096];
    for (;;) {
        DWORD got = 0;
        const bool ok = ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got > 0;
        EnterCriticalSection(&input.lock);
        if (!ok) {
            input.ended = true;
            WakeConditionVariable(&input.not_empty);
            LeaveCriticalSection(&input.lock);
            return 0;
        }
        // The program's thread empties the buffer as it looks at the input,
        // whatever the lines hold, so this wait always ends.
        for (DWORD i = 0; i < got; ++i) {
            while (input.count == BUFFER_SIZE) SleepConditionVariableCS(&input.not_full, &input.lock, INFINITE);
            input.data[(input.first + input.count) % BUFFER_SIZE] = chunk[i];
            ++input.count;
        }
        WakeConditionVariable(&input.not_empty);
        LeaveCriticalSection(&input.lock);
    }
}

void start_reader() {
    InitializeCriticalSection(&input.lock);
    InitializeConditionVariable(&input.not_empty);
    InitializeConditionVariable(&input.not_full);
    input.started = true;
    const HANDLE thread = CreateThread(nullptr, 0, read_standard_input, nullptr, 0, nullptr);
    if (thread) {
        CloseHandle(thread);
    } else {
        input.ended = true;  // no reader: the input ends here
    }
}

}  // namespace

long read_input_bytes(char* buf, size_t cap, bool wait) {
    if (cap == 0) return 0;
    if (!input.started) {
        if (!wait) {
            start_reader();
        } else {
            const int ch = std::getchar();
            if (ch == EOF) return -1;
            buf[0] = static_cast<char>(ch);
            return 1;
        }
    }
    EnterCriticalSection(&input.lock);
    while (wait && input.count == 0 && !input.ended) SleepConditionVariableCS(&input.not_empty, &input.lock, INFINITE);
    long n = 0;
    while (input.count > 0 && static_cast<size_t>(n) < cap) {
        buf[n++] = input.data[input.first];
        input.first = (input.first + 1) % BUFFER_SIZE;
        --input.count;
    }
    if (n > 0) WakeConditionVariable(&input.not_full);
    const bool ended = n == 0 && input.ended;
    LeaveCriticalSection(&input.lock);
    return ended ? -1 : n;
}

void* map_large_pages(size_t) { return nullptr; }

void unmap_large_pages(void*, size_t) {}

uint64_t available_memory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullAvailPhys : 0;
}

#else

bool program_location(char* path, size_t cap) {
    if (cap == 0) return false;
    const ssize_t n = readlink("/proc/self/exe", path, cap - 1);
    if (n <= 0 || static_cast<size_t>(n) >= cap - 1) return false;
    path[n] = '\0';
    return true;
}

bool is_directory(const char* path) {
    struct stat s {};
    return stat(path, &s) == 0 && S_ISDIR(s.st_mode);
}

bool path_exists(const char* path) {
    struct stat s {};
    return stat(path, &s) == 0;
}

bool same_file(const char* a, const char* b) {
    struct stat sa {};
    struct stat sb {};
    return stat(a, &sa) == 0 && stat(b, &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool is_writable_directory(const char* path) { return is_directory(path) && access(path, W_OK | X_OK) == 0; }

namespace {

bool make_folder(const char* path) { return mkdir(path, 0700) == 0; }

}  // namespace

// A mapping of its own, one large page longer than the block, of which the
// aligned part is kept; a fresh mapping reads as zeros and takes memory only
// where it is written.
void* map_large_pages(size_t bytes) {
    const size_t span = bytes + LARGE_PAGE_BYTES;
    void* raw = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    const uintptr_t block = (start + LARGE_PAGE_BYTES - 1) & ~(uintptr_t{LARGE_PAGE_BYTES} - 1);
    if (block > start) munmap(raw, block - start);
    if (start + span > block + bytes) munmap(reinterpret_cast<void*>(block + bytes), start + span - block - bytes);
#ifdef MADV_HUGEPAGE
    // Only a request: where the system refuses, small pages serve.
    madvise(reinterpret_cast<void*>(block), bytes, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(block);
}

void unmap_large_pages(void* block, size_t bytes) { munmap(block, bytes); }

uint64_t available_memory() {
    FILE* info = std::fopen("/proc/meminfo", "r");
    if (!info) return 0;
    char line[128];
    unsigned long long kib = 0;
    bool found = false;
    while (!found && std::fgets(line, sizeof line, info)) found = std::sscanf(line, "MemAvailable: %llu kB", &kib) == 1;
    std::fclose(info);
    return found ? static_cast<uint64_t>(kib) * 1024 : 0;
}

// Standard input is read with read() on its descriptor, never through the C
// library's stream, so no byte waits in a buffer that poll() cannot see.
long read_input_bytes(char* buf, size_t cap, bool wait) {
    if (cap == 0) return 0;
    for (;;) {
        if (!wait) {
            pollfd p{0, POLLIN, 0};
            const int ready = poll(&p, 1, 0);
            if (ready == 0) return 0;
            if (ready < 0) return errno == EINTR ? 0 : -1;
            // Readable data, the end of a pipe or an error: read() will not block.
        }
        const ssize_t n = read(0, buf, cap);
        if (n > 0) return static_cast<long>(n);
        if (n == 0) return -1;
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) {
            // A descriptor left non-blocking by whoever started the program.
            if (!wait) return 0;
            pollfd p{0, POLLIN, 0};
            poll(&p, 1, -1);
            continue;
        }
        return -1;
    }
}

#endif

bool is_regular_file(const char* path) {
#ifdef _WIN32
    struct _stat64 s {};
    return _stat64(path, &s) == 0 && (s.st_mode & _S_IFMT) == _S_IFREG;
#else
    struct stat s {};
    return stat(path, &s) == 0 && S_ISREG(s.st_mode);
#endif
}

bool seek_file(FILE* file, int64_t offset) {
#ifdef _WIN32
    return _fseeki64(file, offset, SEEK_SET) == 0;
#else
    return fseeko(file, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

int64_t file_size(FILE* file) {
#ifdef _WIN32
    if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
    return _ftelli64(file);
#else
    if (fseeko(file, 0, SEEK_END) != 0) return -1;
    return static_cast<int64_t>(ftello(file));
#endif
}

bool make_folders(const char* path) {
    char folder[4096];
    const int n = std::snprintf(folder, sizeof folder, "%s", path);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof folder) return false;
    // Each folder from the top down: a separator ends the one above.
    for (char* p = folder + 1; *p != '\0'; ++p) {
#ifdef _WIN32
        if (*p != '/' && *p != '\\') continue;
#else
        if (*p != '/') continue;
#endif
        const char separator = *p;
        *p = '\0';
        if (!is_directory(folder)) make_folder(folder);
        *p = separator;
    }
    if (!is_directory(folder)) make_folder(folder);
    return is_directory(folder);
}
