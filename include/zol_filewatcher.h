// SPDX-License-Identifier: GPL-3.0-or-later
/* File and folder watchers: an object of class "filewatcher" watches one file or one folder
   and sends "filechanged" to its owner on the main thread about a second after the changes
   stop. Watchers of one folder share one system watch. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The owner's handler, found by name: void filechanged(t_object *owner, char *name, long path);
   name is empty for a watched folder. */

/* A watcher of file name in folder path, or of folder path itself for a null or empty name
   (or of the subfolder name when that is a folder); made stopped. Null on failure. Freed
   with object_free, which stops it. */
ZOL_API t_object *filewatcher_new(t_object *owner, int16_t path, const char *name) ZOL_NOEXCEPT;
/* 0 when watching; -1 for a path inside a collective (positive) or a watched file whose date
   cannot be read. Starting again re-reads the file's date. */
ZOL_API int16_t filewatcher_start(t_object *watcher) ZOL_NOEXCEPT;
/* Stops watching; a pending report does not fire. */
ZOL_API void filewatcher_stop(t_object *watcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
