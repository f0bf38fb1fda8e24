// SPDX-License-Identifier: GPL-3.0-or-later
/* What the window tests whose toolbars come from the program's own interface definition
   share. Main thread. */
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "ui/windows/keys/interfacefile_internal.h"
#include "ui/windows/keys/interfacekeys_internal.h"
#include "zol_atomarray.h"
#include "zol_dictionary.h"
#include "zol_path.h"

namespace program_toolbar {

// A window's toolbar and the commands it names, as the program's own interface definition
// holds them; the rest of that file (menus, key commands) stays out of this program, whose
// other tests define their own.
inline void use_program_toolbar(t_symbol *toolbar)
{
    jmenu_init();
    int16_t folder = 0;
    ASSERT_EQ(0, path_frompathname(ZOL_PROGRAM_INTERFACES_DIR, &folder, nullptr));
    t_dictionary *root = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_read("zolinterface.json", folder, &root));
    t_object *found = nullptr;
    dictionary_getdictionary(root, gensym("interface"), &found);
    auto *interface = reinterpret_cast<t_dictionary *>(found);
    std::vector<t_atom> toolbars, commands, names, picked_toolbars, picked_commands;
    if (interface) {
        interfacekey_atoms(interface, "toolbars", toolbars);
        interfacekey_atoms(interface, "commands", commands);
    }
    for (const t_atom &a : toolbars) {
        t_dictionary *entry = interfacekey_dictionary(&a);
        if (!entry || interfacekey_symbol(entry, "id", nullptr) != toolbar) continue;
        picked_toolbars.push_back(a);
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
    dictionary_appendatomarray(part, gensym("toolbars"), array(picked_toolbars));
    jmenu_interface_build(part);
    object_free(part);
    object_free(root);
    EXPECT_EQ(1u, picked_toolbars.size()) << toolbar->s_name << " is not in the program's file";
}

}  // namespace program_toolbar
