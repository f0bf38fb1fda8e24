// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window's colours and its two preferences: where it is ("cluewindow_rect", the open
   window's own rectangle while it exists) and whether it opens at start-up
   ("cluewindow_startup"). Main thread. */
#include "ui/windows/toolwindows/clue_internal.h"
#include "ui/windows/toolwindows/ClueState.h"
#include "ui/windows/toolwindows/ClueWindow.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_jcolor.h"
#include "zol_prefs.h"

namespace {

t_zol_err rect_get(void *, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    double r[4];
    if (ClueWindow *w = jclue_window()) {
        juce::Rectangle<int> b = w->contentRect();
        r[0] = b.getX();
        r[1] = b.getY();
        r[2] = b.getWidth();
        r[3] = b.getHeight();
    } else {
        for (int i = 0; i < 4; ++i) r[i] = clue_state().rect[i];
    }
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, r[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

t_zol_err rect_set(void *, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 4 || !av) return ZOL_ERR_NONE;
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = atom_getfloat(av + i);
    clue_state().setRect(r);
    return ZOL_ERR_NONE;
}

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
    preferences_define("cluewindow_rect", "atom", "Clue Window Location", "rect", "Clue", 0,
                       as_method(rect_get), as_method(rect_set), 0);
    preferences_defineoption("cluewindow_startup", "Clue Window at Startup", "Clue",
                             &clue_state().startup, nullptr, 0);
}
