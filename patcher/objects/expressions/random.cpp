// SPDX-License-Identifier: GPL-3.0-or-later
/* "random": integers from 0 below a range, each object drawing from its own generator (the
   kernel's minimal standard generator with a shuffle table, on state the object keeps).
   "seed" n restarts the sequence from n (n and -n give the same one); "seed" 0, and a new
   object without a seed, take a seed from the millisecond clock, made unique per process so
   two objects made in the same millisecond still differ. */
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "kernel/data/algorithms/random_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/expressions/number_classes_internal.h"
#include "zol_inout.h"
#include "zol_systime.h"

namespace {

typedef struct random_box {
    t_object ob;
    t_outlet *out;
    int32_t range;                       /* at least 1 */
    int32_t state;                       /* generator state; <= 0 rebuilds the table */
    int32_t table[RANDOM_TABLE_SIZE];
    int32_t last;                        /* last draw; 0 rebuilds the table */
} t_random;

t_class *random_class = nullptr;
std::atomic<int32_t> last_tick{0};  // shared by every random object; relaxed: a lone value

/* The millisecond tick, or one past the last one handed out when the clock has not moved. */
int32_t unique_tick()
{
    auto now = static_cast<int32_t>(systime_ms());
    int32_t seen = last_tick.load(std::memory_order_relaxed);
    int32_t next;
    do {
        next = now > seen ? now : seen + 1;
    } while (!last_tick.compare_exchange_weak(seen, next, std::memory_order_relaxed));
    return next;
}

void *random_reseed(t_random *x, t_atom_long n) noexcept
{
    auto seed = static_cast<int32_t>(n);
    if (seed != 0) {
        x->state = seed == INT32_MIN ? INT32_MIN : -seed;
        x->last = 0;
        return nullptr;
    }
    int64_t v = unique_tick();
    x->state = static_cast<int32_t>(v < 0 ? -v : v);
    if (x->state == 0) x->state = 1;
    x->last = 0;
    // One draw rebuilds the table and replaces entry j; the next draw rebuilds it again from
    // the negated value that entry held.
    random_next_with(&x->state, x->table, &x->last);
    x->state = -x->last;
    x->last = 0;
    return nullptr;
}

void *random_bang(t_random *x) noexcept
{
    random_next_with(&x->state, x->table, &x->last);
    int32_t y = x->last;
    int32_t n = x->range;
    t_atom_long out;
    if (n < 32767)
        out = static_cast<int32_t>(static_cast<uint32_t>((y % 32767) * n) >> 15);
    else out = y % n;
    outlet_int(x->out, out);
    return nullptr;
}

void *random_in1(t_random *x, t_atom_long n) noexcept
{
    x->range = n < 2 ? 1 : (n > INT32_MAX ? INT32_MAX : static_cast<int32_t>(n));
    return nullptr;
}

void *random_assist(t_random *, void *, t_atom_long io, t_atom_long index, char *text) noexcept
{
    if (!text) return nullptr;
    if (io == ZOL_ASSIST_OUTLET) std::snprintf(text, ZOL_ASSIST_SIZE, " Random Number Output");
    else if (index == 0) std::snprintf(text, ZOL_ASSIST_SIZE, " Causes Random Number Output");
    else std::snprintf(text, ZOL_ASSIST_SIZE, " Set the Random Number Range");
    return nullptr;
}

void *random_new(t_atom_long range, t_atom_long seed) noexcept
{
    auto *x = static_cast<t_random *>(object_alloc(random_class));
    if (!x) return nullptr;
    x->range = range <= 0 ? 1 : (range > INT32_MAX ? INT32_MAX : static_cast<int32_t>(range));
    random_reseed(x, seed);
    intin(x, 1);
    x->out = outlet_new(x, "int");
    return x;
}

}  // namespace

void random_setup(void) noexcept
{
    if (random_class) return;
    t_class *c = class_new("random", as_method(random_new), nullptr, sizeof(t_random), nullptr,
                           ZOL_ARG_DEFLONG, ZOL_ARG_DEFLONG, 0);
    if (!c) return;
    class_addmethod(c, as_method(random_bang), "bang", 0);
    class_addmethod(c, as_method(random_in1), "in1", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(random_reseed), "seed", ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(random_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(stdinletinfo), "inletinfo", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    random_class = c;
}
