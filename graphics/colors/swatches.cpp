// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour swatches in their least form: nothing edits them yet, so they never differ from
   the built-in ones and quitting never rewrites the user's file. Main thread. */
#include "graphics/colors/swatches_internal.h"

namespace {

bool changed = false;  // set by the swatch editor once it exists

}  // namespace

int32_t swatches_write(void) noexcept
{
    if (!changed) return 0;
    changed = false;
    return 1;
}
