// SPDX-License-Identifier: GPL-3.0-or-later
/* The styles' hooks with the plain answers when there is no drawing layer: no theme read, no
   colour dictionary, no colour of that name, no style or font kept, no font message handled.
   The table is constant-initialised, so it holds these before any static initialiser runs. */
#include "app/shell/receiver/style_hooks.h"

namespace {

int32_t no_theme(const char *, int16_t) { return -1; }
t_dictionary *no_dictionary() { return nullptr; }
int32_t no_colour(t_symbol *, const double *) { return -1; }
void no_style(t_symbol *, int32_t, t_atom *) {}
void nothing() {}
void no_font(t_symbol *) {}
method no_handler(const char *) { return nullptr; }

}  // namespace

constinit t_style_hooks style_hooks = {
    .jcolor_theme_read = no_theme,
    .jcolor_theme_todictionary = no_dictionary,
    .jcolor_setoncolor = no_colour,
    .object_style_fillfromatoms = no_style,
    .style_makedefaults = nothing,
    .fontpanel_addrecentfont = no_font,
    .receiver_font_handler = no_handler,
};
