// SPDX-License-Identifier: GPL-3.0-or-later
/* The patcher's two transforms, offered on the menu of the box that holds it: an abstraction
   instance becomes an embedded sub-patcher ("patcher" and its old box text, contents copied),
   and any patcher becomes a bpatcher box (an abstraction stays a file reference with its box
   arguments; an embedded one takes its contents along). Each answers the dictionary of the box
   to put in place of the holder. Main thread. */
#include "patcher/document/jpatcher_record.h"

#include <string>

#include "kernel/object/classes/method_cast.h"
#include "patcher/boxes/jbox_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_style.h"
#include "zol_sysmem.h"

namespace {

// The holding box's text; empty outside a box.
std::string box_text(t_jpatcher *x)
{
    auto *box = reinterpret_cast<t_jbox *>(x->box);
    t_object *field = box ? jbox_textfield(box) : nullptr;
    if (!field) return {};
    char *text = nullptr;
    t_ptr_size size = 0;
    object_method(field, gensym("gettextptr"), &text, &size);
    return text ? std::string(text) : std::string();
}

bool has_file(t_jpatcher *x)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (object_attr_getvalueof(x, gensym("filepath"), &ac, &av) != ZOL_ERR_NONE) return false;
    bool filed = ac > 0 && atom_gettype(av) == atomtype_sym && *atom_getsym(av)->s_name;
    sysmem_freeptr(av);
    return filed;
}

// The contents go in as the embedded patcher of the new box; false when the writer lost a part
// of them, and a box made from the rest would be missing boxes or cords.
bool embed_contents(t_jpatcher *x, t_dictionary *d)
{
    return jpatcher_appendtodictionary(&x->ob, d) == ZOL_ERR_NONE;
}

// The class comes from fixed text; the box's text and the patcher's name are stored as they
// are, never parsed again, so quotes, backslashes, commas or semicolons in them stay whole.
t_dictionary *replacing_box(const char *zolclass, const char *key, const std::string &value)
{
    t_dictionary *d = dictionary_new();
    if (!d) return nullptr;
    if (dictionary_appendsym(d, gensym("zolclass"), gensym(zolclass)) != ZOL_ERR_NONE ||
        (key && dictionary_appendsym(d, gensym(key), gensym(value.c_str())) != ZOL_ERR_NONE)) {
        object_free(d);
        return nullptr;
    }
    return d;
}

// *out takes d when it is whole; otherwise d goes and the transform answers that it failed.
t_atom_long answer_box(t_dictionary *d, bool whole, t_dictionary **out)
{
    if (d && whole) {
        *out = d;
        return 1;
    }
    if (d) object_free(d);
    return 0;
}

t_atom_long transform_tosubpatcher(t_jpatcher *x, t_symbol *, t_dictionary **out) noexcept
{
    if (!out) return 0;
    *out = nullptr;
    try {
        const std::string text = box_text(x);
        t_dictionary *d =
            replacing_box("newobj", "text", text.empty() ? "patcher" : "patcher " + text);
        return answer_box(d, d && embed_contents(x, d), out);
    } catch (...) {
        return 0;
    }
}

t_atom_long transform_tobpatcher(t_jpatcher *x, t_symbol *, t_dictionary **out) noexcept
{
    if (!out) return 0;
    *out = nullptr;
    try {
        std::string text = box_text(x);
        int32_t ac = 0;
        t_atom *av = nullptr;
        if (!text.empty()) atom_setparse(&ac, &av, text.c_str());
        const bool filed = has_file(x);
        t_dictionary *d = filed ? replacing_box("bpatcher", "name", x->name ? x->name->s_name : "")
                                : replacing_box("bpatcher", nullptr, {});
        bool whole = d && (filed || dictionary_appendlong(d, gensym("embed"), 1) == ZOL_ERR_NONE);
        if (whole && ac > 1)
            whole = dictionary_appendatoms(d, gensym("args"), ac - 1, av + 1) == ZOL_ERR_NONE;
        sysmem_freeptr(av);
        if (whole && !filed) whole = embed_contents(x, d);
        return answer_box(d, whole, out);
    } catch (...) {
        return 0;
    }
}

// An abstraction instance has a file of its own; the answer is also written to *on.
void *patcher_subpatcher_enable(t_jpatcher *x, char *on) noexcept
{
    char filed = has_file(x) ? 1 : 0;
    if (on) *on = filed;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(filed));
}

}  // namespace

void jpatcher_transforms_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(patcher_subpatcher_enable), "transfprm_subpatcher_enable");
    class_addtransform(c, as_method(transform_tobpatcher), "transform_tobpatcher", nullptr,
                       "Patcher to Bpatcher", nullptr);
    class_addtransform(c, as_method(transform_tosubpatcher), "transform_tosubpatcher",
                       "transfprm_subpatcher_enable", "Abstraction to Embedded Subpatcher",
                       nullptr);
}
