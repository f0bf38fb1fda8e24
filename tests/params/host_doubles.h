// SPDX-License-Identifier: GPL-3.0-or-later
/* Doubles of the host device bridge: a plug interface ("plugcontext" 1) that gives an
   automation output and an audio buffer, the output recording the 32-byte events it is
   written (or refusing them, as a full buffer does), the buffer answering a scheduler time,
   and a plug device answering "getdevicestate" with the atom it is given, adding two items to
   a parameter's box menu and recording what it is sent. Also a client that records the
   notifications it hears, and the host application's device ("stageowner") with a device of
   another host beside it: both count their gestures and answer "getparameterstate" with the
   atom they are given. */
#pragma once

#include <string>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "params/param_hub_host.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_object.h"

namespace host_doubles {

struct Output {
    t_object ob;
    char full;
    std::vector<t_param_automation_event> *events;
};

struct Buffer {
    t_object ob;
    double time;
};

struct Interface {
    t_object ob;
    t_atom_long plugcontext;
    Output *output;
    Buffer *buffer;
};

struct Device {
    t_object ob;
    t_atom state;
    std::vector<std::string> *heard;
    t_symbol **menu_labels;  // the label table it was last given to fill
};

struct Host {
    t_object ob;
    t_atom state;
    t_atom_long asked_index;
    int32_t gestures;
};

struct Client {
    t_object ob;
    std::vector<std::pair<std::string, t_ptr_int>> *heard;
};

inline void *output_write(Output *x, void *, void *, t_param_automation_event *e) noexcept
{
    if (x->full || !e) return nullptr;
    x->events->push_back(*e);
    return reinterpret_cast<void *>(1);
}

inline void *buffer_time(Buffer *x, double *out) noexcept
{
    if (out) *out = x->time;
    return nullptr;
}

inline void *interface_output(Interface *x) noexcept
{
    return x->output;
}

inline void *interface_buffer(Interface *x) noexcept
{
    return x->buffer;
}

inline t_zol_err device_state(Device *x, t_symbol *, int32_t, t_atom *, t_atom *rv) noexcept
{
    if (rv) *rv = x->state;
    return ZOL_ERR_NONE;
}

inline void *device_heard(Device *x, t_symbol *s, void *a) noexcept
{
    x->heard->push_back(std::string(s->s_name) + " " +
                        std::to_string(reinterpret_cast<t_ptr_int>(a)));
    return nullptr;
}

inline void *device_focus(Device *x, void *a) noexcept
{
    return device_heard(x, gensym("focus"), a);
}

inline void *device_deviceselected(Device *x, void *a) noexcept
{
    return device_heard(x, gensym("deviceselected"), a);
}

inline void *device_blobchanged(Device *x) noexcept
{
    return device_heard(x, gensym("blob_changed"), nullptr);
}

inline t_zol_err device_fileref(Device *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string line = s->s_name;
    for (int32_t i = 0; i < ac; ++i) line += std::string(" ") + atom_getsym(av + i)->s_name;
    x->heard->push_back(line);
    return ZOL_ERR_NONE;
}

// Two items of its own, the second ticked, named for the parameter's index.
inline void *device_menuitems(Device *x, void *index, int32_t *count, t_symbol **labels,
                              t_symbol **shortcuts, char *ticks) noexcept
{
    device_heard(x, gensym("contextmenu_items"), index);
    x->menu_labels = labels;
    const std::string at = std::to_string(reinterpret_cast<t_ptr_int>(index));
    labels[0] = gensym(("Automate " + at).c_str());
    labels[1] = gensym(("Map " + at).c_str());
    shortcuts[0] = shortcuts[1] = nullptr;
    ticks[0] = 0;
    ticks[1] = 1;
    *count = 2;
    return nullptr;
}

inline void *device_menuaction(Device *x, void *index, void *item) noexcept
{
    x->heard->push_back("contextmenu_action " +
                        std::to_string(reinterpret_cast<t_ptr_int>(index)) + " " +
                        std::to_string(reinterpret_cast<t_ptr_int>(item)));
    return nullptr;
}

inline void *host_gesture(Host *x) noexcept
{
    ++x->gestures;
    return nullptr;
}

inline t_zol_err host_parameterstate(Host *x, t_symbol *, int32_t ac, t_atom *av,
                                     t_atom *rv) noexcept
{
    x->asked_index = ac >= 1 && av ? atom_getlong(av) : -1;
    if (rv) *rv = x->state;
    return ZOL_ERR_NONE;
}

inline void add_host_methods(t_class *k)
{
    class_addcodemethod(k, as_method(host_gesture), "begingesture");
    class_addmethod(k, as_method(host_parameterstate), "getparameterstate", ZOL_ARG_GIMMEBACK, 0);
}

inline void *client_notify(Client *x, t_symbol *, t_symbol *message, t_object *,
                           void *data) noexcept
{
    x->heard->emplace_back(message->s_name, reinterpret_cast<t_ptr_int>(data));
    return nullptr;
}

template <class T> t_class *made_class(const char *name, void (*add)(t_class *))
{
    t_class *c = class_new(name, nullptr, nullptr, sizeof(T), nullptr, 0);
    add(c);
    class_register(gensym("nobox"), c);
    return c;
}

inline t_class *output_class()
{
    static t_class *c = made_class<Output>("zptesthostoutput", [](t_class *k) {
        class_addcodemethod(k, as_method(output_write), "write");
    });
    return c;
}

inline t_class *buffer_class()
{
    static t_class *c = made_class<Buffer>("zptesthostbuffer", [](t_class *k) {
        class_addcodemethod(k, as_method(buffer_time), "server_getschedtime");
    });
    return c;
}

inline t_class *interface_class()
{
    static t_class *c = made_class<Interface>("zptesthostinterface", [](t_class *k) {
        class_addcodemethod(k, as_method(interface_output), "automationoutput");
        class_addcodemethod(k, as_method(interface_buffer), "audiobuffer");
        class_addattr(k, attr_offset_new("plugcontext", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(Interface, plugcontext)));
    });
    return c;
}

inline t_class *device_class()
{
    static t_class *c = made_class<Device>("zptesthostdevice", [](t_class *k) {
        class_addmethod(k, as_method(device_state), "getdevicestate", ZOL_ARG_GIMMEBACK, 0);
        class_addcodemethod(k, as_method(device_focus), "focus");
        class_addcodemethod(k, as_method(device_deviceselected), "deviceselected");
        class_addcodemethod(k, as_method(device_blobchanged), "blob_changed");
        class_addcodemethod(k, as_method(device_menuitems), "contextmenu_items");
        class_addcodemethod(k, as_method(device_menuaction), "contextmenu_action");
        class_addmethod(k, as_method(device_fileref), "fileref_changed", ZOL_ARG_GIMME, 0);
    });
    return c;
}

inline t_class *client_class()
{
    static t_class *c = made_class<Client>("zptesthubclient", [](t_class *k) {
        class_addmethod(k, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

// The device of the host application, and one of another host.
inline t_class *stage_class()
{
    static t_class *c = made_class<Host>("stageowner", add_host_methods);
    return c;
}

// The runtime's own device, as a device patcher of this system has.
inline t_class *tilde_class()
{
    static t_class *c = [] {
        t_class *known = class_findbyname(gensym("nobox"), gensym("zoltilde_plugdevice"));
        return known ? known : made_class<Host>("zoltilde_plugdevice", add_host_methods);
    }();
    return c;
}

inline t_class *other_host_class()
{
    static t_class *c = made_class<Host>("zptestotherhost", add_host_methods);
    return c;
}

}  // namespace host_doubles
