// SPDX-License-Identifier: GPL-3.0-or-later
/* One step of a patcher's edit controller, opened with a name when made and closed when it
   goes, so an edit of the canvas, its boxes or its cords ends its step on every way out. A
   gesture that spans several mouse events holds one in the press state from press to release,
   as a std::optional<EditTransaction>. Without a controller it does nothing; it closes only a
   step it opened, and a moved-from one holds none. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL EditTransaction {
public:
    EditTransaction() = default;
    // A step named by key, unless the controller is replaying an undo or redo.
    EditTransaction(t_object *controller, const char *key);
    // A step named after the label of the interface command.
    static EditTransaction forCommand(t_object *controller, const char *command);
    ~EditTransaction();
    EditTransaction(EditTransaction &&other) noexcept;
    EditTransaction &operator=(EditTransaction &&other) noexcept;
    EditTransaction(const EditTransaction &) = delete;
    EditTransaction &operator=(const EditTransaction &) = delete;

    bool isOpen() const { return controller != nullptr; }
    // The open step takes the name of key.
    void rename(const char *key);
    // Drops the step unrecorded; with undoRecorded its recorded edits are undone first.
    void cancel(bool undoRecorded);
    // Ends the step now rather than when this goes.
    void close();
    // Lets go of the step without closing it, for an owner torn down half-way.
    void abandon() { controller = nullptr; }

private:
    t_object *controller = nullptr;  // the controller whose step this opened; not owned
};
