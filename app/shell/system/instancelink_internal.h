// SPDX-License-Identifier: GPL-3.0-or-later
/* The hand-over between two windowed launches of one executable: the running instance listens
   on a Unix socket named after its executable in the user's runtime folder, and a second launch
   sends it its command line there before it ends. Headless runs take no part. */
#pragma once

#include <stddef.h>

#include <string>
#include <vector>

#include "platform/internal_api.h"

enum {
    INSTANCELINK_TEXT_MAX = 64 * 1024,  /* bytes of a command line handed over */
    INSTANCELINK_IDLE_MS = 2000         /* a peer silent this long is hung up on */
};

typedef struct instancelink t_instancelink;
/* Runs on the link's own thread with the text handed over. */
typedef void (*t_instancelink_receive)(void *context, const char *text);

/* The socket name for the running executable: "zol-<hash of its full name, ZOL_HOME and
   DISPLAY>.sock" in the runtime folder. 0 with the name in out, or -1. */
ZOL_INTERNAL int32_t instancelink_name(char *out, size_t size) noexcept;
/* Hands text to the instance listening at name. 0 when it took it; -1 when nobody listens or
   the text is longer than INSTANCELINK_TEXT_MAX. */
ZOL_INTERNAL int32_t instancelink_send(const char *name, const char *text) noexcept;
/* Listens at name and calls receive for every text handed over; peers silent for idle_ms are
   dropped. Null when the socket cannot be made. */
ZOL_INTERNAL t_instancelink *instancelink_listen(const char *name, t_instancelink_receive receive,
                                                 void *context, int32_t idle_ms) noexcept;
/* Stops listening (the thread is joined, receive is not called after) and removes the name. */
ZOL_INTERNAL void instancelink_close(t_instancelink *link) noexcept;
/* The command line a second launch hands over: the arguments joined by blanks, relative file
   names made absolute from this process's working folder (the receiver's is another), and each
   argument with a blank in double quotes. */
ZOL_INTERNAL std::string instancelink_commandline(const std::vector<std::string> &arguments);
