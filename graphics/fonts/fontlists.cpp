// SPDX-License-Identifier: GPL-3.0-or-later
/* The quit step that keeps the font panel's recent and favourite lists: written when the panel
   was made (it read them then), through the panel. Main thread. */
#include "graphics/fonts/fontlists_internal.h"

#include "graphics/fonts/fontpanel_internal.h"

int32_t fontlists_write(void) noexcept
{
    return fontpanel_savefontlists();
}
