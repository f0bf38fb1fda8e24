// SPDX-License-Identifier: GPL-3.0-or-later
/* File kinds: the names the interface and the file browser give files ("patcher", "helpfile",
   "textfile", ...). A kind is bound to (suffix, type) pairs of the format table, may have a
   parent and may be narrowed to a child kind by the name of a folder a file lies in. Main
   thread. */
#pragma once

#include "zol_fileformat.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The kind object of file name in folder path (a path of -1 never narrows to a child kind).
   0 with *out set, or -1 when no kind is bound to the file's suffix and type. */
ZOL_API int32_t filekind_fromfile(const char *name, int16_t path, t_object **out) ZOL_NOEXCEPT;
/* The name of the kind of file name in folder path: 0 with the name, or -1 with "folder" for a
   folder that is not a bundle and "file" for anything else. */
ZOL_API int32_t filekind_getname(const char *name, int16_t path, t_symbol **out) ZOL_NOEXCEPT;
/* The kind name of name's suffix as written (its letter case counts), or, when the suffix is
   missing or unknown, of the first suffix registered for type. 0 with the name; -1 with
   "file" (nothing found for the suffix or type) or the empty symbol (no kind bound). */
ZOL_API int32_t filekind_forsuffix(const char *name, t_fourcc type, t_symbol **out) ZOL_NOEXCEPT;
/* The types bound to the kind, in binding order, as a new block the caller frees with
   sysmem_freeptr when *alloc is 1. -1 for an unknown kind, with *count 0. */
ZOL_API int32_t filekind_getfiletypes(t_symbol *kind, int32_t *count, t_fourcc **types,
                                      char *alloc) ZOL_NOEXCEPT;
/* The names of every registered kind, unsorted, as a new block the caller frees with
   sysmem_freeptr (null when there are none); their number. */
ZOL_API int32_t filekind_getnames(t_symbol ***names) ZOL_NOEXCEPT;
/* The kind's icon file name ("patcher_icon.png" unless set otherwise), null for an unknown
   kind. */
ZOL_API t_symbol *filekind_iconfile(t_symbol *kind) ZOL_NOEXCEPT;

/* The kind's icon with one reference for the caller (release it with
   jgraphics_surface_destroy): its icon file from the "fileicons" folder of the interface, else
   "<kind>_icon.png" there (also for an unknown kind); null when neither loads. */
ZOL_API t_jsurface *filekind_nametoicon(t_symbol *kind) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
