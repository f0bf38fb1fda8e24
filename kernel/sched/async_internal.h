// SPDX-License-Identifier: GPL-3.0-or-later
/* Stopping the file worker and the background workers at quit. Each asks its threads to stop
   once their queue is served and joins them; no thread is ever cancelled, since a cancelled
   thread may hold a lock. Both may run once; afterwards the service refuses all work. Also the
   hook tests use to learn that a join has begun waiting. */
#pragma once

#include "platform/internal_api.h"
#include "zol_async.h"

ZOL_EXTERN_C_BEGIN

/* The file worker's quit task: serves every queued request, then ends the worker. */
ZOL_INTERNAL void asyncfile_quit(void) ZOL_NOEXCEPT;
/* The first quit step: refuses new tasks, lets each worker finish the task it runs, joins the
   workers, then frees the tasks still queued without calling them. */
ZOL_INTERNAL void backgroundtask_quit(void) ZOL_NOEXCEPT;
/* Called each time a join or cancel finds the task it waits for still queued or running, so a
   test can act once the wait has begun; null: none. */
ZOL_INTERNAL void backgroundtask_setwaithook(void (*hook)(void)) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
