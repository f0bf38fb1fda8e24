// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver in the least form start-up and the main loop need: its class with
   the "eventinterval" attribute (the event handler's interval in ms, which the main-loop object
   follows) and "quit", which defers the quitting check so a patch that asks to quit finishes
   its own message first. The interface definitions are looked for where they will be read. */
#include "app/shell/receiver_internal.h"

#include <cstddef>
#include <string>

#include "app/shell/application.h"
#include "kernel/object/method_cast.h"
#include "platform/file_os.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sched.h"

namespace {

constexpr double default_event_interval = 2.0;  // ms

struct Receiver {
    t_object ob;
    double eventinterval; /* ms, the main-thread event handler's interval */
};

t_class *receiver_class = nullptr;
Receiver *receiver = nullptr;

void *receiver_new() noexcept
{
    auto *x = static_cast<Receiver *>(object_alloc(receiver_class));
    if (x) x->eventinterval = default_event_interval;
    return x;
}

void receiver_dotryquit(Receiver *, t_symbol *, int16_t, t_atom *) noexcept
{
    zol_tryquit();
}

void receiver_quit(Receiver *x) noexcept
{
    defer_low(x, as_method(receiver_dotryquit), nullptr, 0, nullptr);
}

}  // namespace

void zol_setup(void) noexcept
{
    if (receiver) return;
    t_class *c = class_new("zol", as_method(receiver_new), nullptr, sizeof(Receiver), nullptr,
                           ZOL_ARG_NOTHING);
    if (!c) return;
    class_addmethod(c, as_method(receiver_quit), "quit", ZOL_ARG_NOTHING);
    class_addattr(c, attr_offset_new("eventinterval", gensym("float64"), 0, nullptr, nullptr,
                                     offsetof(Receiver, eventinterval)));
    class_register(gensym("nobox"), c);
    receiver_class = c;
    receiver = static_cast<Receiver *>(object_new(gensym("nobox"), gensym("zol")));
    if (receiver) gensym("zol")->s_thing = &receiver->ob;
}

t_object *zol_receiver(void) noexcept
{
    return receiver ? &receiver->ob : nullptr;
}

int32_t zol_tryquit(void) noexcept
{
    t_object *mainloop = gensym("zolapplication")->s_thing;
    if (mainloop) object_method(mainloop, gensym("quit"), reinterpret_cast<void *>(1));
    return 1;
}

void interface_load(void) noexcept
{
    std::string folder = std::string(application_getfolder()) + "/interfaces";
    if (os_file_kind(folder.c_str()) != OS_FILE_FOLDER)
        cpost("no interfaces folder, you are in serious trouble!\n");
}
