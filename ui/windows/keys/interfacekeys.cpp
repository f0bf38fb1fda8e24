// SPDX-License-Identifier: GPL-3.0-or-later
/* The key rules of interface definition entries: one place decides which variant of a key
   wins, so commands, menus and toolbars read their keys alike. */
#include "ui/windows/keys/interfacekeys_internal.h"

#include <string>

#include "zol_object.h"

namespace {

// The key's single atom, strings as symbols; false when absent.
bool single(t_dictionary *d, const std::string &key, t_atom *out)
{
    t_symbol *k = gensym(key.c_str());
    if (!d || !dictionary_hasentry(d, k)) return false;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    if (dictionary_getatoms_ext(d, k, 1, &count, &atoms) != ZOL_ERR_NONE || count < 1 || !atoms) {
        // The null object atom is neither symbol nor number, so the callers' kind checks turn it
        // into their wrong-kind answer. Returning true keeps a present but unusable key distinct
        // from an absent one.
        atom_setobj(out, nullptr);  // present, of no readable kind
        return true;
    }
    if (count > 1) {
        atom_setobj(out, nullptr);  // an array is no single value
        return true;
    }
    *out = atoms[0];
    return true;
}

bool is_number(const t_atom &a)
{
    return atom_gettype(&a) == atomtype_long || atom_gettype(&a) == atomtype_float;
}

}  // namespace

t_symbol *interfacekey_symbol(t_dictionary *d, const char *key, t_symbol *absent) noexcept
{
    t_atom a;
    try {
        // The atom is set only when single returns true, so it must not be read on the absent
        // path.
        if (!single(d, key, &a)) return absent;
    } catch (...) {
        return absent;
    }
    return atom_gettype(&a) == atomtype_sym ? atom_getsym(&a) : gensym("");
}

t_symbol *interfacekey_variant_symbol(t_dictionary *d, const char *key) noexcept
{
    try {
        t_atom a;
        // Kind decides here, not presence: a number under "label" still lets "label_windows"
        // answer, while an empty string under "label" is a symbol and wins.
        if (single(d, key, &a) && atom_gettype(&a) == atomtype_sym) return atom_getsym(&a);
        if (single(d, std::string(key) + "_windows", &a) && atom_gettype(&a) == atomtype_sym)
            return atom_getsym(&a);
    } catch (...) {
    }
    return gensym("");
}

t_atom_long interfacekey_integer(t_dictionary *d, const char *key, t_atom_long absent) noexcept
{
    try {
        t_atom a;
        // Presence alone decides here: with "flags" a string and "flags_windows" 4, the plain key
        // stops the search and the result is 0, neither 4 nor the caller's default.
        if (single(d, key, &a) || single(d, std::string(key) + "_windows", &a))
            return is_number(a) ? atom_getlong(&a) : 0;
    } catch (...) {
    }
    return absent;
}

double interfacekey_number(t_dictionary *d, const char *key, double absent) noexcept
{
    try {
        t_atom a;
        if (single(d, key, &a)) return is_number(a) ? atom_getfloat(&a) : 0.0;
    } catch (...) {
    }
    return absent;
}

bool interfacekey_atoms(t_dictionary *d, const char *key, std::vector<t_atom> &out)
{
    t_symbol *k = gensym(key);
    if (!d || !dictionary_hasentry(d, k)) return false;
    int32_t count = 0;
    t_atom *atoms = nullptr;
    // Cleared only once the key is known to exist, so a false return leaves the caller's vector
    // untouched.
    out.clear();
    if (dictionary_getatoms_ext(d, k, 1, &count, &atoms) == ZOL_ERR_NONE && atoms)
        out.assign(atoms, atoms + count);
    return true;
}

bool interfacekey_list(t_dictionary *d, const char *key, std::vector<t_atom> &out)
{
    const std::string plain(key);
    // The first key present ends the search even when its list is empty: an empty
    // "commands_runtime" hides a filled "commands".
    for (const std::string &k : {plain + "_runtime", plain + "_runtime_windows", plain,
                                 plain + "_windows"})
        if (interfacekey_atoms(d, k.c_str(), out)) return true;
    return false;
}

t_dictionary *interfacekey_dictionary(const t_atom *a) noexcept
{
    if (!a || atom_gettype(a) != atomtype_obj) return nullptr;
    auto *o = static_cast<t_object *>(atom_getobj(a));
    // The class is checked before the cast because an object atom may hold an object of another
    // class; gensym gives one pointer per name, so comparing pointers is enough.
    if (!o || object_classname(o) != gensym("dictionary")) return nullptr;
    return reinterpret_cast<t_dictionary *>(o);
}
