// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary viewer's box classes: "dict.view" (alias "dictionaryview"), which shows a
   named dictionary in every patcher view of the box, and "dvwindow", which opens a small
   window of one viewer showing a dictionary of its own. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

/* Both classes, in "box"; once. Main thread. */
ZOL_INTERNAL void dictview_initclasses(void) noexcept;
/* Each class alone; dictview_initclasses calls both. */
ZOL_INTERNAL void dictview_box_initclass() noexcept;
ZOL_INTERNAL void dvwindow_box_initclass() noexcept;
/* The name the box shows, read under the box's lock; the empty symbol before any. Any
   thread. */
ZOL_INTERNAL t_symbol *dictview_getname(t_object *box) noexcept;
/* The dvwindow's dictionary (its own) and its window's patcher (null while closed). */
ZOL_INTERNAL struct dictionary *dvwindow_getdictionary(t_object *x) noexcept;
ZOL_INTERNAL t_object *dvwindow_getpatcher(t_object *x) noexcept;
