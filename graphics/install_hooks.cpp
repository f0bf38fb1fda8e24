// SPDX-License-Identifier: GPL-3.0-or-later
/* What the drawing layer gives the application shell below it: the colours, styles and fonts
   the receiver's messages ask for, and its start-up and quit steps (font tables, the image
   resampler, swatches and font lists, the SVG cache). Installed when the library loads, before
   start-up runs. */
#include "app/shell/quit_hooks.h"
#include "app/shell/receiver/style_hooks.h"
#include "app/shell/startup_hooks.h"
#include "patcher/document/cords/jpatchline_hooks.h"
#include "graphics/context/bandpaint.h"
#include "graphics/surfaces/bitwrap_internal.h"
#include "graphics/colors/colorregistry_internal.h"
#include "graphics/colors/defaultstyle_internal.h"
#include "graphics/fonts/fontlists_internal.h"
#include "graphics/fonts/fontmap_internal.h"
#include "graphics/fonts/fontpanel_internal.h"
#include "graphics/context/jgraphics_shared_internal.h"
#include "graphics/tester/jgraphics_tester_internal.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "graphics/svg/jsvg_internal.h"
#include "graphics/surfaces/keptpicture.h"
#include "graphics/mgraphics/mgraphics_internal.h"
#include "graphics/qd/qd_internal.h"
#include "graphics/fonts/receiver_fonts_internal.h"
#include "graphics/colors/swatches_internal.h"

namespace {

// Fills four tables of function pointers with the drawing layer's functions, so the shell and the
// patch cords can call them without depending on this layer. The work happens in a lambda run as
// the initialiser of a constant that exists for that purpose alone. It stores addresses and calls
// none of the functions, so it needs nothing of the drawing layer to be set up yet. The tables
// themselves must be constant-initialised: the order of dynamic initialisation between translation
// units is not fixed, and a table constructed later would lose its entries.
[[maybe_unused]] const bool installed = [] {
    // A reference, so the assignments land in the shared table.
    t_style_hooks &s = style_hooks;
    s.jcolor_theme_read = jcolor_theme_read;
    s.jcolor_theme_todictionary = jcolor_theme_todictionary;
    s.jcolor_setoncolor = jcolor_setoncolor;
    s.object_style_fillfromatoms = object_style_fillfromatoms;
    s.style_makedefaults = style_makedefaults;
    s.fontpanel_addrecentfont = fontpanel_addrecentfont;
    // Unlike a message handler, this is a lookup: it takes a message name and gives the method for
    // it, or null.
    s.receiver_font_handler = receiver_font_handler;
    s.jcolor_themes_init = jcolor_themes_init;
    s.style_setdefaults = style_setdefaults;
    s.style_getdefaults = style_getdefaults;
    s.style_defaults_todictionary = style_defaults_todictionary;

    // The order of these assignments does not set the order in which the steps run; that is up to
    // the caller of the hooks.
    startup_hooks.fontmap_init = fontmap_init;
    startup_hooks.bitwrap_init = bitwrap_init;
    startup_hooks.jgraphics_init_globals = jgraphics_init_globals;
    startup_hooks.jgraphics_tester_initclass = jgraphics_tester_initclass;
    startup_hooks.qd_initclass = qd_initclass;
    startup_hooks.mgraphics_initclass = mgraphics_initclass;
    quit_hooks.swatches_write = swatches_write;
    quit_hooks.fontlists_write = fontlists_write;
    quit_hooks.bitwrap_free = bitwrap_free;
    quit_hooks.jsvg_cache_free = jsvg_cache_free;
    jpatchline_hooks.path_createstroked = jgraphics_path_createstroked;
    jpatchline_hooks.path_intersects_line = jgraphics_path_object_intersects_line;
    // Painting and freeing a kept picture belong together, so replace both or neither.
    jpatchline_hooks.picture_paint = jgraphics_keptpicture_paint;
    jpatchline_hooks.picture_free = jgraphics_keptpicture_free;
    jpatchline_hooks.band_paint = jgraphics_band_paint;
    return true;
}();

}  // namespace
