// SPDX-License-Identifier: GPL-3.0-or-later
/* The current project of each thread: a thread-local reference, set and restored by the code
   that runs on a project's behalf. It holds no reference count: the project outlives the code
   it runs. */
#include "browser/projects/projectcontext_internal.h"

namespace {

thread_local t_object *current = nullptr;

}  // namespace

t_object *project_fromcontext(void) noexcept
{
    return current;
}

t_object *project_setcontext(t_object *project) noexcept
{
    t_object *previous = current;
    current = project;
    return previous;
}

int16_t project_locatefile(t_object *, char *, int16_t *, uint32_t *, const uint32_t *, int16_t,
                           int32_t, int32_t) noexcept
{
    return 1;
}
