// SPDX-License-Identifier: GPL-3.0-or-later
/* The set-up routines of the message classes that split and join messages: "trigger" ("t"),
   "pack" ("list") and "unpack". Main thread, once, from the built-in class list. */
#pragma once

#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void trigger_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void pack_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void unpack_setup(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
