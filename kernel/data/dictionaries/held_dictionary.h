// SPDX-License-Identifier: GPL-3.0-or-later
/* A dictionary a service keeps for the whole run: made when first asked for, freed when the
   service shuts down (a later request makes it anew). Main thread. */
#pragma once

#include "zol_dictionary.h"

class HeldDictionary {
public:
    t_dictionary *get() noexcept
    {
        if (!held) held = dictionary_new();
        return held;
    }

    // The dictionary when made; never makes one.
    t_dictionary *peek() const noexcept { return held; }

    void free() noexcept
    {
        if (!held) return;
        object_free(held);
        held = nullptr;
    }

private:
    t_dictionary *held = nullptr;
};
