// SPDX-License-Identifier: GPL-3.0-or-later
/* The open projects: one list of `project` objects, made when the first project file is
   opened and bound to "##currently_open_projects##" so that other parts (the browser's search)
   find them. A project joins it when opened and leaves it when freed; the list goes, and the
   symbol is unbound, when its last project leaves. The list does not own the projects. Main
   thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_linklist.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The list of open projects, or null when there is none. */
ZOL_INTERNAL t_linklist *open_projects_list(void) ZOL_NOEXCEPT;
/* Makes the list and binds it when there is none yet; the list, or null without memory. */
ZOL_INTERNAL t_linklist *open_projects_make(void) ZOL_NOEXCEPT;
/* The open project whose file name (its name followed by ".zolproj") is filename exactly and
   whose folder is path, or null. */
ZOL_INTERNAL t_object *open_projects_find(const char *filename, int16_t path) ZOL_NOEXCEPT;
/* Appends the project to the list, making the list when needed. */
ZOL_INTERNAL void open_projects_add(t_object *project) ZOL_NOEXCEPT;
/* Takes the project out of the list; the last one out frees the list and unbinds the symbol. */
ZOL_INTERNAL void open_projects_remove(t_object *project) ZOL_NOEXCEPT;
/* Quit: frees every open project, and with the last of them the list. */
ZOL_INTERNAL void open_projects_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
