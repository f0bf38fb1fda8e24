// SPDX-License-Identifier: GPL-3.0-or-later
/* The "jpopupholder" class ("nobox") for the layers that open popup windows by name: a patcher
   view made with the window class "jpopupholder" finds it only once it is registered. */
#pragma once

#include "platform/internal_api.h"

/* Registers the class; once. */
ZOL_INTERNAL void jpopupholder_initclass(void) noexcept;
