// SPDX-License-Identifier: GPL-3.0-or-later
/* Open collectives and their entries. A collective is one container file of documents,
   modules and media; once open it is a volume, a positive number that stands in for a folder
   path id. All open collectives are kept in opening order. The file layout (big-endian
   chunks: a 16-byte header holding the directory offset, entry data, then a 'dlst' chunk of
   one 'dire' chunk per entry) is read and written by collectives_format.cpp, which checks every
   size, offset and name, since a collective is outside data. Main thread. */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "zol_fileformat.h"
#include "zol_object.h"
#include "zol_sysfile.h"

/* Item flags of an entry. */
#define XPCOLL_FLAG_OPEN 0x1         /* opened when the collective loads */
#define XPCOLL_FLAG_HIDDEN 0x2       /* never found by name */
#define XPCOLL_FLAG_EXTRACT 0x8      /* written out when the collective is prepared */
#define XPCOLL_FLAG_MAIN 0x10        /* what a lookup without a name gives */
#define XPCOLL_FLAG_LOWPRIORITY 0x20 /* a file of that name elsewhere is preferred */

/* Merge actions of an entry. */
#define XPCOLL_MERGE_UNCHOSEN 0   /* a conflict nobody settled */
#define XPCOLL_MERGE_NOTHING 1
#define XPCOLL_MERGE_COLLECTIVE 2 /* write the entry to disk */
#define XPCOLL_MERGE_DISK 3       /* keep the disk file, back the entry up */

/* The volume a collective held in memory names as its folder: no folder. */
#define XPCOLL_MEMORY_PATH 32767
/* The header chunk: type, size and the 64-bit directory offset; entry data follows it. */
#define XPCOLL_HEADER_SIZE 16

struct xpcentry {
    std::string name;         /* as stored, at most 511 bytes, NFC */
    t_symbol *lower = nullptr; /* the name in ASCII lower case, for lookups */
    uint32_t offset = 0;      /* of the entry's bytes in the file */
    uint32_t size = 0;
    t_fourcc type = 0;
    t_fourcc resource_type = 0;
    int32_t resource_id = 0;
    std::string resource_name;
    uint32_t flags = 0;       /* XPCOLL_FLAG_ */
    uint32_t version = 0;
    std::string author;
    t_fourcc creator = 0;
    uint32_t creator_version = 0;
    uint32_t compression = 0;
    uint32_t checksum = 0;    /* read only */
    std::string decryptor;    /* a decryptor class name, read only */
    uint32_t date = 0;        /* modification date, seconds since 1904 */
    /* Merge state, refreshed by "initmerge" (collectives_merge.cpp). */
    int16_t disk_path = 0;    /* folder of the copy on disk, 0 when none was found */
    uint64_t disk_date = 0;   /* its modification date, 0 when none or unreadable */
    uint64_t disk_size = 0;
    int32_t merge_action = 2; /* XPCOLL_MERGE_ */
};
typedef struct xpcentry t_xpcentry;

typedef struct xpcoll t_xpcoll;

/* The directory of an open file: 0 and the entries, or -1 with a reason for the debug output
   when the file is truncated, a chunk is shorter than its header, the directory or an entry
   lies past the end, or an entry name is absolute, holds ".." or a backslash. Nothing is read
   outside the file. With offset given, the directory's offset goes there once read. */
ZOL_INTERNAL int32_t xpcoll_parsedirectory(t_sysfile *file, std::vector<t_xpcentry> *entries,
                                           std::string *reason, uint64_t *offset = nullptr);
/* The directory just read, step by step and entry by entry, to the debugger output: what the
   application's collective dump switch ("dumpxpcolls") asks for (collectives_dump.cpp). */
ZOL_INTERNAL void xpcoll_dumpdirectory(const void *collective, const char *name, uint64_t offset,
                                       const std::vector<t_xpcentry> &entries) noexcept;
/* The 'dlst' chunk of the entries, as written after the entry data. */
ZOL_INTERNAL std::string xpcoll_encodedirectory(const std::vector<t_xpcentry> &entries);
/* The 16-byte header chunk naming the directory offset. */
ZOL_INTERNAL std::string xpcoll_encodeheader(uint64_t directory);
/* The name in ASCII lower case, as a symbol. */
ZOL_INTERNAL t_symbol *xpcoll_lowername(const char *name) noexcept;

/* Opens the collective file name in folder path (type 'zx@c' only), with the next volume, and
   prepares it, or loads it when load is set. Null with "%s: error opening file" or "%s: error
   %d making directory". The caller holds no reference: the first "fclose" frees it. */
