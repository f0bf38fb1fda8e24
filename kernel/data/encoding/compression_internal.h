// SPDX-License-Identifier: GPL-3.0-or-later
/* Test hook of the compressed-text reader. */
#pragma once

#include <cstddef>

#include "platform/internal_api.h"

/* Sets the largest decompressed text accepted; 0 restores COMPRESSION_MAX_INFLATED. */
ZOL_INTERNAL void compression_setmaxinflated(size_t bytes) noexcept;
