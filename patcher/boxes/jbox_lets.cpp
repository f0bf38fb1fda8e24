// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's inlets and outlets. The box's header links are copies of the held object's chains
   (an obex container counts as no inlet), and with drawfirstin the held object itself is inlet
   0. Let rectangles spread the lets across the box's width from the patcher's let geometry;
   each kernel inlet keeps its let's x, which orders an outlet's connections. jbox_canconnect
   says whether a cord may join two boxes. When the held object is not the box itself, the
   chains belong to that object: the box clears its links before either is freed. Main thread;
   "dynlet_begin" and "dynlet_end" bracket a run-time change inside the global critical
   region. */
#include <algorithm>

#include "kernel/object/classes/class_internal.h"
#include "kernel/object/messages/inlet_internal.h"
#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"
#include "zol_systhread.h"

namespace {

// Without an object in b_firstin the box stands for itself, so the result is never null for a
// valid box.
t_object *held(t_jbox *b)
{
    return b->b_firstin ? b->b_firstin : &b->b_ob;
}

// Counts only the links in the box's header; the inlet that b_drawfirstin adds is left to
// jbox_countinlets.
int32_t chain_inlets(t_jbox *b)
{
    int32_t n = 0;
    for (auto *in = reinterpret_cast<t_inlet *>(b->b_ob.o_inlet); in; in = inlet_next(in)) ++n;
    return n;
}

// False also for a null object or one without a class, which is then given the leftmost inlet.
bool class_without_inlet(t_object *object)
{
    t_class *c = object ? object_class(object) : nullptr;
    return c && c->c_noinlet;
}

// Let count and geometry of the box.
struct LetGeometry {
    double width;        // W
    double height;       // H
    double target;       // t
    double inset;        // i
    // A larger ratio gives wider lets and narrower gaps when several share the width.
    double scale;        // s
};

// Takes geometry already read, so that place_inlets asks the patcher only once.
LetGeometry geometry_of(t_jbox *b, const t_jpatcher_letgeometry &lets)
{
    return {b->b_patching_rect[2], b->b_patching_rect[3], lets.targetwidth, lets.inset,
            lets.scaleratio};
}

LetGeometry geometry_of(t_jbox *b)
{
    return geometry_of(b, jpatcher_getletgeometry(b->b_patcher));
}

// The horizontal part of a let rectangle: x and width of let n of count.
void horizontal(const LetGeometry &g, double corner, int32_t n, int32_t count, double *x,
                double *width)
{
    // f is the centre of the first let when its left edge lies on the inset: t 10 and i 5 give 10.
    const double W = g.width, t = g.target, i = g.inset;
    double f = t * 0.5 + i;
    if (count >= 2) {
        // With W 100, t 10, i 5, s 0.5 and three lets, w is 80 * 0.5 / 2.5 = 16, cut to the target
        // 10. The centres fall at 10, 50 and 90.
        double w = (W - 2.0 * f) * g.scale / (count - g.scale);
        if (w > t) {
            *width = t;
        } else if (w < 4.0) {
            *width = 4.0;
            // Lets of the minimum width no longer fit between the margins, so the margin is
            // recomputed to put centres 4 apart, the row centred. W 40 with eight lets gives f =
            // (40 - 28) / 2 = 6 and centres 6, 10 up to 34. When even that is too wide, the corner
            // term holds the margin and the lets overlap.
            if (count * 4.0 > W - 2.0 * f + 4.0) f = std::max(corner * 0.3, (W - (count - 1) * 4.0) * 0.5);
        } else {
            *width = w;
        }
    } else if (t * 0.5 + f > W - 3.0) {
        if (W - 3.0 - f >= 3.0) {
            *width = 2.0 * (W - 3.0 - f);
        } else if (W - 9.0 > 1.0) {
            *x = W - 9.0;
            *width = 6.0;
            // Returns early to keep this rectangle, 6 wide and ending 3 before the right edge,
            // from the leftmost-let adjustment at the end. With f 10 and W 14 it starts at 5.
            return;
        } else {
            *x = 0.1 * W;
            *width = std::min(0.8 * W, 6.0);
            // The last resort for a box at most 10 wide: W 5 gives x 0.5 and width 4.
            return;
        }
    } else {
        *width = t;
    }
    // The first let and a lone let sit at f; testing count also keeps the division by count - 1
    // away from zero.
    double centre = n == 0 || count < 2 ? f : (W - 2.0 * f) * n / (count - 1) + f;
    *x = centre - *width * 0.5;
    if (*x < 0.0) *x = 0.0;
    // A narrowed first let would start right of the inset, so it is put back there at full target
    // width. With W 60, t 10, i 5, s 0.5 and five lets, w is about 4.4 and x would be 7.8; let 0
    // becomes 5 and 10 wide while the others stay narrow.
    if (n == 0 && *x > i) {
        *x = i;
        *width = t;
    }
}

// The x of each inlet's let rectangle, as jbox_getletrect gives it, with the count and the
// patcher's geometry read once for the whole chain: every box made comes here twice.
void place_inlets(t_jbox *b)
{
    auto *first = reinterpret_cast<t_inlet *>(b->b_ob.o_inlet);
    if (!first) return;
    const int32_t count = jbox_countinlets(b);
    const t_jpatcher_letgeometry lets = jpatcher_getletgeometry(b->b_patcher);
    const LetGeometry g = geometry_of(b, lets);
    // Narrowed to float because jbox_getletrect gets the corner size through a float field; both
    // must yield the same x.
    const double corner = static_cast<float>(lets.cornersize);
    // With b_drawfirstin, let 0 is the object itself and has no t_inlet to hold an x, so the chain
    // starts at let 1. count already includes let 0.
    int32_t n = b->b_drawfirstin ? 1 : 0;
    for (t_inlet *in = first; in; in = inlet_next(in), ++n) {
        double x = 0.0, width = 0.0;
        horizontal(g, corner, n, count, &x, &width);
        inlet_setletx(in, x);
    }
}

// Some let of the chain is not yet joined to the other end.
bool some_inlet_free(t_jbox *destination, t_outlet *outlet)
{
    // Goes through jbox_getinlet, so the held object as inlet 0 is tested too.
    for (int32_t i = 0; i < jbox_countinlets(destination); ++i)
        if (!outlet_isconnectedto(outlet, jbox_getinlet(destination, i))) return true;
    return false;
}

bool some_outlet_free(t_jbox *source, void *inlet)
{
    for (int32_t i = 0; i < jbox_countoutlets(source); ++i)
        if (!outlet_isconnectedto(static_cast<t_outlet *>(jbox_getoutlet(source, i)), inlet))
            return true;
    return false;
}

// Sets up the lets for object, or for the held one when null. The flag is set before the refresh,
// since the let count and positions depend on it; it is not cleared here for a class without an
// inlet.
void *box_iosetup(t_jbox *b, t_object *object) noexcept
{
    if (!class_without_inlet(object ? object : held(b))) b->b_drawfirstin = 1;
    jbox_refreshlets(b);
    return nullptr;
}

// The order matters: the links and let positions are renewed first, so that the patcher's lines,
// the notice and the redraw all work from the new lets.
void *box_dynlet_update(t_jbox *b) noexcept
{
    jbox_refreshlets(b);
    if (b->b_patcher) {
        jpatcher_updatelinesofbox(b->b_patcher, &b->b_ob);
        static t_symbol *const inletoutlet = gensym("inletoutlet");
        jpatcher_boxnotify(b->b_patcher, &b->b_ob, inletoutlet);
    }
    jbox_redraw(b);
    return nullptr;
}

// Leaves the critical region entered on return; a matching "dynlet_end" must follow to release it.
void *box_dynlet_begin(t_jbox *) noexcept
{
    critical_enter(nullptr);
    return nullptr;
}

void *box_dynlet_end(t_jbox *b) noexcept
{
    // Done before leaving the region, so that the box's copied links are renewed while the change
    // is still covered.
    box_dynlet_update(b);
    critical_exit(nullptr);
    return nullptr;
}

}  // namespace

