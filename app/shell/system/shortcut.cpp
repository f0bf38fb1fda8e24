// SPDX-License-Identifier: GPL-3.0-or-later
/* The key shortcut list: what "shortcut" messages define, in order, kept for the life of the
   process. Nothing reads it yet but its own accessors; the text is made once, at definition,
   so later readers get a symbol. Main thread. */
#include "app/shell/system/shortcut_internal.h"

#include <cinttypes>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "kernel/object/objects/liveobject.h"
#include "zol_object.h"

namespace {

struct Shortcut {
    t_atom key;
    t_symbol *text;
};

std::vector<Shortcut> &shortcuts()
{
    static auto *all = new std::vector<Shortcut>;  // outlives every quit-time caller
    return *all;
}

// One atom's part of the text, with its separating blank where it has one.
void append_atom(std::string &text, const t_atom &a)
{
    char number[64];
    switch (a.a_type) {
    case atomtype_long:
        std::snprintf(number, sizeof number, "%" PRId64 " ", static_cast<int64_t>(a.a_w.w_long));
        text += number;
        break;
    case atomtype_float:
        std::snprintf(number, sizeof number, "%f ", a.a_w.w_float);
        text += number;
        break;
    case atomtype_sym:
        if (a.a_w.w_sym) text += a.a_w.w_sym->s_name;
        text += ' ';
        break;
    case atomtype_obj:
        // Only a live object is asked for its class: the atom may outlive what it named.
        if (liveobject_check(a.a_w.w_obj)) text += object_classname(a.a_w.w_obj)->s_name;
        text += ' ';
        break;
    case atomtype_dollar:
        std::snprintf(number, sizeof number, "$%" PRId64 " ", static_cast<int64_t>(a.a_w.w_long));
        text += number;
        break;
    case atomtype_dollsym:
        text += '$';
        if (a.a_w.w_sym) text += a.a_w.w_sym->s_name;
        break;
    default:  // semicolons and commas
        break;
    }
}

}  // namespace

void shortcut_define(int32_t ac, const t_atom *av) noexcept
{
    if (ac < 2 || !av) return;
    try {
        std::string text;
        for (int32_t i = 1; i < ac; ++i) append_atom(text, av[i]);
        if (!text.empty() && text.back() == ' ') text.pop_back();
        shortcuts().push_back({av[0], gensym(text.c_str())});
    } catch (const std::bad_alloc &) {
        // The shortcut is not defined; nothing else changed.
    }
}

int32_t shortcut_count(void) noexcept
{
    return static_cast<int32_t>(shortcuts().size());
}

t_zol_err shortcut_get(int32_t index, t_atom *key, t_symbol **text) noexcept
{
    if (index < 0 || index >= shortcut_count() || !key || !text) return ZOL_ERR_GENERIC;
    *key = shortcuts()[static_cast<size_t>(index)].key;
    *text = shortcuts()[static_cast<size_t>(index)].text;
    return ZOL_ERR_NONE;
}
