// SPDX-License-Identifier: GPL-3.0-or-later
/* Registers the connection classes together, once, from whichever thread first needs a
   remote object or the server. */
#include "hosting/connections/connections_internal.h"

#include <mutex>

#include "hosting/connections/connection_listen.h"
#include "hosting/connections/ipcwrapper_internal.h"
#include "hosting/connections/jurl_internal.h"

void connections_initclasses(void) noexcept
{
    static std::once_flag once;
    try {
        std::call_once(once, [] {
            tcpconnection_initclass();
            namedpipeconnection_initclass();
            namedpipewrapper_initclass();
            ipcwrapper_initclass();
            jurl_initclass();
        });
    } catch (...) {  // the system could not run it: the classes stay unknown, callers fail
    }
}
