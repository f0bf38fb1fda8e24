// SPDX-License-Identifier: GPL-3.0-or-later
/* Patcher views from outside the view layer: the view under a screen point, the graphics
   context of the paint pass in progress, pictures and image export, the selection by
   reference, and the frame services other parts of the interface call. Main thread. */
#pragma once

#include "zol_atom.h"
#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The view whose canvas holds the component under the screen point, or null. */
ZOL_API t_object *patcherview_findpatcherview(int32_t x, int32_t y) ZOL_NOEXCEPT;
/* The context of the view's paint pass in progress; null outside one or for a null view. */
ZOL_API t_jgraphics *patcherview_get_jgraphics(t_object *view) ZOL_NOEXCEPT;
/* Set before a paint pass and cleared after; -1 for a null view, else 0. */
ZOL_API t_zol_err patcherview_set_jgraphics(t_object *view, t_jgraphics *g) ZOL_NOEXCEPT;

/* Writes a PNG picture of the view's rectangle (patcher coordinates) to file, or to the file
   chosen in the save dialog when file is null or empty. dpi sets the zoom (96 is zoom 1); below
   1 it is the "export_dpi" preference. An empty rectangle takes the selected boxes' span. A
   file name longer than 511 characters is refused with a console error; a folder that cannot
   be found leaves the default path. An empty patcher writes nothing and says so. */
ZOL_API void patcherview_exportimage(t_object *view, t_symbol *file, t_atom_long dpi,
                                     t_rect rect) ZOL_NOEXCEPT;
/* The picture the export would write, without a file: with count boxes given, an empty
   rectangle takes their span and onlyselection is not used. A new surface with one reference
   for the caller (jgraphics_surface_destroy), or null. */
ZOL_API t_jsurface *patcherview_getexportsurface(t_object *view, t_atom_long dpi,
                                                 t_atom_long count, t_atom *boxes, t_rect rect,
                                                 int32_t onlyselection,
                                                 int32_t noanimation) ZOL_NOEXCEPT;
/* Puts text into the search field of the frame's toolbar item "sidebarsearchbar"; 1 when there
   is such a search field, else 0. */
ZOL_API int32_t patcherview_setsidebarsearchtext(t_object *view, const char *text) ZOL_NOEXCEPT;
/* Brings the window's root view to the front and selects the tab showing view; -1 without a
   window, frame, tab bar or such a tab, else 0. */
ZOL_API t_zol_err patcherview_showtab(t_object *view) ZOL_NOEXCEPT;
/* The canvas's box and cord selections. A reference is a reference dictionary of the view's
   patcher or the box or cord itself; one that names nothing shown selects nothing.
   isboxselected answers 1 or 0. */
ZOL_API void patcherview_deselectall(t_object *view) ZOL_NOEXCEPT;
ZOL_API void patcherview_selectboxbyref(t_object *view, t_object *reference) ZOL_NOEXCEPT;
ZOL_API void patcherview_selectlinebyref(t_object *view, t_object *reference) ZOL_NOEXCEPT;
ZOL_API int32_t patcherview_isboxselected(t_object *view, t_object *box) ZOL_NOEXCEPT;

/* Revealing objects. The patcher view that shows x (an object of a patcher, or a box): with open zero the
   patcher's first view, found only; with open nonzero the patcher is shown (a patcher seen
   only inside a "bpatcher" box in a view of its own) and the view brought to the front, or
   whatever the patcher's associate answers "openassoc". Null for no object or no patcher. */
ZOL_API t_object *object_reveal(t_object *x, int32_t open) ZOL_NOEXCEPT;
/* Reveals objects[0] (object_reveal, opening) and highlights the objects in the view that
   comes back, extra (may be null) as each one's value. Nothing for no objects. */
ZOL_API void object_show(t_atom_long count, t_object **objects, t_atom *extra) ZOL_NOEXCEPT;
/* The same in a view that already shows them, opening nothing: the highlight's answer, or null
   when there is no such view. */
ZOL_API void *object_show_inview(t_atom_long count, t_object **objects) ZOL_NOEXCEPT;
/* Reveals objects[0] and sends the view that comes back "inspector" with the boxes of the
   objects (those without a box skipped). Nothing without a view. */
ZOL_API void object_inspect(t_atom_long count, t_object **objects) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
