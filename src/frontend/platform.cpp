// Looking at standard input without reading it, and reading it: the piece of
// input handling that differs between the Linux and the Windows build.
#include "frontend/platform.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#else
#include <poll.h>
#endif

#ifdef _WIN32

// A Windows pipe cannot always be looked into: PeekNamedPipe fails on the
// pipes that Wine hands over from Unix, and a file or a console has no such
// call at all. So the first time a search asks whether input waits, a
// reader thread takes over standard input: it only reads bytes into a
// buffer, turning CR LF into LF as the C library's text mode does, and the
// program's one thread takes whole lines from that buffer. Until then, and
// whenever no search asks, the C library reads standard input as usual; it
// reads one character at a time, so nothing is left in it at the switch,
// which happens between two lines.
namespace {

constexpr int BUFFER_SIZE = 65536;

struct InputBuffer {
    CRITICAL_SECTION lock;
    CONDITION_VARIABLE not_empty;
    CONDITION_VARIABLE not_full;
    char data[BUFFER_SIZE];
    int first = 0;
    int count = 0;
    int line_ends = 0;  // line feeds in the buffer: whole lines waiting
    bool ended = false;
    bool started = false;
};
InputBuffer input;

void put(char ch) {
    while (input.count == BUFFER_SIZE) SleepConditionVariableCS(&input.not_full, &input.lock, INFINITE);
    input.data[(input.first + input.count) % BUFFER_SIZE] = ch;
    ++input.count;
    if (ch == '\n') ++input.line_ends;
    WakeConditionVariable(&input.not_empty);
}

DWORD WINAPI read_standard_input(LPVOID) {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char chunk[4096];
    bool carriage_return = false;
    for (;;) {
        DWORD got = 0;
        const bool ok = ReadFile(in, chunk, sizeof chunk, &got, nullptr) && got > 0;
        EnterCriticalSection(&input.lock);
        if (!ok) {
            if (carriage_return) put('\r');
            input.ended = true;
            WakeConditionVariable(&input.not_empty);
            LeaveCriticalSection(&input.lock);
            return 0;
        }
        for (DWORD i = 0; i < got; ++i) {
            const char ch = chunk[i];
            if (carriage_return && ch != '\n') put('\r');
            carriage_return = ch == '\r';
            if (!carriage_return) put(ch);
        }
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

bool input_waiting() {
    if (!input.started) start_reader();
    EnterCriticalSection(&input.lock);
    const bool waiting = input.line_ends > 0 || input.ended;
    LeaveCriticalSection(&input.lock);
    return waiting;
}

int read_input_char() {
    if (!input.started) return std::getchar();
    EnterCriticalSection(&input.lock);
    while (input.count == 0 && !input.ended) SleepConditionVariableCS(&input.not_empty, &input.lock, INFINITE);
    int ch = EOF;
    if (input.count > 0) {
        ch = static_cast<unsigned char>(input.data[input.first]);
        input.first = (input.first + 1) % BUFFER_SIZE;
        --input.count;
        if (ch == '\n') --input.line_ends;
        WakeConditionVariable(&input.not_full);
    }
    LeaveCriticalSection(&input.lock);
    return ch;
}

#else

bool input_waiting() {
    pollfd p{0, POLLIN, 0};
    // Readable data, the end of a pipe or an error: a read will not block.
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

int read_input_char() { return std::getchar(); }

#endif
