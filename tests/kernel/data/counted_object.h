// SPDX-License-Identifier: GPL-3.0-or-later
/* A tiny kernel class for the container tests: each object counts its frees into a counter the
   test owns and its "poke" messages into a field, so tests see exactly which objects a
   container freed or messaged. The class is made once, unregistered. */
#pragma once

#include "zol_object.h"

namespace counted {

struct Counted {
    t_object ob;
    int *frees;         /* the test's counter, raised by the destructor */
    t_atom_long pokes;  /* "poke" messages received */
    void *last_poke;    /* the argument of the last one */
};

inline void counted_free(Counted *x) noexcept
{
    if (x->frees) ++*x->frees;
}

inline void *counted_poke(Counted *x, void *argument) noexcept
{
    ++x->pokes;
    x->last_poke = argument;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->pokes));
}

template <class F>
method as_method(F *function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

inline t_class *counted_class()
{
    static t_class *made = [] {
        t_class *c = class_new("container_test_counted", nullptr, as_method(counted_free),
                               sizeof(Counted), nullptr, 0);
        class_addmethod(c, as_method(counted_poke), "poke", ZOL_ARG_CANT, 0);
        return c;
    }();
    return made;
}

inline Counted *make(int *frees)
{
    auto *x = static_cast<Counted *>(object_alloc(counted_class()));
    if (x) x->frees = frees;
    return x;
}

// A pointer that is not a live object: containers must never free it or message it.
inline t_object *fake(uintptr_t n)
{
    return reinterpret_cast<t_object *>(n * 16);
}

}  // namespace counted
