// SPDX-License-Identifier: GPL-3.0-or-later
/* The demonstration boxes of the table and tree views: "fcb" (a ten-by-ten grid of numbers),
   "jdatatest" (a five-column table in two sections) and "jdatatreetest" (the folder tree of
   the first search path, on the "jdatatree" and "jdatatreeitem" objects). Each is its view's
   client and posts or answers what the view asks. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_INTERNAL void fcb_initclass() noexcept;
ZOL_INTERNAL void jdatatest_initclass() noexcept;
/* "jdatatree" and "jdatatreeitem" in "nobox", "jdatatreetest" in "box". */
ZOL_INTERNAL void jdatatree_initclasses() noexcept;
/* Dark cell and header text: the table draws cell text in its header text colour, which a new
   table leaves unset, and these boxes' cells are light. */
ZOL_INTERNAL void dataview_demos_darktext(t_object *dv) noexcept;
/* All of the above and the dictionary viewer's classes; once. */
ZOL_INTERNAL void dataview_demos_initclasses() noexcept;
