// SPDX-License-Identifier: GPL-3.0-or-later
/* The set-up routines of the classes that talk to the console: "print", which posts what it
   receives, and "error", which hears the console's errors. Main thread. */
#pragma once

#include "platform/internal_api.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void error_setup(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void print_setup(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
