// SPDX-License-Identifier: GPL-3.0-or-later
/* "panel": a shape drawn behind other boxes (a rounded rectangle, a circle, a triangle or an
   arrow) filled from the fill attribute bgfillcolor, with a border and, on a plainly filled
   rectangle, a bevel. It sends nothing and ignores clicks unless drag_window is on, when a
   drag moves the window showing it. Older documents describe the fill with separate gradient
   attributes ("bgcolor", "grad1", "mode" ...): their setters change one key of the fill, and
   "jsave" writes them back beside it. Main thread. */
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "common/module_attr.h"
#include "common/module_box.h"
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_jsurface.h"
#include "zol_oldclass.h"
#include "zol_parametercolors.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_qd.h"
#include "zol_strutil.h"
#include "zol_style.h"
#include "zol_translation.h"

namespace {

// Keeps one record per box that attribute setters write, notifications react to and painting
// reads. While panel_new runs, loading holds the document's old "mode", so the old colour setters
// can tell which of their values belong to the fill; afterwards they accept what they are given.
// Later changes come back through panel_notify, which refreshes the enabled attributes or the
// click handling before passing the notice to jbox_notify. Painting chooses by shape: a plainly
// filled rectangle has its own routine with the bevel, and the other cases build a path and hand
// it to panel_fill_and_stroke. A mouse down must come before a drag, because the two share
// windowrect and downpoint.
struct t_panel {
    t_jbox box;
    // Backs the attribute of the same name. The drawing code asks for the fill by attribute name
    // instead of reading this field, since a gradient does not fit in one colour.
    t_jrgba bgfillcolor;
    // Reloaded from the attribute at the start of panel_paint, so the drawing helpers may read it
    // directly.
    t_jrgba bordercolor;
    int32_t border;               /* px */
    int32_t rounded;              /* corner size, px */
    int32_t shadow;               /* bevel width, px: positive raised, negative sunken */
    int32_t shape;                /* panel_shape */
    int32_t horizontal_direction; /* triangle: 0 left to right, 1 right to left */
    int32_t vertical_direction;   /* triangle apex: 0 top to bottom, 1 centre, 2 bottom to top */
    int32_t arrow_orientation;    /* 0 right, 1 left, 2 down, 3 up */
    // Worked out once in panel_new and not refreshed later. While it is set, panel_mousedrag
    // leaves the window alone.
    char indevice;                /* the patcher belongs to a plug-in device */
    char drag_window;
    char ready;                   /* 0 while the constructor runs */
    // Moved on by each drag as well, so during a drag it holds the last position asked for.
    double windowrect[4];         /* the view's window at mouse down */
    double downpoint[2];          /* the mouse down, box coordinates */
    unsigned char loading;        /* old gradient "mode" while loading, 255 afterwards */
};

enum panel_shape : int32_t { panel_rectangle, panel_circle, panel_triangle, panel_arrow };

// Lies outside the 0 to 254 that panel_new stores while loading, so a saved mode cannot be
// mistaken for "loading is over".
constexpr unsigned char panel_loaded = 255;
// Set at the end of ext_main and needed by panel_new to create a box.
t_class *panel_class = nullptr;

t_symbol *fill_name()
{
    return gensym("bgfillcolor");
}

// Reads the type afresh on each call, so the answer follows the fill's current dictionary. A null
// type and "color" count as plain; a type such as "gradient" takes the gradient branch in
// painting, saving and attribute disabling.
bool panel_gradient(t_panel *x)
{
    t_symbol *type = object_attr_getsym(x, gensym("bgfillcolor_type"));
    return type && type != gensym("") && type != gensym("color");
}

t_object *panel_patcher(t_panel *x)
{
    // Starts as null so that a lookup that stores nothing gives null and not a stray pointer.
    t_object *patcher = nullptr;
    object_obex_lookup(x, gensym("#P"), &patcher);
    return patcher;
}

// Recomputes each flag from the current shape and fill, so it can be called again at no risk of
// drift. With a triangle, for example, shadow, rounded and arrow_orientation are disabled and the
// two direction attributes stay enabled. It has to run after a change of shape or of the fill's
// type, which is why panel_setshape, panel_notify and panel_new call it.
void panel_update_disabled(t_panel *x)
{
    const bool rectangle = x->shape == panel_rectangle;
    // The bevel is drawn by panel_paint_solid_rect alone, which panel_paint reaches just for a
    // rectangle without a gradient. The two conditions must stay in step.
    object_attr_setdisabled(x, gensym("shadow"), !(rectangle && !panel_gradient(x)));
    object_attr_setdisabled(x, gensym("rounded"), !rectangle);
    object_attr_setdisabled(x, gensym("vertical_direction"), x->shape != panel_triangle);
    object_attr_setdisabled(x, gensym("horizontal_direction"), x->shape != panel_triangle);
    object_attr_setdisabled(x, gensym("arrow_orientation"), x->shape != panel_arrow);
    bool nodrag = false;
    // Outside a device drag_window is left enabled. Inside one it is disabled when the patcher has
    // no box showing it, or when that box is a bpatcher.
    if (x->indevice) {
        t_object *shown = jpatcher_get_box(panel_patcher(x));
        nodrag = !shown || isbpatcher(shown);
    }
    object_attr_setdisabled(x, gensym("drag_window"), nodrag);
}

// A shape outside the enumeration is ignored and the old one kept, so the switch in panel_paint
// and the disabling rules see a known value from this setter.
t_zol_err panel_setshape(t_panel *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    const t_atom_long shape = atom_getlong(av);  // a float is truncated
    // Tested on the wide value, before the cast: with a 64-bit atom integer, 4294967297 would
    // narrow to 1 and pass as a circle.
    if (shape < panel_rectangle || shape > panel_arrow) return ZOL_ERR_NONE;
    const bool changed = x->shape != shape;
    x->shape = static_cast<int32_t>(shape);
    panel_update_disabled(x);
    if (changed) jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

// One key of the fill from an old attribute.
void panel_setfillkey(t_panel *x, const char *key, int32_t ac, t_atom *av)
{
    object_style_setfillattribute(&x->box.b_ob, fill_name(), gensym(key), ac, av);
}

// While a document with a nonzero mode loads, its "bgcolor" is dropped: storing it would set the
// type to "color" and undo the gradient. With mode 0, or once loading is over, it turns the fill
// into a plain colour.
t_zol_err panel_bgcolor_set(t_panel *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    if (x->loading != 0 && x->loading != panel_loaded) return ZOL_ERR_NONE;  // a gradient loads
    t_atom type;
    atom_setsym(&type, gensym("color"));
    // Both keys are needed. With "color" alone, a fill that was a gradient would keep its type and
    // go on being painted as one.
    panel_setfillkey(x, "type", 1, &type);
    panel_setfillkey(x, "color", ac, av);
    return ZOL_ERR_NONE;
}

// The fill's first gradient colour, else its colour at the start.
t_zol_err panel_bgcolor_get(t_panel *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    if (!ac || !av) return ZOL_ERR_INVALID_PTR;
    double rgba[4] = {0, 0, 0, 1};
    // A count other than 4 means no usable first gradient colour, and the fill's colour at
    // position 0 replaces the four components.
    if (object_attr_getdouble_array(x, gensym("bgfillcolor_color1"), 4, rgba) != 4) {
        t_jrgba c{};
        object_attr_getfillcolor_atposition(&x->box.b_ob, "bgfillcolor", 0, &c);
        rgba[0] = c.red, rgba[1] = c.green, rgba[2] = c.blue, rgba[3] = c.alpha;
    }
    char alloc = 0;
    if (atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, rgba[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

// Mirrors panel_bgcolor_set: with a loading mode of 0 the document's fill is plain, so its
// gradient colours are skipped. With a loading mode of 1, or 255 after loading, they are stored.
// The type is not touched, so setting "grad1" on a plain fill changes the key but does not turn
// the gradient on.
template <int which>
t_zol_err panel_grad_set(t_panel *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Only 0 blocks the write, since both a loading gradient and panel_loaded are nonzero.
    if (ac < 1 || !av || x->loading == 0) return ZOL_ERR_NONE;
    panel_setfillkey(x, which == 1 ? "color1" : "color2", ac, av);
    return ZOL_ERR_NONE;
}

t_zol_err panel_mode_set(t_panel *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) return ZOL_ERR_NONE;
    t_atom type;
    // Tested as a float, so that 0.5 selects the gradient instead of being cut to 0.
    atom_setsym(&type, gensym(atom_getfloat(av) != 0 ? "gradient" : "color"));
    panel_setfillkey(x, "type", 1, &type);
    return ZOL_ERR_NONE;
}

// "angle", "proportion", "pt1", "pt2": the key of the attribute's own name.
t_zol_err panel_fillkey_set(t_panel *x, t_object *attr, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av || !attr) return ZOL_ERR_NONE;
    // The attribute object supplies the key, which lets one setter serve four attributes. It works
    // only while the attribute's name and the fill's key are spelled the same.
    auto *name = static_cast<t_symbol *>(object_method(attr, gensym("getname")));
    if (name) panel_setfillkey(x, name->s_name, ac, av);
    return ZOL_ERR_NONE;
}

// Reports 0 for the other shapes whatever rounded holds, because only the rectangle has corners to
// round. It is registered without a setter, so the stored rounding is changed through "rounded".
t_zol_err panel_cornersize_get(t_panel *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return module_valueof_long(ac, av, x->shape == panel_rectangle ? x->rounded : 0);
}

// Changes the patching rectangle and keeps its position. Each side is held to 1..16384, so "size 0
// 500" gives 1 by 500 and a width of 20000 becomes 16384. If the rectangle cannot be read, nothing
// is changed.
void panel_size(t_panel *x, t_atom_long w, t_atom_long h) noexcept
{
    t_rect r{};
    if (jbox_get_patching_rect(&x->box.b_ob, &r) != ZOL_ERR_NONE) return;
    r.width = static_cast<double>(std::clamp<t_atom_long>(w, 1, 16384));
    r.height = static_cast<double>(std::clamp<t_atom_long>(h, 1, 16384));
    jbox_set_patching_rect(&x->box.b_ob, &r);
}

void panel_color(t_panel *x, t_atom_long n) noexcept
{
    t_jrgba c{0.6667, 0.6667, 0.6667, 1.0};
    // The palette index is one above the message's number and stops at 16: 3 asks for entry 4, and
    // 20 asks for 16. Numbers below 1 keep the grey set above.
    if (n >= 1) set_jrgba_from_boxcolor_index(static_cast<int32_t>(std::min<t_atom_long>(n + 1, 16)), &c);
    // Passes the colour as four doubles starting at red, which relies on the order red, green,
    // blue, alpha in t_jrgba. Going through "bgcolor" also sets the fill's type, so the message
    // replaces a gradient.
    object_attr_setdouble_array(x, gensym("bgcolor"), 4, &c.red);
}

void panel_done(t_panel *x) noexcept
{
    t_symbol *s = gensym("#X");
    // Cleared only if it still points here, because a panel created later may have taken "#X"
    // over. This also makes a "done" message followed by panel_free harmless.
    if (s->s_thing == &x->box.b_ob) s->s_thing = nullptr;
}

void panel_info(t_panel *x) noexcept
{
    inspector_open(x);
}

// Only the first inlet has a text of its own. Further inlets show their index as given, while
// outlets are counted from 1, so outlet index 0 reads "Outlet 1".
void panel_assist(t_panel *, void *, t_atom_long io, t_atom_long n, char *text) noexcept
{
    if (!text) return;
    if (io == ZOL_ASSIST_INLET && n == 0) snprintf_zero(text, ZOL_ASSIST_SIZE, "Graphics commands");
    else if (io == ZOL_ASSIST_INLET) snprintf_zero(text, ZOL_ASSIST_SIZE, "Inlet %lld", static_cast<long long>(n));
    else snprintf_zero(text, ZOL_ASSIST_SIZE, "Outlet %lld", static_cast<long long>(n + 1));
}

// The old gradient keys beside the fill, for older readers of the document.
void panel_jsave(t_panel *x, t_dictionary *d) noexcept
{
    // A fill still at its default writes none of the old keys.
    if (!d || jbox_isdefaultattribute(x, fill_name())) return;
    // The fill's keys read as one: another thread may be changing the fill meanwhile.
    object_attr_lock(x);
    t_symbol *type = object_attr_getsym(x, gensym("bgfillcolor_type"));
    const bool gradient = panel_gradient(x);
    if (type && type != gensym("")) dictionary_appendlong(d, gensym("mode"), gradient ? 1 : 0);
    // Reads the attribute "bgfillcolor_" plus entry and stores its atoms under key: copy("color1",
    // "grad1") reads bgfillcolor_color1 and writes "grad1". An entry that fails or has no atoms
    // leaves the key out.
    auto copy = [&](const char *entry, const char *key) {
        int32_t ac = 0;
        t_atom *av = nullptr;
        char name[64];
        snprintf_zero(name, sizeof name, "bgfillcolor_%s", entry);
        if (object_attr_getvalueof(x, gensym(name), &ac, &av) == ZOL_ERR_NONE && ac > 0 && av)
            dictionary_appendatoms(d, gensym(key), ac, av);
        // The list is obtained anew for each entry, since av starts as null, and has to be
        // released on this path too when nothing was written to the dictionary.
        sysmem_freeptr(av);
    };
    copy("angle", "angle");
    // The keys written match what the setters accept on loading: the two gradient colours go with
    // a mode of 1, and "bgcolor" goes with a mode of 0.
    if (gradient) {
        copy("color1", "grad1");
        copy("color2", "grad2");
        copy("pt1", "pt1");
        copy("pt2", "pt2");
    } else {
        copy("color", "bgcolor");
    }
    copy("proportion", "proportion");
    // The only way out once the lock is taken. A return added further up would have to unlock
    // first.
    object_attr_unlock(x);
}

// A stroke straddles its path, so the path is moved in by half the pen to keep the line inside the
// rectangle. With w 100 and a pen of 4 the path runs from 2 to 98 and the ink covers 0 to 100.
void panel_stroke_rect(t_jgraphics *g, double x, double y, double w, double h, double pen,
                       double corner)
{
    // A pen as wide as the rectangle would leave a path of zero or negative size, so nothing is
    // drawn.
    if (pen <= 0 || w <= pen || h <= pen) return;
    jgraphics_set_line_width(g, pen);
    // The corner is held at 0 or more because callers subtract from it: with rounded 0 and a
    // border of 4, panel_paint_solid_rect passes -2.
    jgraphics_rectangle_rounded(g, x + pen / 2, y + pen / 2, w - pen, h - pen,
                                std::max(corner, 0.0), std::max(corner, 0.0));
    jgraphics_stroke(g);
}

// The bevel's source: the lit colour over the box, the shaded lower-right half over it.
t_jsurface *panel_bevel_surface(int32_t w, int32_t h, const t_jrgba &fill, int32_t shadow)
{
    t_jsurface *s = jgraphics_image_surface_create(0, w, h);
    t_jgraphics *sg = s ? jgraphics_create(s) : nullptr;
    if (!sg) {
        jgraphics_surface_destroy(s);
        return nullptr;
    }
    // The sign decides which half is lighter. A positive shadow gives a = -0.125, so the whole
    // image starts 0.125 lighter and the lower right becomes 0.125 darker; a negative shadow swaps
    // the two. Results are clamped, so a red of 0.95 gives 1.0 and 0.825, and alpha stays that of
    // the fill.
    const double a = shadow > 0 ? -0.125 : 0.125;
    auto shifted = [&](double by) {
        return t_jrgba{std::clamp(fill.red + by, 0.0, 1.0), std::clamp(fill.green + by, 0.0, 1.0),
                       std::clamp(fill.blue + by, 0.0, 1.0), fill.alpha};
    };
    t_jrgba lit = shifted(-a), shade = shifted(a);
    jgraphics_set_source_jrgba(sg, &lit);
    jgraphics_rectangle(sg, 0, 0, w, h);
    jgraphics_fill(sg);
    // Half the shorter side places the two inner corners so that the dividing line leaves the box
    // corners at 45 degrees, like a mitred frame. For 100 by 40, v is 20 and the shaded polygon is
    // (100,0), (100,40), (0,40), (20,20), (80,20).
    const double v = std::min(w, h) / 2.0;
    jgraphics_move_to(sg, w, 0);
    jgraphics_line_to(sg, w, h);
    jgraphics_line_to(sg, 0, h);
    jgraphics_line_to(sg, v, h - v);
    jgraphics_line_to(sg, w - v, v);
    jgraphics_close_path(sg);
    jgraphics_set_source_jrgba(sg, &shade);
    jgraphics_fill(sg);
    // The drawing context goes, but the surface lives on and is handed to the caller.
    jgraphics_destroy(sg);
    return s;
}

// Paints from back to front: the editing outline, the interior, the bevel ring, then the border.
// Each later layer covers the edge of the one before, so the order matters. The qd object has to
// be freed on both ways out after it is made.
void panel_paint_solid_rect(t_panel *x, t_object *view, t_jgraphics *g, double w, double h)
{
    const int32_t b = x->border, s = x->shadow, rounded = x->rounded;
    // In an unlocked view a thin square outline marks the box's real extent, which rounded corners
    // or a missing border would not show.
    if (!patcherview_get_locked(view) && (rounded != 0 || b == 0)) {
        jgraphics_set_source_shared(g);
        panel_stroke_rect(g, 0, 0, w, h, 1, 0);
    }
    t_jrgba fill{};
    object_attr_getfillcolor_atposition(&x->box.b_ob, "bgfillcolor", 0, &fill);
    t_qd *qd = qd_new(g);
    if (!qd) return;
    Rect r;
    const t_rect whole{0, 0, w, h};
    qd_TRectToRectZero(&whole, &r);
    qd_SetForeJColor(qd, &fill);
    // With neither bevel nor border there is no ring to hide the edge of the fill, so it is
    // painted over the full rectangle without an inset.
    if (s == 0 && b == 0) {
        qd_PaintRoundRect(qd, &r, static_cast<int16_t>(rounded), static_cast<int16_t>(rounded));
        freeobject(reinterpret_cast<t_object *>(qd));
        return;
    }
    // The interior is pulled in to about the middle of the ring, so it does not show past the
    // rounded outside yet still meets the strokes. With a shadow of 4 and a border of 2, o is 3;
    // the bevel stroke covers 1 to 6, so no gap opens. A shadow of -10 with the same border gives
    // -4, which is raised to 0.
    const int16_t o = static_cast<int16_t>(std::max(0.0, std::trunc((s + b) / 2.0)));
    Rect inner = r;
    qd_InsetRect(&inner, o, o);
    qd_PaintRoundRect(qd, &inner, static_cast<int16_t>(rounded - o),
                      static_cast<int16_t>(rounded - o));
    if (s != 0) {
        if (t_jsurface *bevel = panel_bevel_surface(static_cast<int32_t>(w),
                                                    static_cast<int32_t>(h), fill, s)) {
            // The image is aligned with the box, so stroking the ring picks up the lit colour at
            // the top and left and the shaded one at the bottom and right.
            jgraphics_set_source_surface(g, bevel, 0, 0);
            // With a border, the bevel starts half a border in and its pen is widened by the other
            // half, so that its outer part lies under the border painted afterwards.
            const double half = std::trunc(b / 2.0);
            if (b > 0)
                panel_stroke_rect(g, half, half, w - 2 * half, h - 2 * half,
                                  std::abs(s) + b / 2.0, rounded - half);
            else
                panel_stroke_rect(g, 0, 0, w, h, std::abs(s), rounded);
            // Released only after the strokes that use it as their source.
            jgraphics_surface_destroy(bevel);
        }
    }
    // Drawn last, over the outer part of the bevel.
    if (b > 0) {
        qd_SetForeJColor(qd, &x->bordercolor);
        qd_PenSize(qd, b, b);
        qd_FrameRoundRect(qd, &r, static_cast<int16_t>(rounded), static_cast<int16_t>(rounded));
    }
    freeobject(reinterpret_cast<t_object *>(qd));
}

// Fills the current path with the fill made for (fw, fh), then strokes it in the border colour.
void panel_fill_and_stroke(t_panel *x, t_jgraphics *g, double fw, double fh)
{
    const t_rect area{0, 0, fw, fh};
    t_jpattern *pattern = jgraphics_attr_setfill(&x->box.b_ob, g, fill_name(), &area);
    // Keeps the path so that the border can follow the same outline.
    jgraphics_fill_preserve(g);
    jgraphics_pattern_destroy(pattern);
    // Has to come after the fill, since it replaces the fill as the current source.
    jgraphics_set_source_jrgba(g, &x->bordercolor);
    jgraphics_set_line_width(g, x->border);
    // Without a border the path is dropped explicitly; otherwise it would stay current and be
    // joined to whatever is drawn next.
    if (x->border > 0) jgraphics_stroke(g);
    else jgraphics_new_path(g);
}

// Needs at least one point. The path is closed here, so callers do not repeat the first point.
void panel_polygon(t_jgraphics *g, const double (*pts)[2], int n)
{
    jgraphics_move_to(g, pts[0][0], pts[0][1]);
    for (int i = 1; i < n; ++i) jgraphics_line_to(g, pts[i][0], pts[i][1]);
    jgraphics_close_path(g);
}

// The shaft takes the middle third across and two thirds along, the head the last third. The outer
// edges move in by half the border to keep the stroke within the box. For 90 by 60 with a border
// of 2, the right arrow starts at (1,20), turns at (60,20) and (60,1), and has its tip at (89,30).
void panel_paint_arrow(t_panel *x, t_jgraphics *g, double w, double h)
{
    const double e = x->border / 2.0;
    const double right[7][2] = {{e, h / 3},         {2 * w / 3, h / 3}, {2 * w / 3, e},
                                {w - e, h / 2},     {2 * w / 3, h - e}, {2 * w / 3, 2 * h / 3},
                                {e, 2 * h / 3}};
    const double left[7][2] = {{w - e, h / 3}, {w - e, 2 * h / 3}, {w / 3, 2 * h / 3},
                               {w / 3, h - e}, {e, h / 2},         {w / 3, e},
                               {w / 3, h / 3}};
    const double down[7][2] = {{w / 3, e},         {2 * w / 3, e},     {2 * w / 3, 2 * h / 3},
                               {w - e, 2 * h / 3}, {w / 2, h - e},     {e, 2 * h / 3},
                               {w / 3, 2 * h / 3}};
    const double up[7][2] = {{w / 3, h - e}, {w / 3, h / 3},     {e, h / 3},
                             {w / 2, e},     {w - e, h / 3},     {2 * w / 3, h / 3},
                             {2 * w / 3, h - e}};
    // The order of this table gives arrow_orientation its meaning and must match the attribute's
    // "enumvals".
    const double(*pick[4])[2] = {right, left, down, up};
    // The orientation is stored without a range filter, so it is limited before indexing: 7 draws
    // the same arrow as 3.
    panel_polygon(g, pick[std::clamp(x->arrow_orientation, 0, 3)], 7);
    jgraphics_set_line_join(g, 1);
    panel_fill_and_stroke(x, g, w, h);
}

void panel_paint_triangle(t_panel *x, t_jgraphics *g, double w, double h)
{
    const double e = x->border / 2.0;
    // Gives the height of the tip: with h 100 and a border of 4 it is 98 for direction 0, 50 for 1
    // and 2 for other values. The flat side always stands on the edge opposite the tip, and only a
    // horizontal direction of 1 puts it on the right.
    const double apex = x->vertical_direction == 0 ? h - e : x->vertical_direction == 1 ? h / 2 : e;
    const double ltr[3][2] = {{e, e}, {w - e, apex}, {e, h - e}};
    const double rtl[3][2] = {{w - e, e}, {e, apex}, {w - e, h - e}};
    panel_polygon(g, x->horizontal_direction == 1 ? rtl : ltr, 3);
    jgraphics_set_line_join(g, 1);
    panel_fill_and_stroke(x, g, w, h);
}

void *panel_paint(t_panel *x, t_object *view) noexcept
{
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r{};
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != ZOL_ERR_NONE) return nullptr;
    object_attr_getdouble_array(x, gensym("bordercolor"), 4, &x->bordercolor.red);
    // The border becomes a double here so that halving keeps the fraction: a border of 3 gives
    // insets of 1.5.
    const double w = r.width, h = r.height, b = x->border;
    switch (x->shape) {
    case panel_circle:
        // Inset by half the border on each side, so the stroke's outer edge touches the box: with
        // w 100 and a border of 10 the ellipse spans 5 to 95 and the ink reaches 0 and 100.
        jgraphics_ellipse(g, b / 2, b / 2, w - b, h - b);
        panel_fill_and_stroke(x, g, w - b, h - b);
        break;
    case panel_triangle:
        panel_paint_triangle(x, g, w, h);
        break;
    case panel_arrow:
        panel_paint_arrow(x, g, w, h);
        break;
    default:
        // Only the gradient needs the path and pattern route. The plain fill goes to the routine
        // that knows about the bevel.
        if (panel_gradient(x)) {
            jgraphics_rectangle_rounded(g, b / 2, b / 2, w - b, h - b, x->rounded, x->rounded);
            panel_fill_and_stroke(x, g, w - b, h - b);
        } else {
            panel_paint_solid_rect(x, view, g, w, h);
        }
        break;
    }
    return nullptr;
}

// Stores the starting point of a possible drag, even if drag_window is off; panel_mousedrag
// decides whether it is used.
void *panel_mousedown(t_panel *x, t_object *view, t_pt pt, long) noexcept
{
    object_attr_getdouble_array(view, gensym("windowrect"), 4, x->windowrect);
    x->downpoint[0] = pt.x;
    x->downpoint[1] = pt.y;
    return nullptr;
}

void *panel_mousedrag(t_panel *x, t_object *view, t_pt pt, long) noexcept
{
    if (x->indevice || !x->drag_window) return nullptr;
    // The window moves by the pointer's distance from the mouse down: with a left edge of 100, a
    // press at 10 and the pointer at 25, it goes to 115. The last two values pass through
    // unchanged.
    double moved[4] = {x->windowrect[0] + pt.x - x->downpoint[0],
                       x->windowrect[1] + pt.y - x->downpoint[1], x->windowrect[2],
                       x->windowrect[3]};
    // The new origin is kept because pt is measured in the box, which travels with the window. In
    // the example the pointer is over 10 again after the move, so a next point of 12 means 2 more,
    // giving 117.
    x->windowrect[0] = moved[0];
    x->windowrect[1] = moved[1];
    object_attr_setdouble_array(view, gensym("windowrect"), 4, moved);
    return nullptr;
}

// Reacts to the panel's own attribute changes. Names beginning with "bgfillcolor" count as the
// fill, so entries such as "bgfillcolor_type" also refresh the disabled flags. A changed
// drag_window sets the click handling only once ready is 1, so loading it does not override the
// ignoreclick value of the document.
t_zol_err panel_notify(t_panel *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    if (msg == gensym("attr_modified") && sender == x && data) {
        auto *name = static_cast<t_symbol *>(object_method(data, gensym("getname")));
        // The fill changes through its dictionary, one of its entries or its plain colour.
        if (name && std::strncmp(name->s_name, "bgfillcolor", 11) == 0) panel_update_disabled(x);
        else if (name == gensym("drag_window") && x->ready)
            jbox_set_ignoreclick(&x->box.b_ob, x->drag_window ? 0 : 1);
    }
    // Reached for each notice, handled above or not, so the box's own handling is not lost.
    return jbox_notify(&x->box, s, msg, sender, data);
}

void *panel_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = nullptr;
    auto *x = reinterpret_cast<t_panel *>(module_box_new(panel_class, 0x4F, ac, av, &d));
    if (!x) return nullptr;
    x->box.b_firstin = &x->box.b_ob;
    // Set before the attributes are read, so that a document without "rounded" keeps 8, the same
    // value as the attribute's declared default.
    x->rounded = 8;
    t_object *device = nullptr;
    // Both a successful lookup and a device that is not null are required.
    x->indevice = object_obex_lookup(panel_patcher(x), gensym("##plugdevice##"), &device) ==
                          ZOL_ERR_NONE &&
                  device;
    // Read ahead of the attributes: the colour setters need the mode when they run and cannot
    // count on "mode" being handed over before "bgcolor" or "grad1".
    t_atom_long mode = 0;
    dictionary_getlong(d, gensym("mode"), &mode);
    // Limited to 254 to keep 255 free for panel_loaded: a saved mode of 300 is kept as 254, still
    // a gradient.
    x->loading = static_cast<unsigned char>(std::clamp<t_atom_long>(mode, 0, 254));
    jbox_processlegacydefaults(&x->box, d, 0);
    attr_dictionary_process(x, d);
    x->loading = panel_loaded;
    // Run once the attributes are in place, since it depends on the shape and the fill together.
    panel_update_disabled(x);
    jbox_ready(&x->box);
    x->ready = 1;
    gensym("#X")->s_thing = &x->box.b_ob;
    return x;
}

// Old-format lines reach the newest panel through "#X": never a freed one.
void panel_free(t_panel *x) noexcept
{
    panel_done(x);
    jbox_free(&x->box);
}

// Without a setter the attribute writes the int32_t field at offset directly, so range limits have
// to come from a filter added afterwards or from the code that reads the field.
void panel_long_attr(t_class *c, const char *name, size_t offset, const char *fallback,
                     const char *label, const char *order, method setter = nullptr)
{
    class_addattr(c, attr_offset_new(name, gensym("long"), 0, nullptr, setter,
                                     static_cast<int32_t>(offset)));
    class_attr_addattr_parse(c, name, "default", gensym("atom"), 0, fallback);
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "order", gensym("long"), 0, order);
    module_attr_setsymbol(c, name, "label", gensym_tr(label));
    module_attr_setsymbol(c, name, "category", gensym_tr("Appearance"));
}

