// SPDX-License-Identifier: GPL-3.0-or-later
/* File usage: an object's "fileusage" method is handed a message buffer and describes each
   file, folder or package it needs by one of these calls. Each appends one message addressed
   to "#CX" (receiver, selector, then the arguments); whoever evaluates the buffer binds "#CX"
   to the list that collects them. Main thread. */
#pragma once

#include "zol_atomarray.h"
#include "zol_binbuf.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* "addfile" flags name path. With a nonzero path the name written is the last component of
   name; with path 0 the name is looked up (the collective being loaded on this thread, then the
   current project or the search path) and the path written is the one found, 0 when none. */
ZOL_API void fileusage_addfile(t_binbuf *w, t_atom_long flags, const char *name,
                               int16_t path) ZOL_NOEXCEPT;
/* "addfilename" flags name, "addpathname" flags name. */
ZOL_API void fileusage_addfilename(t_binbuf *w, t_atom_long flags, const char *name) ZOL_NOEXCEPT;
ZOL_API void fileusage_addpathname(t_binbuf *w, t_atom_long flags, const char *name) ZOL_NOEXCEPT;
/* "addfolder" path flag. */
ZOL_API void fileusage_addfolder(t_binbuf *w, int16_t path, t_atom_long flag) ZOL_NOEXCEPT;
/* "makefolder" name, "copyfolder" name value. */
ZOL_API void fileusage_makefolder(t_binbuf *w, const char *name) ZOL_NOEXCEPT;
ZOL_API void fileusage_copyfolder(t_binbuf *w, const char *name, t_atom_long value) ZOL_NOEXCEPT;
/* "addpackage" name joined: joined is name followed by "_" and each subfolder name (symbols or
   string objects; anything else counts as empty), the empty symbol without subfolders. Written
   only for a package the registry knows (enabled or not); otherwise the error "unable to locate
   package '%s', could not add to standalone" and nothing written. */
ZOL_API void fileusage_addpackage(t_binbuf *w, const char *name,
                                  t_atomarray *subfolders) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
