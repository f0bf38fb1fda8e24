// SPDX-License-Identifier: GPL-3.0-or-later
/* The generic `method` of the exported interface, made from a module function of any
   prototype. Methods are called back through their own prototypes, so the cast goes through
   the generic function type, which converts to any other. */
#pragma once

#include "zol_object.h"

template <class F>
method module_method(F *function)
{
    return reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(function));
}
