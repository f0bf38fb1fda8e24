// SPDX-License-Identifier: GPL-3.0-or-later
/* A method look-up that keeps its answer, for walks that ask the same few classes again and
   again. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* object_getmethod for a live object, answered from this thread's recent look-ups by class and
   selector while no class's methods change: for walks over thousands of objects of a few
   classes. A class whose objects may answer apart (methods of their own, a decorator) is asked
   every time. */
ZOL_INTERNAL method object_getmethod_kept(t_object *x, t_symbol *selector) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
