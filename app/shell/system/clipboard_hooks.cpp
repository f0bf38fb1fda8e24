// SPDX-License-Identifier: GPL-3.0-or-later
/* The clipboard's hooks with the plain answers when there is no hosting layer: nothing put, no
   text. The table is constant-initialised, so it holds these before any static initialiser
   runs. */
#include "app/shell/system/clipboard_hooks.h"

namespace {

int32_t no_clipboard(const char *, t_ptr_size) { return -1; }
int32_t no_clipboard_text(char **, t_ptr_size *) { return -1; }
int32_t no_clipboard_image(t_handle) { return -1; }

}  // namespace

constinit t_clipboard_hooks clipboard_hooks = {
    .sysclipboard_setsystemtext = no_clipboard,
    .sysclipboard_getsystemtext = no_clipboard_text,
    .sysclipboard_getimage = no_clipboard_image,
};
