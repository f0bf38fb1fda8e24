// SPDX-License-Identifier: GPL-3.0-or-later
/* Readers and writers of the patcher's attributes that do more than read or store a field,
   for the class table. Each has the kernel's accessor form (object, attribute, count, atoms).
   Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Accessors by attribute name: the reader (null for a stored field) and the writer (null for a
   plain store) the class table installs. */
ZOL_INTERNAL method jpatcher_attr_getter(const char *name) ZOL_NOEXCEPT;
ZOL_INTERNAL method jpatcher_attr_setter(const char *name) ZOL_NOEXCEPT;
/* The process-wide colour of placeholder boxes: red, green, blue, alpha. */
ZOL_INTERNAL void jpatcher_boguscolor(double rgba[4]) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
