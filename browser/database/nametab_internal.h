// SPDX-License-Identifier: GPL-3.0-or-later
/* The object name table: which file defines an object class, with the name of its help
   material and one more symbol a definition may carry. Filled by the application receiver's
   "objectfile" messages from start-up files; a later entry for a class replaces the earlier
   one for the class, while the file keeps every entry it was given, in order. Lookups of a
   name it does not know fail quietly. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The buffers nametab_filename and nametab_helpname fill: 511 and 255 characters at most. */
#define NAMETAB_FILENAME_MAX 512
#define NAMETAB_HELPNAME_MAX 256

/* One class's entry, a kernel memory block owned by its file's list. */
typedef struct nametab_entry {
    t_symbol *classname;
    t_symbol *file;  /* the file that defines the class */
    t_symbol *help;  /* its help material's name: the file name when none was given */
    t_symbol *extra; /* the fourth "objectfile" word, or null */
} t_nametab_entry;

/* Makes the tables (the first nametab_add does too). */
ZOL_INTERNAL void nametab_init(void) ZOL_NOEXCEPT;
/* Records an entry of classname ("objectfile" class file [help [extra]]); an empty or null
   help name means the file's. Nothing for a null class or file name. */
ZOL_INTERNAL void nametab_add(t_symbol *classname, t_symbol *file, t_symbol *help,
                              t_symbol *extra) ZOL_NOEXCEPT;
/* The entry of classname into the non-null outs (extra as the empty symbol when it has none);
   0, or -1 when the class has none. */
ZOL_INTERNAL int32_t nametab_lookup(t_symbol *classname, t_symbol **file, t_symbol **help,
                                    t_symbol **extra) ZOL_NOEXCEPT;
/* 1 and the recorded file name in buffer (NAMETAB_FILENAME_MAX bytes), or 0 and the class name
   itself; a null buffer or class: 0, nothing written. */
ZOL_INTERNAL int32_t nametab_filename(char *buffer, t_symbol *classname) ZOL_NOEXCEPT;
/* 1 and the help name in buffer (NAMETAB_HELPNAME_MAX bytes), or 0 and an empty buffer; a
   null buffer: 0. */
ZOL_INTERNAL int32_t nametab_helpname(char *buffer, t_symbol *classname) ZOL_NOEXCEPT;
/* The file recorded for a help name given in "objectfile", or null. */
ZOL_INTERNAL t_symbol *nametab_helpfile(t_symbol *helpname) ZOL_NOEXCEPT;
/* The entry's extra word, or null. */
ZOL_INTERNAL t_symbol *nametab_extra(t_symbol *classname) ZOL_NOEXCEPT;
/* The first class recorded for the file (its name with or without the suffix of a module,
   patcher or text file): 1 and that class in *classname, else 0 and the cut name. */
ZOL_INTERNAL int32_t nametab_classfromfile(const char *filename,
                                           t_symbol **classname) ZOL_NOEXCEPT;
/* The cut name in *cutname and the file's list of entries (the table's; not to be freed), or
   null. */
ZOL_INTERNAL t_linklist *nametab_fileentries(const char *filename,
                                             t_symbol **cutname) ZOL_NOEXCEPT;
/* For a file just loaded through the old class interface: each class recorded for it that is
   not loaded in "box" (ignoring case) becomes an alias of the class being defined. 0. */
ZOL_INTERNAL int32_t nametab_aliasfileclasses(t_symbol *file) ZOL_NOEXCEPT;
/* The names of the table's entries and of the classes registered in "box" that begin with
   text (prefix non-zero) or contain it, case-sensitive, each once, in name order: *count and
   a new array the caller frees with sysmem_freeptr. With a text shorter than two characters
   nothing is written; with no match, 0 and null. */
ZOL_INTERNAL void nametab_getmatches(const char *text, int32_t *count, t_symbol ***matches,
                                     int32_t prefix) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
