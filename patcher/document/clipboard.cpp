// SPDX-License-Identifier: GPL-3.0-or-later
/* The "clipboard" class. An instance holds nothing but its header: callers make a temporary
   one, ask it one thing and free it. So far it has no messages of its own; callers that only
   need to know the clipboard is there make one. */
#include "patcher/document/clipboard_internal.h"

#include "kernel/object/method_cast.h"
#include "zol_object.h"

namespace {

t_class *clipboard_class = nullptr;

void *clipboard_new() noexcept
{
    return object_alloc(clipboard_class);
}

}  // namespace

void clipboard_initclass(void) noexcept
{
    if (clipboard_class) return;
    t_class *c = class_new("clipboard", as_method(clipboard_new), nullptr, sizeof(t_object),
                           nullptr, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    clipboard_class = c;
}
