// SPDX-License-Identifier: GPL-3.0-or-later
/* What the colour box, the panel and the proxy tell each other (colorpanel.h). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

class ColourSelectorWithSwatches;

ZOL_INTERNAL void colorselector_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void colorpanel_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void colorproxy_initclass(void) ZOL_NOEXCEPT;
/* The panel's "colorchanged": to the client, or to the front patcher's selection. */
ZOL_INTERNAL void colorpanel_colorchanged(t_object *panel, const double *rgba) ZOL_NOEXCEPT;
/* The box's component while a view shows it, else null. */
ZOL_INTERNAL ColourSelectorWithSwatches *colorselector_component(t_object *box) ZOL_NOEXCEPT;
