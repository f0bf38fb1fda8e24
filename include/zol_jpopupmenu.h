// SPDX-License-Identifier: GPL-3.0-or-later
/* Popup menus of the drawing interface: filled with items, styled, shown modally at a point,
   under a rectangle or next to a box, answering the chosen item's id (0 when dismissed or when
   the menu cannot be shown). A process-wide highlight callback follows the highlighted item
   while a menu is open. Also theme colours as packed ARGB (0xAARRGGBB) and the toolkit's
   numbers of the standard edit commands. Main thread only; nothing locks. */
#pragma once

#include "zol_geometry.h"
#include "zol_jgraphics.h"
#include "zol_jsvg.h"

ZOL_EXTERN_C_BEGIN

typedef struct jpopupmenu t_jpopupmenu;

/* Called with the highlighted item's text (owned by the menu, valid during the call), id and
   its enabled, ticked and separator flags (0 or 1), and its toolkit component. */
typedef void (*t_jpopupmenu_highlightfn)(void *data, const char *text, int32_t id,
                                         int32_t enabled, int32_t ticked, int32_t separator,
                                         void *component);

/* Options of a showing next to a box: draw at the view's zoom when scale_by_zoom is set. */
typedef struct jpopupmenu_options {
    char scale_by_zoom;
    int32_t default_item; /* -1: none */
} t_jpopupmenu_options;

ZOL_API t_jpopupmenu_options jpopupmenu_default_options(void) ZOL_NOEXCEPT;

/* Building. The caller destroys what create gives; destroy of null does nothing. */
ZOL_API t_jpopupmenu *jpopupmenu_create(void) ZOL_NOEXCEPT;
ZOL_API void jpopupmenu_destroy(t_jpopupmenu *menu) ZOL_NOEXCEPT;
/* Removes the items only: style, colours, font, padding and width stay. */
ZOL_API t_zol_err jpopupmenu_clear(t_jpopupmenu *menu) ZOL_NOEXCEPT;
ZOL_API void jpopupmenu_additem(t_jpopupmenu *menu, int32_t id, const char *text,
                                const t_jrgba *textcolor, int32_t checked, int32_t disabled,
                                t_jsurface *icon) ZOL_NOEXCEPT;
/* Every "&" of text is removed; the last byte of shortcut is a key with Ctrl. */
ZOL_API void jpopupmenu_additemwithshortcut(t_jpopupmenu *menu, int32_t id, const char *text,
                                            const t_jrgba *textcolor, int32_t checked,
                                            int32_t disabled, t_jsurface *icon,
                                            t_jsvg *iconsvg,
                                            const char *shortcut) ZOL_NOEXCEPT;
/* The item opens a copy of submenu as it is now. */
ZOL_API void jpopupmenu_addsubmenu(t_jpopupmenu *menu, const char *text, t_jpopupmenu *submenu,
                                   int32_t disabled) ZOL_NOEXCEPT;
ZOL_API void jpopupmenu_addseparator(t_jpopupmenu *menu) ZOL_NOEXCEPT;
ZOL_API void jpopupmenu_addseperator(t_jpopupmenu *menu) ZOL_NOEXCEPT;
ZOL_API void jpopupmenu_settitle(t_jpopupmenu *menu, const char *text) ZOL_NOEXCEPT;
/* Asks box "createitemcomponent" (menu, address of a component pointer, address of a byte:
   whether clicking the component chooses the item); adds nothing when no component comes. */
ZOL_API void jpopupmenu_addownerdrawitem(t_jpopupmenu *menu, int32_t id,
                                         t_object *box) ZOL_NOEXCEPT;
ZOL_API void jpopupmenu_setfont(t_jpopupmenu *menu, t_jfont *font) ZOL_NOEXCEPT;
/* The least width of every item; 0 for none. */
ZOL_API void jpopupmenu_setfixedwidth(t_jpopupmenu *menu, int32_t width) ZOL_NOEXCEPT;
/* Each colour is set only when its alpha is not 0. */
ZOL_API void jpopupmenu_setcolors(t_jpopupmenu *menu, t_jrgba text, t_jrgba background,
                                  t_jrgba highlightedtext,
                                  t_jrgba highlightedbackground) ZOL_NOEXCEPT;
