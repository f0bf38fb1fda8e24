// SPDX-License-Identifier: GPL-3.0-or-later
/* One-key commands: "definecommand" key context selector arguments stores, under context and
   key, a record (argument count, 0, selector, arguments) that "lookupcommand" context key
   answers as an object atom; note the two orders of context and key. A record may carry an
   instruction text ("definecommandinstructions"), and an "insertobj" command names the key
   that places its class. Records are never freed, so a record a view holds stays readable
   after a newer definition replaces it. Which selectors a view runs is the view's business;
   keycommand_applies says whether one may run in a patcher. Main thread. */
#include <map>
#include <utility>

#include "app/shell/keydispatch.h"
#include "app/shell/receiver/receiver_handlers_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_string.h"
#include "zol_sysmem.h"

namespace {

std::map<std::pair<t_symbol *, t_symbol *>, t_atom *> commands;  // (context, key) -> record
std::map<t_atom *, t_symbol *> instructions;                     // record -> text
std::map<t_symbol *, t_symbol *> shortcuts;                      // class name -> key

// A symbol is itself and a string object its text; any other atom is the empty symbol.
t_symbol *symbol_of(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) return atom_getsym(a);
    if (atomisstring(a)) {
        const char *text = string_getptr(static_cast<t_string *>(atom_getobj(a)));
        return gensym(text ? text : "");
    }
    return gensym("");
}

/* Each record is preceded by an atom that holds the block made before it, so every record
   stays reachable from the newest for the whole process. */
t_atom *newest = nullptr;

t_atom *make_record(t_symbol *selector, int32_t ac, const t_atom *av)
{
    const int32_t n = ac - 3;
    auto *block = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * size_t(n + 4)));
    if (!block) return nullptr;
    atom_setobj(&block[0], newest);
    newest = block;
    t_atom *record = block + 1;
    atom_setlong(&record[0], n);
    atom_setlong(&record[1], 0);
    atom_setsym(&record[2], selector);
    // A string object may be freed after the message: the record keeps its text as a symbol.
    for (int32_t i = 0; i < n; ++i) {
        record[3 + i] = av[3 + i];
        if (atomisstring(&av[3 + i])) atom_setsym(&record[3 + i], symbol_of(&av[3 + i]));
    }
    return record;
}

void receiver_definecommand(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 3 || !av) return;
    t_symbol *key = symbol_of(av), *context = symbol_of(av + 1), *selector = symbol_of(av + 2);
    t_atom *record = make_record(selector, ac, av);
    if (!record) return;
    try {
        commands[{context, key}] = record;
        if (selector == gensym("insertobj") && ac > 3) shortcuts[symbol_of(av + 3)] = key;
    } catch (...) {
        // Out of memory: the command is not stored.
    }
}

t_zol_err receiver_lookupcommand(t_object *, t_symbol *, int32_t ac, t_atom *av,
                                 t_atom *rv) noexcept
{
    if (!rv) return ZOL_ERR_GENERIC;
    t_atom *record = nullptr;
    if (ac >= 2 && av) record = keycommand_lookup(symbol_of(av), symbol_of(av + 1), nullptr);
    if (record) {
        atom_setobj(rv, record);
    } else {
        atom_setsym(rv, gensym(""));
    }
    return ZOL_ERR_NONE;
}

void receiver_definecommandinstructions(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 3 || !av) return;
    t_atom *record = keycommand_lookup(symbol_of(av), symbol_of(av + 1), nullptr);
    if (!record) return;
    try {
        instructions[record] = symbol_of(av + 2);
    } catch (...) {
        // Out of memory: the command keeps no instruction.
    }
}

t_zol_err receiver_lookupcommandinstructions(t_object *, t_symbol *, int32_t ac, t_atom *av,
                                             t_atom *rv) noexcept
{
    if (!rv) return ZOL_ERR_GENERIC;
    atom_setsym(rv, gensym(""));
    if (ac < 2 || !av) return ZOL_ERR_NONE;
    t_atom *record = keycommand_lookup(symbol_of(av), symbol_of(av + 1), nullptr);
    auto found = record ? instructions.find(record) : instructions.end();
    if (found != instructions.end()) atom_setsym(rv, found->second);
    return ZOL_ERR_NONE;
}

const receiver_handler keycommands_handlers[] = {
    {"definecommand", as_method(receiver_definecommand)},
    {"lookupcommand", as_method(receiver_lookupcommand)},
    {"definecommandinstructions", as_method(receiver_definecommandinstructions)},
    {"lookupcommandinstructions", as_method(receiver_lookupcommandinstructions)},
};

}  // namespace

t_atom *keycommand_lookup(t_symbol *context, t_symbol *key, int32_t *count) noexcept
{
    if (count) *count = 0;
    auto found = commands.find({context, key});
    if (found == commands.end()) return nullptr;
    if (count) *count = int32_t(atom_getlong(found->second) + 3);
    return found->second;
}

t_symbol *keycommand_getshortcuttext(t_symbol *classname) noexcept
{
    auto found = shortcuts.find(classname);
    return found == shortcuts.end() ? nullptr : found->second;
}

int32_t keycommand_applies(const t_atom *record, t_symbol *name_space) noexcept
{
    if (!record || atom_gettype(record + 2) != atomtype_sym) return 0;
    t_symbol *selector = atom_getsym(record + 2);
    if (selector == gensym("keycommandmenu") || selector == gensym("zoomkey") ||
        name_space == gensym("box"))
        return 1;
    if (selector != gensym("insertobj") || atom_getlong(record) < 1) return 0;
    t_symbol *classname = symbol_of(record + 3);
    return classname != gensym("") && class_findbyname(name_space, classname) ? 1 : 0;
}

void keycommand_clear(void) noexcept
{
    commands.clear();
    instructions.clear();
    shortcuts.clear();
}

method receiver_keycommands_handler(const char *name) noexcept
{
    return receiver_handler_find(keycommands_handlers, name);
}
