// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/console/consolemodel_internal.h"

#include "kernel/data/dictionaries/held_dictionary.h"
#include "ui/console/consolering_internal.h"

namespace {

HeldDictionary store;  // main thread

}  // namespace

t_dictionary *console_model_get(void) noexcept
{
    t_dictionary *model = store.get();
    if (model) console_ring_get();  // the ring of pending lines is made with the model
    return model;
}

void console_model_free(void) noexcept
{
    store.free();
    console_ring_free();
}

void console_model_attach(t_object *client) noexcept
{
    t_dictionary *model = client ? console_model_get() : nullptr;
    if (model) object_attach_byptr_register(client, model, gensym("nobox"));
}

void console_model_detach(t_object *client) noexcept
{
    t_dictionary *model = client ? store.peek() : nullptr;
    if (model) object_detach_byptr(client, model);
}