/* The colour of the menu's section headers (its own, not its submenus'). */
ZOL_API void jpopupmenu_setheadercolor(t_jpopupmenu *menu, t_jrgba color) ZOL_NOEXCEPT;
/* Style 1 or 2 (size 0: 10.5 and 9.5 points); a non-zero padding sets the item padding and the
   height factor 1.4. Another style posts "no menu style %d defined" and changes nothing. */
ZOL_API void jpopupmenu_setstandardstyle(t_jpopupmenu *menu, int32_t style, double fontsize,
                                         int32_t padding) ZOL_NOEXCEPT;

/* Showing: modal; the chosen id, 0 for none. A default item above 0 is kept in view. */
ZOL_API int32_t jpopupmenu_popup(t_jpopupmenu *menu, t_pt screen, int32_t defitemid) ZOL_NOEXCEPT;
/* Left edge at the point, centred on it vertically. */
ZOL_API int32_t jpopupmenu_showatpoint(t_jpopupmenu *menu, t_pt screen) ZOL_NOEXCEPT;
ZOL_API int32_t jpopupmenu_popup_belowrect(t_jpopupmenu *menu, t_rect screen,
                                           int32_t defitemid) ZOL_NOEXCEPT;
/* The rectangle reaches from y down to the bottom of the display holding (x, y). */
ZOL_API int32_t jpopupmenu_showinrect(t_jpopupmenu *menu, t_rect screen,
                                      int32_t defitemid) ZOL_NOEXCEPT;
ZOL_API int32_t jpopupmenu_popup_abovebox(t_jpopupmenu *menu, t_object *box, t_object *view,
                                          int32_t offset, int32_t defitemid) ZOL_NOEXCEPT;
ZOL_API int32_t jpopupmenu_popup_nearbox(t_jpopupmenu *menu, t_object *box, t_object *view,
                                         int32_t defitemid) ZOL_NOEXCEPT;
ZOL_API int32_t jpopupmenu_popup_nearbox_with_options(t_jpopupmenu *menu, t_object *box,
                                                      t_object *view,
                                                      t_jpopupmenu_options options) ZOL_NOEXCEPT;
/* Right edge at the point, centred on it; compact sets padding 5 and height factor 1.3 for
   this and later showings. */
ZOL_API int32_t jpopupmenu_popup_leftofpt(t_jpopupmenu *menu, t_pt screen, int32_t defitemid,
                                          int32_t compact) ZOL_NOEXCEPT;
/* Closes every open popup menu; 1 when one was open. */
ZOL_API int32_t jpopupmenu_closeall(void) ZOL_NOEXCEPT;

/* Stores the process-wide highlight callback and its data (null both to clear); answers the
   callback record. */
ZOL_API void *jpopupmenu_sethighlightcallback(t_jpopupmenu_highlightfn fn,
                                              void *data) ZOL_NOEXCEPT;

/* Draws one enabled row of menu into graphics (a juce::Graphics) at the integer rectangle
   x, y, width, height, as the menu draws its rows. */
ZOL_API void jpopupmenu_drawitem(t_jpopupmenu *menu, void *graphics, int32_t x, int32_t y,
                                 int32_t width, int32_t height, const char *text,
                                 char highlighted, char ticked) ZOL_NOEXCEPT;

/* Theme colours as 0xAARRGGBB: 0 and nothing written for an unknown name. The second colour
   is written only when the theme colour has one. */
ZOL_API uint32_t jcolor_getcolor_argb(t_symbol *name, uint32_t *out) ZOL_NOEXCEPT;
ZOL_API void jcolor_getcolors_argb(t_symbol *name, uint32_t *first,
                                   uint32_t *second) ZOL_NOEXCEPT;

/* The toolkit's number of a standard edit command ("cut" 4099 ... "redo" 4105); 0 for others. */
ZOL_API int32_t jmenu_standardcommandid(t_symbol *command) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
