// SPDX-License-Identifier: GPL-3.0-or-later
/* The font panel window's object: one shared object of class "jucefontpanel" ("nobox") that
   owns the font chooser (FontPanelComponent) and the floating, retained window ("jwind")
   showing it. It answers the window's questions: the component, the title "Fonts", the
   chooser's background colour and the component's rectangle on the screen; it enables only
   "close", and recolours the chooser when the application's colour theme changes. "vis" and
   "invis" show and hide the window; closing it only hides it, so the chooser comes back as it
   was. Made on first use, freed at quit. Main thread. */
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

/* Registers the class on the first call. */
ZOL_INTERNAL void jucefontpanel_initclass(void) ZOL_NOEXCEPT;
/* A new panel object with its chooser and (where the window class is registered) its window;
   null when it cannot be made. */
ZOL_INTERNAL t_object *jucefontpanel_new(void) ZOL_NOEXCEPT;
/* The shared panel, made on first use with a quit task that frees it; null when it cannot be
   made. */
ZOL_INTERNAL t_object *jucefontpanel_getshared(void) ZOL_NOEXCEPT;
ZOL_INTERNAL t_object *jucefontpanel_get(void) ZOL_NOEXCEPT;
/* The shared panel if made, else null. */
ZOL_INTERNAL t_object *jucefontpanel_ifmade(void) ZOL_NOEXCEPT;
/* The quit task: frees the shared panel when there is one. */
ZOL_INTERNAL void jucefontpanel_quit(void) ZOL_NOEXCEPT;
/* 1 while the chooser shows on the screen. */
ZOL_INTERNAL int32_t jucefontpanel_isvisible(t_object *panel) ZOL_NOEXCEPT;
/* Shows the font in the chooser without publishing it, and remembers it. */
ZOL_INTERNAL void jucefontpanel_showfont(t_object *panel, t_symbol *family, t_symbol *style,
                                         double size, int32_t fixedwidth) ZOL_NOEXCEPT;
ZOL_INTERNAL t_jucefontpanel_shown jucefontpanel_lastshown(t_object *panel) ZOL_NOEXCEPT;
/* The panel's window, or null. */
ZOL_INTERNAL t_object *jucefontpanel_window(t_object *panel) ZOL_NOEXCEPT;

/* The bridge other layers call, on the shared panel (made on first use). fontpanel_show: "vis"
   with flag set, else "invis". fontpanel_isvisible: 1 while the panel exists and shows on the
   screen. fontpanel_setcurrentfont: the font name (null: none) resolved into family and style,
   then shown as jucefontpanel_showfont does, with the family left blank for mask bit 0 (or no
   name), the style for bit 1 and the size 0 for bit 2; nothing when the panel has no chooser. */
ZOL_INTERNAL void fontpanel_show(int32_t flag) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t fontpanel_isvisible(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void fontpanel_setcurrentfont(const char *name, double size, int32_t fixedwidth,
                                           int32_t mask) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END

class FontPanelComponent;

/* The panel's chooser, or null. */
ZOL_INTERNAL FontPanelComponent *jucefontpanel_component(t_object *panel) noexcept;
