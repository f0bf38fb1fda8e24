// SPDX-License-Identifier: GPL-3.0-or-later
/* For the code editor tests: an owner object as a text editor object or a code box is to the
   editor: the attributes "syntax" and "dirty" (every value "dirty" is set to is kept, in
   order), an error status it answers "geterrorstatus" with, and notes of "selectline" (with
   its number), "finddoneclicked", "compile" and "windsave". Main thread. */
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "support/test_class.h"
#include "zol_atom.h"
#include "zol_attr.h"

namespace code_owner {

struct CodeOwner {
    t_object ob;
    t_symbol *syntax;
    char dirty;
    std::vector<int> *dirtied;       // each value "dirty" was set to
    std::vector<std::string> *heard; // the messages heard
    const char *status;              // the error status; null: none
};

inline t_zol_err owner_setdirty(CodeOwner *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->dirty = static_cast<char>(ac > 0 ? atom_getlong(av) : 0);
    if (x->dirtied) x->dirtied->push_back(x->dirty);
    return ZOL_ERR_NONE;
}

inline void *owner_status(CodeOwner *x, const char **out) noexcept
{
    if (out) *out = x->status;
    return nullptr;
}

inline void owner_selectline(CodeOwner *x, t_atom_long line) noexcept
{
    if (x->heard) x->heard->push_back("selectline " + std::to_string(line));
}

template <int Which>
void *owner_plain(CodeOwner *x) noexcept
{
    static const char *const names[] = {"finddoneclicked", "compile", "windsave"};
    if (x->heard) x->heard->push_back(names[Which]);
    return nullptr;
}

inline t_class *owner_class()
{
    static t_class *c = test_class_new("tst_code_owner", sizeof(CodeOwner), [](t_class *k) {
        class_addattr(k, attr_offset_new("syntax", gensym("symbol"), 0, nullptr, nullptr,
                                         offsetof(CodeOwner, syntax)));
        class_addattr(k, attr_offset_new("dirty", gensym("char"), 0, nullptr,
                                         as_method(owner_setdirty), offsetof(CodeOwner, dirty)));
        class_addcodemethod(k, as_method(owner_status), "geterrorstatus");
        class_addmethod(k, as_method(owner_selectline), "selectline", ZOL_ARG_LONG, 0);
        class_addcodemethod(k, as_method(owner_plain<0>), "finddoneclicked");
        class_addmethod(k, as_method(owner_plain<1>), "compile", 0);
        class_addmethod(k, as_method(owner_plain<2>), "windsave", 0);
    });
    return c;
}

// An owner of that syntax (none: the attribute holds the empty symbol), freed by the caller.
inline CodeOwner *make_owner(const char *syntax, std::vector<int> *dirtied,
                             std::vector<std::string> *heard)
{
    auto *x = static_cast<CodeOwner *>(object_alloc(owner_class()));
    if (!x) return nullptr;
    x->syntax = gensym(syntax ? syntax : "");
    x->dirtied = dirtied;
    x->heard = heard;
    return x;
}

}  // namespace code_owner
