// SPDX-License-Identifier: GPL-3.0-or-later
/* Folder watches: one per watched folder path id, shared by every "filewatcher" of that
   folder, kept open on the folder-watch thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Calling thread (the main thread in practice). Attaches the watcher to its folder's watch,
   making and opening the watch when it is the first. 0. */
ZOL_INTERNAL int32_t folderwatcher_begin(int16_t path, t_object *watcher) ZOL_NOEXCEPT;
/* Calling thread. Detaches the watcher; once this returns the folder-watch thread no longer
   touches it. The last one ends the watch. 0. */
ZOL_INTERNAL int32_t folderwatcher_end(int16_t path, t_object *watcher) ZOL_NOEXCEPT;

/* Folder-watch thread, under the attachment lock: a change of the watcher's folder. */
ZOL_INTERNAL void filewatcher_folderchanged(t_object *watcher) ZOL_NOEXCEPT;

/* For tests. Folder watches in the table, and system watches open. */
ZOL_INTERNAL int32_t folderwatcher_count(void) ZOL_NOEXCEPT;
/* For tests. Writes up to most path ids of the watched folders; answers how many are watched. */
ZOL_INTERNAL int32_t folderwatcher_paths(int16_t *out, int32_t most) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t folderwatcher_opencount(void) ZOL_NOEXCEPT;
/* Waits until the folder-watch thread has handled every change and call before; 0 or -1. */
ZOL_INTERNAL int32_t folderwatcher_flush(void) ZOL_NOEXCEPT;
/* Makes the folder-watch thread act as if the system's event queue had overflowed. */
ZOL_INTERNAL int32_t folderwatcher_injectoverflow(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
