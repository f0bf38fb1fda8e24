// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher templates: patcher documents whose window and editing settings a new patcher takes
   over. They live in the "templates" folders of the application and the packages and in the
   user's "Templates" folder; each patcher namespace may have a default template. Main
   thread. */
#pragma once

#include <string>
#include <vector>

#include "app/prefs/templates/templates.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The translated "<none>" followed by the names of the documents in every template folder,
   sorted, read again on every call. *names is a new block the caller frees with
   sysmem_freeptr; -2 for a null argument, -4 without memory. */
ZOL_INTERNAL t_zol_err templates_getchoices(t_atom_long *count, t_symbol ***names) ZOL_NOEXCEPT;

/* The namespace's default template name; the empty symbol when it has none. */
ZOL_INTERNAL t_symbol *templates_getdefault(t_symbol *name_space) ZOL_NOEXCEPT;
/* Makes name the namespace's default; the (translated) "<none>" leaves it without one. */
ZOL_INTERNAL void templates_setdefault(t_symbol *name, t_symbol *name_space) ZOL_NOEXCEPT;
/* Passes the settings of the template name (first folder that holds it) on to patcher: 1 when
   a template was found and applied, else 0. */
ZOL_INTERNAL int32_t templates_apply(t_object *patcher, t_symbol *name) ZOL_NOEXCEPT;
/* Passes the keys of a template's "patcher" dictionary on to patcher. */
ZOL_INTERNAL void templates_applysettings(t_object *patcher, t_dictionary *settings) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

/* The template folders in search order. */
ZOL_INTERNAL std::vector<int16_t> templates_folders(void);
/* The first template folder holding the file (a plain name), else 0. */
ZOL_INTERNAL int16_t templates_findfile(const char *file);
/* "%s.zolpat" of the name, unless it already holds ".zolpat". */
ZOL_INTERNAL std::string templates_filename(const char *name);
