// SPDX-License-Identifier: GPL-3.0-or-later
/* The table view's calls for the interface itself: its views, as notification sinks. The
   calls clients use are in zol_jdataview.h. Main thread. */
#pragma once

#include <set>

#include "platform/internal_api.h"
#include "ui/dataview/dataviewsink.h"
#include "zol_jdataview.h"

/* Adds a view of the table (made by jdataview_patchervis, or by a test) and tells it what it
   needs to start: "usecharheight" when set, then "rowheightchanged", "fontnamechanged",
   "fontsizechanged", "canselectchanged", "update", "keyfocuschanged", "borderchanged", the
   scroll bars once set, and a sort column waiting for a first view. The table is freed
   with its views told "wantfree" first, then detached. */
ZOL_INTERNAL void jdataview_addview(t_object *dv, DataViewSink *view) noexcept;
ZOL_INTERNAL void jdataview_removeview(t_object *dv, DataViewSink *view) noexcept;
/* Selects the row alone, or adds it (extend), in that view only: a click in the view. */
ZOL_INTERNAL void jdataview_selectrowinview(t_object *dv, DataViewSink *view, t_rowref row,
                                            int32_t extend) noexcept;
/* Makes rows the view's selection; the client hears "selectedrow" for each row that joined it
   and "unselected" when it became empty. */
ZOL_INTERNAL void jdataview_setselectioninview(t_object *dv, DataViewSink *view,
                                               std::set<t_rowref> rows) noexcept;
/* The view showing the table in a patcher view; a null patcher view: the first view. */
ZOL_INTERNAL DataViewSink *jdataview_getview(t_object *dv, t_object *patcherview) noexcept;
