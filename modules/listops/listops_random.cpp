// SPDX-License-Identifier: GPL-3.0-or-later
/* Each box's own random numbers for scrambling: a Lehmer generator (x -> 16807 x modulo
   2^31 - 1, in 32-bit arithmetic by Schrage's method) behind a shuffle table of 32 values.
   Boxes made within one tick still get different seeds: the module keeps the last seed. */
#include <cstdlib>

#include "listops.h"
#include "zol_systime.h"

namespace {

constexpr int32_t multiplier = 16807;
constexpr int32_t modulus = 2147483647;
constexpr int32_t quotient = 127773;   // modulus div multiplier
constexpr int32_t remainder = 2836;    // modulus mod multiplier
constexpr int32_t slot_shift = 26;     // 2^31 / 32

int32_t last_seed = 0;

int32_t advance(int32_t x)
{
    int32_t k = x / quotient;
    x = multiplier * (x - k * quotient) - remainder * k;
    return x < 0 ? x + modulus : x;
}

// 40 advances of the state; the last 32 fill the slots 31 down to 0.
void fill(t_listops_random *r)
{
    for (int32_t step = 39; step >= 0; --step) {
        r->state = advance(r->state);
        if (step < 32) r->table[step] = r->state;
    }
}

int32_t magnitude(int32_t x)
{
    if (x == 0) return 1;
    return x == INT32_MIN ? INT32_MAX : std::abs(x);
}

}  // namespace

int32_t listops_random_ticks(void)
{
    auto t = static_cast<int32_t>(systime_ticks());
    if (t <= last_seed) t = static_cast<int32_t>(static_cast<uint32_t>(last_seed) + 1u);
    last_seed = t;
    return t;
}

void listops_random_seed(t_listops_random *r, int32_t ticks)
{
    r->state = magnitude(ticks);
    fill(r);
    int32_t next = advance(r->state);
    int32_t j = r->table[0] >> slot_shift;
    r->state = -r->table[j];
    r->table[j] = next;
    r->last = 0;
}

int32_t listops_random_next(t_listops_random *r)
{
    if (r->state <= 0 || r->last == 0) {
        r->state = magnitude(r->state);
        fill(r);
    }
    r->last = r->table[0];
    r->state = advance(r->state);
    int32_t j = r->last >> slot_shift;
    r->last = r->table[j];
    r->table[j] = r->state;
    return r->last;
}
