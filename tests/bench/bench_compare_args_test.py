#!/usr/bin/env python3
"""Argument handling of bench_compare.py: every refusal comes before any
build or run, with its message and exit status."""

import os
import subprocess
import sys
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "bench_compare.py")
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(SCRIPT)))

# Arguments, the text expected on the error stream and the exit status.
CASES = [
    ([], "the following arguments are required: --base, --new", 2),
    (["--base", "HEAD"], "the following arguments are required: --new", 2),
    (["--base", "HEAD", "--new", "x", "--rounds", "4"], "--rounds must be at least 5", 2),
    (["--base", "HEAD", "--new", "x", "--rounds", "five"], "invalid int value: 'five'", 2),
    (["--base", "HEAD", "--new", "x", "--tree-depth", "8"], "--tree-depth must be from 1 to 7", 2),
    (["--base", "HEAD", "--new", "x", "--tree-depth", "0"], "--tree-depth must be from 1 to 7", 2),
    (["--base", "HEAD", "--new", "x", "--search-depth", "0"], "--search-depth must be from 1 to 20", 2),
    (["--base", "HEAD", "--new", "x", "--jobs", "0"], "--jobs must be at least 1", 2),
    (["--base", "no-such-revision-of-tarvo", "--new", "x"], "no-such-revision-of-tarvo is no revision", 1),
]


class ArgumentHandling(unittest.TestCase):
    def test_refusals(self):
        for args, message, status in CASES:
            with self.subTest(args=args):
                done = subprocess.run([sys.executable, SCRIPT, *args], cwd=SOURCE_DIR, capture_output=True,
                                      text=True, timeout=60)
                self.assertEqual(done.returncode, status, done.stderr)
                self.assertIn(message, done.stderr)
                self.assertEqual(done.stdout, "")


if __name__ == "__main__":
    unittest.main()
