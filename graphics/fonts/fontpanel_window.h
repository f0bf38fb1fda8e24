// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel's window in its least form: an object of class "jucefontpanel" that takes
   "vis" and "invis" and remembers the last font it was asked to show; the families, styles
   and sizes it will list come with the window itself. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

typedef struct jucefontpanel_shown {
    t_symbol *family;   // the empty symbol when left blank
    t_symbol *style;    // the empty symbol when left blank
    double size;        // 0 when left blank
    int32_t fixedwidth;
    int32_t count;      // how many times a font was shown
} t_jucefontpanel_shown;

/* The window, made on first use. */
ZOL_INTERNAL t_object *jucefontpanel_get(void) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t jucefontpanel_isvisible(t_object *window) ZOL_NOEXCEPT;
ZOL_INTERNAL void jucefontpanel_showfont(t_object *window, t_symbol *family, t_symbol *style,
                                         double size, int32_t fixedwidth) ZOL_NOEXCEPT;
ZOL_INTERNAL t_jucefontpanel_shown jucefontpanel_lastshown(t_object *window) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
