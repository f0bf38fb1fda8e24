// SPDX-License-Identifier: GPL-3.0-or-later
/* Module loading: finding the module file that defines a class, opening it and calling its entry
   point while the kernel records the classes it registers. Libraries stay loaded until quit. A
   module that failed is not tried again until the failed set is cleared. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Loads the module file filename of folder path and calls its "ext_main" (else "main") with the
   library handle; classname names the class wanted, for messages. 0 when the entry point was
   called, -1 otherwise: not found, failed before, not loadable (error "Error %d loading external
   %s"), or without an entry point (error "invalid external %s, undefined ext_main or main"). */
ZOL_INTERNAL int16_t loader_loadexternal(const char *filename, int16_t path,
                                         t_symbol *classname) ZOL_NOEXCEPT;
/* What class_loadbyname does: finds the file that defines classname and, when it is a module,
   loads it. ZOL_ERR_NONE when a module's entry point was called, else ZOL_ERR_GENERIC. */
ZOL_INTERNAL t_zol_err loader_loadclass(t_symbol *classname) ZOL_NOEXCEPT;
/* Forgets the modules that failed, so they are tried again. */
ZOL_INTERNAL void loader_clearfailed(void) ZOL_NOEXCEPT;
/* Closes every module library (quit). */
ZOL_INTERNAL void loader_freeexternals(void) ZOL_NOEXCEPT;
/* Opens a file the user names (command line, a second launch): a module is loaded, a patcher
   document made into a top patcher. 1 when handled, 0 when nothing opens files of its type. */
ZOL_INTERNAL int32_t loader_openfile(const char *filename, int16_t path) ZOL_NOEXCEPT;
/* loader_openfile; *opened (may be null) is 1 when a module loaded, a document came of it or
   its messages ran (a message file). */
ZOL_INTERNAL int32_t loader_openfile_result(const char *filename, int16_t path,
                                            int32_t *opened) ZOL_NOEXCEPT;
/* Makes an object of a box class not known by that name: a class registered in another letter
   case, else the class of the module file named like it, loaded now, else a patcher file named
   like it loaded as an object (with the next instance number first). Without one, the error
   "<class>: No such object" from the box being made ("#B") and null. */
ZOL_INTERNAL t_object *loader_newobject(t_symbol *classname, int16_t ac,
                                        t_atom *av) ZOL_NOEXCEPT;
/* Loads the module file filename of folder path and makes an object of classname from it, in
   any letter case, else of the class named like the file without its module suffix. Null when
   the module does not load or made neither class. */
ZOL_INTERNAL t_object *loader_loadexternalclass(const char *filename, int16_t path,
                                                t_symbol *classname, int16_t ac,
                                                t_atom *av) ZOL_NOEXCEPT;
/* An object of the registered box class named name in any letter case, or null. */
ZOL_INTERNAL t_object *loader_newobject_casefree(const char *name, int16_t ac,
                                                 t_atom *av) ZOL_NOEXCEPT;
/* How many times loader_loadclass has been asked for a class, for tests. */
ZOL_INTERNAL t_atom_long loader_loadclass_count(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
