// SPDX-License-Identifier: GPL-3.0-or-later
/* "read" and "readany" of a box that loads a picture file: both run later from the queue, with
   at most the file name, as Load(x, ac, av, typed); "read" offers only the picture file types
   in the open dialog (typed), "readany" every file. Main thread. */
#pragma once

#include <algorithm>
#include <cstdint>

#include "common/module_method.h"
#include "zol_sched.h"

template <class T, void (*Load)(T *, int32_t, t_atom *, bool)>
struct ModuleReadCalls {
    static void read_now(T *x, t_symbol *, int32_t ac, t_atom *av) noexcept
    {
        Load(x, ac, av, true);
    }

    static void readany_now(T *x, t_symbol *, int32_t ac, t_atom *av) noexcept
    {
        Load(x, ac, av, false);
    }

    static void read(T *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
    {
        defer(x, module_method(read_now), s, static_cast<int16_t>(std::min(ac, 1)), av);
    }

    static void readany(T *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
    {
        defer(x, module_method(readany_now), s, static_cast<int16_t>(std::min(ac, 1)), av);
    }
};
