// SPDX-License-Identifier: GPL-3.0-or-later
/* The languages the system knows by their two-letter ISO 639 code, each with its name in its
   own language, as the system's installed locales give it ("fr": "français"). Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The native name of the language whose code is code (ignoring ASCII case): that of the first
   installed locale of the language; null when no installed locale speaks it. */
ZOL_INTERNAL const char *language_nativename(const char *code) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
