// SPDX-License-Identifier: GPL-3.0-or-later
/* The languages the system knows by their two-letter ISO 639 code, each with its name in its
   own language ("fr": "Français"). A compiled-in table stands in for the system's list of
   locales. Any thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The native name of the language whose code is code (ignoring ASCII case), or null. */
ZOL_INTERNAL const char *language_nativename(const char *code) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
