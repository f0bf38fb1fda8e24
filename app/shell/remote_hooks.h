// SPDX-License-Identifier: GPL-3.0-or-later
/* What the application shell reaches up to the hosting layer's remote-object server for: the
   command line it is told of, and the receiver's messages that drive it. The shell never
   includes the hosting layer; it calls through this table. Every entry starts as the plain
   thing (no server: nothing told, no message handled), is set once by the hosting layer when
   the library loads, before start-up runs, and is read without a lock afterwards. */
#pragma once

#include "platform/internal_api.h"
#include "zol_object.h"

typedef struct remote_hooks {
    void (*zolserver_setcommandline)(const char *joined);
    /* The receiver's messages that drive the server (null for a name it does not handle). */
    method (*receiver_remote_handler)(const char *name);
} t_remote_hooks;

ZOL_INTERNAL extern t_remote_hooks remote_hooks;
