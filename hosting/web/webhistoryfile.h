// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box's history file: XML with the root "jweb_history" and one "history_entry" per
   entry, newest first, written into the user's maker folder ("Orvane", path_makerfoldername)
   through a temporary file renamed over the target, so a failed write leaves the old file
   whole. Main thread. */
#pragma once

#include "hosting/web/webhistory.h"
#include "platform/internal_api.h"
#include "zol_object.h"

/* Writes the history of box under name: empty asks with the save dialog; "_default" is
   "jweb_history.xml" and "_documentation" "jweb_documentation_history.xml" in the maker
   folder; another plain file name goes there under that name, and a name that would leave
   the folder ('/', "..") is refused with an error on box. An empty history writes nothing.
   0, or -1 after an error is posted (or when nothing was written). */
ZOL_INTERNAL t_zol_err webhistory_write(t_object *box, const WebHistory &history,
                                        const char *name) noexcept;
