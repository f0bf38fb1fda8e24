// SPDX-License-Identifier: GPL-3.0-or-later
/* Object prototypes: files describing one box of a class, kept in "object-prototypes" folders
   of the application and the packages, one folder per class ("zol" and "z4l" hold class
   folders too). The folders are scanned once, on first use, into a table from class name to
   its prototypes; files added later are not seen. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* One prototype: its file, its name (the file's name without its suffix) and its folder. */
typedef struct proto_record {
    t_symbol *file;
    t_symbol *name;
    int16_t folder;
} t_proto_record;

/* The scan; later calls do nothing once one found folders. */
ZOL_INTERNAL void proto_init(void) ZOL_NOEXCEPT;
/* Forgets the table, so the next use scans again (tests). */
ZOL_INTERNAL void proto_reset(void) ZOL_NOEXCEPT;
/* The prototype of the class by name, or null (not owned; lives for the run). */
ZOL_INTERNAL const t_proto_record *proto_find(t_symbol *classname, t_symbol *name) ZOL_NOEXCEPT;
/* The prototype's JSON file read into a new dictionary (*out, the caller frees it): 0, or -1
   with *out null when there is none or it is kept as message text. Without a class name, the
   first class that has a prototype of that name. */
ZOL_INTERNAL t_zol_err proto_read(t_symbol *classname, t_symbol *name,
                                  t_dictionary **out) ZOL_NOEXCEPT;

/* The file and folder of the prototype: 1, or 0 when there is none. */
ZOL_INTERNAL int32_t proto_file(t_symbol *classname, t_symbol *name, t_symbol **file,
                                int16_t *folder) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
