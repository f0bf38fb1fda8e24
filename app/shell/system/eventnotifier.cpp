// SPDX-License-Identifier: GPL-3.0-or-later
/* The global event notifier: a bare object bound to "##eventnotifier##" through which the key
   handlers tell their clients about key presses. It is registered as well, so clients attach
   to it like to any registered object and hear its notifications. Main thread. */
#include "app/shell/system/keystate_internal.h"

#include "kernel/object/classes/method_cast.h"

namespace {

t_class *notifier_class = nullptr;
t_object *notifier = nullptr;

void notifier_free(t_object *) noexcept
{
}

}  // namespace

int32_t eventnotifier_init(void) noexcept
{
    t_symbol *name = gensym("##eventnotifier##");
    if (notifier_class && notifier && name->s_thing == notifier) return 1;
    if (!notifier_class) {
        t_class *c = class_new("##global_eventnotifier##", nullptr,
                               as_method(notifier_free), sizeof(t_object), nullptr,
                               ZOL_ARG_NOTHING);
        if (!c || class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return 0;
        notifier_class = c;
    }
    if (notifier) return 0;
    notifier = static_cast<t_object *>(object_alloc(notifier_class));
    if (!notifier) return 0;
    object_register(gensym("nobox"), symbol_unique(), notifier);
    name->s_thing = notifier;
    return 1;
}