void panel_add_shape_attributes(t_class *c)
{
    panel_long_attr(c, "shape", offsetof(t_panel, shape), "0", "Shape", "1",
                    module_method(panel_setshape));
    class_attr_addattr_parse(c, "shape", "style", gensym("symbol"), 0, "enumindex");
    // The style stores the position in this list, so the order must follow panel_shape.
    module_attr_setsymbols(c, "shape", "enumvals", {"Rectangle", "Circle", "Triangle", "Arrow"});
    panel_long_attr(c, "border", offsetof(t_panel, border), "0", "Border Size", "2");
    // Keeps the border from going below 0. The shadow has no such filter, as its sign selects
    // raised or sunken.
    attr_addfilter_clip(class_attr_get(c, gensym("border")), 0, 0, 1, 0);
    panel_long_attr(c, "shadow", offsetof(t_panel, shadow), "0", "Shadow Size", "3");
    panel_long_attr(c, "rounded", offsetof(t_panel, rounded), "8", "Roundness of Box Corners", "4");
    attr_addfilter_clip(class_attr_get(c, gensym("rounded")), 0, 0, 1, 0);
    panel_long_attr(c, "horizontal_direction", offsetof(t_panel, horizontal_direction), "0",
                    "Horizontal Direction", "7");
    class_attr_addattr_parse(c, "horizontal_direction", "style", gensym("symbol"), 0, "enumindex");
    module_attr_setsymbols(c, "horizontal_direction", "enumvals", {"Left to Right", "Right to Left"});
    panel_long_attr(c, "vertical_direction", offsetof(t_panel, vertical_direction), "0",
                    "Vertical Direction", "8");
    class_attr_addattr_parse(c, "vertical_direction", "style", gensym("symbol"), 0, "enumindex");
    // Positions 0, 1 and 2 are the values panel_paint_triangle tests for the tip.
    module_attr_setsymbols(c, "vertical_direction", "enumvals",
                           {"Top to Bottom", "Center", "Bottom to Top"});
    panel_long_attr(c, "arrow_orientation", offsetof(t_panel, arrow_orientation), "0",
                    "Arrow Orientation", "9");
    class_attr_addattr_parse(c, "arrow_orientation", "style", gensym("symbol"), 0, "enumindex");
    module_attr_setsymbols(c, "arrow_orientation", "enumvals",
                           {"Left to Right", "Right to Left", "Top to Bottom", "Bottom to Top"});
    for (const char *name : {"shape", "border", "rounded"})
        class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
}

