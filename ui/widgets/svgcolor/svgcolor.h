// SPDX-License-Identifier: GPL-3.0-or-later
/* The SVG colour box, "svgcolor": a box that shows an SVG picture in every patcher view
   through an SVG button component and recolours it by five remap lists (global, mouse over,
   mouse down, on, off; at most eight source and target colours each). It keeps a state that
   selects the on list, may pulse, may be dragged with a drag role and may stand for a named
   dictionary. Made only from a box dictionary. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

class SvgButtonComponent;

/* Source and target colours a remap list holds at most; "getremap" fills that many. */
constexpr int32_t svgcolor_pairs_most = 8;

/* Registers "svgcolor" in "box"; once. */
ZOL_INTERNAL void svgcolor_initclass(void) noexcept;
/* The component box shows in view, or null (no such view, or the view deleted it). */
ZOL_INTERNAL SvgButtonComponent *svgcolor_component(t_object *box, t_object *view) noexcept;
