// SPDX-License-Identifier: GPL-3.0-or-later
/* The snapshot dictionary and its file: a reader that checks and takes apart a snapshot (from a
   dictionary or a ".zolsnap" file), a writer that builds one from its parts and writes it, and
   the small questions asked of a snapshot dictionary. Readers and writers are short-lived
   "nobox" objects, freed with object_free; every dictionary they are given or hand out is a
   copy the caller then owns. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_fileformat.h"
#include "zol_object.h"
#include "zol_sysmem.h"

ZOL_EXTERN_C_BEGIN

#define ZOL_SNAPSHOT_FILETYPE ZOL_FOURCC('z', 'x', '@', 's')

typedef struct snapshotreader t_snapshotreader;
typedef struct snapshotwriter t_snapshotwriter;

/* A reader over a copy of d, or null when d breaks the reading rules. */
ZOL_INTERNAL t_snapshotreader *snapshotreader_from_dictionary(t_dictionary *d) ZOL_NOEXCEPT;
/* A reader over the file name in folder path, or null when it cannot be read or breaks the
   rules. */
ZOL_INTERNAL t_snapshotreader *snapshotreader_fromfile(const char *name, int16_t path) ZOL_NOEXCEPT;
/* A reader over the snapshot file found by name (tried as given, then with ".zolsnap" when it
   has no dot), or chosen in the open dialog when name is null or empty; its dictionary gets a
   "fileref" naming that file. Null when nothing was found, chosen or read. */
ZOL_INTERNAL t_snapshotreader *snapshotreader_from_userpath(t_symbol *name) ZOL_NOEXCEPT;
/* Whether the snapshot suits an owner that takes the count types; with list set, a "list"
   snapshot fits when each of its entries does. */
ZOL_INTERNAL int32_t snapshotreader_fitstype(t_snapshotreader *x, int32_t count,
                                             t_symbol **types, int32_t list) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t snapshotreader_haspayload(t_snapshotreader *x) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t snapshotreader_haslist(t_snapshotreader *x) ZOL_NOEXCEPT;
/* Copies (*out, the caller's; null when absent) of the payload, the list and the whole
   dictionary; a part the reader lacks is taken from the file its "fileref" names. */
ZOL_INTERNAL void snapshotreader_getpayload(t_snapshotreader *x, t_dictionary **out) ZOL_NOEXCEPT;
ZOL_INTERNAL void snapshotreader_getlist(t_snapshotreader *x, t_dictionary **out) ZOL_NOEXCEPT;
ZOL_INTERNAL void snapshotreader_getdictionary(t_snapshotreader *x,
                                               t_dictionary **out) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *snapshotreader_getname(t_snapshotreader *x) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *snapshotreader_getorigin(t_snapshotreader *x) ZOL_NOEXCEPT;
/* The "snapshotfileid" of its dictionary's "fileref", else the empty symbol. */
ZOL_INTERNAL t_symbol *snapshotreader_getfileid(t_snapshotreader *x) ZOL_NOEXCEPT;

/* A writer; null when type or subtype is null. */
ZOL_INTERNAL t_snapshotwriter *snapshotwriter_new(t_symbol *name, t_symbol *origin,
                                                  const char *type, const char *subtype,
                                                  int32_t embed) ZOL_NOEXCEPT;
/* A writer holding what snapshot d holds, its payload and list taken from its file when it
   has none of its own. */
