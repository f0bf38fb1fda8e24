// SPDX-License-Identifier: GPL-3.0-or-later
/* Reading the keys of an interface definition entry: plain keys, and the keys that may have a
   platform variant ("<key>_windows") or an edition variant ("<key>_runtime"). JSON strings
   arrive as symbols. Main thread. */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_dictionary.h"

/* The plain key's symbol; absent: absent (may be null); another kind of value: the empty
   symbol. */
ZOL_INTERNAL t_symbol *interfacekey_symbol(t_dictionary *d, const char *key, t_symbol *absent) ZOL_NOEXCEPT;
/* The plain key when it holds a symbol, else "<key>_windows"; another kind of value there, or
   neither key: the empty symbol. */
ZOL_INTERNAL t_symbol *interfacekey_variant_symbol(t_dictionary *d, const char *key) ZOL_NOEXCEPT;
/* The plain key's number (as an integer), else "<key>_windows"'s; absent from both: absent. */
ZOL_INTERNAL t_atom_long interfacekey_integer(t_dictionary *d, const char *key,
                                              t_atom_long absent) ZOL_NOEXCEPT;
/* The plain key's number, else absent. */
ZOL_INTERNAL double interfacekey_number(t_dictionary *d, const char *key, double absent) ZOL_NOEXCEPT;
/* The atoms of the first present of "<key>_runtime", "<key>_runtime_windows", "<key>",
   "<key>_windows", strings as symbols: false when none is present. */
ZOL_INTERNAL bool interfacekey_list(t_dictionary *d, const char *key, std::vector<t_atom> &out);
/* The plain key's atoms, strings as symbols: false when absent. */
ZOL_INTERNAL bool interfacekey_atoms(t_dictionary *d, const char *key, std::vector<t_atom> &out);
/* The dictionary of an atom, or null for another kind. */
ZOL_INTERNAL t_dictionary *interfacekey_dictionary(const t_atom *a) ZOL_NOEXCEPT;
