// SPDX-License-Identifier: GPL-3.0-or-later
/* Two questions views ask of a patcher's own boxes: which boxes the given ones reach by
   following cords downstream ("findconnected", never backwards), and which boxes lie nearest
   below a box ("getneighbors", for placing a new box). Answers are sysmem atom arrays the
   caller frees. Main thread. */
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"

#include <cmath>
#include <unordered_set>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/cords/jpatchline_internal.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {

t_atom *new_objects(const std::vector<t_object *> &objects)
{
    if (objects.empty()) return nullptr;
    auto *out = reinterpret_cast<t_atom *>(sysmem_newptr(
        static_cast<t_ptr_size>(objects.size() * sizeof(t_atom))));
    if (!out) return nullptr;
    for (size_t i = 0; i < objects.size(); ++i) atom_setobj(&out[i], objects[i]);
    return out;
}

t_object *box_in(t_jpatcher *x, t_object *given)
{
    t_object *thing = jpatcher_reference_fromdictionary(&x->ob, given);
    if (!thing || !jbox_is(thing)) return nullptr;
    return jbox_get_patcher(thing) == &x->ob ? thing : nullptr;
}

// Depth first from each given box along its outgoing cords; the answer in box-list order.
void *patcher_findconnected(t_jpatcher *x, t_atom_long count, t_atom *objects,
                            t_atom_long *outcount, t_atom **out) noexcept
{
    if (!x->cordlist || !outcount || !out) return nullptr;
    try {
        std::unordered_set<t_object *> marked;
        std::vector<t_object *> todo;
        for (t_atom_long i = 0; objects && i < count; ++i)
            if (t_object *box = box_in(x, static_cast<t_object *>(atom_getobj(&objects[i]))))
                if (marked.insert(box).second) todo.push_back(box);
        std::vector<t_object *> cords;
        while (!todo.empty()) {
            t_object *from = todo.back();
            todo.pop_back();
            cords.clear();
            jpatcher_index_cordsof(x, from, cords);
            for (t_object *cord : cords) {
                if (jpatchline_box1_of(cord) != from) continue;
                t_object *to = jpatchline_box2_of(cord);
                if (to && marked.insert(to).second) todo.push_back(to);
            }
        }
        std::vector<t_object *> found;
        jpatcher_list_each(x->boxlist, [&](t_object *box) {
            if (marked.count(box)) found.push_back(box);
            return false;
        });
        t_atom *atoms = new_objects(found);
        if (!found.empty() && !atoms) return nullptr;
        *outcount = static_cast<t_atom_long>(found.size());
        *out = atoms;
    } catch (...) {
        return nullptr;  // out of memory: the outputs stay as they were
    }
    return nullptr;
}

bool excluded(t_symbol *classname, t_symbol **names)
{
    static t_symbol *const empty = gensym("");
    for (; names && *names && *names != empty; ++names)
        if (*names == classname) return true;
    return false;
}

struct Kept {
    t_object *box;
    double distance;
};

// The n boxes nearest to the middle of the bottom edge of box, in the order they were kept.
void *patcher_getneighbors(t_jpatcher *x, t_object *box, t_atom_long flags, t_atom_long n,
                           t_symbol **excludednames, t_atom_long *outcount,
                           t_atom **out) noexcept
{
    if (outcount) *outcount = 0;
    if (out) *out = nullptr;
    if (!box || !jbox_is(box) || !outcount || !out || n <= 0) return nullptr;
    const double *r = reinterpret_cast<t_jbox *>(box)->b_patching_rect;
    const double refx = r[0] + r[2] / 2.0;
    const double refy = r[1] + r[3];
    try {
        std::vector<Kept> kept;
        jpatcher_list_each(x->boxlist, [&](t_object *other) {
            if (other == box) return false;
            auto *b = reinterpret_cast<t_jbox *>(other);
            if (!(flags & 1) && !jbox_getinlet(b, 0)) return false;
            if (excluded(object_classname(other), excludednames)) return false;
            const double *o = b->b_patching_rect;
            const double distance = std::fabs(o[1] - refy) + std::fabs(o[0] + o[2] / 2.0 - refx);
            if (static_cast<t_atom_long>(kept.size()) < n) {
                kept.push_back({other, distance});
                return false;
            }
            // The farthest kept box that is farther than this one gives way; the first on a tie.
            Kept *farthest = nullptr;
            for (Kept &k : kept)
                if (k.distance > distance && (!farthest || k.distance > farthest->distance))
                    farthest = &k;
            if (farthest) *farthest = {other, distance};
            return false;
        });
        std::vector<t_object *> boxes;
        for (const Kept &k : kept) boxes.push_back(k.box);
        t_atom *atoms = new_objects(boxes);
        if (!boxes.empty() && !atoms) return nullptr;
        *outcount = static_cast<t_atom_long>(boxes.size());
        *out = atoms;
    } catch (...) {
        return nullptr;
    }
    return nullptr;
}

}  // namespace

void jpatcher_connected_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_findconnected), "findconnected");
    class_addcodemethod(c, as_method(patcher_getneighbors), "getneighbors");
}
