// SPDX-License-Identifier: GPL-3.0-or-later
/* A box's path: the ids of the boxes that enclose it, outermost first, then its own id, joined
   by "::". A level inside an object that keeps several patchers (one that answers "getindex")
   reads "id.n". The path names a box across reloads of its document, so records kept outside
   the document (the workspace's) can find the same box again. It grows with the nesting; a
   patcher met twice on the way up (a loop of enclosures) ends the walk. Main thread. */
#include <string>
#include <unordered_set>
#include <vector>

#include "zol_attr.h"
#include "zol_jbox.h"
#include "zol_patcher.h"

namespace {

t_symbol *id_of(t_object *box)
{
    t_symbol *id = object_attr_getsym(box, gensym("id"));
    return id && *id->s_name ? id : nullptr;
}

t_object *obex_box(t_object *x)
{
    t_object *box = nullptr;
    if (!x || object_obex_lookup(x, gensym("#B"), &box) != ZOL_ERR_NONE) return nullptr;
    return box;
}

// The box enclosing patcher, with the owner's index of it (-1 when not indexed).
t_object *boxpath_enclosing_box(t_object *patcher, t_atom_long *index)
{
    *index = -1;
    if (auto *assoc = static_cast<t_object *>(object_method(patcher, gensym("getassoc")))) {
        static t_symbol *const getindex = gensym("getindex");
        if (zgetfn(assoc, getindex)) {
            auto n = reinterpret_cast<t_atom_long>(object_method(assoc, getindex, patcher));
            t_object *box = n > 0 ? obex_box(assoc) : nullptr;
            if (box) {
                *index = n;
                return box;
            }
        } else {
            auto *owner = static_cast<t_object *>(object_attr_getobj(assoc, gensym("owner")));
            if (t_object *box = obex_box(owner)) return box;
        }
    }
    return static_cast<t_object *>(object_attr_getobj(patcher, gensym("box")));
}

}  // namespace

t_symbol *jbox_get_boxpath(t_object *box) noexcept
{
    static t_symbol *const empty = gensym("");
    t_symbol *own = box ? id_of(box) : nullptr;
    if (!own) return empty;
    try {
        std::vector<std::string> levels;
        std::unordered_set<t_object *> seen;
        t_object *patcher = jbox_get_patcher(box);
        while (patcher && seen.insert(patcher).second) {
            t_atom_long index = -1;
            t_object *outer = boxpath_enclosing_box(patcher, &index);
            t_symbol *id = outer ? id_of(outer) : nullptr;
            if (!id) break;
            std::string level = id->s_name;
            if (index > 0) level.append(".").append(std::to_string(index));
            levels.push_back(level);
            patcher = jbox_get_patcher(outer);
        }
        std::string path;
        for (auto it = levels.rbegin(); it != levels.rend(); ++it) path += *it + "::";
        path += own->s_name;
        return gensym(path.c_str());
    } catch (...) {
        return empty;
    }
}
