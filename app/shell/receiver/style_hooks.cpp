// SPDX-License-Identifier: GPL-3.0-or-later
/* The styles' hooks with the plain answers when there is no drawing layer: no theme read, no
   colour dictionary, no colour of that name, no style or font kept, no font message handled, no themes listed.
   The table is constant-initialised, so it holds these before any static initialiser runs. */
#include "app/shell/receiver/style_hooks.h"

namespace {

t_zol_err no_theme(const char *, int16_t) { return ZOL_ERR_GENERIC; }
t_dictionary *no_dictionary() { return nullptr; }
t_zol_err no_colour(t_symbol *, const double *) { return ZOL_ERR_GENERIC; }
void no_style(t_symbol *, int32_t, t_atom *) {}
void nothing() {}
void no_font(t_symbol *) {}
method no_handler(const char *) { return nullptr; }
void no_themes(int16_t) {}
void no_colours(t_dictionary *) {}
void no_defaults(t_dictionary *d)
{
    if (d) object_free(d);
}

}  // namespace

constinit t_style_hooks style_hooks = {
    .jcolor_theme_read = no_theme,
    .jcolor_theme_todictionary = no_dictionary,
    .jcolor_setoncolor = no_colour,
    .object_style_fillfromatoms = no_style,
    .style_makedefaults = nothing,
    .fontpanel_addrecentfont = no_font,
    .receiver_font_handler = no_handler,
    .jcolor_themes_init = no_themes,
    .style_setdefaults = no_defaults,
    .style_getdefaults = no_dictionary,
    .style_defaults_todictionary = no_colours,
    .receiver_colors_handler = no_handler,
};
