// SPDX-License-Identifier: GPL-3.0-or-later
#include "fuzz/support/fuzz_message.h"

#include <string>

#include "zol_atom.h"
#include "zol_binbuf.h"

namespace {

constexpr int32_t most_atoms = 64;

}  // namespace

void fuzz_send_line(t_object *x, std::string_view line, bool (*allowed)(t_symbol *selector))
{
    // The view need not end in a NUL, and the parser takes a C string, so the line is copied.
    std::string text(line);
    t_atom atoms[most_atoms];
    int32_t count = most_atoms;
    if (atoms_fromtext(text.c_str(), &count, atoms) != ZOL_ERR_NONE || count < 1) return;
    if (atom_gettype(&atoms[0]) != atomtype_sym) return;
    t_symbol *selector = atom_getsym(&atoms[0]);
    if (!allowed(selector)) return;
    t_atom result;
    // The selector is not an argument: "set 1 2" gives count 3, so two atoms go out, starting at
    // the second.
    object_method_typed(x, selector, count - 1, atoms + 1, &result);
}
