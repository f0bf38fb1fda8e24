// SPDX-License-Identifier: GPL-3.0-or-later
/* The drawing layer's start-up and quit steps, given to the application shell below it:
   font tables, the image resampler, swatches and font lists. Installed when the library loads,
   before start-up runs. */
#include "app/shell/app_hooks.h"
#include "graphics/bitwrap_internal.h"
#include "graphics/colorregistry_internal.h"
#include "graphics/defaultstyle_internal.h"
#include "graphics/fontlists_internal.h"
#include "graphics/fontmap_internal.h"
#include "graphics/fontpanel_internal.h"
#include "graphics/receiver_fonts_internal.h"
#include "graphics/swatches_internal.h"

namespace {

[[maybe_unused]] const bool installed = [] {
    t_app_hooks &a = app_hooks;
    a.fontmap_init = fontmap_init;
    a.bitwrap_init = bitwrap_init;
    a.bitwrap_free = bitwrap_free;
    a.swatches_write = swatches_write;
    a.fontlists_write = fontlists_write;
    a.jcolor_theme_read = jcolor_theme_read;
    a.jcolor_theme_todictionary = jcolor_theme_todictionary;
    a.jcolor_setoncolor = jcolor_setoncolor;
    a.object_style_fillfromatoms = object_style_fillfromatoms;
    a.style_makedefaults = style_makedefaults;
    a.fontpanel_addrecentfont = fontpanel_addrecentfont;
    a.receiver_font_handler = receiver_font_handler;
    return true;
}();

}  // namespace
