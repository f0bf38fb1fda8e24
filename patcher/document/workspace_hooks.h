// SPDX-License-Identifier: GPL-3.0-or-later
/* What the patcher document and the shell reach up to the hosting layer's workspace for: the
   workspace object, the records of closed devices it keeps until the device opens again, and
   the quit request's mark. Neither includes the hosting layer; they call through this table. Every entry starts
   as the plain thing (no workspace, no record), is set once by the hosting layer when the
   library loads, before start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_dictionary.h"
#include "zol_object.h"

typedef struct workspace_hooks {
    /* The workspace object, made when missing (null without the hosting layer). */
    t_object *(*zolworkspace_get)(void);
    /* A closed device's record: the record kept under name (not owned; null when none), one
       restore more (entering non-zero) or one less in progress with the notice flag left as it
       is, and forgetting the record once it has been used. */
    t_dictionary *(*zolworkspace_lookup)(t_symbol *name);
    void (*zolworkspace_nestrestore)(int32_t entering);
    void (*zolworkspace_forget)(t_symbol *name);
    /* The quit request begins (the workspace marks itself quitting and keeps a copy of its
       state) and ends (the mark and the copy go). */
    void (*zolworkspace_quitbegin)(void);
    void (*zolworkspace_quitend)(void);
} t_workspace_hooks;

ZOL_INTERNAL extern t_workspace_hooks workspace_hooks;
