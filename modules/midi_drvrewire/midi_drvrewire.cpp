// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI driver of the ReWire ports: it makes no port of its own, so it costs a load and
   nothing more while no ReWire driver runs. The ReWire driver asks the registry for its port
   pairs ("ReWire %d") under this driver's name; each port made here is handed to that driver's
   slots, bytes sent on an output port go to the driver's "sendbytes", and the driver queues
   what the host plays on the input ports itself. A deleted port leaves its slot first. */
#include "common/module_common.h"
#include "common/module_method.h"
#include "zol_atom.h"
#include "zol_post.h"
#include "zol_sysmidi.h"

namespace {

struct t_midi_drvrewire {
    t_sysmidi_driverheader header;
};

t_class *rewire_midi_class = nullptr;

// The running ReWire driver, bound while its audio thread runs; null when there is none.
t_object *running_rewire_driver()
{
    t_object *d = gensym("__hostsync_driver__")->s_thing;
    if (!d || object_isnogood(d) || !zgetfn(d, gensym("attachmidiinput"))) return nullptr;
    return d;
}

t_object *port_rewire_driver(const t_sysmidi_port *port)
{
    auto *d = static_cast<t_object *>(port->data1);
    return d && !object_isnogood(d) ? d : nullptr;
}

void *rewire_midi_word(int32_t v)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(v));
}

// Only channel messages fit a ReWire MIDI event (three bytes, a status among them); system
// bytes have no place there and are dropped.
void rewire_midi_send(t_object *, t_sysmidi_port *port, int32_t count, int32_t status,
                      int32_t data1, int32_t data2)
{
    if (!port || count < 2 || status < 0x80 || status >= 0xF0) return;
    t_object *d = port_rewire_driver(port);
    if (!d) return;
    static t_symbol *const sendbytes = gensym("sendbytes");
    object_method(d, sendbytes, port, nullptr, rewire_midi_word(status),
                  rewire_midi_word(data1 & 0x7F), rewire_midi_word(count > 2 ? data2 & 0x7F : 0));
}

void *rewire_midi_info(t_midi_drvrewire *x) noexcept
{
    x->header.usable = 1;
    x->header.name = gensym("midi_drvrewire");
    return nullptr;
}

void *rewire_midi_setup(t_midi_drvrewire *x, t_object *) noexcept
{
    x->header.send = rewire_midi_send;
    x->header.received = nullptr;
    return nullptr;
}

// "createinport" / "createoutport" name [driver name]
void *rewire_midi_createport(t_midi_drvrewire *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return nullptr;
    t_symbol *name = atom_getsym(av);
    bool input = s == gensym("createinport");
    t_object *d = running_rewire_driver();
    if (!d) {
        object_error(&x->header.ob, "midi_drvrewire: no ReWire driver running, port %s not made",
                     name->s_name);
        return nullptr;
    }
    t_sysmidi_port *port = sysmidi_createport(sysmidi_uniqueid(), -1, name, &x->header.ob,
                                              input ? 1 : 0, ZOL_SYSMIDI_ENABLED);
    if (!port) return nullptr;
    port->data1 = d;
    auto result = reinterpret_cast<t_atom_long>(
        object_method(d, gensym(input ? "attachmidiinput" : "attachmidioutput"), port));
    if (result == 0) return nullptr;
    // No slot left: a port that would carry nothing is not kept.
    object_error(&x->header.ob, "midi_drvrewire: no ReWire slot for port %s", name->s_name);
    port->data1 = nullptr;
    port->marked = 1;
    sysmidi_deletemarked(input ? 1 : 0);
    return nullptr;
}

void *rewire_midi_deleteport(t_midi_drvrewire *x, t_sysmidi_port *port, t_atom_long isinput,
                             t_atom_long *agreed) noexcept
{
    if (!port || port->driver != &x->header.ob) return nullptr;
    if (t_object *d = port_rewire_driver(port))
        object_method(d, gensym(isinput ? "detachmidiinput" : "detachmidioutput"), port);
    port->data1 = nullptr;
    if (agreed) *agreed = 1;
    return nullptr;
}

// The registry asks "mididriverinfo" next, which names the driver and calls it usable.
void *rewire_midi_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(rewire_midi_class);
}

}  // namespace

void ext_main(void *) noexcept
{
    module_common_init();
    t_class *c = class_new("midi_drvrewire", module_method(rewire_midi_new), nullptr,
                           sizeof(t_midi_drvrewire), nullptr, ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(rewire_midi_info), "mididriverinfo", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(rewire_midi_setup), "setup", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(rewire_midi_createport), "createinport", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(rewire_midi_createport), "createoutport", ZOL_ARG_GIMME, 0);
    class_addmethod(c, module_method(rewire_midi_deleteport), "deleteinport", ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(rewire_midi_deleteport), "deleteoutport", ZOL_ARG_CANT, 0);
    class_register(gensym("box"), c);
    rewire_midi_class = c;
}
