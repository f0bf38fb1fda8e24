// SPDX-License-Identifier: GPL-3.0-or-later
/* Conversions between the generic `method` type and the real prototypes of kernel functions.
   Every method is kept as `method` and called back through its own prototype; the casts go
   through the generic function type, which converts to any other. The answer_ adapters give a
   call of any result a machine-word answer, as messages of code-only methods must have. */
#pragma once

#include "zol_object.h"

template <class F>
method as_method(F *function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}

template <class F>
F as_function(method m)
{
    return reinterpret_cast<F>(reinterpret_cast<void (*)(void)>(m));
}

template <auto F, class... A>
void *answer_null(A... a) noexcept
{
    F(a...);
    return nullptr;
}

template <auto F, class... A>
void *answer_word(A... a) noexcept
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(F(a...)));
}

/* Adds a code-only method (called through object_method with raw machine words). */
inline void class_addcodemethod(t_class *c, method m, const char *name)
{
    class_addmethod(c, m, name, ZOL_ARG_CANT, 0);
}
