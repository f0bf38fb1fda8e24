// SPDX-License-Identifier: GPL-3.0-or-later
/* Helpers of the binbuf tests: a binbuf's atoms in a vector (typed_text of support/atoms.h
   reads them as "i:31 s:a ; $1"), parsing text into a binbuf and writing it back, and owners
   that free what the tests make. */
#pragma once

#include <memory>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "support/atoms.h"
#include "zol_binbuf.h"

struct BinbufFree {
    void operator()(t_binbuf *b) const { object_free(b); }
};
using BinbufPtr = std::unique_ptr<t_binbuf, BinbufFree>;

struct HandleFree {
    void operator()(char **h) const { sysmem_freehandle(h); }
};
using HandlePtr = std::unique_ptr<char *, HandleFree>;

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
