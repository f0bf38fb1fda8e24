// SPDX-License-Identifier: GPL-3.0-or-later
/* One-key commands: "definecommand" key context selector arguments stores, under context and
   key, the atom block (argument count, 0, selector, arguments) that "lookupcommand" context key
   answers as an object atom. Views ask it for the keys they do not use themselves; which
   selectors a view runs is the view's business. A key may be given as a number: it stands
   for the key of its digits. Main thread. */
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/shell/keydispatch.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "kernel/object/method_cast.h"
#include "zol_atom.h"

namespace {

using Block = std::vector<t_atom>;
std::map<std::pair<t_symbol *, t_symbol *>, Block> commands;  // (context, key)
std::map<t_symbol *, t_symbol *> insertkeys;                   // class name -> key

t_symbol *key_of(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atom_gettype(a) == atomtype_long) return gensym(std::to_string(atom_getlong(a)).c_str());
    return nullptr;
}

void receiver_definecommand(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 3 || !av) return;
    t_symbol *key = key_of(av);
    if (!key || atom_gettype(av + 1) != atomtype_sym || atom_gettype(av + 2) != atomtype_sym)
        return;
    t_symbol *context = atom_getsym(av + 1), *selector = atom_getsym(av + 2);
    try {
        Block block(size_t(ac), t_atom{});
        atom_setlong(&block[0], ac - 3);
        atom_setlong(&block[1], 0);
        atom_setsym(&block[2], selector);
        for (int32_t i = 3; i < ac; ++i) block[size_t(i)] = av[i];
        commands[{context, key}] = std::move(block);
        if (selector == gensym("insertobj") && ac > 3 && atom_gettype(av + 3) == atomtype_sym)
            insertkeys[atom_getsym(av + 3)] = key;
    } catch (...) {
        // Out of memory: the command is not stored.
    }
}

t_zol_err receiver_lookupcommand(t_object *, t_symbol *, int32_t ac, t_atom *av,
                                 t_atom *rv) noexcept
{
    if (!rv) return ZOL_ERR_GENERIC;
    int32_t count = 0;
    t_atom *block = nullptr;
    if (ac >= 2 && av && atom_gettype(av) == atomtype_sym)
        if (t_symbol *key = key_of(av + 1)) block = keycommand_lookup(atom_getsym(av), key, &count);
    if (block) {
        atom_setobj(rv, block);
    } else {
        atom_setsym(rv, gensym(""));
    }
    return ZOL_ERR_NONE;
}

const receiver_handler handlers[] = {
    {"definecommand", as_method(receiver_definecommand)},
    {"lookupcommand", as_method(receiver_lookupcommand)},
};

}  // namespace

t_atom *keycommand_lookup(t_symbol *context, t_symbol *key, int32_t *count) noexcept
{
    if (count) *count = 0;
    auto found = commands.find({context, key});
    if (found == commands.end() || found->second.empty()) return nullptr;
    if (count) *count = int32_t(found->second.size());
    return found->second.data();
}

t_symbol *keycommand_keyforclass(t_symbol *classname) noexcept
{
    auto found = insertkeys.find(classname);
    return found == insertkeys.end() ? nullptr : found->second;
}

void keycommand_clear(void) noexcept
{
    commands.clear();
    insertkeys.clear();
}

method receiver_keycommands_handler(const char *name) noexcept
{
    return receiver_handler_find(handlers, name);
}
