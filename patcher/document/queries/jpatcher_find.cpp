// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's "find": the boxes of a patcher, and of every patcher nested in it at any depth,
   whose class name, box text or scripting name holds a text; and the name a patcher goes by in
   a list of results. A match in the patcher itself is answered as its box's id; a match deeper
   down counts for the patcher holding the box, which is answered once, in the order of its
   first match, as its patcher id and its count. Every box holding an object is a candidate,
   those whose box is their own object (user-interface boxes) too: a comment or message box is
   found by its text; a box holding nothing (a user-interface class that was not found) is not.
   Main thread. */
#include "patcher/document/jpatcher_record.h"
#include "patcher/document/jpatcher_services.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {

// Texts compared are cut to this many bytes, terminator included.
constexpr size_t text_room = 2048;

std::string prepared(const char *text, bool matchcase)
{
    std::string s(text, strnlen(text, text_room - 1));
    if (!matchcase)
        for (char &c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

struct Search {
    t_object *patcher;
    std::string text;
    t_atom_long flags;
    std::vector<t_symbol *> boxes;                           // ids, in box order
    std::vector<std::pair<t_object *, t_atom_long>> others;  // first-match order
};

bool holds(const Search &s, const char *candidate)
{
    if (!candidate) return false;
    const std::string c = prepared(candidate, (s.flags & JPATCHER_FIND_MATCHCASE) != 0);
    return (s.flags & JPATCHER_FIND_WHOLE) ? c == s.text : c.find(s.text) != std::string::npos;
}

const char *box_text(t_object *box)
{
    t_object *field = jbox_textfield(reinterpret_cast<t_jbox *>(box));
    char *text = nullptr;
    t_ptr_size size = 0;
    if (field) object_method(field, gensym("gettextptr"), &text, &size);
    return text;
}

bool box_matches(const Search &s, t_object *box)
{
    if (s.flags & JPATCHER_FIND_CLASSNAME) {
        t_symbol *name = object_classname(jbox_get_object(box));
        if (name && holds(s, name->s_name)) return true;
    }
    if ((s.flags & JPATCHER_FIND_TEXT) && holds(s, box_text(box))) return true;
    if (s.flags & JPATCHER_FIND_VARNAME) {
        t_symbol *name = jbox_get_varname(box);
        if (name && *name->s_name && holds(s, name->s_name)) return true;
    }
    return false;
}

t_atom_long visit(void *data, t_object *box) noexcept
{
    auto &s = *static_cast<Search *>(data);
    // Handing on boxes, the walk hands on those holding nothing too.
    if (!jbox_is_held(box) || !reinterpret_cast<t_jbox *>(box)->b_firstin) return 0;
    try {
        if (!box_matches(s, box)) return 0;
        t_object *holder = jbox_get_patcher(box);
        if (holder == s.patcher) {
            s.boxes.push_back(jbox_get_id(box));
            return 0;
        }
        for (auto &other : s.others)
            if (other.first == holder) {
                ++other.second;
                return 0;
            }
        s.others.emplace_back(holder, 1);
    } catch (...) {
        return 1;  // out of memory: stop; the answer so far stands
    }
    return 0;
}

// A new sysmem block of n atoms; null for none or when memory is short.
t_atom *new_atoms(size_t n)
{
    const auto bytes = static_cast<t_ptr_size>(n * sizeof(t_atom));
    return n ? reinterpret_cast<t_atom *>(sysmem_newptr(bytes)) : nullptr;
}

void *as_word(t_zol_err err)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(err));
}

void *patcher_find(t_jpatcher *x, const char *text, t_ptr_int flags, t_atom_long *count,
                   t_atom **boxes, t_atom_long *subcount, t_atom **subpatchers) noexcept
{
    if (!text || !count || !boxes || !subcount || !subpatchers) return as_word(ZOL_ERR_GENERIC);
    *count = *subcount = 0;
    *boxes = *subpatchers = nullptr;
    if (!*text) return as_word(ZOL_ERR_NONE);
    Search s{&x->ob, {}, flags, {}, {}};
    try {
        s.text = prepared(text, (flags & JPATCHER_FIND_MATCHCASE) != 0);
    } catch (...) {
        return as_word(ZOL_ERR_OUT_OF_MEMORY);
    }
    jpatcher_boxwalk(&x->ob, visit, &s, JPATCHER_WALK_DESCEND | JPATCHER_WALK_BOXES);
    t_atom *found = new_atoms(s.boxes.size());
    t_atom *others = new_atoms(2 * s.others.size());
    if ((!s.boxes.empty() && !found) || (!s.others.empty() && !others)) {
        if (found) sysmem_freeptr(found);
        if (others) sysmem_freeptr(others);
        return as_word(ZOL_ERR_OUT_OF_MEMORY);
    }
    for (size_t i = 0; i < s.boxes.size(); ++i) atom_setsym(&found[i], s.boxes[i]);
    for (size_t i = 0; i < s.others.size(); ++i) {
        t_jpatcher *other = jpatcher_record(s.others[i].first);
        atom_setsym(&others[2 * i], other ? other->patcherid : gensym(""));
        atom_setlong(&others[2 * i + 1], s.others[i].second);
    }
    *count = static_cast<t_atom_long>(s.boxes.size());
    *boxes = found;
    *subcount = static_cast<t_atom_long>(s.others.size());
    *subpatchers = others;
    return as_word(ZOL_ERR_NONE);
}

}  // namespace

void jpatcher_describe(t_object *patcher, char *text, size_t size) noexcept
{
    if (!text || size == 0) return;
    text[0] = '\0';
    t_jpatcher *x = jpatcher_record(patcher);
    if (!x || !x->box) return;
    const char *file = x->filename ? x->filename->s_name : "";
    t_symbol *boxclass = object_classname(x->box);
    if (boxclass != gensym("newobj")) {
        std::snprintf(text, size, "%s %s", boxclass ? boxclass->s_name : "", file);
        return;
    }
    if (*file) {
        std::snprintf(text, size, "abstraction %s", file);
        return;
    }
    const char *words = box_text(x->box);
    const char *rest = words ? std::strchr(words, ' ') : nullptr;
    std::snprintf(text, size, "subpatcher %s", rest ? rest + 1 : "");
}

void jpatcher_find_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_find), "find");
}
