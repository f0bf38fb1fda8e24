// SPDX-License-Identifier: GPL-3.0-or-later
/* A class's flag bits (ZOL_CLASS_FLAG_ in zol_object.h), for code that must tell kinds of
   classes apart from outside the kernel. Any thread once the class is registered. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The class's ZOL_CLASS_FLAG_ bits; 0 for null. */
ZOL_API uint32_t class_getflags(t_class *c) ZOL_NOEXCEPT;
/* Sets the bits of flags on c, while the class is built (before it is registered); nothing for
   null. */
ZOL_API void class_addflags(t_class *c, uint32_t flags) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
