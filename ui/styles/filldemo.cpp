// SPDX-License-Identifier: GPL-3.0-or-later
/* The fill demonstration box. Its fill attribute "bgcolor" takes the style key "bgfillcolor";
   the box keeps the fill decoded, read again whenever "bgcolor" changes, and writes it back
   whole after every drag. Handles are hit where they were last drawn. Main thread. */
#include "ui/styles/filldemo.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "graphics/context/jfill.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/styles/style_sheet.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_style.h"

namespace {
namespace filldemo_local {

// Draws a box filled by its own fill attribute and, in edit mode, lets the mouse move the
// gradient's two points and its proportion. Painting turns the fill's unit coordinates into pixels
// and records where the handles landed; a mouse press compares against that record and stores
// which handle was taken. A drag then decodes the fill, changes one part, writes it back and asks
// for a redraw. Class set-up must run before an object can be made, and the geometry helpers at
// the end hold no state.
constexpr int32_t filldemo_box_flags =
    ZOL_JBOX_DRAWFIRSTIN | ZOL_JBOX_NODRAWBOX | ZOL_JBOX_GROWBOTH;  // 67
// Handles 0 and 1 double as indices into drawn and outofrange; these two values are not valid
// indices and must be sorted out first.
constexpr int32_t handle_none = -1, handle_proportion = 2;
constexpr double handle_half = 4.0;   // point handles: an 8 by 8 square
constexpr double line_grey = 0.8;
constexpr double outside_grey = 0.85, inside_grey = 0.25;

typedef struct filldemo {
    // Must stay the first member, because a pointer to the whole struct is also passed as the
    // object itself.
    t_jbox box;
    char editmode;
    int32_t dragged;       // -1 none, 0 start, 1 end, 2 proportion
    // Working copy of the attribute's value. A change made only here is lost at the next decode,
    // so drags end in write_back.
    t_jfill fill;
    // One flag for each point, 1 when it lies outside the box and its handle has to be drawn on
    // the edge.
    char outofrange[2];
    t_pt drawn[2];         // last drawn handle positions, unit coordinates
    // Size taken from the patching rectangle at creation, used by box_rect when it has no view to
    // ask.
    double createdwidth, createdheight;
    double linelength;     // pixels, as last drawn
} t_filldemo;

t_class *filldemo_class = nullptr;

t_symbol *sym(const char *name)
{
    return gensym(name);
}

void update_outofrange(t_filldemo *x)
{
    x->outofrange[0] = static_cast<char>(filldemo_outofrange(x->fill.pt1));
    x->outofrange[1] = static_cast<char>(filldemo_outofrange(x->fill.pt2));
}

// Replaces the whole working copy, so the range flags are derived again with it; they must match
// the points before the next draw.
void decode(t_filldemo *x)
{
    object_attr_getjfill(&x->box.b_ob, sym("bgcolor"), &x->fill);
    update_outofrange(x);
}

// The decoded fill becomes the value of "bgcolor"; the fill layer keeps its own copy. Decoded
// again at once, as the box may not hear its own change.
void write_back(t_filldemo *x)
{
    t_dictionary *d = dictionary_new();
    // Without a dictionary the attribute keeps its former value, and the next decode brings that
    // back into the box.
    if (!d) return;
    object_fill_todictionary(&x->fill, d);
    t_atom a;
    atom_setobj(&a, d);
    object_attr_setvalueof(&x->box.b_ob, sym("bgcolor"), 1, &a);
    object_free(d);
    decode(x);
}

t_pt point(const t_filldemo *x, int32_t which)
{
    return which == 0 ? x->fill.pt1 : x->fill.pt2;
}

// Unit coordinates where handle `which` is drawn now; remembered for the next draw and hits.
t_pt drawn_position(t_filldemo *x, int32_t which)
{
    const int32_t other = 1 - which;
    t_pt p = point(x, which);
    if (x->outofrange[which]) {
        t_pt from = point(x, other);
        // With both points outside there is no inner point to aim from, so the other handle's last
        // drawn place is used, pulled just inside: a handle drawn at x 1.0 counts as 0.99. The
        // line from there to p then starts within the box and has an edge to cross.
        if (x->outofrange[other]) {
            from.x = std::clamp(x->drawn[other].x, 0.01, 0.99);
            from.y = std::clamp(x->drawn[other].y, 0.01, 0.99);
        }
        p = filldemo_edgepoint(p, from);
    }
    x->drawn[which] = p;
    return p;
}

t_rect box_rect(t_filldemo *x, t_object *view)
{
    t_rect r = {0.0, 0.0, x->createdwidth, x->createdheight};
    if (view) jbox_get_rect_for_view(&x->box.b_ob, view, &r);
    return r;
}

void draw_point_handle(t_jgraphics *g, t_pt at, bool outside)
{
    jgraphics_ellipse(g, at.x - handle_half, at.y - handle_half, 2 * handle_half,
                      2 * handle_half);
    jgraphics_set_source_rgba(g, 1.0, 1.0, 1.0, 1.0);
    // Keeps the path, so that the stroke below outlines the same circle.
    jgraphics_fill_preserve(g);
    const double grey = outside ? outside_grey : inside_grey;
    jgraphics_set_source_rgba(g, grey, grey, grey, 1.0);
    jgraphics_set_line_width(g, 2.0);
    jgraphics_stroke(g);
}

void draw_handles(t_filldemo *x, t_jgraphics *g, double w, double h)
{
    // The order matters when both points are outside: handle 1 is worked out from the place just
    // stored for handle 0, while handle 0 used handle 1's place from the draw before.
    const t_pt u0 = drawn_position(x, 0);
    const t_pt u1 = drawn_position(x, 1);
    const t_pt p0 = {u0.x * w, u0.y * h}, p1 = {u1.x * w, u1.y * h};
    jgraphics_set_line_width(g, 2.0);
    jgraphics_set_source_rgba(g, line_grey, line_grey, line_grey, 1.0);
    jgraphics_move_to(g, p0.x, p0.y);
    jgraphics_line_to(g, p1.x, p1.y);
    jgraphics_stroke(g);
    // Kept for hit, which has to put the middle handle at the same fraction of the line as this
    // draw did.
    x->linelength = std::hypot(p1.x - p0.x, p1.y - p0.y);
    const double m = filldemo_handlefraction(x->linelength, x->fill.proportion);
    const t_pt mid = {p0.x + m * (p1.x - p0.x), p0.y + m * (p1.y - p0.y)};
    jgraphics_ellipse(g, mid.x - 3.0, mid.y - 3.0, 6.0, 6.0);
    // Uses the line's grey, still the current source; it has to come before the point handles,
    // which set their own colours and cover it where they overlap.
    jgraphics_fill(g);
    draw_point_handle(g, p0, x->outofrange[0]);
    draw_point_handle(g, p1, x->outofrange[1]);
}

void *filldemo_paint(t_filldemo *x, t_object *view) noexcept
{
    t_jgraphics *g = view ? patcherview_get_jgraphics(view) : nullptr;
    if (!g) return nullptr;
    const t_rect r = box_rect(x, view);
    // Only the size of the view's rectangle is used: drawing and mouse positions both count from
    // the box's own corner.
    const t_rect at_origin = {0.0, 0.0, r.width, r.height};
    jgraphics_attr_fillrect(&x->box.b_ob, g, sym("bgcolor"), &at_origin);
    if (x->editmode) draw_handles(x, g, r.width, r.height);
    return nullptr;
}

// The low edges belong to the square and the high ones do not: around a centre at 50, positions
// from 46 up to but not including 54 hit.
bool in_square(t_pt mouse, t_pt centre)
{
    return mouse.x >= centre.x - handle_half && mouse.x < centre.x + handle_half &&
           mouse.y >= centre.y - handle_half && mouse.y < centre.y + handle_half;
}

int32_t hit(const t_filldemo *x, t_pt mouse, double w, double h)
{
    const t_pt p0 = {x->drawn[0].x * w, x->drawn[0].y * h};
    const t_pt p1 = {x->drawn[1].x * w, x->drawn[1].y * h};
    // Point handles are tried before the middle one, so on a very short line the ends can still be
    // taken.
    if (in_square(mouse, p0)) return 0;
    if (in_square(mouse, p1)) return 1;
    const double m = filldemo_handlefraction(x->linelength, x->fill.proportion);
    const t_pt mid = {p0.x + m * (p1.x - p0.x), p0.y + m * (p1.y - p0.y)};
    return in_square(mouse, mid) ? handle_proportion : handle_none;
}

void drag_proportion(t_filldemo *x, t_pt mouse, double w, double h)
{
    const t_pt s = {x->drawn[0].x * w, x->drawn[0].y * h};
    const t_pt e = {x->drawn[1].x * w, x->drawn[1].y * h};
    const double dx = e.x - s.x, dy = e.y - s.y;
    const double squared = dx * dx + dy * dy;
    // Both handles drawn on one spot give no direction to project on, and the division below would
    // be by zero.
    if (squared == 0.0) {
        x->fill.proportion = 0.0;
        return;
    }
    // Projects the mouse onto the drawn line, ignoring its distance from it. With ends at (0, 0)
    // and (100, 0), a mouse at (30, 50) gives (30 * 100 + 50 * 0) / 10000 = 0.3.
    const double along = ((mouse.x - s.x) * dx + (mouse.y - s.y) * dy) / squared;
    x->fill.proportion = std::clamp(along, 0.01, 0.99);
}

void drag_point(t_filldemo *x, t_pt mouse, double w, double h)
{
    // The mouse may be outside the box, so the result is not limited to 0..1: x 300 in a box 200
    // wide gives 1.5. A box without width or height gives 0 rather than a division by zero.
    const t_pt unit = {w > 0 ? mouse.x / w : 0.0, h > 0 ? mouse.y / h : 0.0};
    if (x->dragged == 0) {
        x->fill.pt1 = unit;
    } else {
        x->fill.pt2 = unit;
    }
    x->fill.points = 1;
    x->outofrange[x->dragged] =
        mouse.x < 0 || mouse.x >= w || mouse.y < 0 || mouse.y >= h ? 1 : 0;
}

void drag(t_filldemo *x, t_object *view, t_pt mouse)
{
    if (x->dragged == handle_none) return;
    const t_rect r = box_rect(x, view);
    // Starts from the attribute's present value, since write_back stores the whole fill and would
    // otherwise put back stale colours or points.
    decode(x);
    if (x->dragged == handle_proportion) {
        drag_proportion(x, mouse, r.width, r.height);
    } else {
        drag_point(x, mouse, r.width, r.height);
    }
    write_back(x);
    object_notify(x, sym("fill_dictionary_changed"), nullptr);
    jbox_redraw(&x->box);
}

void *filldemo_mousedown(t_filldemo *x, t_object *view, t_pt mouse, long) noexcept
{
    if (!x->editmode) return nullptr;
    const t_rect r = box_rect(x, view);
    // Stored even when nothing was hit, which replaces the handle of the previous drag and makes
    // the coming drag calls do nothing.
    x->dragged = hit(x, mouse, r.width, r.height);
    object_notify(x, sym("drag_start"), nullptr);
    return nullptr;
}

void *filldemo_mousedrag(t_filldemo *x, t_object *view, t_pt mouse, long) noexcept
{
    if (x->editmode) drag(x, view, mouse);
    return nullptr;
}

void *filldemo_mouseup(t_filldemo *x, t_object *view, t_pt mouse, long) noexcept
{
    if (!x->editmode) return nullptr;
    // Applies the release position as well, so a press and release without movement still puts a
    // taken point under the mouse.
    drag(x, view, mouse);
    object_notify(x, sym("drag_end"), nullptr);
    return nullptr;
}

void *filldemo_notify(t_filldemo *x, t_symbol *s, t_symbol *msg, void *sender,
                      void *data) noexcept
{
    // Only the box's own "bgcolor" change matters here, with data being the attribute object;
    // every message still goes on to jbox_notify.
    if (msg == sym("attr_modified") && sender == x && data &&
        style_attributename(static_cast<t_object *>(data)) == sym("bgcolor"))
        decode(x);
    return reinterpret_cast<void *>(
        static_cast<intptr_t>(jbox_notify(&x->box, s, msg, sender, data)));
}

t_zol_err angle_get(t_filldemo *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    const double dy = x->fill.pt2.y - x->fill.pt1.y, dx = x->fill.pt2.x - x->fill.pt1.x;
    // Worked out from the points, so it follows a drag. The sign is turned because y grows
    // downwards: from (0, 0) to (0, 1) atan2 gives 90 degrees, which becomes -90 + 360 = 270.
    // Adding 360 before fmod keeps the answer from being negative.
    const double degrees = std::atan2(dy, dx) * (-180.0 / M_PI) + 360.0;
    atom_setfloat(*av, std::fmod(degrees, 360.0));
    return ZOL_ERR_NONE;
}

t_zol_err angle_set(t_filldemo *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    if (ac != 1 || !av) return ZOL_ERR_NONE;
    x->fill.angle = atom_getfloat(av);
    jfill_pointsfromangle(x->fill.angle, &x->fill.pt1, &x->fill.pt2);
    x->outofrange[0] = x->outofrange[1] = 0;
    return ZOL_ERR_NONE;
}

t_zol_err points_set(t_filldemo *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // Takes x and y of the start, then of the end, in unit coordinates; a list of another length
    // is ignored without an error.
    if (ac != 4 || !av) return ZOL_ERR_NONE;
    decode(x);  // while the box is made it does not hear its own fill change yet
    x->fill.pt1 = {atom_getfloat(av), atom_getfloat(av + 1)};
    x->fill.pt2 = {atom_getfloat(av + 2), atom_getfloat(av + 3)};
    x->fill.points = 1;
    update_outofrange(x);
    write_back(x);
    jbox_redraw(&x->box);
    return ZOL_ERR_NONE;
}

void *filldemo_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The box is made only from a single dictionary argument; anything else yields no object.
    t_dictionary *d = ac == 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_filldemo *>(object_alloc(filldemo_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, filldemo_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    // Defaults go in before the dictionary is processed, so that saved attributes replace them and
    // not the other way round.
    x->editmode = 0;
    x->dragged = handle_none;
    x->fill.gradient = 0;
    x->fill.points = 1;
    x->fill.proportion = 0.5;
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    t_rect r = {0.0, 0.0, 200.0, 200.0};
    jbox_get_patching_rect(&x->box.b_ob, &r);
    x->createdwidth = r.width;
    x->createdheight = r.height;
    decode(x);
    // Gives hit and drawn_position a starting place for each handle before the first paint has
    // recorded one.
    x->drawn[0] = x->fill.pt1;
    x->drawn[1] = x->fill.pt2;
    return x;
}

void filldemo_free(t_filldemo *x) noexcept
{
    jbox_free(&x->box);
}

void add_attributes(t_class *c)
{
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0,
                                           offsetof(t_filldemo, fill) + offsetof(t_jfill, color)));
    class_attr_addattr_parse(c, "bgcolor", "paint", gensym("long"), 0, "1");
    class_attr_stylemap(c, "bgcolor", "bgfillcolor");
    // Needs "bgcolor" to exist already, as it marks that attribute as a fill and adds
    // bgcolor_dictionary, bgcolor_type and the other entries beside it. Flags 0 leaves the class's
    // "jsave" method alone.
    class_attr_setfill(c, "bgcolor", 0);
    class_attr_addattr_parse(c, "bgcolor", "label", gensym("symbol"), 0, "Fill");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 200. 200.");
    class_addattr(c, attr_offset_new("editmode", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_filldemo, editmode)));
    class_attr_addattr_parse(c, "editmode", "paint", gensym("long"), 0, "1");
    class_addattr(c, attr_offset_new("angle", gensym("float64"), 0, as_method(angle_get),
                                     as_method(angle_set),
                                     offsetof(t_filldemo, fill) + offsetof(t_jfill, angle)));
    class_addattr(c, attr_offset_array_new("points", gensym("float64"), 4, 0, nullptr,
                                           as_method(points_set), 0,
                                           offsetof(t_filldemo, fill) + offsetof(t_jfill, pt1)));
    class_addattr(c, attr_offset_new("proportion", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(t_filldemo, fill) +
                                         offsetof(t_jfill, proportion)));
}

}  // namespace filldemo_local
}  // namespace

