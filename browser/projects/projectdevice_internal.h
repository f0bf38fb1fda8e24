// SPDX-License-Identifier: GPL-3.0-or-later
/* Device projects: the project of a device patcher, saved inside the device file rather than
   in a folder of its own (the exported constructor is in zol_project.h). Its one fixed item is
   the device patcher, which cannot be deleted. Main thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_project.h"

ZOL_EXTERN_C_BEGIN

/* A device project named after the patcher's hidden value "##devicename##" and filled from
   the project dictionary; null without a patcher, a dictionary or a name (posted). */
ZOL_INTERNAL t_project *project_newfromdevicedictionary(t_object *patcher,
                                                        t_dictionary *d) ZOL_NOEXCEPT;
/* "getplugdevice". */
ZOL_INTERNAL void project_declaredevicemethods(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