ZOL_INTERNAL t_snapshotwriter *snapshotwriter_fromsnapshot(t_dictionary *d) ZOL_NOEXCEPT;
/* Replace the writer's payload or list by a copy of d and answer that copy (the writer's). */
ZOL_INTERNAL t_dictionary *snapshotwriter_addpayload(t_snapshotwriter *x,
                                                     t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_dictionary *snapshotwriter_addlist(t_snapshotwriter *x,
                                                  t_dictionary *d) ZOL_NOEXCEPT;
/* A new copy of the snapshot dictionary with its "fileref" when a file name is set. */
ZOL_INTERNAL void snapshotwriter_getdictionary(t_snapshotwriter *x,
                                               t_dictionary **out) ZOL_NOEXCEPT;
/* The file the snapshot belongs to: its name (".zolsnap" added when it has no dot), folder
   (full name) and position in a list file (-1 for a file of one snapshot). */
ZOL_INTERNAL void snapshotwriter_setfile(t_snapshotwriter *x, t_symbol *filename,
                                         t_symbol *folder, t_atom_long position) ZOL_NOEXCEPT;
ZOL_INTERNAL void snapshotwriter_setembed(t_snapshotwriter *x, int32_t embed) ZOL_NOEXCEPT;
/* The snapshot (without "fileref") as JSON text in a new handle (*out, the caller's). 0 or the
   error code. */
ZOL_INTERNAL t_zol_err snapshotwriter_totext(t_snapshotwriter *x, t_handle *out) ZOL_NOEXCEPT;
/* Writes the snapshot (without "fileref") as JSON text to the file name in folder path. 0 or
   the error code. */
ZOL_INTERNAL t_zol_err snapshotwriter_writetopath(t_snapshotwriter *x, const char *name,
                                                  int16_t path) ZOL_NOEXCEPT;

/* Writes the snapshot to its file (setfile): without a file name to a free one
   (proposefilename), without a folder into the Snapshots folder. 0 once written; -1 when the
   folder does not resolve or the file could not be written. */
ZOL_INTERNAL int32_t snapshotwriter_writefile(t_snapshotwriter *x) ZOL_NOEXCEPT;
/* A free file name for the snapshot in its folder (else the Snapshots folder): its name with
   ".zolsnap", then with "_" and the date, then with "_1", "_2"... The empty symbol when the
   folder does not resolve. */
ZOL_INTERNAL t_symbol *snapshotwriter_proposefilename(t_snapshotwriter *x) ZOL_NOEXCEPT;
ZOL_INTERNAL void snapshotwriter_setorigin(t_snapshotwriter *x, t_symbol *origin) ZOL_NOEXCEPT;

/* The Snapshots folder's full name: the project's folder for snapshots, else "Snapshots" in
   the user's folder (made when missing), else the Desktop; the empty symbol without any. */
ZOL_INTERNAL t_symbol *snapshot_folder(void) ZOL_NOEXCEPT;
/* Whether a file reference may name file filename of folder path: a plain name of at most 511
   bytes inside the project's or the user's Snapshots folder. File references come from
   documents and files, and are read and deleted. */
ZOL_INTERNAL int32_t snapshot_fileallowed(const char *filename, int16_t path) ZOL_NOEXCEPT;
/* "filename" and "filepath" of d's "fileref" (the empty symbols when absent). */
ZOL_INTERNAL void snapshot_getfileref(t_dictionary *d, t_symbol **filename,
                                      t_symbol **filepath) ZOL_NOEXCEPT;
ZOL_INTERNAL void snapshot_setname(t_dictionary *d, t_symbol *name) ZOL_NOEXCEPT;
/* The file d's "fileref" names, in its folder or along the search path, when a reference may
   name it: 0 with *name and *path (each may be null), else -1. */
ZOL_INTERNAL int32_t snapshot_locatefile(t_dictionary *d, t_symbol **name,
                                         int16_t *path) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t snapshot_hasfile(t_dictionary *d) ZOL_NOEXCEPT;
/* Deletes the file locatefile finds: 0, or -1 when there is none or it stays. */
ZOL_INTERNAL int32_t snapshot_deletefile(t_dictionary *d) ZOL_NOEXCEPT;

/* The symbol of d's key, the empty symbol when missing or no symbol. */
ZOL_INTERNAL t_symbol *snapshot_getname(t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *snapshot_getorigin(t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *snapshot_gettype(t_dictionary *d) ZOL_NOEXCEPT;
ZOL_INTERNAL t_symbol *snapshot_getsubtype(t_dictionary *d) ZOL_NOEXCEPT;
/* "embed", 0 when missing. */
ZOL_INTERNAL int32_t snapshot_getembed(t_dictionary *d) ZOL_NOEXCEPT;
/* The "snapshotfileid" of d's "fileref", the empty symbol when absent. */
ZOL_INTERNAL t_symbol *snapshot_getfileid(t_dictionary *d) ZOL_NOEXCEPT;
/* Adds "fileref" to d: the name, file name, folder (conformed), position and the file's
   identity. */
ZOL_INTERNAL void snapshot_appendfileref(t_dictionary *d, t_symbol *name, t_symbol *filename,
                                         t_symbol *folder, t_symbol *origin,
                                         t_atom_long position) ZOL_NOEXCEPT;
/* The identity of a snapshot file: the MD5 (lower-case hex) of its full name, the origin and
   the position. */
ZOL_INTERNAL t_symbol *snapshot_makefileid(const char *filename, int16_t path, t_symbol *origin,
                                           t_atom_long position) ZOL_NOEXCEPT;
/* The folder of a full folder name as a path id, registered when new; 0 when it does not
   resolve. */
ZOL_INTERNAL int16_t snapshot_folderpath(t_symbol *folder) ZOL_NOEXCEPT;
/* Where an export goes: a non-empty file name is a full name taken as it is; else the save
   dialog offers defaultname with ".zolsnap". name holds ZOL_PATH_MAX bytes. 0 when a target
   was given or chosen. */
ZOL_INTERNAL int16_t snapshot_choosesavefile(t_symbol *filename, t_symbol *defaultname,
                                             char *name, int16_t *path) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
