// SPDX-License-Identifier: GPL-3.0-or-later
/* Class prototypes inside the kernel: registration enters each attribute's default into the
   class's prototype dictionary, from which creation dictionaries are copied. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Enters the "default" of every attribute of the class into its prototype dictionary, made when
   the first default is found. Main thread, while the class is registered. */
ZOL_INTERNAL void class_prototype_recorddefaults(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