int32_t jbox_countinlets(t_jbox *b) noexcept
{
    return b ? chain_inlets(b) + (b->b_drawfirstin ? 1 : 0) : 0;
}

int32_t jbox_countoutlets(t_jbox *b) noexcept
{
    return b ? outlet_count(&b->b_ob) : 0;
}

// The result is of two kinds: the held object itself for inlet 0 with b_drawfirstin, otherwise a
// t_inlet. Null when n is negative or past the chain.
void *jbox_getinlet(t_jbox *b, int32_t n) noexcept
{
    if (!b || n < 0) return nullptr;
    if (b->b_drawfirstin) {
        if (n == 0) return held(b);
        // The chain does not hold let 0: inlet 2 of the box is then the second link of the chain.
        --n;
    }
    auto *in = reinterpret_cast<t_inlet *>(b->b_ob.o_inlet);
    for (; in && n > 0; --n) in = inlet_next(in);
    return in;
}

void *jbox_getoutlet(t_jbox *b, int32_t n) noexcept
{
    return b && n >= 0 ? outlet_nth(&b->b_ob, n) : nullptr;
}

void jbox_getdrawparams(t_jbox *b, t_jbox_drawparams *params) noexcept
{
    if (!b || !params) return;
    t_jpatcher_boxdefaults defaults;
    jpatcher_getboxdefaults(b->b_patcher, &defaults);
    params->inletheight = static_cast<float>(defaults.inletheight);
    params->inletoffset = static_cast<float>(defaults.inletoffset);
    params->outletheight = static_cast<float>(defaults.outletheight);
    params->outletoffset = static_cast<float>(defaults.outletoffset);
    params->cornersize = static_cast<float>(defaults.cornersize);
    // A box without a border gets thickness 0 whatever the patcher's default says.
    params->borderthickness = b->b_border ? static_cast<float>(defaults.borderthickness) : 0.0f;
    for (int i = 0; i < 4; ++i) {
        params->bordercolor[i] = defaults.bordercolor[i];
        params->fillcolor[i] = defaults.fillcolor[i];
    }
}

