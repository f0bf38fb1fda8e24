// SPDX-License-Identifier: GPL-3.0-or-later
/* What the class records' own code asks of the namespaces that file them. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

/* Takes the record out of every namespace that files it under its name (class_free). */
ZOL_INTERNAL void class_namespace_forget(t_class *c) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
