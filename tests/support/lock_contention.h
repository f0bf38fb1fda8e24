// SPDX-License-Identifier: GPL-3.0-or-later
/* Many threads fighting for one lock: each runs round(i, inside) `rounds` times, and round calls
   inside() while it holds the lock. Answers how often two threads were inside at once. */
#pragma once

#include <thread>
#include <vector>

template <class Round>
int overlaps_among(int threads, int rounds, Round round)
{
    int inside = 0;  // plain: only the lock keeps these whole
    int overlaps = 0;
    auto enter = [&] {
        if (++inside != 1) ++overlaps;
    };
    auto leave = [&] { --inside; };
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&] {
            for (int i = 0; i < rounds; ++i) round(i, enter, leave);
        });
    }
    for (auto &worker : workers) worker.join();
    return overlaps;
}
