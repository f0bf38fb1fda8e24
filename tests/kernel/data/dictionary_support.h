// SPDX-License-Identifier: GPL-3.0-or-later
/* Helpers of the dictionary and JSON tests: a deep, readable description of a dictionary and
   its values ("{a: i:1, b: [f:2.5 str:x], c: {}}") that compares two documents in one
   assertion, and an owner that frees what the tests make. Reads go through entry values, never
   through converting gets, so describing a dictionary does not change it. */
#pragma once

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_string.h"
#include "support/false_restrict.h"

// Taking void * lets one deleter serve any object type. A unique_ptr skips its deleter when it
// holds null, so the check matters for direct calls.
struct ObjectFree {
    void operator()(void *x) const
    {
        if (x) object_free(x);
    }
};
using DictionaryPtr = std::unique_ptr<t_dictionary, ObjectFree>;

// Declared early because the two functions call each other: a dictionary describes its values, and
// a value may be a dictionary. The nesting must be free of cycles, or the recursion does not end.
inline std::string describe_value(const t_atom &a);

inline std::string describe_dictionary(t_dictionary *d)
{
    std::string out = "{";
    struct Walk {
        // noexcept keeps an exception from unwinding through dictionary_funall; a failed
        // allocation ends the program instead.
        static void *entry(t_dictionary_entry *e, std::string *text) noexcept
        {
            t_atom value;
            dictionary_entry_getvalue(e, &value);
            // The text starts as "{", one character long, so a greater size means an entry has
            // been written and a comma is due.
            if (text->size() > 1) *text += ", ";
            *text += std::string(dictionary_entry_getkey(e)->s_name) + ": " +
                     describe_value(value);
            return nullptr;
        }
    };
    dictionary_funall(d, reinterpret_cast<method>(reinterpret_cast<void (*)(void)>(&Walk::entry)),
                      &out);
    return out + "}";
}

// The prefixes keep types apart that would print alike: the integer 1 gives i:1, the float 1 gives
// f:1, and a symbol and a string object differ as s: and str:.
inline std::string describe_value(const t_atom &a)
{
    char text[64];
    switch (a.a_type) {
    case atomtype_nothing: return "null";
    case atomtype_long: return "i:" + std::to_string(a.a_w.w_long);
    case atomtype_float:
        // 17 significant digits tell any two different doubles apart; 0.1 prints as
        // f:0.10000000000000001. The longest result is under 30 characters, well within the
        // buffer.
        std::snprintf(text, sizeof text, "f:%.17g", a.a_w.w_float);
        return text;
    case atomtype_sym: return std::string("s:") + (a.a_w.w_sym ? a.a_w.w_sym->s_name : "(null)");
    case atomtype_semi: return ";";
    case atomtype_comma: return ",";
    ZOL_FALSE_RESTRICT_BEGIN
    case atomtype_dollar: return "$" + std::to_string(a.a_w.w_long);
    ZOL_FALSE_RESTRICT_END
    case atomtype_dollsym: return std::string("$s:") + a.a_w.w_sym->s_name;
    case atomtype_obj: {
        if (!a.a_w.w_obj) return "obj:null";
        // Class names are symbols, so comparing pointers with gensym's result is enough.
        t_symbol *cls = object_classname(a.a_w.w_obj);
        if (cls == gensym("dictionary")) {
            return describe_dictionary(reinterpret_cast<t_dictionary *>(a.a_w.w_obj));
        }
        if (cls == gensym("string")) {
            const char *s = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
            return std::string("str:") + (s ? s : "(none)");
        }
        if (cls == gensym("atomarray")) {
            t_atom_long n = 0;
            t_atom *atoms = nullptr;
            atomarray_getatoms(reinterpret_cast<t_atomarray *>(a.a_w.w_obj), &n, &atoms);
            std::string out = "[";
            ZOL_FALSE_RESTRICT_BEGIN
            for (t_atom_long i = 0; i < n; ++i) out += (i ? " " : "") + describe_value(atoms[i]);
            ZOL_FALSE_RESTRICT_END
            return out + "]";
        }
        // Objects of other classes show their class name alone, so two of them with different
        // contents compare equal.
        return std::string("obj:") + cls->s_name;
    }
    ZOL_FALSE_RESTRICT_BEGIN
    default: return "?" + std::to_string(a.a_type);
    ZOL_FALSE_RESTRICT_END
    }
}

inline std::vector<std::string> ordered_keys(t_dictionary *d)
{
    int32_t count = -1;
    t_symbol **keys = nullptr;
    std::vector<std::string> out;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return {"(failed)"};
    // The names are copied into strings before dictionary_freekeys gives the key array back.
    for (int32_t i = 0; i < count; ++i) out.push_back(keys[i]->s_name);
    dictionary_freekeys(d, count, keys);
    return out;
}
