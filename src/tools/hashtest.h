#pragma once

inline constexpr const char* HASH_TEST_FILE_PATH = "log/hash_test.txt";

// Replays the LAN games file and reports positions of a game whose hashes
// are equal while the positions differ.
void hash_test();
