// SPDX-License-Identifier: GPL-3.0-or-later
/* What message buffers and tests ask of the binary atom file reader and writer beyond the
   exported calls. */
#pragma once

#include "kernel/data/atoms/atomfile_binary_internal.h"
#include "platform/internal_api.h"
#include "zol_binfile.h"

/* Why the last binfile_readatom gave -1 (or ATOMFILE_ATOM after an atom). */
ZOL_INTERNAL e_atomfile_read binfile_readstate(void) noexcept;
/* Header 3 instead of 2 for files written from now on (the patcher loader's choice). */
ZOL_INTERNAL void binfile_setalternateheader(int32_t alternate) noexcept;
