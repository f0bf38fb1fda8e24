// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface texts in their least form: the key itself. */
#include "graphics/lookandfeel/uitext.h"

const char *uitext_lookup(const char *, const char *key) noexcept
{
    return key;
}
