// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading an X selection (the clipboard) of another program on a connection of its own, whole:
   also when its owner hands it over in pieces (the incremental transfer that large texts take),
   which the toolkit's reader does not follow. Main thread or any other: each call opens its own
   connection and window. */
#pragma once

#include <stddef.h>

#include "platform/internal_api.h"

enum {
    OS_SELECTION_READ = 0,     /* the text is in *out */
    OS_SELECTION_TOOLARGE = 1, /* longer than max bytes: nothing is kept */
    OS_SELECTION_NONE = -1     /* no display, no owner, no text, or the owner fell silent */
};

/* The text of the selection named ("CLIPBOARD", "PRIMARY") as UTF-8 into *out, a new block of
   length + 1 bytes ending in a NUL that the caller frees with std::free. Every wait for the
   owner lasts at most timeout_ms. An OS_SELECTION_ answer. */
ZOL_INTERNAL int os_selection_readtext(const char *selection, size_t max, int timeout_ms,
                                       char **out, size_t *length) noexcept;

/* The same for any target the owner offers ("image/png"): its bytes as they come, of that
   type and 8-bit units. */
ZOL_INTERNAL int os_selection_read(const char *selection, const char *target, size_t max,
                                   int timeout_ms, char **out, size_t *length) noexcept;

/* The window that owns the selection named now, or 0 when none does or there is no display.
   The same number for as long as one owner keeps it. */
ZOL_INTERNAL unsigned long os_selection_owner(const char *selection) noexcept;
