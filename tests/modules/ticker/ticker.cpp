// SPDX-License-Identifier: GPL-3.0-or-later
/* A plug-in module for headless runs: "zol_ticker n" starts when its patcher loads and, from
   its scheduler's clock, sends "hello" and then "line 1" to "line n", one a millisecond, out
   of its outlet; then it stops, so the run has nothing left to do and quits. */
#include "zol_clock.h"
#include "zol_inout.h"
#include "zol_object.h"

namespace {

typedef struct _ticker {
    t_object ob;
    t_outlet *out;
    t_clock *clock;
    t_atom_long count;  /* lines to send after "hello" */
    t_atom_long sent;
} t_ticker;

t_class *ticker_class = nullptr;

template <typename Function>
method as_method(Function function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

void ticker_tick(t_ticker *x) noexcept
{
    if (x->sent < x->count) clock_fdelay(x->clock, 1.0);  // first: the run sees work left
    if (x->sent == 0) {
        outlet_anything(x->out, gensym("hello"), 0, nullptr);
    } else {
        t_atom n;
        atom_setlong(&n, x->sent);
        outlet_anything(x->out, gensym("line"), 1, &n);
    }
    ++x->sent;
}

void ticker_loadbang(t_ticker *x) noexcept
{
    clock_fdelay(x->clock, 0.0);
}

void *ticker_new(t_atom_long count) noexcept
{
    auto *x = static_cast<t_ticker *>(object_alloc(ticker_class));
    if (!x) return nullptr;
    x->count = count;
    x->out = outlet_new(x, nullptr);
    x->clock = clock_new(x, as_method(ticker_tick));
    return x;
}

void ticker_free(t_ticker *x) noexcept
{
    if (x->clock) object_free(x->clock);
}

}  // namespace

extern "C" ZOL_API void ext_main(void *module) noexcept;

void ext_main(void *) noexcept
{
    t_class *c = class_new("zol_ticker", as_method(ticker_new), as_method(ticker_free),
                           sizeof(t_ticker), nullptr, ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(ticker_loadbang), "loadbang", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    ticker_class = c;
}
