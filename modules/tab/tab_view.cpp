// SPDX-License-Identifier: GPL-3.0-or-later
/* The tab bar drawn and under the mouse. Every paint and event lays the tabs out again
   (tab_layout.cpp) in a font made for it. The right outlet reports the tab under the mouse
   when it changes; a press, drag off and release sends nothing, and dragging back before the
   release selects on release. In scroll mode a press on the arrow lists the tabs that did not
   fit in a menu. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/module_method.h"
#include "tab/tab.h"
#include "zol_attr.h"
#include "zol_inout.h"
#include "zol_jdisplay.h"
#include "zol_jfont.h"
#include "zol_jpopupmenu.h"
#include "zol_keys.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_path.h"
#include "zol_sched.h"
#include "zol_clock.h"
#include "zol_strutil.h"

namespace {

// The box's font, created for one paint or event.
struct TabFont {
    // The font may be null, so every user tests it before laying out or drawing.
    explicit TabFont(t_tab *x) : font(jbox_createfont(&x->box.b_ob)) {}
    ~TabFont()
    {
        if (font) jfont_destroy(font);
    }
    // A copy would destroy the same font twice.
    TabFont(const TabFont &) = delete;
    TabFont &operator=(const TabFont &) = delete;
    t_jfont *font;
};

// A null view uses the patching rectangle and succeeds. A view whose rectangle cannot be had also
// fills r that way but returns false, so callers must go by the result.
bool tab_viewrect(t_tab *x, t_object *view, t_rect *r)
{
    if (view && jbox_get_rect_for_view(&x->box.b_ob, view, r) == ZOL_ERR_NONE) return true;
    *r = {x->box.b_patching_rect[0], x->box.b_patching_rect[1], x->box.b_patching_rect[2],
          x->box.b_patching_rect[3]};
    return view == nullptr;
}

// The tabs of a w by h box laid out; false without a font.
bool tab_laidout(t_tab *x, double w, double h, t_tablayout *layout)
{
    // On failure layout is left unset and must not be read.
    TabFont f(x);
    if (!f.font) return false;
    tab_layout(x, f.font, w, h, layout);
    return true;
}

// Edges count as inside and the lowest index wins: with no spacing and tabs at 0 to 100 and 100 to
// 200, x = 100 hits tab 0. The one-pixel gap between segments hits nothing. Tabs hidden in scroll
// mode are not filtered out here; the callers see to that.
int32_t tab_hit(const t_tab *x, const t_tablayout &layout, double h, t_pt pt)
{
    if (pt.y < 0 || pt.y > h || x->numtabs == 0) return -1;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        const t_rect &r = layout.rect[i];
        if (r.x <= pt.x && pt.x <= r.x + r.width && r.y <= pt.y && pt.y <= r.y + r.height)
            return i;
    }
    return -1;
}

void tab_report(t_tab *x, int32_t i)
{
    if (i == x->reportedidx) return;
    // Stored before sending, so if the output leads back here with the same index, the test above
    // ends it.
    x->reportedidx = i;
    outlet_int(x->out_hover, i);
}

// In button mode no tab stays active, so the held tab takes the highlight. With colorselectedtext
// the fill turns fully transparent and tab_textcolor carries the two colors instead.
t_jrgba tab_fillcolor(const t_tab *x, int32_t i)
{
    t_jrgba c = i == x->activetab || (x->button && i == x->pressedidx) ? x->htabcolor
                                                                        : x->tabcolor;
    if (x->colorselectedtext) c.alpha = 0;
    return c;
}

t_jrgba tab_textcolor(const t_tab *x, int32_t i)
{
    if (i == x->activetab) {
        if (x->colorselectedtext) return x->htabcolor;
        // Contrast is taken against htabcolor because that is what fills the active tab.
        if (x->contrastactivetab) return jgraphics_jrgba_contrasting(&x->htabcolor, 0.5);
        return x->textcolor;
    }
    return x->colorselectedtext ? x->tabcolor : x->textcolor;
}

// Mixes the color toward a grey l built from its strongest channel m. For (0.2, 0, 0) and g = 0.5,
// m is 0.2 and l is max(0.6, 0.4) = 0.6, giving (0.4, 0.3, 0.3). Below m = 0.6 the midpoint to
// white is the larger choice, above it m + 0.2, capped at 1. Alpha stays as it was.
t_jrgba tab_light(const t_jrgba &c, double g)
{
    const double m = std::max({c.red, c.green, c.blue, 0.0});
    const double l = std::min(1.0, std::max((m + 1) / 2, m + 0.2));
    return {(1 - g) * c.red + g * l, (1 - g) * c.green + g * l, (1 - g) * c.blue + g * l,
            c.alpha};
}

// Only builds the path; the caller sets the source before and fills after.
void tab_shape(t_tab *x, t_jgraphics *g, int32_t i, const t_rect &r, int32_t vmode)
{
    const double rd = x->rounded;
    if (x->segmented && !x->inspectormode) {
        const bool first = i == 0, last = i == x->numtabs - 1;
        // An end segment is a rounded rectangle with a square one over its inner half, so just the
        // outer corners stay round. A lone tab is first and last at once and keeps all four.
        if (first || last) jgraphics_rectangle_rounded(g, r.x, r.y, r.width, r.height, rd, rd);
        if (first && !last) jgraphics_rectangle(g, r.x + r.width / 2, r.y, r.width / 2, r.height);
        else if (last && !first) jgraphics_rectangle(g, r.x, r.y, r.width / 2, r.height);
        else if (!first && !last) jgraphics_rectangle(g, r.x, r.y, r.width, r.height);
        return;
    }
    // Modes 0 and 2 push one rounded end well outside the tab, so it looks square there. With r.y
    // = 2 and height 20, mode 0 runs from -50 to 20 and mode 2 from 4 to 74.
    const double offset = vmode == 0 ? -52 : vmode == 2 ? 2 : 0;
    const double extension = vmode == 1 ? 0 : 50;
    jgraphics_rectangle_rounded(g, r.x, r.y + offset, r.width, r.height + extension, rd, rd);
}

void tab_paint_one(t_tab *x, t_jgraphics *g, t_jfont *font, const t_tablayout &layout,
                   int32_t i, int32_t vmode, double h)
{
    const t_rect &r = layout.rect[i];
    const t_jrgba c = tab_fillcolor(x, i);
    t_jrgba background = c;
    t_jpattern *pattern = nullptr;
    if (x->gradient > 0) {
        const t_jrgba light = tab_light(c, x->gradient);
        background = light;
        // The gradient spans the height of the box, not of the tab, so in a grid each row shows
        // its own slice of it.
        pattern = jgraphics_pattern_create_linear(0, 0, 0, h);
        auto stop = [&](double at, const t_jrgba &k) {
            jgraphics_pattern_add_color_stop_rgba(pattern, at, k.red, k.green, k.blue, k.alpha);
        };
        // The light end follows the alignment: at the bottom for mode 0, at both edges for mode 1
        // and at the top for mode 2.
        if (vmode == 0) {
            stop(0, c), stop(0.2, c), stop(1, light);
        } else if (vmode == 1) {
            stop(0, light), stop(0.5, c), stop(1, light);
        } else {
            stop(0, light), stop(0.8, c), stop(1, c);
        }
    }
    if (pattern) jgraphics_set_source(g, pattern);
    else jgraphics_set_source_jrgba(g, &c);
    tab_shape(x, g, i, r, vmode);
    jgraphics_fill(g);
    // Kept until the fill has used it.
    if (pattern) jgraphics_pattern_destroy(pattern);
    if (tab_isicon(x->tabs[i])) {
        t_jsvg *svg = tab_loadicon(x, i);
        double nw = 0, nh = 0;
        if (svg) jsvg_get_size(svg, &nw, &nh);
        if (svg && nw > 0 && nh > 0 && r.height > 8) {
            // The icon is 8 pixels lower than its tab, keeps its proportions and is centered
            // across: a 40 by 20 icon in a tab 28 high is drawn 40 by 20. Save and restore keep
            // the move and the scale away from the tabs painted next.
            const double ih = r.height - 8, iw = ih * nw / nh;
            jgraphics_save(g);
            jgraphics_translate(g, r.x + r.width / 2 - iw / 2, r.y + 5);
            jgraphics_scale(g, iw / nw, ih / nh);
            jsvg_render(svg, g);
            jgraphics_restore(g);
        }
        // An icon that did not load leaves a plain tab; its file name is not drawn in its place.
        return;
    }
    const char *text = tab_displaytext(x, i, layout.limit[i]);
    if (!text) return;
    // Shifts the text by the same 2 pixels by which tab_shape moves the visible edge.
    const double toff = vmode == 0 ? -2 : vmode == 2 ? 2 : 0;
    t_jtextlayout *tl = jtextlayout_withbgcolor(g, &background);
    if (!tl) return;
    const t_jrgba tc = tab_textcolor(x, i);
    jtextlayout_set(tl, text, font, r.x, r.y + toff, r.width, r.height - toff, 36,
                    x->truncate ? 1 : 0);
    jtextlayout_settextcolor(tl, &tc.red);
    jtextlayout_draw(tl, g);
    jtextlayout_destroy(tl);
}

void *tab_paint(t_tab *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect box{};
    if (!g || !tab_viewrect(x, view, &box)) return nullptr;
    t_object *o = &x->box.b_ob;
    // Colors are read afresh at each paint, since the helpers below take them from the record.
    object_attr_getjrgba(o, gensym("bgcolor"), &x->bgcolor);
    object_attr_getjrgba(o, gensym("textcolor"), &x->textcolor);
    object_attr_getjrgba(o, gensym("tabcolor"), &x->tabcolor);
    object_attr_getjrgba(o, gensym("htabcolor"), &x->htabcolor);
    // In a view that is not locked no tab counts as hovered. Clearing this here means that a paint
    // can send -1 out of the right outlet.
    if (!object_attr_getlong(view, gensym("locked")) && x->hoveridx != -1) {
        x->hoveridx = -1;
        if (x->reportedidx != -1) tab_report(x, -1);
    }
    const double w = box.width, h = box.height;
    jgraphics_set_source_jrgba(g, &x->bgcolor);
    jgraphics_rectangle(g, 0, 0, w, h);
    jgraphics_fill(g);
    TabFont f(x);
    if (!f.font) return nullptr;
    t_tablayout layout;
    tab_layout(x, f.font, w, h, &layout);
    // Segments ignore valign and are always drawn as mode 1.
    const int32_t vmode = x->segmented ? 1 : x->valign;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        // Stopping at the first tab past the arrow is enough, as the tabs run from left to right.
        if (x->scrollmode && layout.rect[i].x + layout.rect[i].width > w - tab_arrow_zone) break;
        tab_paint_one(x, g, f.font, layout, i, vmode, h);
    }
    if (x->scrollmode) {
        // The arrow is darker when some tabs are hidden and the menu has something to offer.
        const double grey = x->allfit ? 0.7 : 0.35;
        jgraphics_set_line_width(g, 0);
        jgraphics_set_source_rgba(g, grey, grey, grey, 1);
        jgraphics_triangle(g, w - 10, h / 2 + 5, w - 4, h / 2, w - 10, h / 2 - 5);
        jgraphics_fill(g);
    }
    return nullptr;
}

// The menu of the tabs the scroll layout left out; the chosen one becomes the active tab.
void tab_scrollmenu(t_tab *x, const t_tablayout &layout, double w)
{
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return;
    TabFont f(x);
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    if (f.font) jpopupmenu_setfont(menu, f.font);
    // The item pictures must live until the menu is gone, so they are gathered here and destroyed
    // after it.
    t_jsurface *pictures[tab_max] = {};
    int32_t items = 0;
    for (int32_t i = 0; i < x->numtabs; ++i) {
        // The exact opposite of the test that stops the painting, so each tab is either drawn or
        // offered here.
        if (layout.rect[i].x + layout.rect[i].width <= w - tab_arrow_zone) continue;
        char text[512];
        tab_clean(x->tabs[i] ? x->tabs[i]->s_name : "", text);
        if (tab_isicon(x->tabs[i])) {
            t_jsvg *svg = tab_loadicon(x, i);
            // An icon that did not load gets no menu item.
            if (!svg) continue;
            // "home.svg" is listed as "home".
            if (char *cut = std::strstr(text, ".svg")) *cut = 0;
            double nw = 0, nh = 0;
            jsvg_get_size(svg, &nw, &nh);
            // Keeps the surface between 1 and 256 pixels a side whatever size the file states; a
            // larger icon is not scaled down.
            const int32_t pw = std::clamp(static_cast<int32_t>(nw), 1, 256);
            const int32_t ph = std::clamp(static_cast<int32_t>(nh), 1, 256);
            if (t_jsurface *s = jgraphics_image_surface_create(0, pw, ph)) {
                if (t_jgraphics *pg = jgraphics_create(s)) {
                    jsvg_render(svg, pg);
                    jgraphics_destroy(pg);
                }
                pictures[i] = s;
            }
        }
        // Item numbers are the index plus one, so 0 is free to mean that nothing was chosen.
        jpopupmenu_additem(menu, i + 1, text, nullptr, i == x->activetab, 0, pictures[i]);
        ++items;
    }
    int32_t chosen = 0;
    if (items > 0) {
        int32_t sx = 0, sy = 0;
        jmouse_getposition_global(&sx, &sy);
        chosen = jpopupmenu_popup(menu, t_pt{double(sx), double(sy)}, 0);
    }
    jpopupmenu_destroy(menu);
    for (t_jsurface *s : pictures)
        if (s) jgraphics_surface_destroy(s);
    // The count is read again after the popup, so a choice beyond the present tabs is dropped.
    if (chosen >= 1 && chosen <= x->numtabs) {
        x->pressedidx = x->clickedidx = chosen - 1;
        tab_report(x, chosen - 1);
        tab_setactive(x, chosen - 1);
        tab_changed(x);
    }
    jbox_redraw(&x->box);
}

// Runs deferred after a press, so it tests dragcb again and looks at the modifier keys as they are
// now, not as they were at the press. The layout uses the patching rectangle because no view is at
// hand.
void tab_dragstart(t_tab *x, t_symbol *, int32_t, t_atom *) noexcept
{
    if (!x->dragcb) return;
    t_tablayout layout;
    const double w = x->box.b_patching_rect[2], h = x->box.b_patching_rect[3];
    if (!tab_laidout(x, w, h, &layout)) return;
    if (!(jkeyboard_getcurrentmodifiers() & 16)) return;
    const int32_t i = x->clickedidx;
    // Set around the call so that tab_mousedrag ignores drags and a release counts even off the
    // pressed tab, should either arrive while the callback runs.
    x->incallback = 1;
    x->dragcb(x->dragcb_data, &x->box.b_ob, i >= 0 && x->tabs[i] ? x->tabs[i] : gensym(""),
              i >= 0 ? layout.rect[i].x : 0);
    x->incallback = 0;
}

void *tab_mousedown(t_tab *x, t_object *view, t_pt pt, long) noexcept
{
    t_rect box{};
    t_tablayout layout;
    if (!tab_viewrect(x, view, &box) || !tab_laidout(x, box.width, box.height, &layout))
        return nullptr;
    // The arrow is tested before the tabs, since hidden tabs have rectangles reaching under it.
    if (x->scrollmode && pt.x >= box.width - tab_arrow_zone) {
        tab_scrollmenu(x, layout, box.width);
        return nullptr;
    }
    // Forgetting the hover makes the next move over a tab count as a change.
    x->hoveridx = -1;
    const int32_t i = tab_hit(x, layout, box.height, pt);
    // Two records of one press: pressedidx falls back to -1 when the mouse leaves the tab, while
    // clickedidx remembers where the press began. A press between tabs sets both to -1.
    x->pressedidx = x->clickedidx = i;
    tab_report(x, i);
    if (x->dragcb) schedule_defer(x, module_method(tab_dragstart), 400, nullptr, 0, nullptr);
    jbox_redraw(&x->box);
    return nullptr;
}

void *tab_mousedrag(t_tab *x, t_object *view, t_pt pt, long) noexcept
{
    if (x->incallback) return nullptr;
    t_rect box{};
    t_tablayout layout;
    if (!tab_viewrect(x, view, &box) || !tab_laidout(x, box.width, box.height, &layout))
        return nullptr;
    const int32_t i = tab_hit(x, layout, box.height, pt);
    tab_report(x, i);
    // Press on tab 2 and drag to tab 3: pressedidx becomes -1 and clickedidx stays 2. Back on tab
    // 2 the second branch sets pressedidx to 2 again, so the release counts. Redraws happen only
    // at these two changes.
    if (x->pressedidx != -1 && i != x->pressedidx) {
        x->pressedidx = -1;
        jbox_redraw(&x->box);
    } else if (x->pressedidx == -1 && i == x->clickedidx && i != -1) {
        x->pressedidx = i;
        jbox_redraw(&x->box);
    }
    return nullptr;
}

void *tab_mouseup(t_tab *x, t_object *view, t_pt pt, long) noexcept
{
    t_rect box{};
    t_tablayout layout;
    if (!tab_viewrect(x, view, &box) || !tab_laidout(x, box.width, box.height, &layout))
        return nullptr;
    if (x->pressedidx != -1 &&
        (tab_hit(x, layout, box.height, pt) == x->pressedidx || x->incallback)) {
        // A copy, because the output below may run code that changes pressedidx.
        const int32_t i = x->pressedidx;
        tab_report(x, i);
        if (x->button) {
            x->hoveridx = i;
            tab_output(x, i);
            // The index goes out first, then the active tab is cleared, so a button never stays
            // selected.
            tab_setactive(x, -1);
            tab_changed(x);
        } else {
            tab_select(x, i);
            x->hoveridx = -1;
        }
        // Cleared last, so the tab still counts as held while its output runs.
        x->pressedidx = -1;
    }
    if (x->dragcb) {
        // A null name and 0 tell the callback that the mouse was released, even when no drag had
        // started.
        x->dragcb(x->dragcb_data, &x->box.b_ob, nullptr, 0.0);
        x->incallback = 0;
    }
    return nullptr;
}

// Clipped: its label is cut, or the whole name is at least as wide as its tab.
bool tab_labelclipped(t_tab *x, t_jfont *font, const t_tablayout &layout, int32_t i)
{
    char whole[512];
    tab_clean(x->tabs[i] ? x->tabs[i]->s_name : "", whole);
    // With truncate 0 the shown text equals the whole name, so only the width test below can find
    // it clipped. The pointer leads into textbuf and holds until the next tab_displaytext.
    const char *shown = tab_displaytext(x, i, layout.limit[i]);
    if (!shown || std::strcmp(shown, whole) != 0) return true;
    return tab_measure(font, whole) >= layout.rect[i].width;
}

// Does nothing when no caption shows, so callers need not check first.
void tab_hidecaption(t_tab *x)
{
    if (x->captionidx < 0) return;
    jbox_hide_caption(&x->box);
    x->captionidx = -1;
}

void *tab_mousemove(t_tab *x, t_object *view, t_pt pt, long) noexcept
{
    t_rect box{};
    if (!tab_viewrect(x, view, &box)) return nullptr;
    TabFont f(x);
    if (!f.font) return nullptr;
    t_tablayout layout;
    tab_layout(x, f.font, box.width, box.height, &layout);
    // The last tab that ends before the arrow, by the same test as the painting; -1 when not even
    // the first one fits.
    int32_t reachable = x->numtabs - 1;
    if (x->scrollmode)
        for (int32_t i = 0; i < x->numtabs; ++i)
            if (layout.rect[i].x + layout.rect[i].width > box.width - tab_arrow_zone) {
                reachable = i - 1;
                break;
            }
    const int32_t i = tab_hit(x, layout, box.height, pt);
    // Over a hidden tab nothing changes: the hover and the last reported index stay as they were.
    if (x->scrollmode && i > reachable) return nullptr;
    // Comes before the hover test because the two indices can differ: a press resets hoveridx but
    // not reportedidx.
    tab_report(x, i);
    if (i == x->hoveridx) return nullptr;
    x->hoveridx = i;
    if (x->inspectormode) {
        // The old caption goes first; hiding sets captionidx to -1 and would wipe the new index if
        // done afterwards.
        tab_hidecaption(x);
        if (i != -1 && (tab_isicon(x->tabs[i]) || tab_labelclipped(x, f.font, layout, i))) {
            // Set before the caption is asked for, as tab_getcaptioninfo gives no text while it is
            // -1.
            x->captionidx = i;
            jbox_show_caption(&x->box);
        }
    }
    jbox_redraw(&x->box);
    return nullptr;
}

void *tab_mouseleave(t_tab *x, t_object *, t_pt, long) noexcept
{
    bool changed = false;
    if (x->hoveridx != -1) {
        x->hoveridx = -1;
        if (x->inspectormode) tab_hidecaption(x);
        changed = true;
    }
    if (x->pressedidx != -1) {
        // A release outside now selects nothing, but clickedidx stays, so dragging back onto the
        // same tab arms it again.
        x->pressedidx = -1;
        changed = true;
    }
    if (x->reportedidx != -1) tab_report(x, -1);
    if (changed) jbox_redraw(&x->box);
    return nullptr;
}

// Nothing to prepare on entry: the first move sets the hover.
void *tab_mouseenter(t_tab *, t_object *, t_pt, long) noexcept
{
    return nullptr;
}

void *tab_getcaptioninfo(t_tab *x, char *text, t_atom_long size, t_atom_long *cx,
                         t_atom_long *cy, t_atom_long *cw, t_atom_long *flags) noexcept
{
    // Emptied first, so every early return leaves a valid empty string.
    if (text && size > 0) *text = 0;
    // The number of tabs may have dropped since the caption was shown.
    if (x->captionidx < 0 || x->captionidx >= x->numtabs) return nullptr;
    t_tablayout layout;
    if (!tab_laidout(x, x->box.b_patching_rect[2], x->box.b_patching_rect[3], &layout))
        return nullptr;
    const int32_t i = x->captionidx;
    if (text && size > 0) {
        char whole[512];
        tab_clean(x->tabs[i] ? x->tabs[i]->s_name : "", whole);
        if (tab_isicon(x->tabs[i]))
            if (char *cut = std::strstr(whole, ".svg")) *cut = 0;
        snprintf_zero(text, size_t(size), "%s", whole);
    }
    const t_rect &r = layout.rect[i];
    // Place and width come from the patching rectangle, with fractions cut off. Any of these
    // pointers may be null.
    if (cx) *cx = static_cast<t_atom_long>(r.x);
    if (cy) *cy = static_cast<t_atom_long>(r.y);
    if (cw) *cw = static_cast<t_atom_long>(r.width);
    if (flags) *flags = 0;
    return nullptr;
}

}  // namespace

// tab_dragstart needs no entry: tab_mousedown hands its function straight to schedule_defer.
void tab_view_initclass(t_class *c) noexcept
{
    class_addmethod(c, module_method(tab_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_mouseup), "mouseup", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_mousemove), "mousemove", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_mouseenter), "mouseenter", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_mouseleave), "mouseleave", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_mousedrag), "mousedrag", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(tab_getcaptioninfo), "getcaptioninfo", ZOL_ARG_CANT, 0);
}
