// SPDX-License-Identifier: GPL-3.0-or-later
/* Box text into the text form of a box dictionary. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"

ZOL_EXTERN_C_BEGIN

/* The attribute-argument text of a box's text into buffer, which holds 4,096 bytes: always
   terminated, a longer text cut. Null text counts as empty. */
ZOL_INTERNAL void boxtext_tobuffer(const char *text, char *buffer) ZOL_NOEXCEPT;
/* A new box dictionary made from text, the caller's to free; null when none can be made. */
ZOL_INTERNAL t_dictionary *boxdictionary_fromtext(const char *text) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
