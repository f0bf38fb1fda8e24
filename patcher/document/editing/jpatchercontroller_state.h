// SPDX-License-Identifier: GPL-3.0-or-later
/* The edit controller's fields for box creation, cords and pasting: the paste offset and the
   paste-at-point field, the fields creation reads, the selection taken before an automatic
   connection, and the two scratch steps that keep how a box stood before its text was edited.
   Main thread. */
#pragma once

#include <unordered_map>
#include <vector>

#include "zol_dictionary.h"
#include "zol_object.h"

namespace controller_edits {

struct State {
    double pasteoffset[2] = {15.0, 15.0};
    bool pasteatpoint = false;
    bool keepnewobjectlog = false;  // createobject reads the log after newobjects
    bool editnewbox = false;        // a lone new text box starts editing
    t_atom_long newboxstamp = 0;    // flag 0x80 gives it to the new boxes; nothing sets it yet
    double newboxposition[2] = {0.0, 0.0};  // flag 0x100
    std::vector<t_object *> selectedboxes;  // the snapshot; not owned
    std::vector<t_object *> selectedlines;
    // While a paste records its boxes: the pasted entries by the ids their boxes took. A box
    // just made from an entry is recorded from it, not written out again. Not owned.
    std::unordered_map<t_symbol *, t_dictionary *> pastedentries;
    t_object *savebox = nullptr;   // owned scratch steps
    t_object *savetext = nullptr;
};

State *new_state() noexcept;
ZOL_INTERNAL void free_state(State *state) noexcept;

}  // namespace controller_edits

/* The controller's fields, made on first use; null for anything that is no controller. */
ZOL_INTERNAL controller_edits::State *jpatchercontroller_editstate(t_object *controller) noexcept;
