// SPDX-License-Identifier: GPL-3.0-or-later
/* Box order, temporary box marks and group moves. A caller that must walk the box list while
   it changes opens a mark scope, marks the boxes it means, walks and acts on the marked ones,
   then closes the scope; scopes nest, one bit each, so an operation inside another leaves the
   outer marks alone. A 33rd nested scope would need a bit the mark word does not have: it is
   refused and counted, and the scopes outside it stay intact. The order messages, the
   background messages and "moveboxes"/"sizeboxes" are built on the marks. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <new>
#include <unordered_map>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_post.h"

namespace {

// Reorders boxes, switches their background flag and shifts their rectangles on patcher messages.
// The six order and background handlers go through one walk, which acts on the boxes marked in the
// current scope. A scope is one bit in the patcher's markmask, and a box is marked when its b_temp
// has that bit; markoverflow counts the refused scopes above them. Each push needs its own pop, a
// refused one too. The moveboxes and sizeboxes handlers use no marks: they resolve their atoms and
// write the rectangles directly. The constant below is the 32nd scope's bit, 1 doubled 31 times.
constexpr uint32_t last_bit = 0x80000000u;

// Marks live in the b_temp field of t_jbox, so an object that is not a jbox yields null here and
// can be neither marked nor found marked.
t_jbox *as_box(t_object *x)
{
    return jbox_is(x) ? reinterpret_cast<t_jbox *>(x) : nullptr;
}

// While this holds, markmask still carries the bit of the innermost accepted scope. Marking,
// clearing, unmarking and testing must all check it first, or a refused scope would read and
// change that outer scope's marks.
bool in_refused_scope(t_jpatcher *x)
{
    return x->markoverflow > 0;
}

// Looks for the attribute on the box first, then on the object the box holds when that is a
// different one. Null when neither has it, which ends the walk in order().
t_object *neighbour(t_object *box, const char *name)
{
    t_symbol *attribute = gensym(name);
    if (object_attr_get(box, attribute))
        return static_cast<t_object *>(object_attr_getobj(box, attribute));
    t_object *object = jbox_get_object(box);
    if (object != box && object_attr_get(object, attribute))
        return static_cast<t_object *>(object_attr_getobj(object, attribute));
    return nullptr;
}

// What order() does to one marked box. It may move the box within the list, since the walk has by
// then fetched the next one.
typedef void (*t_order_action)(t_object *box);

void send_plain(t_object *box, const char *selector)
{
    object_method(box, gensym(selector));
}

void act_excludebg(t_object *box)
{
    object_attr_setlong(box, gensym("background"), 0);
}
void act_includebg(t_object *box)
{
    object_attr_setlong(box, gensym("background"), 1);
}
void act_sendbackward(t_object *box)
{
    send_plain(box, "sendbackward");
}
void act_bringforward(t_object *box)
{
    send_plain(box, "bringforward");
}
void act_sendtoback(t_object *box)
{
    send_plain(box, "sendtoback");
}
void act_bringtofront(t_object *box)
{
    send_plain(box, "bringtofront");
}

// The one shape of the six order and background messages.
t_zol_err order(t_jpatcher *x, int32_t ac, t_atom *av, bool forward, t_order_action act,
                t_atom *rv)
{
    // Even when this push is refused the rest may run: nothing gets marked, no box tests as
    // marked, and the pop only takes the refusal back off the count.
    jpatcher_box_pushtemp(&x->ob);
    // A pop leaves the bits in the boxes, so an earlier scope at the same depth may have left
    // marks under this very bit. Without the clear, boxes the message did not name would be acted
    // on.
    jpatcher_box_cleartemp(&x->ob);
    jpatcher_box_marktemp(&x->ob, ac, av);
    void *start = nullptr;
    if (x->boxlist) {
        if (forward) start = linklist_getindex(x->boxlist, 0);
        else linklist_last(x->boxlist, &start);
    }
    for (auto *box = static_cast<t_object *>(start); box;) {
        // Fetched before the action, which can move the box and so change its neighbours.
        t_object *following = neighbour(box, forward ? "nextobject" : "prevobject");
        if (jpatcher_box_istemp(&x->ob, box)) {
            act(box);
            // A box moved ahead of the walk is met again. With A, B, C listed and A moved behind
            // C, the walk goes A, B, C and then A once more; without its mark A is passed over and
            // the walk ends.
            jpatcher_box_unmarktemp(&x->ob, box);
        }
        box = following;
    }
    jpatcher_box_poptemp(&x->ob);
    // The answer is 0 whether or not an atom named a box; with no atoms the walk simply finds
    // nothing marked.
    if (rv) atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

t_zol_err patcher_bringtofront(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av,
                               t_atom *rv) noexcept
{
    return order(x, ac, av, true, act_bringtofront, rv);
}
t_zol_err patcher_sendtoback(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    return order(x, ac, av, false, act_sendtoback, rv);
}
t_zol_err patcher_bringforward(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av,
                               t_atom *rv) noexcept
{
    return order(x, ac, av, true, act_bringforward, rv);
}
t_zol_err patcher_sendbackward(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av,
                               t_atom *rv) noexcept
{
    return order(x, ac, av, false, act_sendbackward, rv);
}
t_zol_err patcher_includebg(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    return order(x, ac, av, false, act_includebg, rv);
}
t_zol_err patcher_excludebg(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    return order(x, ac, av, false, act_excludebg, rv);
}

// The rectangle's name may come as a symbol or as a "string" object, whose text attribute is then
// read. The object pointer in the atom is checked for null before its class is compared.
t_symbol *rect_name(t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atom_gettype(a) == atomtype_obj) {
        auto *object = static_cast<t_object *>(atom_getobj(a));
        if (object && object_classname_compare(object, gensym("string"))) {
            t_symbol *text = object_attr_getsym(object, gensym("text"));
            if (text) return text;
        }
    }
    return gensym("");
}

// The box's rectangle of that name: patching or presentation, else nothing.
void read_rect(t_object *box, t_symbol *name, double rect[4])
{
    rect[0] = rect[1] = rect[2] = rect[3] = 0.0;
    if (jbox_is(box)) jbox_getstoredrect(box, name, rect);
    else if (name == gensym("presentation_rect") || name == gensym("patching_rect"))
        object_attr_getdouble_array(box, name, 4, rect);
}

t_zol_err patcher_sizeboxes(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    // The failure answer is stored first, so the early return below needs no store of its own.
    if (rv) atom_setlong(rv, -1);
    // Name, dx and dy take three atoms, so four is the least that names a box.
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    t_symbol *name = rect_name(&av[0]);
    double dx = atom_getfloat(&av[1]);
    double dy = atom_getfloat(&av[2]);
    for (int32_t i = 3; i < ac; ++i) {
        t_object *box = jpatcher_resolveboxatom(&x->ob, &av[i]);
        // An atom that resolves to no box is skipped and does not change the answer, unlike in
        // moveboxes.
        if (!box) continue;
        double rect[4];
        read_rect(box, name, rect);
        // Entries 2 and 3 are the size, 0 and 1 the position: a rectangle 10, 20, 100, 50 with dx
        // 5 and dy -10 becomes 10, 20, 105, 40.
        rect[2] += dx;
        rect[3] += dy;
        object_attr_setdouble_array(box, name, 4, rect);
    }
    if (rv) atom_setlong(rv, 0);
    return ZOL_ERR_NONE;
}

t_zol_err patcher_moveboxes(t_jpatcher *x, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    if (rv) atom_setlong(rv, -1);
    if (ac < 4 || !av) return ZOL_ERR_GENERIC;
    t_symbol *name = rect_name(&av[0]);
    double dx = atom_getfloat(&av[1]);
    double dy = atom_getfloat(&av[2]);
    std::vector<t_object *> boxes;
    try {
        // All atoms are resolved before the first box moves, because the cord step must know every
        // box named. If memory runs out here, nothing has moved and the answer stays -1.
        boxes.reserve(static_cast<size_t>(ac - 3));
        for (int32_t i = 3; i < ac; ++i) boxes.push_back(jpatcher_resolveboxatom(&x->ob, &av[i]));
    } catch (...) {
        return ZOL_ERR_GENERIC;
    }
    t_zol_err result = ZOL_ERR_GENERIC;
    // Symbols are unique per text, so comparing pointers is enough. Midpoints follow moves of the
    // patching rectangle only; a move in presentation leaves the cords as they are.
    const bool patching = name == gensym("patching_rect");
    // How often each box is named: a cord's midpoints move once for each naming of its end.
    // Made when a cord with midpoints first asks, as most cords have none.
    std::unordered_map<t_object *, int> named;
    // Answers 0 for a box the message did not name, so a cord leading to a box that stays put
    // keeps its midpoints where they are.
    auto times_named = [&](t_object *box) {
        if (named.empty())
            for (t_object *each : boxes) ++named[each];
        auto found = named.find(box);
        return found == named.end() ? 0 : found->second;
    };
    std::vector<t_object *> cords;
    for (t_object *box : boxes) {
        if (!box) {
            // Each atom overwrites the result, so the answer is that of the last one; an
            // unresolved atom counts as an error but does not stop the others.
            result = ZOL_ERR_GENERIC;
            continue;
        }
        double rect[4];
        read_rect(box, name, rect);
        rect[0] += dx;
        rect[1] += dy;
        result = object_attr_setdouble_array(box, name, 4, rect);
        if (!patching || !x->cordlist) continue;
        // A cord between two moving boxes keeps its shape: its midpoints move with them. The
        // box's own cords only: reading every cord for each box made a move of n boxes
        // quadratic.
        try {
            jpatcher_index_cordsof(x, box, cords);
            for (t_object *cord : cords) {
                // Handling a cord only from its box1 end keeps it from being shifted again from
                // the other end. With A and B each named once and a cord from A to B, the turn of
                // A shifts it once and the turn of B skips it.
                if (jpatchline_midpointcount(cord) == 0 || jpatchline_box1_of(cord) != box)
                    continue;
                for (int n = times_named(jpatchline_box2_of(cord)); n > 0; --n) {
                    // As typed atoms: object_method passes machine words, never doubles.
                    t_atom offset[2];
                    atom_setfloat(&offset[0], dx);
                    atom_setfloat(&offset[1], dy);
                    object_method_typed(cord, gensym("offsetmidpoints"), 2, offset, nullptr);
                }
            }
        } catch (const std::bad_alloc &) {
            named.clear();  // counted again at the next need
            continue;       // this box's cords keep their shape
        }
    }
    if (rv) atom_setlong(rv, result);
    return result;
}

// Unlike read_rect, this refuses a rectangle it cannot read in full: an attribute giving fewer
// than four numbers is an error and nothing is written.
t_zol_err offset_rect(t_object *box, t_symbol *name, double dx, double dy, bool size)
{
    if (!box || !name || !*name->s_name) return ZOL_ERR_GENERIC;
    double rect[4] = {0.0, 0.0, 0.0, 0.0};
    if (jbox_is(box) && (name == gensym("presentation_rect") || name == gensym("patching_rect")))
        jbox_getstoredrect(box, name, rect);  // the stored one, in presentation or not
    else if (object_attr_getdouble_array(box, name, 4, rect) < 4)
        return ZOL_ERR_GENERIC;
    // The flag picks the pair to change: entries 2 and 3 for size, 0 and 1 for position.
    rect[size ? 2 : 0] += dx;
    rect[size ? 3 : 1] += dy;
    return object_attr_setdouble_array(box, name, 4, rect);
}

}  // namespace

uint32_t jpatcher_box_pushtemp(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return 0;
    // The 32nd scope holds the last bit, and shifting it once more would give 0, the value that
    // means no scope is open. The mask is therefore left alone and the refusal counted.
    if (x->markmask == last_bit || in_refused_scope(x)) {
        ++x->markoverflow;
        object_bug(nullptr, "jpatcher_box_pushtemp: too many nested marks");
        return 0;
    }
    uint32_t before = x->markmask;
    // The first scope gets bit 1, the next 2, then 4. The outermost push answers 0, a nested one
    // its own bit.
    x->markmask = before ? before << 1 : 1u;
    return before ? x->markmask : 0;
}

void jpatcher_box_poptemp(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    // Refused scopes are the innermost, so they close first. After 34 pushes the count is 2: two
    // pops bring it to 0 and only the third shifts the mask. A pop with no scope open leaves the
    // mask at 0.
    if (in_refused_scope(x)) {
        --x->markoverflow;
        return;
    }
    x->markmask >>= 1;
}

void jpatcher_box_marktemp(t_object *patcher, t_atom_long ac, t_atom *av) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x) return;
    // With a mask of 0 there is no bit to set, so marking outside a scope is reported rather than
    // passed over.
    if (x->markmask == 0 || in_refused_scope(x)) {
        object_bug(nullptr, "jpatcher_box_marktemp: not inside jpatcher_box_pushtemp!");
        return;
    }
    for (t_atom_long i = 0; av && i < ac; ++i) {
        // Only the current bit is added, so marks of outer scopes in the same box stay.
        if (t_jbox *box = as_box(jpatcher_resolveboxatom(patcher, &av[i])))
            box->b_temp |= x->markmask;
    }
}

void jpatcher_box_cleartemp(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->boxlist || in_refused_scope(x)) return;
    jpatcher_list_each(x->boxlist, [&](t_object *object) {
        // Takes the current bit off each box in the list and keeps the others. Outside a scope the
        // mask is 0 and nothing changes.
        if (t_jbox *box = as_box(object)) box->b_temp &= ~x->markmask;
        return false;
    });
}

void jpatcher_box_unmarktemp(t_object *patcher, t_object *box) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    t_jbox *b = as_box(box);
    if (x && b && !in_refused_scope(x)) b->b_temp &= ~x->markmask;
}

int32_t jpatcher_box_istemp(t_object *patcher, t_object *box) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    t_jbox *b = as_box(box);
    if (!x || !b || in_refused_scope(x)) return 0;
    return (b->b_temp & x->markmask) ? 1 : 0;
}

t_atom_long jpatcher_box_counttemp(t_object *patcher) noexcept
{
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->boxlist) return 0;
    t_atom_long count = 0;
    jpatcher_list_each(x->boxlist, [&](t_object *box) {
        // Adds the 0 or 1 of each test, so the count covers the current scope only and is 0 in a
        // refused one.
        count += jpatcher_box_istemp(patcher, box);
        return false;
    });
    return count;
}

t_zol_err jpatcher_box_offsetsize(t_object *box, t_symbol *rectname, double dx, double dy) noexcept
{
    return offset_rect(box, rectname, dx, dy, true);
}

t_zol_err jpatcher_box_offsetposition(t_object *box, t_symbol *rectname, double dx,
                                      double dy) noexcept
{
    return offset_rect(box, rectname, dx, dy, false);
}

// Notifies the patcher, then its parents in turn, up to and including the first whose pathid is
// not 0; patchers above that one are not told.
void jpatcher_notifydirty_up(t_object *patcher) noexcept
{
    t_atom a;
    atom_setsym(&a, gensym("dirty"));
    for (t_jpatcher *x = jpatcher_record(patcher); x;) {
        jpatcher_patchernotify(&x->ob, 1, &a);
        if (x->pathid != 0) return;
        t_object *up = jpatcher_get_parentpatcher(&x->ob);
        // A patcher that is given as its own parent ends the climb; otherwise the loop would never
        // finish.
        x = up && up != &x->ob ? jpatcher_record(up) : nullptr;
    }
}

// The cast hides each handler's type from the compiler, so a handler added here must itself keep
// the shape that ZOL_ARG_GIMMEBACK calls for: selector, count, atoms and an atom for the answer.
void jpatcher_order_addmethods(t_class *c) noexcept
{
    class_addmethod(c, as_method(patcher_bringtofront), "bringtofront", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_sendtoback), "sendtoback", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_bringforward), "bringforward", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_sendbackward), "sendbackward", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_includebg), "includebg", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_excludebg), "excludebg", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_sizeboxes), "sizeboxes", ZOL_ARG_GIMMEBACK, 0);
    class_addmethod(c, as_method(patcher_moveboxes), "moveboxes", ZOL_ARG_GIMMEBACK, 0);
}
