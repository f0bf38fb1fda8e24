// SPDX-License-Identifier: GPL-3.0-or-later
/* What a folder listing already knows about the item it handed out last: a caller that filters
   a listing's items (a menu filled from a folder) can read the item's status without asking
   the system again. Per thread. */
#pragma once

#include "platform/folder_os.h"
#include "platform/internal_api.h"

/* The status read when the listing was opened, of the item path_foldernextfile handed out
   last on this thread, when that item is name of folder path and its listing is still open:
   0 with *out set; else -1. */
ZOL_INTERNAL int32_t path_folderlastitem(int16_t path, const char *name,
                                         t_os_file_status *out) ZOL_NOEXCEPT;
