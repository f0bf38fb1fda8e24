// SPDX-License-Identifier: GPL-3.0-or-later
/* The file-open notification objects: the object maker's "opened" entry, and the loader's
   notification of a document it does not open itself. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_atom.h"
#include "zol_object.h"
#include "zol_path.h"

ZOL_EXTERN_C_BEGIN

/* Optional type (four characters; none or empty: every type), optional handler patcher. */
ZOL_INTERNAL void *opened_make(t_symbol *s, int32_t ac, t_atom *av) ZOL_NOEXCEPT;
/* Every "opened" object whose filter matches type records the file (loading its handler
   patcher, if any) and reports it on the main thread; with no object yet, a default one that
   matches every type is made first and kept. 1 when any object matched. */
ZOL_INTERNAL int32_t opened_notify(const char *filename, int16_t path,
                                   t_fourcc type) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
