// SPDX-License-Identifier: GPL-3.0-or-later
/* The Mac Roman table shared by the text conversions of the files layer. */
#pragma once

#include "platform/internal_api.h"
#include "zol_charset.h"

ZOL_EXTERN_C_BEGIN

/* The UTF-16 unit of a Mac Roman byte, and the byte of a unit (-1 when Mac Roman has none). */
ZOL_INTERNAL char16_t charset_macroman_unit(char byte) ZOL_NOEXCEPT;
ZOL_INTERNAL int32_t charset_macroman_byte(char16_t unit) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
