// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's random generator. Each step is s = 16807 s mod (2^31 - 1), done with Schrage's
   method so no product overflows 32 bits. The first draw fills the shuffle table from 40 steps
   (the first 8 thrown away); every draw then takes table entry j, with j from the top bits of
   entry 0, and refills it with the next state, which breaks up the generator's low-order
   correlations. One mutex guards the state: draws are rare and short. */
#include "zol_random.h"

#include <mutex>

namespace {

constexpr int32_t modulus = 2147483647;  // 2^31 - 1
constexpr int32_t multiplier = 16807;
constexpr int32_t schrage_q = modulus / multiplier;  // 127773
constexpr int32_t schrage_r = modulus % multiplier;  // 2836
constexpr int table_size = 32;
constexpr int warmup_steps = 8;
constexpr int index_shift = 26;  // 2^31 / 32: the top five bits of a state pick the entry

struct Generator {
    int32_t state = 1;  /* the fixed seed */
    int32_t table[table_size] = {};
    int32_t last = 0;   /* 0 until the table is filled */
};

std::mutex generator_lock;
Generator generator;

int32_t step(int32_t s)
{
    int32_t high = s / schrage_q;
    int32_t next = multiplier * (s - high * schrage_q) - schrage_r * high;
    return next < 0 ? next + modulus : next;
}

int32_t draw(Generator &g)
{
    if (g.state <= 0 || g.last == 0) {
        g.state = g.state == 0 ? 1 : (g.state < 0 ? -g.state : g.state);
        for (int i = 0; i < warmup_steps + table_size; ++i) {
            g.state = step(g.state);
            if (i >= warmup_steps) g.table[table_size - 1 - (i - warmup_steps)] = g.state;
        }
    }
    int32_t y = g.table[0];
    g.state = step(g.state);
    int j = y >> index_shift;
    g.last = g.table[j];
    g.table[j] = g.state;
    return g.last;
}

}  // namespace

int32_t rerand(void) noexcept
{
    std::scoped_lock guard(generator_lock);
    return draw(generator);
}
