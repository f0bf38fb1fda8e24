// SPDX-License-Identifier: GPL-3.0-or-later
/* The process-wide highlight callback: made on first use with no function, lives until the
   process ends; callers set it before showing a menu and clear it after. Main thread. */
#include "graphics/popups/jpopupmenu_internal.h"

void JPopupMenuCallback::highlighted(const char *text, int id, bool enabled, bool ticked,
                                     bool separator, void *component)
{
    if (function) function(data, text, id, enabled, ticked, separator, component);
}

JPopupMenuCallback &jpopupmenu_callback()
{
    static JPopupMenuCallback callback;
    return callback;
}

void *jpopupmenu_sethighlightcallback(t_jpopupmenu_highlightfn fn, void *data) noexcept
{
    JPopupMenuCallback &callback = jpopupmenu_callback();
    callback.function = fn;
    callback.data = data;
    return &callback;
}
