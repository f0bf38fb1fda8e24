// SPDX-License-Identifier: GPL-3.0-or-later
/* What the document loader asks of the loadbang queue beyond the exported calls. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* 1 while loadbang_dequeue runs: the loader then leaves the queue alone. Main thread. */
ZOL_INTERNAL int32_t loadbang_queue_running(void) ZOL_NOEXCEPT;
/* How many times a patcher was sent its "loadbang" (tests). */
ZOL_INTERNAL t_atom_long loadbang_sentcount(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
