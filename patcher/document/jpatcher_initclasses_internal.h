// SPDX-License-Identifier: GPL-3.0-or-later
/* The one ordered set-up of the patcher document and the interface classes, run once by the
   second start-up stage between the box colours and the preferences. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct jpatcher_initstep {
    int32_t number;   /* its place in the whole sequence; steps of layers not built are absent */
    const char *name;
    void (*run)(void);
} t_jpatcher_initstep;

ZOL_EXTERN_C_BEGIN

/* Fills the patcher symbol table, then runs every present step in order; a second call
   returns at once. */
ZOL_INTERNAL void jpatcher_initclasses(void) ZOL_NOEXCEPT;
/* The steps, in the order they run; *count gets their number. */
ZOL_INTERNAL const t_jpatcher_initstep *jpatcher_initclasses_steps(int32_t *count) ZOL_NOEXCEPT;
/* The numbers of the steps run so far, in the order they ran; *count gets how many. */
ZOL_INTERNAL const int32_t *jpatcher_initclasses_ran(int32_t *count) ZOL_NOEXCEPT;
/* The "indexmap" class, kept for the table-view engine and registered in no namespace; null
   before its step. */
ZOL_INTERNAL t_class *jpatcher_indexmap_class(void) ZOL_NOEXCEPT;
/* The JSON file-format step: "fileformat" ".json" "JSON" to the object bound to "zol", if any. */
ZOL_INTERNAL void jpatcher_initclasses_jsonformat(void) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
