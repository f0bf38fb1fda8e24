// SPDX-License-Identifier: GPL-3.0-or-later
/* Module properties: the small JSON object a module file carries in its ".zolprops" section,
   read from the file without running the module and kept for the process, and the check of a
   factory module's version against the runtime's own. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_hashtab.h"
#include "zol_moduleprops.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* module_getproperty: include/zol_moduleprops.h. */
/* Stores in table every property of the module whose value is a symbol; other values are
   left out, and malformed properties leave the table as it was. Always 0. */
ZOL_INTERNAL int32_t module_readproperties(const char *name, int16_t path,
                                           t_hashtab *table) ZOL_NOEXCEPT;
/* The module's version from its "version" property ("major.minor.patch"); 0.0.0 when it has none
   or the text is not three numbers of at most 16 bits. 0, or -1 when the file has no readable
   properties (the numbers are then 0 as well). */
ZOL_INTERNAL int32_t module_readversion(const char *name, int16_t path, uint16_t *major,
                                        uint16_t *minor, uint16_t *patch) ZOL_NOEXCEPT;
/* Compares a factory module's version with the release (zol_comparerelease): 0 when there is
   nothing to report (path 0, not a factory module, the same version), 1 when the module is
   newer, -1 when it is older. With warn set a difference posts two bug lines naming
   classname. */
ZOL_INTERNAL int32_t module_checkfactoryversion(const char *name, int16_t path,
                                                const char *classname,
                                                int32_t warn) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
