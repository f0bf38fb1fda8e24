// SPDX-License-Identifier: GPL-3.0-or-later
/* Class set-up of strings and quickmaps, run once each by the kernel's start. */
#pragma once

#include "platform/internal_api.h"
#include "zol_string.h"

ZOL_EXTERN_C_BEGIN

/* Make and register "string" and "quickmap" in "nobox"; the class namespace table exists. */
ZOL_INTERNAL void string_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void quickmap_initclass(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