using namespace filldemo_local;

// Finds where the line from other to p leaves the unit square. From (0.5, 0.5) to (1.5, 1.0) the
// right edge is met at t = 0.5, giving (1, 0.75).
t_pt filldemo_edgepoint(t_pt p, t_pt other) noexcept
{
    if (!filldemo_outofrange(p)) return p;
    const double dx = p.x - other.x, dy = p.y - other.y;
    struct Edge {
        bool horizontal;  // y fixed, else x fixed
        double at;
    };
    for (const Edge edge : {Edge{true, 0.0}, Edge{false, 0.0}, Edge{false, 1.0}, Edge{true, 1.0}}) {
        const double span = edge.horizontal ? dy : dx;
        // A line parallel to this edge never crosses it at one point, and the division below would
        // be by zero.
        if (span == 0.0) continue;
        const double t = (edge.at - (edge.horizontal ? other.y : other.x)) / span;
        if (t < 0.0 || t > 1.0) continue;
        const t_pt crossing = edge.horizontal ? t_pt{other.x + t * dx, edge.at}
                                              : t_pt{edge.at, other.y + t * dy};
        const double along = edge.horizontal ? crossing.x : crossing.y;
        if (along >= 0.0 && along <= 1.0) return crossing;
    }
    // Reached when the line meets no edge, as when both points are (2, 2); each coordinate is then
    // limited by itself, giving (1, 1).
    return {std::clamp(p.x, 0.0, 1.0), std::clamp(p.y, 0.0, 1.0)};
}

