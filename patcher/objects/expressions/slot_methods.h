// SPDX-License-Identifier: GPL-3.0-or-later
/* The per-slot inlet methods of "expr" and "if": "in1".."inN" take an integer, "ft1".."ftN" a
   float and "sm1".."smN" a symbol (as its inlet sends it: the selector "symbol" and the
   symbol). make(k) gives the three methods of slot number k, from 1. Main thread. */
#pragma once

#include <cstdio>
#include <type_traits>
#include <utility>

#include "zol_object.h"

struct t_slot_methods {
    method in, ft, sm;
};

template <class Make, int... K>
void slot_methods_add(t_class *c, Make make, std::integer_sequence<int, K...>)
{
    auto add = [c](int k, const t_slot_methods &m) {
        char name[8];
        std::snprintf(name, sizeof name, "in%d", k);
        class_addmethod(c, m.in, name, ZOL_ARG_LONG, 0);
        std::snprintf(name, sizeof name, "ft%d", k);
        class_addmethod(c, m.ft, name, ZOL_ARG_FLOAT, 0);
        std::snprintf(name, sizeof name, "sm%d", k);
        class_addmethod(c, m.sm, name, ZOL_ARG_GIMME, 0);
    };
    (add(K + 1, make(std::integral_constant<int, K + 1>{})), ...);
}
