// SPDX-License-Identifier: GPL-3.0-or-later
/* The host application's device owner: a class without methods. */
#include "outside/stageowner_internal.h"

#include <mutex>

#include "kernel/object/classes/method_cast.h"

namespace {

// Carries nothing beyond the object header, so no free function is needed.
struct StageOwner {
    t_object ob;
};

t_class *stageowner_class = nullptr;
std::once_flag stageowner_made;

void *stageowner_new(void) noexcept
{
    return object_alloc(stageowner_class);
}

void stageowner_makeclass()
{
    t_class *c = class_new("stageowner", as_method(stageowner_new), nullptr,
                           sizeof(StageOwner), nullptr, 0);
    if (!c) return;
    class_register(gensym("nobox"), c);
    // Set last, once the class is registered; stageowner_new allocates from it.
    stageowner_class = c;
}

}  // namespace

void stageowner_initclass(void) noexcept
{
    // Threads that call at the same time wait until the class is made; later calls do nothing.
    std::call_once(stageowner_made, stageowner_makeclass);
}
