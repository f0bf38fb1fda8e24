// SPDX-License-Identifier: GPL-3.0-or-later
/* Work off the calling thread. Asynchronous files: one worker thread performs read, write,
   close and end-of-file requests on files opened through the path calls, taking them in order
   from a ring of 4096 request slots; the caller waits for its request or is called back on the
   worker when it is done. Background tasks: four worker threads run functions (or object
   methods with atoms) handed to them; a caller may wait for, cancel or purge them. Both start
   on first use and stop at quit; afterwards every submission is refused. Any thread. */
#pragma once

#include "zol_object.h"
#include "zol_fileformat.h"

ZOL_EXTERN_C_BEGIN

struct atom;

/* Request types */
#define ZOL_ASYNCFILE_READ 1
#define ZOL_ASYNCFILE_WRITE 2
#define ZOL_ASYNCFILE_CLOSE 3
#define ZOL_ASYNCFILE_GETEOF 4
#define ZOL_ASYNCFILE_SETEOF 5
#define ZOL_ASYNCFILE_QUIT 116 /* reserved for the worker; served as a request, result -1 */

/* Request flags */
#define ZOL_ASYNCFILE_WAIT 0x1 /* the submitting call returns once the request is done */

typedef struct asyncfile t_asyncfile; /* an open file of the worker; layout private */

struct asyncfile_params;
/* Called on the worker thread when the request is done; defer user-interface work. */
typedef void (*t_asyncfile_callback)(struct asyncfile_params *params);

/* One request, filled by the caller; it must stay put until the request is done. 72 bytes. */
typedef struct asyncfile_params {
    t_asyncfile *file;
    int32_t type;                  /* ZOL_ASYNCFILE_; set by asyncfile_read and _write */
    int32_t flags;                 /* ZOL_ASYNCFILE_WAIT */
    uint64_t count;                /* bytes to move; becomes the bytes moved */
    uint64_t transferred;          /* the bytes moved */
    void *buffer;
    int64_t offset;                /* from the start of the file; the end of file for 4 and 5 */
    t_asyncfile_callback callback; /* may be null */
    void *userdata;                /* the caller's */
    int64_t result;                /* 0, the file call's error, or -1 for a closed handle */
} t_asyncfile_params;

/* Starts the worker once; 0, or -1 when the thread cannot be made or the service has quit. */
ZOL_API t_zol_err asyncfile_init(void) ZOL_NOEXCEPT;
/* Opens name in path (permission 2 or 3 creates it with type) into a new handle in *out: the
   file call's error code, or -1 when no handle can be had. */
ZOL_API t_zol_err asyncfile_create(const char *name, int16_t path, int32_t permission,
                                   t_fourcc type, t_asyncfile **out,
                                   int32_t userval) ZOL_NOEXCEPT;
/* Closes the file (a waited request) and frees the handle. */
ZOL_API t_zol_err asyncfile_close(t_asyncfile *file) ZOL_NOEXCEPT;
/* Submit a read or write: 0, or -1 when refused (quitting, or 4096 requests queued). The
   outcome is in params->result. */
ZOL_API t_zol_err asyncfile_read(t_asyncfile_params *params) ZOL_NOEXCEPT;
ZOL_API t_zol_err asyncfile_write(t_asyncfile_params *params) ZOL_NOEXCEPT;
/* Waited requests; the result of the file call. *position is -1 when it failed. */
ZOL_API t_zol_err asyncfile_geteof(t_asyncfile *file, int64_t *position) ZOL_NOEXCEPT;
ZOL_API t_zol_err asyncfile_seteof(t_asyncfile *file, int64_t position) ZOL_NOEXCEPT;
/* A zeroed record; the caller frees it with asyncfile_params_free. */
ZOL_API t_asyncfile_params *asyncfile_params_new(void) ZOL_NOEXCEPT;
ZOL_API void asyncfile_params_free(t_asyncfile_params *params) ZOL_NOEXCEPT;
ZOL_API void asyncfile_params_default(t_asyncfile_params *params) ZOL_NOEXCEPT;
ZOL_API t_asyncfile_callback asyncfile_callback_new(t_asyncfile_callback function) ZOL_NOEXCEPT;
ZOL_API void asyncfile_callback_free(t_asyncfile_callback callback) ZOL_NOEXCEPT;

typedef struct backgroundtask t_backgroundtask; /* layout private */
/* Called on a worker thread as function(owner, argument, task). */
typedef void (*t_backgroundtask_function)(t_object *owner, void *argument,
                                          t_backgroundtask *task);

/* Queues a task; *task (may be null) names it until it is done, and only for join and cancel.
   0, or -1 when memory is short or the service is quitting. */
ZOL_API t_zol_err backgroundtask_execute(t_object *owner, void *argument,
                                         t_backgroundtask_function function,
                                         t_backgroundtask_function completion,
                                         t_backgroundtask **task, int32_t flags) ZOL_NOEXCEPT;
/* Queues object_method_typed(object, selector, atoms), then, when completion is not null,
   object_method_typed(completion, completion selector, completion atoms), on the same worker.
   Both atom lists are copied. The objects must outlive the task: purge or join them first. */
ZOL_API t_zol_err backgroundtask_execute_method(t_object *object, t_symbol *selector,
                                                int32_t ac, struct atom *av,
                                                t_object *completion,
                                                t_symbol *completion_selector,
                                                int32_t completion_ac,
                                                struct atom *completion_av,
                                                t_backgroundtask **task,
                                                int32_t flags) ZOL_NOEXCEPT;
/* Waits until the task is done: 0 when it was queued or running, -1 when it was neither (a
   done task is never read). Not from inside the task. */
ZOL_API t_zol_err backgroundtask_join(t_backgroundtask *task) ZOL_NOEXCEPT;
/* A queued task is dropped without being called: 0. Otherwise 1, once it is no longer
   running. */
ZOL_API t_zol_err backgroundtask_cancel(t_backgroundtask *task) ZOL_NOEXCEPT;
/* Join or cancel every task that belongs to the object (its owner, or a method task's object
   or completion object). 0, also for a null object, which owns none. */
ZOL_API t_zol_err backgroundtask_join_object(t_object *object) ZOL_NOEXCEPT;
ZOL_API t_zol_err backgroundtask_purge_object(t_object *object) ZOL_NOEXCEPT;

ZOL_EXTERN_C_END
