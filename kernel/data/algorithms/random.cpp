// SPDX-License-Identifier: GPL-3.0-or-later
/* The kernel's random generator. Each step is s = 16807 s mod (2^31 - 1), done with Schrage's
   method so no product overflows 32 bits. The first draw fills the shuffle table from 40 steps
   (the first 8 thrown away); every draw then takes table entry j, with j from the top bits of
   entry 0, and refills it with the next state, which breaks up the generator's low-order
   correlations. The kernel keeps two instances, both from the fixed seed 1, so a run's sequence
   repeats; one mutex guards them: draws are rare and short. */
#include "kernel/data/algorithms/random_internal.h"

#include <mutex>

#include "zol_systime.h"

namespace {

constexpr int32_t modulus = 2147483647;  // 2^31 - 1
constexpr int32_t multiplier = 16807;
constexpr int32_t schrage_q = modulus / multiplier;  // 127773
constexpr int32_t schrage_r = modulus % multiplier;  // 2836
constexpr int warmup_steps = 8;
constexpr int index_shift = 26;  // 2^31 / 32: the top five bits of a state pick the entry

struct Generator {
    int32_t state = 1;  /* the fixed seed */
    int32_t table[RANDOM_TABLE_SIZE] = {};
    int32_t last = 0;   /* 0 until the table is filled */
};

std::mutex generator_lock;
Generator first;
Generator second;

int32_t step(int32_t s)
{
    int32_t high = s / schrage_q;
    int32_t next = multiplier * (s - high * schrage_q) - schrage_r * high;
    return next < 0 ? next + modulus : next;
}

/* A seed as a state of the sequence: its magnitude modulo 2^31 - 1, and 1 for 0. Without this a
   seed of -2^31 would overflow, and one of 2^31 - 1 would step to 0 and stay there. */
int32_t seed_state(int32_t s)
{
    int64_t magnitude = s < 0 ? -static_cast<int64_t>(s) : s;
    auto state = static_cast<int32_t>(magnitude % modulus);
    return state == 0 ? 1 : state;
}

void draw(int32_t &state, int32_t *table, int32_t &last)
{
    if (state <= 0 || state >= modulus || last == 0) {
        state = seed_state(state);
        for (int i = 0; i < warmup_steps + RANDOM_TABLE_SIZE; ++i) {
            state = step(state);
            if (i >= warmup_steps) table[RANDOM_TABLE_SIZE - 1 - (i - warmup_steps)] = state;
        }
    }
    state = step(state);
    int j = table[0] >> index_shift;
    last = table[j];
    table[j] = state;
}

int32_t draw_from(Generator &g)
{
    std::scoped_lock guard(generator_lock);
    draw(g.state, g.table, g.last);
    return g.last;
}

}  // namespace

int32_t rerand(void) noexcept
{
    return draw_from(second);
}

int32_t random_next(void) noexcept
{
    return draw_from(first);
}

int32_t random_next_b(void) noexcept
{
    return draw_from(second);
}

void random_next_with(int32_t *state, int32_t *table, int32_t *last) noexcept
{
    if (!state || !table || !last) return;
    draw(*state, table, *last);
}

void random_seed(int32_t seed) noexcept
{
    std::scoped_lock guard(generator_lock);
    for (Generator *g : {&first, &second}) {
        g->state = seed;
        g->last = 0;  // refill the table from the seed, so the seed alone decides the sequence
    }
}

void random_seed_tickcount(void) noexcept
{
    random_seed(static_cast<int32_t>(systime_ms()));
}
