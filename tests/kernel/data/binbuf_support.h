// SPDX-License-Identifier: GPL-3.0-or-later
/* Helpers of the binbuf tests: a readable description of atoms ("i:31 s:a ; $1"), parsing text
   into a binbuf and writing it back, and owners that free what the tests make. */
#pragma once

#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "zol_binbuf.h"

struct BinbufFree {
    void operator()(t_binbuf *b) const { object_free(b); }
};
using BinbufPtr = std::unique_ptr<t_binbuf, BinbufFree>;

struct HandleFree {
    void operator()(char **h) const { sysmem_freehandle(h); }
};
using HandlePtr = std::unique_ptr<char *, HandleFree>;

inline std::string describe(const t_atom &a)
{
    switch (a.a_type) {
    case atomtype_long: return "i:" + std::to_string(a.a_w.w_long);
    case atomtype_float: {
        char text[64];
        std::snprintf(text, sizeof text, "f:%g", a.a_w.w_float);
        return text;
    }
    case atomtype_sym: return std::string("s:") + a.a_w.w_sym->s_name;
    case atomtype_semi: return ";";
    case atomtype_comma: return ",";
    case atomtype_dollar: return "$" + std::to_string(a.a_w.w_long);
    case atomtype_dollsym: return std::string("$s:") + a.a_w.w_sym->s_name;
    default: return "?" + std::to_string(a.a_type);
    }
}

inline std::string describe(const std::vector<t_atom> &atoms)
{
    std::string out;
    for (const t_atom &a : atoms) out += (out.empty() ? "" : " ") + describe(a);
    return out;
}

inline std::vector<t_atom> contents(t_binbuf *b)
{
    std::vector<t_atom> atoms;
    t_atom_long typepos = 0;
    t_atom_long valuepos = 0;
    t_atom a;
    while (binbuf_getatom(b, &typepos, &valuepos, &a) == 0) atoms.push_back(a);
    return atoms;
}

inline BinbufPtr parsed(const std::string &text)
{
    BinbufPtr b(binbuf_new());
    std::string copy = text;
    char *p = copy.data();
    binbuf_text(b.get(), &p, static_cast<t_atom_long>(copy.size()));
    return b;
}

inline std::string written(t_binbuf *b)
{
    HandlePtr h(sysmem_newhandle(0));
    t_ptr_size size = 99;
    if (binbuf_totext(b, h.get(), &size) != 0) return "<failed>";
    return std::string(*h, size);
}

inline t_atom sym(const char *name)
{
    t_atom a;
    atom_setsym(&a, gensym(name));
    return a;
}

inline t_atom num(t_atom_long v)
{
    t_atom a;
    atom_setlong(&a, v);
    return a;
}

inline t_atom special_semi()
{
    t_atom a;
    a.a_type = atomtype_semi;
    a.a_w.w_long = 0;
    return a;
}

inline t_atom real(double v)
{
    t_atom a;
    atom_setfloat(&a, v);
    return a;
}

// An atom of any tag with an integer value: separators, dollar arguments, unknown tags.
inline t_atom tagged(int16_t tag, t_atom_long value = 0)
{
    t_atom a;
    a.a_type = tag;
    a.a_w.w_long = value;
    return a;
}

// A dollar-symbol atom: "1-x" stands for $1-x.
inline t_atom dollsym(const char *name)
{
    t_atom a;
    a.a_type = atomtype_dollsym;
    a.a_w.w_sym = gensym(name);
    return a;
}
