// SPDX-License-Identifier: GPL-3.0-or-later
/* Targets printed beside the figures: a benchmark file names each function's target next to
   its BENCHMARK line, and the console report of every run of that function ends with it. */
#pragma once

/* Registers the target text of a benchmark function (by its name); returns 0. Called before
   main, from static initialisers. */
int bench_target(const char *function, const char *target);

/* The registered target of a benchmark function, or null. */
const char *bench_target_of(const char *function);

#define ZOL_BENCH_TARGET(function, text) \
    [[maybe_unused]] static const int function##_target = bench_target(#function, text)
