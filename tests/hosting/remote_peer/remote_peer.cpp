// SPDX-License-Identifier: GPL-3.0-or-later
/* A peer process for the remote-object tests: starts the kernel as zolrt does, serves objects of
   the tests' target class on the transport its arguments name ("tcp <port>" or "pipe"), writes
   "ready" on its standard output once it listens, and serves until it is killed. */
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/startup.h"
#include "hosting/remote/remote_test_target.h"
#include "hosting/remote/zolserver_internal.h"
#include "kernel/object/console/post_internal.h"
#include "kernel/sched/critical.h"

int main(int argc, char **argv)
{
    console_setechostdout(0);
    interface_setexpected(0);
    zol_startup_early();
    zol_startup_main();
    remote_test::target_class();
    t_object *server = zolserver_new();
    t_atom where;
    const bool tcp = argc > 2 && std::strcmp(argv[1], "tcp") == 0;
    if (tcp) atom_setlong(&where, std::atoi(argv[2]));
    if (!server || zolserver_start(server, tcp ? 1 : 0, tcp ? &where : nullptr) != ZOL_ERR_NONE) {
        std::puts("failed");
        return 1;
    }
    std::puts("ready");
    std::fflush(stdout);
    // Requests queue on the listener's threads; this thread runs them as they come.
    for (;;) {
        {
            CriticalScope locked(zolserver_lock(server));
            if (!zolserver_hasrunnable(server, 0))
                systhread_cond_wait(zolserver_condition(server), zolserver_lock(server));
        }
        zolserver_serviceconnections(0);
    }
}
