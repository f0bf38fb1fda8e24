// SPDX-License-Identifier: GPL-3.0-or-later
/* Shared file watches: every patcher that follows one file holds a client of the one manager
   of that (folder, file name), which owns the single system watch and tells all its clients
   when the file changes. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new client for owner (told "filechanged") of file name in folder path, attached to the
   file's manager, made when there is none. The watch is not started. Freed with object_free;
   the last client gone frees the manager. Null when it cannot be made. */
ZOL_INTERNAL t_object *filewatcherclient_new(t_object *owner, int16_t path,
                                             const char *name) ZOL_NOEXCEPT;
/* The manager of file name in folder path, with its watch (not started) and no client yet,
   kept in the table of watched files; null when the file has a manager already or it cannot
   be made. Its first client keeps it: a manager is freed with object_free, or by the last of
   its clients. */
ZOL_INTERNAL t_object *filewatchermanager_new(int16_t path, const char *name) ZOL_NOEXCEPT;
/* Starts the manager's watch unless it runs; 1 when it runs afterwards, else 0. */
ZOL_INTERNAL int32_t filewatcherclient_startwatch(t_object *client) ZOL_NOEXCEPT;
/* Stops the manager's watch when it runs (a save of the file is under way). */
ZOL_INTERNAL void filewatcherclient_stopwatch(t_object *client) ZOL_NOEXCEPT;
/* Tells every other client of the file that it changed; the client itself is muted meanwhile. */
ZOL_INTERNAL void filewatcherclient_notifyothers(t_object *client) ZOL_NOEXCEPT;
/* 1 when the client follows file name of folder path. */
ZOL_INTERNAL int32_t filewatcherclient_follows(t_object *client, int16_t path,
                                               const char *name) ZOL_NOEXCEPT;
/* The client's manager, and the manager of a file (null when nobody follows it). */
ZOL_INTERNAL t_object *filewatcherclient_getmanager(t_object *client) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *filewatchermanager_find(int16_t path, const char *name) ZOL_NOEXCEPT;
/* 1 while the manager's watch runs; its number of clients. */
ZOL_INTERNAL int32_t filewatchermanager_iswatching(t_object *manager) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t filewatchermanager_clientcount(t_object *manager) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