ZOL_INTERNAL t_xpcoll *xpcoll_open(const char *name, int16_t path, t_fourcc type, int32_t load,
                                   int16_t loadpath, void *loadarg) noexcept;
/* A collective over a caller's open memory file (path 32767), which it closes when freed. */
ZOL_INTERNAL t_xpcoll *xpcoll_opensysfile(const char *name, t_fourcc type, t_sysfile *file,
                                          int32_t load, int16_t loadpath,
                                          void *loadarg) noexcept;
/* The first open collective that holds an entry of name (ignoring case); else, with data and
   make set, a new collective in memory holding a copy of the data as its one entry, freed 60 s
   after its last "fclose". Null otherwise. */
ZOL_INTERNAL t_xpcoll *xpcoll_fromnameddata(t_handle data, int32_t make, t_symbol *name) noexcept;
ZOL_INTERNAL void xpcoll_reference(t_xpcoll *x) noexcept;
ZOL_INTERNAL void xpcoll_dereference(t_xpcoll *x) noexcept;
ZOL_INTERNAL int16_t xpcoll_getvol(t_xpcoll *x) noexcept;
ZOL_INTERNAL t_symbol *xpcoll_name(t_xpcoll *x) noexcept;
/* The entry of name ignoring case, hidden ones excepted; null name: the main entry. Borrowed. */
ZOL_INTERNAL const t_xpcentry *xpcoll_getentry(t_xpcoll *x, const char *name) noexcept;
/* Every entry in directory order, borrowed until the collective changes. */
ZOL_INTERNAL const std::vector<t_xpcentry> &xpcoll_entries(t_xpcoll *x);
/* The open collective with the volume, or null. */
ZOL_INTERNAL t_xpcoll *collective_findbypath(int16_t volume) noexcept;
/* Copies the name of the open collective with the volume into name (ZOL_PATH_MAX bytes): 0,
   or -1 when no collective has that volume. */
ZOL_INTERNAL int32_t collective_namefrompath(int16_t volume, char *name) noexcept;
/* Reads the directory of the collective's file into its entries (the dump switch writes each
   step to the debugger output): 0, or the error posted as "%s: error %d making directory"
   (-1 for a directory chunk that is not 'dlst'). */
ZOL_INTERNAL int32_t xpcoll_readdirectory(t_xpcoll *x) noexcept;
/* The open collectives in opening order. */
ZOL_INTERNAL std::vector<t_xpcoll *> xpcoll_openlist(void);
/* A read stream over the entry's bytes; the collective gains a reference that closing the
   stream gives back. 0, or -1 ("Unable to open entry %s" for an entry that names a decryptor
   class that is not registered). */
ZOL_INTERNAL int16_t xpcentry_open(t_xpcoll *x, const t_xpcentry *entry, t_sysfile **out) noexcept;
/* Opens a file of the collective of volume: from its extraction folder when that knows the
   name, else its entry (the main entry without a name). No such collective: the name is looked
   for along the search path. 0, or -1. */
ZOL_INTERNAL int16_t xpcoll_openfile(const char *name, int16_t volume, t_sysfile **out,
                                     int16_t permission) noexcept;
/* The collective's extraction folder, 0 when there is none. */
ZOL_INTERNAL int16_t xpcoll_extractionfolder(t_xpcoll *x) noexcept;
/* 1 when the collective's extraction folder holds a file of that name, with *path and *type. */
ZOL_INTERNAL int32_t xpcoll_cacheknows(t_xpcoll *x, const char *name, int16_t *path,
                                       t_fourcc *type) noexcept;
/* Prepares: libraries into the temporary folder, flagged entries into the extraction folder,
   whose cache is then rebuilt. */
ZOL_INTERNAL void xpcoll_index(t_xpcoll *x) noexcept;
/* Prepares, then opens the "init*" TEXT entries and the documents flagged to open. 0. */
ZOL_INTERNAL int32_t xpcoll_load(t_xpcoll *x, int16_t loadpath, void *loadarg) noexcept;
/* Loads the module entry filename ('zx64') of the collective of volume: written into the
   temporary folder, then loaded from there. 0, or -1. */
ZOL_INTERNAL int32_t xpcoll_loadexternal(const char *filename, t_symbol *classname,
                                         int16_t volume) noexcept;
