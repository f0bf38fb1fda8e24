// SPDX-License-Identifier: GPL-3.0-or-later
/* What the clue window shows now (tests and the window layer). */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL const char *jclue_headline(void) ZOL_NOEXCEPT;
ZOL_INTERNAL const char *jclue_text(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
