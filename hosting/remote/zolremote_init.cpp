// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote-object classes and the connection classes under them are registered together,
   the first time a server is made or a proxy is first used, once whatever the thread. */
#include <mutex>

#include "hosting/connections/connections_internal.h"
#include "hosting/remote/zolremote_client_internal.h"
#include "hosting/remote/zolremote_internal.h"
#include "hosting/remote/zolserver_internal.h"

void zolremote_initclasses(void) noexcept
{
    static std::once_flag once;  // a first client call may come from any thread
    std::call_once(once, [] {
        connections_initclasses();
        serverobject_initclass();
        zolservercontext_initclass();
        zolserver_initclass();
        remoteobject_initclass();
        zolremote_clientcontext_initclass();
    });
}
