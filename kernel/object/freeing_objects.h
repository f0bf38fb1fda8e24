// SPDX-License-Identifier: GPL-3.0-or-later
/* The objects now inside freeobject, on every thread. Marking and unmarking happen for nearly
   every object freed, so they take no shared lock; asking, which only registering does, reads
   every thread's marks. */
#pragma once

#include "platform/internal_api.h"

/* Marks x as being freed by this thread; freeing_unmark ends it. Nested frees unmark in the
   reverse order of their marks. */
ZOL_INTERNAL void freeing_mark(const void *x) noexcept;
ZOL_INTERNAL void freeing_unmark(const void *x) noexcept;

/* True while some thread has x marked. */
ZOL_INTERNAL bool freeing_marked(const void *x) noexcept;
