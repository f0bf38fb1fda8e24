// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's start-up of the crypto library (Base64 through its filter is in
   kernel/data/encoding/base64_internal.h). */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Seeds the C library's random generator with the time in seconds, and has the crypto library
   load its error strings and add all its ciphers and digests before its first use (at once when
   it is linked or open already); 0. */
ZOL_INTERNAL int32_t crypto_init(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