t_zol_err jbox_getletrect(t_jbox *b, int32_t n, double *rect, double *value,
                          int32_t isoutlet) noexcept
{
    if (!b || !rect) return ZOL_ERR_GENERIC;
    int32_t count = isoutlet ? jbox_countoutlets(b) : jbox_countinlets(b);
    // Checked before anything is written, so a bad number leaves rect untouched.
    if (n < 0 || n >= count) return ZOL_ERR_GENERIC;
    t_jbox_drawparams p{};
    jbox_getdrawparams(b, &p);
    LetGeometry g = geometry_of(b);
    if (isoutlet) {
        rect[3] = p.outletheight;
        // The centre lies outletoffset above the bottom edge: height 22, let height 4 and offset 1
        // give y 19 and centre 21.
        rect[1] = g.height - p.outletheight * 0.5 - p.outletoffset;
    } else {
        rect[3] = p.inletheight;
        // The centre lies inletoffset below the top edge, so y may be negative: let height 4 and
        // offset 1 give -1.
        rect[1] = p.inletoffset - p.inletheight * 0.5;
    }
    horizontal(g, p.cornersize, n, count, &rect[0], &rect[2]);
    if (value) *value = 0.0;
    return ZOL_ERR_NONE;
}

double jbox_minletwidth(t_jbox *b) noexcept
{
    if (!b || !b->b_patcher) return 0.0;
    LetGeometry g = geometry_of(b);
    double n = std::max(jbox_countinlets(b), jbox_countoutlets(b));
    // Room for the longer row at target width, with gaps of half a let and an inset at both ends:
    // three lets, t 10 and i 5 give 30 + 10 + 10 = 50.
    return n * g.target + 2.0 * g.inset + 0.5 * g.target * (n - 1.0);
}

void jbox_refreshlets(t_jbox *b) noexcept
{
    if (!b) return;
    t_object *object = held(b);
    // A box that holds itself owns its chains, so there is nothing to copy.
    if (object != &b->b_ob) {
        // The held object may already be gone; its chains are read only while it is live,
        // otherwise the links become null and no freed let is walked.
        bool live = liveobject_check(object);
        b->b_ob.o_inlet = live ? reinterpret_cast<struct inlet *>(inlet_first(object)) : nullptr;
        b->b_ob.o_outlet = live ? object->o_outlet : nullptr;
    }
    place_inlets(b);
}

