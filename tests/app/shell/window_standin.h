// SPDX-License-Identifier: GPL-3.0-or-later
/* The window class "jwind" as the shell's tests need it until the window layer makes it: found
   when an earlier test registered it, else made and registered once. Tests add the class
   methods they need ("iterate", "closeall"); a later class_addmethod of a selector replaces
   the earlier one, so each test puts in its own. */
#pragma once

#include "zol_object.h"

inline t_class *window_standin_class()
{
    t_symbol *nobox = gensym("nobox");
    if (t_class *found = class_findbyname(nobox, gensym("jwind"))) return found;
    t_class *windows = class_new("jwind", nullptr, nullptr, sizeof(t_object), nullptr, 0);
    if (!windows || class_register(nobox, windows) != ZOL_ERR_NONE) return nullptr;
    return windows;
}
