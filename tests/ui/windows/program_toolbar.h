// SPDX-License-Identifier: GPL-3.0-or-later
/* What the window tests whose toolbars or menus come from the program's own interface
   definition share. Main thread. */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/keys/interfacekeys_internal.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_path.h"

namespace program_toolbar {

// One toolbar or menu ("toolbars" or "menus" of the file) and the commands it names, as the
// program's own interface definition holds them; the rest of that file stays out of this
// program, whose other tests define their own.
inline void use_program_part(const char *section, t_symbol *id)
{
    jmenu_init();
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(ZOL_PROGRAM_INTERFACES_DIR, &folder, nullptr));
    t_dictionary *root = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read("zolinterface.json", folder, &root));
    t_object *found = nullptr;
    dictionary_getdictionary(root, gensym("interface"), &found);
    auto *interface = reinterpret_cast<t_dictionary *>(found);
    std::vector<t_atom> entries, commands, names, picked_entries, picked_commands;
    if (interface) {
        interfacekey_atoms(interface, section, entries);
        interfacekey_atoms(interface, "commands", commands);
    }
    for (const t_atom &a : entries) {
        t_dictionary *entry = interfacekey_dictionary(&a);
        if (!entry || interfacekey_symbol(entry, "id", nullptr) != id) continue;
        picked_entries.push_back(a);
        interfacekey_atoms(entry, "commands", names);
    }
    for (const t_atom &a : commands) {
        t_dictionary *entry = interfacekey_dictionary(&a);
        t_symbol *message = entry ? interfacekey_symbol(entry, "message", nullptr) : nullptr;
        for (const t_atom &name : names)
            if (message && atom_getsym(&name) == message) picked_commands.push_back(a);
    }
    // The entries stay the file's: the arrays of this part hold them without owning them.
    auto array = [](const std::vector<t_atom> &atoms) {
        return reinterpret_cast<t_object *>(
            atomarray_new(static_cast<t_atom_long>(atoms.size()), atoms.data()));
    };
    t_dictionary *part = dictionary_new();
    dictionary_appendatomarray(part, gensym("commands"), array(picked_commands));
    dictionary_appendatomarray(part, gensym(section), array(picked_entries));
    jmenu_interface_build(part);
    object_free(part);
    object_free(root);
    EXPECT_EQ(1u, picked_entries.size()) << id->s_name << " is not in the program's file";
}

inline void use_program_toolbar(t_symbol *toolbar)
{
    use_program_part("toolbars", toolbar);
}

inline void use_program_menu(t_symbol *menu)
{
    use_program_part("menus", menu);
}

}  // namespace program_toolbar
