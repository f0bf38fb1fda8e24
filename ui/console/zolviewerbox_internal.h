// SPDX-License-Identifier: GPL-3.0-or-later
/* The console list box, class "zolviewerbox" of "box": the lines of a console model as a
   scrolling list (the row model filters them, the list component draws them in each patcher
   view), coloured by kind from its theme-linked colour attributes. With "globalzolwindow" on it
   shows the process's console; otherwise a private console that only takes what its inlet
   posts. The console window's controller, when it owns the box, gives it "now", the
   only-errors and time-stamp states and the root view its hover highlight goes to. Every use
   of a line's object goes through the console's known-objects table: lines outlive their
   objects. Main thread, but for the posts, which only push into the console's ring. */
#pragma once

#include <string>
#include <vector>

#include "platform/internal_api.h"
#include "ui/console/zolwindow_internal.h"

class EventViewerComponent;
class ZolWindowEventViewerModel;

ZOL_INTERNAL void zolviewerbox_initclass() noexcept;
/* x when it is a console list box, else null. */
ZOL_INTERNAL t_object *zolviewerbox_check(t_object *x) noexcept;

ZOL_INTERNAL t_zolwindow *zolviewerbox_console(t_object *box) noexcept;
ZOL_INTERNAL ZolWindowEventViewerModel *zolviewerbox_rowmodel(t_object *box) noexcept;
/* The component of the view that shows the box last, or null. */
ZOL_INTERNAL EventViewerComponent *zolviewerbox_component(t_object *box) noexcept;
ZOL_INTERNAL void zolviewerbox_setcontroller(t_object *box, t_object *controller) noexcept;
ZOL_INTERNAL t_object *zolviewerbox_tinged(t_object *box) noexcept;

/* Selection: the selected rows' lines in row order; empty without a component. */
ZOL_INTERNAL void zolviewerbox_selectedlines(t_object *box,
                                             std::vector<t_zolwindow_line *> &set) noexcept;
ZOL_INTERNAL t_zolwindow_line *zolviewerbox_firstselectedline(t_object *box) noexcept;
ZOL_INTERNAL int32_t zolviewerbox_selectedcount(t_object *box) noexcept;
ZOL_INTERNAL std::string zolviewerbox_selectedtext(t_object *box) noexcept;
ZOL_INTERNAL void zolviewerbox_deleteselected(t_object *box) noexcept;
ZOL_INTERNAL void zolviewerbox_selectall(t_object *box) noexcept;
ZOL_INTERNAL void zolviewerbox_showfirstselected(t_object *box) noexcept;
/* Appends the shown rows' lines whose object, while still known, is object. */
ZOL_INTERNAL void zolviewerbox_linesof(t_object *box, t_object *object,
                                       std::vector<t_zolwindow_line *> &set) noexcept;

/* The row model's font from the name (the default typeface when empty) and the size (limited
   to 0.1 to 10000); the component's row height follows. */
ZOL_INTERNAL void zolviewerbox_setfont(t_object *box, t_symbol *name, double size) noexcept;
ZOL_INTERNAL void zolviewerbox_addobjectfilter(t_object *box, t_object *object) noexcept;
ZOL_INTERNAL void zolviewerbox_repaint(t_object *box) noexcept;
ZOL_INTERNAL void zolviewerbox_rebuild(t_object *box) noexcept;
ZOL_INTERNAL void zolviewerbox_clearfilters(t_object *box) noexcept;
ZOL_INTERNAL void zolviewerbox_setshowtime(t_object *box, bool on) noexcept;
/* Refreshes the component when there is one. */
ZOL_INTERNAL void zolviewerbox_refresh(t_object *box) noexcept;
ZOL_INTERNAL t_zolwindow_line *zolviewerbox_lineat(t_object *box, int32_t row) noexcept;
ZOL_INTERNAL const std::vector<t_zolwindow_line *> *zolviewerbox_rows(t_object *box) noexcept;

/* The line's object, while known, in its patcher: shown and highlighted with the line's text,
   or selected in an unlocked view. Nothing for a gone object. */
ZOL_INTERNAL void zolwindow_showline(const t_zolwindow_line *line) noexcept;
ZOL_INTERNAL void zolwindow_selectline(const t_zolwindow_line *line) noexcept;
