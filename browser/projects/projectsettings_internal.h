// SPDX-License-Identifier: GPL-3.0-or-later
/* What setting a project's attributes does, and the development folder of a device project:
   a device may keep its project in a folder of the developer's choice ("devpath"), relative to
   the device's folder or absolute, while "devpathtype" is above 0. Organising is off while it
   is, and the value it had comes back when the type returns to 0. Settings that are out of
   range are refused with a message and change nothing. Main thread. */
#pragma once

#include "browser/projects/project_internal.h"
#include "platform/internal_api.h"
#include "zol_atom.h"

ZOL_EXTERN_C_BEGIN

/* The attribute setters and the one getter, in the kernel's attribute-function form. */
typedef t_zol_err t_project_attrset(t_project *x, t_object *attr, int32_t ac,
                                    t_atom *av) ZOL_NOEXCEPT;
ZOL_INTERNAL t_project_attrset project_browsertext_set, project_azodtype_set,
    project_viewmode_set, project_sortmode_set, project_autolocalize_set,
    project_hideprojectwindow_set, project_autoorganize_set, project_showdependencies_set,
    project_devpath_set, project_devpathtype_set;
ZOL_INTERNAL t_zol_err project_azodtype_get(t_project *x, t_object *attr, int32_t *ac,
                                            t_atom **av) ZOL_NOEXCEPT;

/* Stores the development path (null: "."; always "." for a project that is no device), in
   relative form for type 1 and absolute for type 2, and finds the device's project folder
   again; with rebuild the project folder's slot and the search path are made again. */
ZOL_INTERNAL void project_setdevpath(t_project *x, t_symbol *value,
                                     int32_t rebuild) ZOL_NOEXCEPT;
/* The development folder of a device project whose type is above 0, resolved once and kept;
   0 when there is none. */
ZOL_INTERNAL int16_t project_devpathid(t_project *x) ZOL_NOEXCEPT;
/* Makes the project the patcher's own (unless it is already its "project") and files the
   device patcher's own item. Nothing when either is null. */
ZOL_INTERNAL void project_embedinpatcher(t_project *x, t_object *patcher) ZOL_NOEXCEPT;
/* Stores the device patcher and its folder (its hidden value "vol", 0 without): that folder.
   Null clears both and answers 0. */
ZOL_INTERNAL int16_t project_setdevicepatcher(t_project *x, t_object *patcher) ZOL_NOEXCEPT;
/* "getazodtype" and "setazodtype". */
ZOL_INTERNAL void project_declaresettingmethods(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
