// SPDX-License-Identifier: GPL-3.0-or-later
/* The tab bar's record and what its two files share. tab.cpp holds the class, its attributes,
   its messages and the output; tab_view.cpp the layout, the painting, the icons, the scroll
   menu and the mouse. Nothing is cached between paints and mouse events but the icons: each
   lays the tabs out again. Main thread only. */
#pragma once

#include <cstdint>

#include "zol_geometry.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_jsvg.h"

constexpr int32_t tab_max = 64;
constexpr double tab_arrow_zone = 10;  // px at the right edge kept for the scroll arrow

typedef void (*t_tab_dragfn)(void *data, t_object *box, t_symbol *name, double x);

struct t_tab {
    t_jbox box;
    int32_t mode;                /* 0 equal spacing, 1 proportional */
    int32_t segmented;
    int32_t numtabs;             /* 0..64 */
    t_symbol *tabs[tab_max];     /* names; entries past numtabs keep their last names */
    char textbuf[512];           /* the label being drawn or measured */
    t_jsvg *icons[tab_max];      /* by position: null not loaded, tab_icon_failed failed */
    double spacing_x, spacing_y, rounded;
    int32_t margin, activesafe;
    int32_t hoveridx;            /* tab under the mouse, -1 none */
    int32_t pressedidx;          /* tab held down by the mouse, -1 none */
    int32_t activetab;           /* -1 none */
    int32_t multiline, truncate, button;
    int32_t clickedidx;          /* tab under the last mouse-down, -1 none */
    int32_t valign, inspectormode;
    t_jrgba bgcolor, textcolor, tabcolor, htabcolor;
    int32_t reportedidx;         /* last index sent out of the right outlet, -1 none */
    t_outlet *out_index, *out_item, *out_hover;
    t_symbol *annotation_name;
    int32_t captionidx;          /* tab whose caption shows, -1 none */
    char scrollmode;
    char allfit;                 /* scroll layout: every tab fits before the arrow */
    double gradient;
    t_tab_dragfn dragcb;
    void *dragcb_data;
    char incallback;             /* 1 while dragcb runs */
    char colorselectedtext, contrastactivetab;
    t_symbol *iconnames[tab_max]; /* the name each cached icon was loaded for */
};

// Rectangles in box coordinates, one per tab, and how many characters each label may show.
struct t_tablayout {
    int32_t rows;
    t_rect rect[tab_max];
    int32_t limit[tab_max];
};

// A failed icon: never retried until its name changes.
inline t_jsvg *const tab_icon_failed = reinterpret_cast<t_jsvg *>(~uintptr_t(0));

// The item (its name as a number, or the name as a message) and then the index.
void tab_output(t_tab *x, int32_t index) noexcept;
// Output, then the active tab set (-1 in button mode), "modified" and a redraw.
void tab_select(t_tab *x, int32_t index) noexcept;
// Sets "activetab" through the attribute, so its watchers hear it.
void tab_setactive(t_tab *x, int32_t index) noexcept;
// Tells the clients "modified" and redraws.
void tab_changed(t_tab *x) noexcept;
// Destroys the cached icon of position i (when any) and forgets it.
void tab_forgeticon(t_tab *x, int32_t i) noexcept;
// True when the name names an SVG file.
bool tab_isicon(t_symbol *name) noexcept;

// The name as valid UTF-8 of at most 511 bytes of whole characters ("?" for a byte that is no
// UTF-8) in out (512 bytes); the number of characters.
int32_t tab_clean(const char *name, char *out) noexcept;
// Characters of the name as tab_clean gives it; 0 for null.
int32_t tab_charcount(t_symbol *name) noexcept;
// The width of the text in font; 0 for null or empty text.
double tab_measure(t_jfont *font, const char *text) noexcept;
// The icon of tab i, loaded on first need; null when it is no icon tab or did not load.
t_jsvg *tab_loadicon(t_tab *x, int32_t i) noexcept;
// The icon's natural width scaled to height; 0 without an icon or a natural height.
double tab_iconwidth(t_tab *x, int32_t i, double height) noexcept;

// The label of tab i as drawn, written into textbuf, at the limit of characters given
// (ignored when truncate is 0); null for a tab without a name.
const char *tab_displaytext(t_tab *x, int32_t i, int32_t limit) noexcept;
// Lays the tabs of a box of w by h out in font into layout.
void tab_layout(t_tab *x, t_jfont *font, double w, double h, t_tablayout *layout) noexcept;
// Adds "paint" and the mouse methods.
void tab_view_initclass(t_class *c) noexcept;
