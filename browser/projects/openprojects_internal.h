// SPDX-License-Identifier: GPL-3.0-or-later
/* The records of open projects: one dictionary keyed by project name, made when first asked for and freed at quit with every record in it. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"

ZOL_EXTERN_C_BEGIN

/* The open-project records; null only when memory is short. */
ZOL_INTERNAL t_dictionary *open_projects_get(void) ZOL_NOEXCEPT;
/* Frees the open-project records; a later get makes them anew. */
ZOL_INTERNAL void open_projects_free(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
