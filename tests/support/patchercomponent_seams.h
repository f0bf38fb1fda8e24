// SPDX-License-Identifier: GPL-3.0-or-later
/* Keeps the canvas's whole hook table and puts it back: at restore(), or at the scope's end
   when nothing restored it since the last keep. A fixture keeps in its set-up, after any base
   fixture replaced its hooks, and restores in its tear-down, before the base restores its own. */
#pragma once

#include "ui/patcherview/canvas/PatcherComponent.h"

namespace PatcherComponentSeams {

class Scoped {
public:
    Scoped() : table(PatcherComponent::seams()) {}
    ~Scoped()
    {
        if (!restored) restore();
    }
    Scoped(const Scoped &) = delete;
    Scoped &operator=(const Scoped &) = delete;

    void keep()
    {
        table = PatcherComponent::seams();
        restored = false;
    }
    // The table as last kept.
    const PatcherComponent::Seams &kept() const { return table; }
    void restore()
    {
        PatcherComponent::seams() = table;
        restored = true;
    }

private:
    PatcherComponent::Seams table;
    bool restored = false;
};

}  // namespace PatcherComponentSeams
