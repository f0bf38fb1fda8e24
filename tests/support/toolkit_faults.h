// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolkit's assertions and leak reports as failures. Debug builds write each failed toolkit
   assertion to the toolkit's logger as "JUCE Assertion failure in <file>:<line>"; a leak counter
   that finds objects left at exit reports them and then fails an assertion too. This logger
   turns such a line into a failure of the test that runs, at the toolkit's file and line; outside
   any test (start-up, quit, the destruction of statics at exit) it records the fault, and the
   program then exits non-zero. Every other line goes to standard error, where the toolkit writes
   it without a logger. Every test program installs it first thing in main and never frees it:
   the counters report during static destruction, after main has returned. */
#pragma once

namespace toolkit_faults {

/* main thread, first thing in main: installs the logger and the exit check. */
void install();

/* main thread, at main's end: the program's exit status, testsResult unless a toolkit fault
   happened outside a test. Faults after it (static destruction) make the process exit 1. */
int result(int testsResult);

}  // namespace toolkit_faults
