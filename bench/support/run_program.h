// SPDX-License-Identifier: GPL-3.0-or-later
/* Runs a program in a process of its own and reads the number it prints: the benchmarks that
   measure a fresh process (its first load, its peak memory) start one for every figure. */
#pragma once

#include <string>
#include <vector>

/* Runs arguments[0] with the arguments, its error output discarded, and reads the first number
   it prints; false when it could not run, failed or printed none. */
bool run_program_for_number(const std::vector<std::string> &arguments, long long &number);
