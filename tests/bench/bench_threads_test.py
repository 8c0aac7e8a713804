#!/usr/bin/env python3
"""bench_threads.py for real, in short: one round of tiny searches at one
and two threads prints a row per thread count with one thread's ratio 1;
thread counts out of range are refused before anything runs."""

import os
import re
import subprocess
import sys
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bench_threads.py")
PROGRAM = sys.argv.pop(1) if len(sys.argv) > 1 else ""


class BenchThreads(unittest.TestCase):
    def test_one_short_round(self):
        done = subprocess.run([sys.executable, SCRIPT, "--program", PROGRAM, "--threads", "2", "--rounds", "1",
                               "--movetime", "200", "--depth", "4", "--hash", "4"],
                              capture_output=True, text=True, timeout=120)
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = {int(m.group(1)): m for m in re.finditer(r"^ +(\d+) +(\d+) +([\d.]+) +(\d+) +([\d.]+)$",
                                                         done.stdout, re.M)}
        self.assertEqual(sorted(rows), [1, 2], done.stdout)
        self.assertEqual(rows[1].group(3), "1.00")
        self.assertEqual(rows[1].group(5), "1.000")
        for m in rows.values():
            self.assertGreater(int(m.group(2)), 0)
            self.assertGreater(int(m.group(4)), 0)

    def test_counts_out_of_range_are_refused(self):
        for counts in ("0", "65", "1,2,99"):
            with self.subTest(counts=counts):
                done = subprocess.run([sys.executable, SCRIPT, "--program", PROGRAM, "--threads", counts],
                                      capture_output=True, text=True, timeout=60)
                self.assertEqual(done.returncode, 2)
                self.assertIn("thread counts run from 1 to 64", done.stderr)
                self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