// Registers an attribute without a field behind it; its value lives in the fill and is reached
// through getter and setter. Each is hidden from the user. Those not marked obsolete also ask for
// a repaint, provided they can be set.
void panel_old_attr(t_class *c, const char *name, method getter, method setter,
                    const char *legacy, bool obsolete)
{
    class_addattr(c, attribute_new(name, gensym("atom"), 0, getter, setter));
    class_attr_addattr_parse(c, name, "invisible", gensym("long"), 0, "1");
    if (obsolete) class_attr_addattr_parse(c, name, "obsolete", gensym("long"), 0, "1");
    if (!obsolete && setter) class_attr_addattr_parse(c, name, "paint", gensym("long"), 0, "1");
    if (legacy) module_attr_legacydefault(c, name, legacy);
}

void panel_add_old_attributes(t_class *c)
{
    panel_old_attr(c, "bgcolor", module_method(panel_bgcolor_get), module_method(panel_bgcolor_set),
                   "0.66 0.66 0.66 1.", true);
    module_attr_addrgbalias(c, "brgb", "bgcolor");  // bytes 0..255, as old documents give them
    panel_old_attr(c, "grad1", nullptr, module_method(panel_grad_set<1>), "0.75 0.79 0.93 1.", true);
    panel_old_attr(c, "grad2", nullptr, module_method(panel_grad_set<2>), "0.66 0.66 0.72 1.", true);
    panel_old_attr(c, "mode", nullptr, module_method(panel_mode_set), "0", true);
    panel_old_attr(c, "angle", nullptr, module_method(panel_fillkey_set), "0", true);
    for (const char *name : {"proportion", "pt1", "pt2"})
        panel_old_attr(c, name, nullptr, module_method(panel_fillkey_set), nullptr, false);
    // Has no setter and no default, so it can only be read.
    panel_old_attr(c, "cornersize", module_method(panel_cornersize_get), nullptr, nullptr, false);
}

