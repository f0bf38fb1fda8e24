// SPDX-License-Identifier: GPL-3.0-or-later
/* The window layer's start-up step: the window class patcher views open, the clue window's class (with its preferences) and the
   prompts other code reaches through symbols. Main thread, once. */
#pragma once

#include "platform/internal_api.h"

ZOL_INTERNAL void windows_initclasses(void) noexcept;
