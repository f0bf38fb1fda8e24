// SPDX-License-Identifier: GPL-3.0-or-later
/* Kernel objects a test holds, freed when the holder goes; an empty holder frees nothing. */
#pragma once

#include <memory>

#include "zol_object.h"

namespace owned_object {

struct Free {
    void operator()(void *x) const
    {
        if (x) object_free(x);
    }
};

template <class T = t_object>
using Owned = std::unique_ptr<T, Free>;

}  // namespace owned_object
