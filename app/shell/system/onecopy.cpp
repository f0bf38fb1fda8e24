// SPDX-License-Identifier: GPL-3.0-or-later
/* The "onecopy" marker class. Its boxes have no state and no behaviour: a patcher holding one
   is opened once, and opening it again brings the open one forward, which the document loader
   checks. Registered at start-up, or on first use. Main thread. */
#include "app/shell/system/onecopy_internal.h"

#include "app/shell/loading/loaddoc_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_patcher.h"

namespace {

t_class *onecopy_class = nullptr;

void *onecopy_new() noexcept
{
    return object_alloc(onecopy_class);
}

void onecopy_free(t_object *) noexcept
{
}

}  // namespace

void onecopy_initclass(void) noexcept
{
    if (onecopy_class) return;
    t_class *c = class_new("onecopy", as_method(onecopy_new), as_method(onecopy_free),
                           sizeof(t_object), nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    class_register(gensym("box"), c);
    onecopy_class = c;
}

t_object *onecopy_fileload(const char *name, int16_t path) noexcept
{
    onecopy_initclass();  // first use, when start-up has not made it yet
    t_object *patcher = loader_openbypath(name, path, 0, 1);
    // Shown and brought forward; a patcher with no window yet has nothing to show.
    if (patcher && zgetfn(patcher, gensym("vis"))) object_method(patcher, gensym("vis"));
    return patcher;
}