void jbox_adoptobject(t_jbox *b) noexcept
{
    if (!b) return;
    jbox_redraw(b);
    b->b_drawfirstin = 0;
    static t_symbol *const newest = gensym("g_zol_newest");  // every box made comes here
    static t_symbol *const imbed = gensym("imbed");
    // The symbol's s_thing is the address of a variable holding the newest object, hence the
    // second dereference.
    auto **slot = reinterpret_cast<t_object **>(newest->s_thing);
    b->b_firstin = slot ? *slot : nullptr;
    // Dropped at once, so links to a previous object's chains do not survive when there is no new
    // object or it takes the "imbed" path.
    b->b_ob.o_inlet = nullptr;
    b->b_ob.o_outlet = nullptr;
    t_object *object = b->b_firstin;
    if (!object) return;
    // An object that answers "imbed" is handed the box and the usual let setup is skipped;
    // "iosetup" performs those same steps when sent to the box.
    if (jbox_answers(object, imbed)) {
        object_method(object, imbed, b);
        return;
    }
    if (!class_without_inlet(object)) b->b_drawfirstin = 1;
    jbox_refreshlets(b);
}

// A negative outlet or inlet means "any": the answer is then whether some let on that side is not
// yet joined to the given one. A box never connects to itself.
int32_t jbox_canconnect(t_jbox *destination, t_jbox *source, int32_t outlet,
                        int32_t inlet) noexcept
{
    if (!destination || !source || destination == source) return 0;
    int32_t inlets = jbox_countinlets(destination);
    int32_t outlets = jbox_countoutlets(source);
    // Only upper bounds are tested, so that negative numbers reach the "any let" cases below.
    if (inlets == 0 || outlets == 0 || outlet >= outlets || inlet >= inlets) return 0;
    if (outlet >= 0 && inlet >= 0) {
        auto *out = static_cast<t_outlet *>(jbox_getoutlet(source, outlet));
        void *in = jbox_getinlet(destination, inlet);
        // A second cord between the same two lets is refused.
        if (outlet_isconnectedto(out, in)) return 0;
        if (destination->b_firstin && source->b_firstin &&
            jbox_answers(source->b_firstin, gensym("connectionaccept"))) {
            using Accept = t_atom_long (*)(t_object *, t_object *, t_atom_long, t_atom_long,
                                           void *, void *);
            // Called through a typed pointer to pass the numbers as t_atom_long and read the
            // answer as one; non-zero accepts.
            auto accept = reinterpret_cast<Accept>(
                object_getmethod(source->b_firstin, gensym("connectionaccept")));
            return accept(source->b_firstin, destination->b_firstin, outlet, inlet, out, in) ? 1
                                                                                            : 0;
        }
        return 1;
    }
    if (outlet >= 0)
        return some_inlet_free(destination,
                               static_cast<t_outlet *>(jbox_getoutlet(source, outlet)))
                   ? 1
                   : 0;
    if (inlet >= 0) return some_outlet_free(source, jbox_getinlet(destination, inlet)) ? 1 : 0;
    // Both numbers negative: no let was named, so there is nothing to test.
    return 0;
}

void *jbox_grow_outlet(t_jbox *b, int32_t n) noexcept
{
    if (!b || n < 0) return nullptr;
    t_object *object = held(b);
    // Appends until outlet n exists: an object with one outlet and n 3 gets three more. A failed
    // append ends the loop, and the lookup below then decides the result.
    for (int32_t count = outlet_count(object); count <= n; ++count)
        if (!outlet_append(object, nullptr, nullptr)) break;
    // The outlets were added to the held object; the box's header still has the old link, which is
    // null if there were none before.
    jbox_refreshlets(b);
    return outlet_nth(object, n);
}

// The added inlets forward to the object itself: a placeholder ignores what they bring.
void *jbox_grow_inlet(t_jbox *b, int32_t n) noexcept
{
    if (!b || n < 0) return nullptr;
    t_object *object = held(b);
    for (int32_t count = inlet_count(object); count <= n; ++count)
        if (!inlet_append(object, object, nullptr, nullptr)) break;
    jbox_refreshlets(b);
    // Looked up through the box, so n counts the object itself as inlet 0 when b_drawfirstin is
    // set.
    return jbox_getinlet(b, n);
}

void jbox_lets_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(box_iosetup), "iosetup", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_dynlet_begin), "dynlet_begin", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_dynlet_end), "dynlet_end", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(box_dynlet_update), "dynlet_update", ZOL_ARG_CANT, 0);
}
