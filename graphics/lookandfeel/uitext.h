// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface texts by category and key, such as the names of undo steps. In its least form
   there is no table yet: a known key names itself. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The text of key in category, or null for a null key. */
ZOL_INTERNAL const char *uitext_lookup(const char *category, const char *key) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
