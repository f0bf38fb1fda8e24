// SPDX-License-Identifier: GPL-3.0-or-later
/* The value check of settings files: numbers for the number types, one word for a symbol,
   plain values for an atom list; texts no longer than a path. */
#include "app/prefs/prefsvalues_internal.h"

#include <cstring>

namespace {

// Text can arrive as a symbol atom or as a string object, so both forms count.
bool is_text(const t_atom &a)
{
    return atom_gettype(&a) == atomtype_sym || atomisstring(&a);
}

bool is_number(const t_atom &a)
{
    return atom_gettype(&a) == atomtype_long || atom_gettype(&a) == atomtype_float;
}

// The limit is in bytes and inclusive: 4096 pass, 4097 do not. An atom that yields no symbol is
// not too long.
bool too_long(const t_atom &a)
{
    t_symbol *s = atom_getsym(&a);
    return s && std::strlen(s->s_name) > PREFS_TEXT_MAX;
}

bool is_number_type(t_symbol *type)
{
    static const char *const names[] = {"char", "long", "int32", "atom_long", "float32",
                                        "float64"};
    for (const char *name : names) {
        // gensym gives one pointer per name, so comparing pointers is enough; a null type matches
        // none.
        if (type == gensym(name)) return true;
    }
    return false;
}

}  // namespace

// The result is a string literal that the caller must not free; apply_key puts it in its warning.
const char *prefs_valueproblem(t_symbol *type, int32_t count, const t_atom *atoms) noexcept
{
    const bool number = is_number_type(type);
    const bool symbol = type == gensym("symbol");
    const bool list = type == gensym("atom");
    // Leaves before the count is looked at, so for other types even an empty value passes and the
    // setter decides.
    if (!number && !symbol && !list) return nullptr;
    // apply_key passes a count of 0 when the key's atoms cannot be fetched.
    if (count < 1 || !atoms) return "no value";
    if (number || symbol) {
        if (count > 1) return "a list, not one value";
        if (number && !is_number(atoms[0]))
            return atom_gettype(&atoms[0]) == atomtype_nothing ? "null, not a number"
                                                              : "not a number";
        if (symbol && !is_text(atoms[0]))
            return atom_gettype(&atoms[0]) == atomtype_nothing ? "null, not text" : "not text";
        if (symbol && too_long(atoms[0])) return "text too long";
        return nullptr;
    }
    // One bad item refuses the whole list: 1, null, "a" stops at index 1 with "null in the list".
    for (int32_t i = 0; i < count; ++i) {
        if (atom_gettype(&atoms[i]) == atomtype_nothing) return "null in the list";
        if (!is_number(atoms[i]) && !is_text(atoms[i])) return "not a number or text in the list";
        if (is_text(atoms[i]) && too_long(atoms[i])) return "text too long";
    }
    return nullptr;
}