void panel_add_colours(t_class *c)
{
    module_attr_addcolour(c, "bgfillcolor", offsetof(t_panel, bgfillcolor), "Interior Color",
                          module_method(jgraphics_attr_setrgba));
    module_attr_addcolour(c, "bordercolor", offsetof(t_panel, bordercolor), "Border Color",
                          module_method(jgraphics_attr_setrgba));
    for (const char *name : {"bgfillcolor", "bordercolor"})
        class_attr_addattr_parse(c, name, "preview", gensym("symbol"), 0, "rect_fill");
    class_attr_setstyle(c, "bgfillcolor");
    // The border follows the style's "color" entry, while bgfillcolor takes part in styles under
    // its own name.
    class_attr_stylemap(c, "bordercolor", "color");
    class_attr_addattr_parse(c, "bgfillcolor", "basic", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "bgfillcolor", "introduced", gensym("symbol"), 0, "7.0.0");
    // Declares the attribute as a fill, so that it can hold a gradient as well as a plain colour.
    class_attr_setfill(c, "bgfillcolor", 1);
    module_attr_addrgbalias(c, "frgb", "bordercolor");
    class_parameter_register_default_color(c, gensym("bgfillcolor"), live_default_color_symbol(1));
}

void panel_add_attributes(t_class *c)
{
    panel_add_shape_attributes(c);
    panel_add_colours(c);
    class_addattr(c, attr_offset_new("drag_window", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_panel, drag_window)));
    class_attr_addattr_parse(c, "drag_window", "default", gensym("atom"), 0, "0");
    class_attr_addattr_parse(c, "drag_window", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "drag_window", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "drag_window", "style", gensym("symbol"), 0, "onoff");
    module_attr_setsymbol(c, "drag_window", "label", gensym_tr("Drag Window"));
    module_attr_setsymbol(c, "drag_window", "category", gensym_tr("Value"));
    panel_add_old_attributes(c);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 128. 128.");
    class_attr_addattr_parse(c, "patching_size", "min", gensym("atom"), 0, "4. 4.");
    // Clicks pass through by default, which agrees with drag_window starting at 0. Turning
    // drag_window on makes panel_notify clear the flag.
    class_attr_addattr_parse(c, "ignoreclick", "default", gensym("atom"), 0, "1");
    class_attr_addattr_parse(c, "style", "introduced", gensym("symbol"), 0, "7.0.0");
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = module_box_class_new("panel", module_method(panel_new), module_method(panel_free),
                                      sizeof(t_panel), 0);
    class_addmethod(c, module_method(panel_size), "size", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(panel_paint), "paint", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(panel_assist), "assist", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(panel_jsave), "jsave", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(panel_info), "info", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(panel_done), "done", 0);
    class_addmethod(c, module_method(panel_color), "color", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(panel_mousedown), "mousedown", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(panel_mousedrag), "mousedrag", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(panel_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(module_stdargs_firstfour), "stdargs", ZOL_ARG_CANT, 0);
    t_atom one;
    atom_setlong(&one, 1);
    for (const char *name : {"done", "color"}) module_method_setattr(c, name, "undocumented", one);
    panel_add_attributes(c);
    class_register(gensym("box"), c);
    // Stored last, when the class is complete, for panel_new to use.
    panel_class = c;
}
