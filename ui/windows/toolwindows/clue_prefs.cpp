// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window's colours and its two preferences: where it is ("cluewindow_rect", the open
   window's own rectangle while it exists) and whether it opens at start-up
   ("cluewindow_startup"). Main thread. */
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/toolwindows/ClueState.h"
#include "zol_patcher.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_jcolor.h"
#include "zol_prefs.h"

namespace {

// While the window exists its view gives the rectangle, so a moved or resized window is reported
// where it stands now. Without a view, or when its "rect" cannot be read, the rectangle remembered
// in the state is given.
t_zol_err rect_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    double r[4];
    t_rect shown = {};
    t_object *view = jclue_view();
    if (view && object_attr_get_rect(view, gensym("rect"), &shown) == ZOL_ERR_NONE) {
        r[0] = shown.x;
        r[1] = shown.y;
        r[2] = shown.width;
        r[3] = shown.height;
    } else {
        for (int i = 0; i < 4; ++i) r[i] = clue_state().rect[i];
    }
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, r[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

t_zol_err rect_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    // A list of fewer than four numbers leaves the remembered rectangle alone and still reports
    // success.
    if (ac < 4 || !av) return ZOL_ERR_NONE;
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(av + i);
    clue_state().setRect(r);
    return ZOL_ERR_NONE;
}

// Writes into only when the theme has the colour, so the caller must put a default there first.
void take(const char *name, double into[4])
{
    double c[4];
    if (jcolor_getcolor(gensym(name), c, nullptr) == ZOL_ERR_NONE)
        for (int i = 0; i < 4; ++i) into[i] = c[i];
}

}  // namespace

void jclue_takecolours(void) noexcept
{
    ClueState &s = clue_state();
    // The built-in colours go in before the theme is asked. Called again after a theme change, a
    // colour the new theme lacks falls back to the built-in one instead of staying at the old
    // theme's.
    const ClueState builtin;
    for (int i = 0; i < 4; ++i) {
        s.systemBackground[i] = builtin.systemBackground[i];
        s.userBackground[i] = builtin.userBackground[i];
        s.textColour[i] = builtin.textColour[i];
    }
    take("clue_system_background", s.systemBackground);
    take("clue_user_background", s.userBackground);
    take("clue_text", s.textColour);
}

void jclue_defineprefs() noexcept
{
    // Kept in the file, not listed in the preferences window.
    preferences_define("cluewindow_rect", "atom", "Clue Window Location", "rect", "Clue", 0,
                       as_method(rect_get), as_method(rect_set), ZOL_PREFS_INVISIBLE);
    // The preference works on the state's own field by address, which holds good because the state
    // is never deleted.
    preferences_defineoption("cluewindow_startup", "Clue Window at Startup", "Clue",
                             &clue_state().startup, nullptr, 0);
}
