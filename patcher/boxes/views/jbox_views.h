// SPDX-License-Identifier: GPL-3.0-or-later
/* What a patcher view asks of a box as it shows the box's patcher, and what the box's own
   life asks of its box view (jboxview*.cpp). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_geometry.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* What the box put off while no view showed its patcher is done now: its saved text layout
   is applied and its rectangles validated. Nothing for a box that waited for nothing, or for
   anything but a box. */
ZOL_INTERNAL void jbox_completedeferred(t_object *box) ZOL_NOEXCEPT;

/* 1 when the box's held object (or the box holding none) answers "candisplayview" nonzero;
   the box's view record is made on the first such answer. 0 for null. */
ZOL_INTERNAL int32_t jbox_candisplayview(t_object *box) ZOL_NOEXCEPT;
/* The view the box holds for a patcher view that shows it, or null. */
ZOL_INTERNAL t_object *jboxview_getview(t_object *box, t_object *patcherview) ZOL_NOEXCEPT;
/* Gives the box its sizes for the view shown or hidden: each switch keeps the current size
   of the mode left and restores the other. */
ZOL_INTERNAL void jboxview_applysize(t_object *box) ZOL_NOEXCEPT;
/* Maps point (in the box, in and out) into the view the box holds for patcherview, through
   the box's scroll offset and through nested box views, and finds the box there: *hitbox the
   box (null for none), *result its part (ZOL_JBOX_PART_), *index its inlet or outlet. Any of
   the three may be null. */
ZOL_INTERNAL void jboxview_hittest(t_object *box, t_object *patcherview, t_pt *point,
                                   t_atom_long *result, t_object **hitbox,
                                   t_atom_long *index) ZOL_NOEXCEPT;

/* A holder component shows the box's view: the box's text no longer limits its size. Its
   "growboth" attribute is read-only, so the holder asks for it here. */
ZOL_INTERNAL void jboxview_setgrowboth(t_object *box) ZOL_NOEXCEPT;

/* Registers the box view class once; every box class set-up calls it. */
ZOL_INTERNAL void jboxview_initclass(void) ZOL_NOEXCEPT;
/* Gives a box class the messages of boxes that show a view. */
ZOL_INTERNAL void jboxview_addboxmethods(t_class *c) ZOL_NOEXCEPT;
/* The entries of d named as view attributes wait in the box's table, in a dictionary under
   "cached_jboxview_attributes" (owned), for the box to be ready; a second call replaces them.
   Nothing when d holds none. Box creation does this with its creation dictionary. */
ZOL_INTERNAL void jboxview_cacheattrs(t_object *box, t_dictionary *d) ZOL_NOEXCEPT;
/* The box is ready: the view values its creation dictionary held ("cached_jboxview_attributes")
   are set, the cache freed, and the attributes disabled while the view is hidden. */
ZOL_INTERNAL void jboxview_ready(t_object *box) ZOL_NOEXCEPT;
/* Disables every view attribute but "viewvisibility" while visible is 0. */
ZOL_INTERNAL void jboxview_setattrsdisabled(t_object *box, int32_t visible) ZOL_NOEXCEPT;
/* Copies the scroll switches to every contained view while the view is shown. */
ZOL_INTERNAL void jboxview_applyscroll(t_object *box) ZOL_NOEXCEPT;
/* Writes the eight view attributes of the box into d under their names (frozen values
   honoured); nothing for a box without a box view. */
ZOL_INTERNAL void jboxview_appendviewattrs(t_object *box, t_dictionary *d) ZOL_NOEXCEPT;
/* The box's "bgmode" or "locked_bgcolor" changed: the held patcher is redrawn and "bgcolor"
   disabled unless the mode is 2. */
ZOL_INTERNAL void jboxview_boxchanged(t_object *box) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
