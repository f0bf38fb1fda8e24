// SPDX-License-Identifier: GPL-3.0-or-later
/* The views' hooks with the plain answers when there is no user interface: nothing is shown, no
   clue text, no editor, the mouse unknown at the origin and no key held. The table is
   constant-initialised, so it holds these before any static initialiser runs. */
#include "kernel/object/hooks/view_hooks.h"

namespace {

void no_reveal(t_object *, int32_t) {}
void view_nothing() {}
const char *no_classtext(t_symbol *, t_symbol *) { return nullptr; }
t_object *no_editor(t_object *, int32_t) { return nullptr; }
int32_t no_mouse(double *x, double *y)
{
    *x = *y = 0.0;
    return -1;
}
int32_t no_modifiers() { return 0; }
int32_t no_list() { return -1; }
void no_setting(int32_t) {}

int32_t no_file_editor(const char *, int16_t) { return -1; }

int32_t never_shown_selected(t_object *, t_object *)
{
    return 0;
}

}  // namespace

constinit t_view_hooks view_hooks = {
    .object_reveal = no_reveal,
    .wiretap_freeall = view_nothing,
    .wiretap_refresh = view_nothing,
    .wiretap_count = no_list,
    .midisetup_open = view_nothing,
    .jclue_classtext = no_classtext,
    .jed_new = no_editor,
    .jed_askopenfile = view_nothing,
    .jmouse_getposition_global = no_mouse,
    .jkeyboard_getcurrentmodifiers = no_modifiers,
    .setmaxdeferredpaintrects = no_setting,
    .enablefontfallback = no_setting,
    .box_isshownselected = never_shown_selected,
    .jed_openfile = no_file_editor,
};
