// SPDX-License-Identifier: GPL-3.0-or-later
/* The runtime's start-up of the crypto library (Base64 through its filter is in
   kernel/data/base64_internal.h). */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Seeds the C library's random generator with the time in seconds, then loads the crypto
   library's error strings and adds all its ciphers and digests; 0. */
ZOL_INTERNAL int32_t crypto_init(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
