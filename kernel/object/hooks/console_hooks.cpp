// SPDX-License-Identifier: GPL-3.0-or-later
/* The console's hooks with the plain answers when nothing above is there: no model keeps the
   lines, errors reach no subscriber, no window opens, no popup is made. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "kernel/object/hooks/console_hooks.h"

namespace {

void no_line_post(t_object *, int32_t, int32_t, const char *) {}
void no_error_dispatch(t_object *, const char *) {}
void nothing() {}
void no_console_open(t_object *, t_object *) {}
void *no_popup() { return nullptr; }
void no_popup_show(void *, t_object *, const char *) {}
void no_popup_free(void *) {}

}  // namespace

constinit t_console_hooks console_hooks = {
    .line_post = no_line_post,
    .error_dispatch = no_error_dispatch,
    .zolwindow_clear = nothing,
    .zolwindow_openatstartup = nothing,
    .console_open = no_console_open,
    .popup_new = no_popup,
    .popup_show = no_popup_show,
    .popup_free = no_popup_free,
};