/* Hands every document a later load opens to callback instead of sending it "frontcoll". */
typedef void (*t_xpcoll_client)(t_object *client, t_xpcoll *collective, t_object *document);
ZOL_INTERNAL void xpcoll_setclientcallback(t_xpcoll *x, t_object *client,
                                           t_xpcoll_client callback) noexcept;
/* Unzips every "<folder>/zipfolder" entry into the folder of that full name. */
ZOL_INTERNAL void xpcoll_unzipfolders(t_xpcoll *x, const std::string &destination) noexcept;

/* Merging (collectives_merge*.cpp). "initmerge": each entry's disk copy and action; answers
   2 when a low-priority entry had no copy on disk, plus 1 when one was looked at. */
ZOL_INTERNAL t_atom_long xpcoll_initmerge(t_xpcoll *x, t_atom_long flags) noexcept;
/* "merge": writes the entries by their actions into the folder name of parent (made when
   missing), keeping what it replaces under "discarded" there. Flags: 0x1 the main entry too,
   0x2 over a disk copy only inside that folder. 0. */
ZOL_INTERNAL t_atom_long xpcoll_merge(t_xpcoll *x, t_object *device, int16_t parent,
                                      t_symbol *name, t_atom_long flags) noexcept;
/* Counts conflicts again when they are out of date. */
ZOL_INTERNAL void xpcoll_recount(t_xpcoll *x) noexcept;
ZOL_INTERNAL void xpcoll_addmergemethods(t_class *c) noexcept;
/* The clock that names discard folders (local time), replaced by tests; null: the system's. */
typedef int64_t (*t_xpcoll_now)(void);
ZOL_INTERNAL void xpcoll_setmergeclock(t_xpcoll_now now) noexcept;
/* Writes a bundle entry (type 'iLaX') into the folder of full name folder: 0, else -1. */
ZOL_INTERNAL int32_t xpcoll_writebundle(t_xpcoll *x, const t_xpcentry &entry,
                                        const std::string &folder) noexcept;
/* The whole of an entry's bytes: true with *bytes filled, false when it cannot be read. */
ZOL_INTERNAL bool xpcoll_readentry(t_xpcoll *x, const t_xpcentry &entry, std::string *bytes) noexcept;
/* Writes bytes as the file fullname, whole or not at all, with the date (seconds since 1904)
   when nonzero: true when written. */
ZOL_INTERNAL bool xpcoll_writefile(const std::string &fullname, const std::string &bytes,
                                   uint64_t date) noexcept;

/* Quit: frees every collective still open. */
ZOL_INTERNAL void xpcoll_closeall(void) noexcept;
/* The number of open collectives. */
ZOL_INTERNAL int32_t xpcoll_count(void) noexcept;

/* The writer. xpcoll_create makes the file (type 'zx@c') and starts a collective of volume 0
   on it; entries are appended with xpcoll_addfile and xpcoll_addhandle; xpcoll_finish writes
   the directory and closes the file, xpcoll_closewriter closes it without one. Both free the
   writer. */
ZOL_INTERNAL t_xpcoll *xpcoll_create(const char *name, int16_t path) noexcept;
/* A writer on the caller's open file, which it takes over: from the start of the file, a
   header naming no directory yet, so entry data starts at offset 16. Null on failure, the
   file then staying the caller's. */
ZOL_INTERNAL t_xpcoll *xpcoll_new_writer(const char *name, int16_t path,
                                         t_sysfile *file) noexcept;
/* Writes the header chunk naming the directory offset at the file's current position. */
ZOL_INTERNAL t_zol_err xpcoll_writeheader(t_xpcoll *x, uint64_t offset) noexcept;
ZOL_INTERNAL t_zol_err xpcoll_addfile(t_xpcoll *x, const char *name, t_sysfile *file,
                                      t_fourcc type, uint32_t date, uint32_t flags) noexcept;
ZOL_INTERNAL t_zol_err xpcoll_addhandle(t_xpcoll *x, t_handle data, const char *name,
                                        t_fourcc type, t_fourcc resource_type,
                                        int32_t resource_id, uint32_t flags,
                                        uint32_t date) noexcept;
/* Adds an entry of another collective to the writer, keeping name, type, date and flags. */
ZOL_INTERNAL t_zol_err xpcoll_copyentry(t_xpcoll *source, const t_xpcentry *entry,
                                        t_xpcoll *target) noexcept;
ZOL_INTERNAL t_zol_err xpcoll_finish(t_xpcoll *x) noexcept;
ZOL_INTERNAL void xpcoll_closewriter(t_xpcoll *x) noexcept;
