// Small text helpers shared by every reader of outside text: bounded copies,
// line reading that treats CR LF as a line end, integers read as atoi reads
// them but clamped instead of overflowing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Copies at most cap - 1 characters and always terminates the copy.
void copy_text(char* dst, size_t cap, const char* src);

// Reads one line of a text file into buf (at most cap - 1 characters; the
// rest of a longer line is read and dropped). The line feed, and a carriage
// return just before it, are not stored. Returns false at the end of the file
// when nothing was read. had_newline, when given, tells whether the line
// ended with a line feed.
bool read_text_line(FILE* file, char* buf, size_t cap, bool* had_newline = nullptr);

// atoi: leading white space, an optional sign, digits; clamped to the int range.
int parse_int(const char* text);
// The same, clamped to the range of 64 bits (node counts).
int64_t parse_int64(const char* text);

// A number as a person or a GUI writes it: an optional minus sign and
// digits, blanks after them allowed, within the int range. False for
// anything else, value then unchanged.
bool read_number(const char* text, int& value);

// The text is a number and nothing else: an optional sign and digits (of
// any size: parse_int then clamps it).
bool is_number_text(const char* text);

// True when text begins with prefix.
bool starts_with(const char* text, const char* prefix);

// Next blank-separated word of text from *pos: copies it (cut to cap - 1
// characters) into word, advances *pos, returns false when there is none.
bool next_word(const char* text, size_t* pos, char* word, size_t cap, size_t* length = nullptr);
