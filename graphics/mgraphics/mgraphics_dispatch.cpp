// SPDX-License-Identifier: GPL-3.0-or-later
/* The one dispatcher of the scriptable drawing object's table messages, and the conversion of
   their atoms to doubles. The doubles live on the stack: a message allocates nothing. Main
   thread. */
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "graphics/mgraphics/mgraphics_internal.h"
#include "zol_post.h"

namespace {

constexpr int32_t most_arguments = 6;

// Infinities, NaNs and magnitudes from 2^1023 up: exponent field 0x7fe or 0x7ff.
double finite_or_zero(double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const uint64_t exponent = (bits >> 52) & 0x7ffu;
    return exponent >= 0x7feu ? 0.0 : v;
}

double symbol_number(t_symbol *s)
{
    const char *text = s && s->s_name ? s->s_name : "";
    float read = 0.0f;
    if (std::sscanf(text, "%f", &read) != 1) {
        object_warn(nullptr, "%s: bad number", text);
        return 0.0;
    }
    return static_cast<double>(read);
}

}  // namespace

void mgraphics_args_to_doubles(int32_t count, const t_atom *av, double *out) noexcept
{
    for (int32_t i = 0; i < count; ++i) {
        double v = 0.0;
        switch (av[i].a_type) {
        case atomtype_long: v = static_cast<double>(av[i].a_w.w_long); break;
        case atomtype_float: v = av[i].a_w.w_float; break;
        case atomtype_sym: v = symbol_number(av[i].a_w.w_sym); break;
        default: break;
        }
        out[i] = finite_or_zero(v);
    }
}

void mgraphics_dispatch(t_mgraphics *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    const t_mgraphics_method_entry *entry = mgraphics_table_lookup(s);
    const char *name = s && s->s_name ? s->s_name : "";
    if (!entry) {
        error("mgraphics: %s is an unrecognized method", name);
        return;
    }
    if (ac < entry->argument_count) {
        error("mgraphics: not enough arguments for %s", name);
        return;
    }
    if (!x || !x->jgraphics) {
        error("mgraphics: no jgraphics context");
        return;
    }
    if (entry->handler) {
        entry->handler(x, s, ac, av);
    } else if (entry->drawing_function) {
        double args[most_arguments] = {0, 0, 0, 0, 0, 0};
        mgraphics_args_to_doubles(entry->argument_count, av, args);
        if (entry->relative_adapter && x->relative_coords) entry->relative_adapter(x, args);
        entry->drawing_function(x->jgraphics, args);
    }
    if (entry->fills && x->autofill && x->jgraphics) jgraphics_fill(x->jgraphics);
}
