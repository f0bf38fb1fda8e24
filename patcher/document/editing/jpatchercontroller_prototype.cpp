// SPDX-License-Identifier: GPL-3.0-or-later
/* Applying an object prototype to a box: the box is replaced by the prototype's box, as one
   step named after the prototype. A prototype kept as JSON is a patcher dictionary of one box;
   one kept as older message text is evaluated into a hidden patcher of its own and its first
   box written out. Main thread. */
#include <cstdio>
#include <vector>

#include "patcher/document/editing/jpatchercontroller_edits.h"
#include "zol_atomarray.h"
#include "zol_binbuf.h"
#include "zol_jbox.h"
#include "zol_post.h"

using namespace controller_edits;

namespace {

// The box's class: its object's, the box's own for a box without one.
t_symbol *class_of(t_object *box)
{
    t_object *o = jbox_get_object(box);
    return object_classname(o ? o : box);
}

// {"boxes": [{"box": ...}]} of the first box of an older text prototype, or null.
t_dictionary *from_text(t_symbol *file, int16_t folder)
{
    t_binbuf *b = binbuf_new();
    if (!b) return nullptr;
    t_dictionary *out = nullptr;
    auto *scratch =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 0, nullptr));
    if (scratch && binbuf_read(b, file->s_name, folder, 0) == 0 &&
        jpatcher_evaluateoldformat(scratch, reinterpret_cast<t_object *>(b), 1) == ZOL_ERR_NONE) {
        t_object *first = static_cast<t_object *>(linklist_getindex(jpatcher_boxlist(scratch), 0));
        if (first && (out = dictionary_new())) {
            t_atom a;
            atom_setobj(&a, first);
            jpatcher_box_pushtemp(scratch);
            jpatcher_box_cleartemp(scratch);
            jpatcher_box_marktemp(scratch, 1, &a);
            jpatcher_writeboxes_marked(scratch, out);
            jpatcher_box_poptemp(scratch);
        }
    }
    if (scratch) object_free(scratch);
    object_free(b);
    return out;
}

// A prototype dictionary may carry its boxes under "patcher".
t_dictionary *with_boxes(t_dictionary *d)
{
    t_object *inner = nullptr;
    if (!dictionary_hasentry(d, gensym("boxes")) &&
        dictionary_getdictionary(d, gensym("patcher"), &inner) == ZOL_ERR_NONE && inner)
        return reinterpret_cast<t_dictionary *>(inner);
    return d;
}

// Whether the first of the boxes is a dictionary holding a "box" dictionary: a file read from
// disk may hold anything under those keys.
bool holds_a_box(t_dictionary *boxes)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (dictionary_getatoms(boxes, gensym("boxes"), &ac, &av) != ZOL_ERR_NONE || ac < 1 || !av ||
        atom_gettype(av) != atomtype_obj)
        return false;
    auto *entry = static_cast<t_object *>(atom_getobj(av));
    t_object *box = nullptr;
    return entry && object_classname(entry) == gensym("dictionary") &&
           dictionary_getdictionary(reinterpret_cast<t_dictionary *>(entry), gensym("box"),
                                    &box) == ZOL_ERR_NONE &&
           box && object_classname(box) == gensym("dictionary");
}

}  // namespace

t_zol_err jpatchercontroller_applyprototype(t_object *x, t_object *box, t_symbol *name) noexcept
{
    if (!x || !box || !name || !jbox_get_object(box)) return ZOL_ERR_GENERIC;
    t_symbol *classname = class_of(box);
    t_dictionary *d = nullptr;
    if (jpatcher_proto_read(classname, name, &d) != ZOL_ERR_NONE || !d) {
        if (d) object_free(d);
        d = nullptr;
        t_symbol *file = nullptr;
        int16_t folder = 0;
        if (jpatcher_proto_file(classname, name, &file, &folder) && file)
            d = from_text(file, folder);
    }
    if (!d) return ZOL_ERR_GENERIC;
    if (!holds_a_box(with_boxes(d))) {
        object_error(x, "the %s prototype holds no box", name->s_name);
        object_free(d);
        return ZOL_ERR_GENERIC;
    }
    char title[512];
    std::snprintf(title, sizeof title, "%s (%s)", "applyprototype", name->s_name);
    jpatchercontroller_begintransaction(x, title);
    std::vector<t_atom> args(3);
    atom_setlong(&args[0], 0);
    atom_setobj(&args[1], with_boxes(d));
    atom_setobj(&args[2], box);
    t_zol_err err = static_cast<t_zol_err>(send(x, "replace", args));
    jpatchercontroller_endtransaction(x);
    object_free(d);
    return err;
}
