// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's switches and answers about the object kernel itself: "debug" turns the kernel
   debug flag on or off (the registry, the per-object tables, class registration, the loader and
   the suspend notices read it), and "within_freeobject" answers how many frees are in progress,
   so code that runs from a destructor can tell. Main thread, except "within_freeobject". */
#include "app/shell/receiver/receiver_handlers_internal.h"

#include <cstdint>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/objects/object_internal.h"
#include "kernel/object/registry/registry_internal.h"
#include "zol_post.h"

namespace {

void receiver_debug(t_object *, t_atom_long on) noexcept
{
    registry_setdebug(on != 0 ? 1 : 0);
    post("%s", on != 0 ? "turning on debugging" : "turning off debugging");
}

// Called from code only: the count comes back as the method's pointer-sized answer.
void *receiver_within_freeobject(t_object *) noexcept
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(object_freeing_count()));
}

const receiver_handler kernel_handlers[] = {
    {"debug", as_method(receiver_debug)},
    {"within_freeobject", as_method(receiver_within_freeobject)},
};

}  // namespace

method receiver_kernel_handler(const char *name) noexcept
{
    return receiver_handler_find(kernel_handlers, name);
}
