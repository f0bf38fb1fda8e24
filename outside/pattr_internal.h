// SPDX-License-Identifier: GPL-3.0-or-later
/* The least state classes that autostate objects meet in a patcher: "pattr", a box holding one
   value, and "pattrstorage", a box that takes the autostate objects announced to it. */
#pragma once

#include "platform/internal_api.h"

/* Make and register the classes in "box"; later calls do nothing. Main thread. */
ZOL_INTERNAL void pattr_initclass(void) noexcept;
ZOL_INTERNAL void pattrstorage_initclass(void) noexcept;
