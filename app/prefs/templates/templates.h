// SPDX-License-Identifier: GPL-3.0-or-later
/* What the layers above use of patcher templates: a new patcher made from its namespace's
   default template (a project's new file), and saving a patcher as a template (the
   save-as-template dialog). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* A new patcher of the namespace loaded from its default template, or null. */
ZOL_INTERNAL t_object *templates_locate(t_symbol *name_space) ZOL_NOEXCEPT;
/* Saves patcher as the template name in the user's "Templates" folder and, with setdefault,
   makes it its namespace's default. Errors: "can't create template with a blank name", "%s:
   can't create templates folder", a name with a separator or "..". */
ZOL_INTERNAL t_zol_err template_create(t_object *patcher, t_symbol *name,
                                       int32_t setdefault) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
