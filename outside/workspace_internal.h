// SPDX-License-Identifier: GPL-3.0-or-later
/* The "workspace" class (in "nobox"): "open" (path id, file name, editor program) starts the
   editor with the file's full name; "revealinfinder" (path id, file name) opens the file's
   folder in the desktop's file manager (xdg-open). Both start the program directly, never
   through a shell. Main thread. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

ZOL_EXTERN_C_BEGIN

ZOL_INTERNAL void workspace_initclass(void) ZOL_NOEXCEPT;
/* Starts program (looked up along PATH when it has no '/') with the one argument; its process
   id, 0 when it could not start. */
ZOL_INTERNAL int32_t workspace_start(const char *program, const char *argument) ZOL_NOEXCEPT;

/* What "open" and "revealinfinder" start their program with (program, argument; a process id
   or 0): workspace_start at first. Replacing it lets a caller watch the requests without a
   program starting; the previous one is answered so it can be put back. */
typedef int32_t (*t_workspace_launcher)(const char *program, const char *argument);
ZOL_INTERNAL t_workspace_launcher workspace_setlauncher(t_workspace_launcher launcher) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
