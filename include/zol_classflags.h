// SPDX-License-Identifier: GPL-3.0-or-later
/* A class's flag bits (ZOL_CLASS_FLAG_ in zol_object.h), for code that must tell kinds of
   classes apart from outside the kernel. Any thread once the class is registered. */
#pragma once

#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* The class's ZOL_CLASS_FLAG_ bits; 0 for null. */
ZOL_API uint32_t class_getflags(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