// 0 is inside and 1 is outside, the same half-open range that drag_point applies to pixels.
int32_t filldemo_outofrange(t_pt p) noexcept
{
    return p.x < 0.0 || p.x >= 1.0 || p.y < 0.0 || p.y >= 1.0 ? 1 : 0;
}

double filldemo_handlefraction(double length, double proportion) noexcept
{
    // Keeps the middle handle 8 pixels from both ends. At 100 pixels a proportion of 0.02 becomes
    // 0.08; below 16 pixels the lower limit would pass the upper one, which std::clamp does not
    // allow, so the middle is used.
    if (length <= 16.0) return 0.5;
    return std::clamp(proportion, 8.0 / length, 1.0 - 8.0 / length);
}

void filldemo_initclass(void) noexcept
{
    if (filldemo_class) return;
    t_class *c = class_new("filldemo", as_method(filldemo_new), as_method(filldemo_free),
                           sizeof(t_filldemo), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0);
    class_addcodemethod(c, as_method(filldemo_paint), "paint");
    class_addcodemethod(c, as_method(filldemo_mousedown), "mousedown");
    class_addcodemethod(c, as_method(filldemo_mousedrag), "mousedrag");
    class_addcodemethod(c, as_method(filldemo_mouseup), "mouseup");
    class_addcodemethod(c, as_method(filldemo_notify), "notify");
    // Comes after jbox_initclass, since it sets a default on "patching_rect", which is not added
    // here.
    add_attributes(c);
    class_register(gensym("box"), c);
    // Set last: filldemo_new allocates from it, and a second call returns early once it is set.
    filldemo_class = c;
}
