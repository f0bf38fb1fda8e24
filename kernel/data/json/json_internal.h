// SPDX-License-Identifier: GPL-3.0-or-later
/* The JSON reader's and writer's class set-up, and the limits both keep so that a hostile
   document ends in a clear error instead of running the stack out: the reader refuses deeper
   nesting, and the writer stops descending at the same depth (a dictionary that holds itself
   by reference would otherwise never end). */
#pragma once

#include "platform/internal_api.h"
#include "zol_json.h"

/* Containers (dictionaries and arrays) open at once. */
constexpr int32_t json_max_depth = 512;

ZOL_EXTERN_C_BEGIN

/* Kernel start: make and register "jsonreader", "jsonreader_stack_entry" and "jsonwriter" in
   "nobox". Also run on first use; later calls do nothing. */
ZOL_INTERNAL void json_initclasses(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void jsonreader_initclass(void) ZOL_NOEXCEPT;
ZOL_INTERNAL void jsonwriter_initclass(void) ZOL_NOEXCEPT;

/* Whether the reader tries its direct path before the automaton (on unless a test turns it
   off to compare the two). Any thread; read at the start of each parse. */
ZOL_INTERNAL void json_setdirectreading(int32_t on) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
