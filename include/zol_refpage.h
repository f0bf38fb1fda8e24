// SPDX-License-Identifier: GPL-3.0-or-later
/* Reference pages: the name a class or an object is documented under, and whether one of its
   methods or attributes belongs on its page. Main thread. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Keep multichannel wrapper methods and snapshot methods on the page. */
#define REFPAGE_KEEP_WRAPPERMETHODS 0x200
#define REFPAGE_KEEP_SNAPSHOTMETHODS 0x400

/* The class whose reference page documents classname: the class's help name from the name
   table; "patcher" for "jpatcher"; the class itself when the table does not know it, and for a
   "kx." class unless its help material lies in the multichannel wrapper's file. */
ZOL_API t_symbol *refpage_classname(t_symbol *classname) ZOL_NOEXCEPT;
/* Asks the object for its own reference-page name: when it has a "refpagename" method, buffer
   is emptied and the method writes the name there (an empty name: none of its own). Without
   the method the buffer is untouched. unused is not read. */
ZOL_API void object_refpagename(t_object *x, void *unused, char *buffer) ZOL_NOEXCEPT;
/* True when the method or attribute stays off the object's page: marked "undocumented" or
   "obsolete"; a multichannel wrapper method ("kxwrappermethod") or a snapshot method
   ("snapshot") unless flags keep them; or its "undocumentedfor" list names the object's help
   name. */
ZOL_API int32_t object_refpage_method_is_undocumented(t_object *x, t_object *item,
                                                      int32_t flags) ZOL_NOEXCEPT;
/* Whether the method or attribute is marked "groupreference". x is not read. */
ZOL_API int32_t object_refpage_method_is_groupreference(t_object *x,
                                                        t_object *item) ZOL_NOEXCEPT;

/* The description of a class as its reference page presents it: "digest", "methods",
   "attributes" and "objargs" (dictionaries of item dictionaries with "digest", "description"
   and "description_xml") and, when any were found, "seealsos". Kept in the class-information
   cache until it is cleared; the caller gets a reference and may free it with object_free.
   Null for a class no namespace knows. */
ZOL_API t_object *object_refpage_get_class_info_fromclassname(t_symbol *classname) ZOL_NOEXCEPT;
/* The same for the class of x, as x presents it: its own page name, the methods it answers. */
ZOL_API t_object *object_refpage_get_class_info(t_object *x) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
