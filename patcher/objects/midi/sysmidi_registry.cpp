// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI system object: the class "sysmidi", its one registry object that MIDI clients attach
   to by its registered name and that "#SM" names, and its messages about ports (letters,
   channel offsets, switches, information). Driver loading, settings files and port requests
   are in sysmidi_drivers.cpp. A port change reaches every live MIDI object, also those of
   patchers shown in no window, so no object keeps a port that was deleted. Main thread. */
#include "patcher/objects/midi/sysmidi_registry_internal.h"

#include <initializer_list>

#include "kernel/object/classes/method_cast.h"
#include "kernel/object/hooks/view_hooks.h"
#include "kernel/sched/sysmidi_internal.h"
#include "patcher/objects/midi/midiport_internal.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "zol_post.h"

namespace {

// Keeps the single registry through which the rest of the program reaches MIDI ports and drivers.
// Set-up runs in the order sysmidi_initclass, sysmidi_addmethods, sysmidi_init, and a quit task
// takes the object down again. Port messages share one path: the handler turns an index or a name
// into a port, a set_ helper checks and stores the value, and the change goes to the port's
// driver, to the MIDI objects or to both. Updates to objects are themselves sent as messages to
// the registry, so they take effect once sysmidi_addmethods has replaced the class's placeholder
// answers.
t_class *registry_class = nullptr;
t_sysmidi_registry *registry = nullptr;
bool quit_installed = false;
// A running count, moved by registry_mappingenable when an output port's flag really flips and set
// to 0 when a registry is freed; it is not recounted from the ports.
int32_t mapping_count = 0;  // output ports with mapping on

// Only the exact symbol "innum" selects the inputs; any other word selects the outputs.
bool is_input(t_symbol *direction)
{
    return direction == gensym("innum");
}

void post_dropped(void *) noexcept
{
    // A count of 0 posts nothing, so a notice that runs with no packets to report stays silent.
    if (int32_t n = sysmidi_takedropped())
        error("sysmidi: %ld incoming MIDI packets dropped: input queue full", static_cast<long>(n));
}

void open_setup(void *) noexcept
{
    view_hooks.midisetup_open();
}

// Only the driver list is indispensable: without it the half-made object is freed and creation
// fails. Either qelem may be null, which is why registry_free and registry_open test them before
// use.
void *registry_new() noexcept
{
    auto *x = static_cast<t_sysmidi_registry *>(object_alloc(registry_class));
    if (!x) return nullptr;
    x->drivers = linklist_new();
    x->dropnotice = qelem_new(x, as_method(post_dropped));
    x->setupopener = qelem_new(x, as_method(open_setup));
    if (!x->drivers) {
        // This runs registry_free on an object that was never published, so that function has to
        // cope with a null driver list and with registry not being x.
        object_free(x);
        return nullptr;
    }
    sysmidi_ports_reset(1);
    return x;
}

// Undoes sysmidi_init and registry_new. The shared pointers go first, so while the drivers are
// being destroyed sysmidi_registry and sysmidi_driverlist already answer null and
// sysmidi_updateobjects does nothing.
void registry_free(t_sysmidi_registry *x) noexcept
{
    if (registry == x) {
        sysmidi_setdropnotice(nullptr);
        sysmidi_setinstance(nullptr);
        registry = nullptr;
        gensym("#SM")->s_thing = nullptr;
    }
    // Drivers first: their threads may still queue packets for the ports.
    if (x->drivers) object_free(x->drivers);
    x->drivers = nullptr;
    if (x->dropnotice) qelem_free(x->dropnotice);
    if (x->setupopener) qelem_free(x->setupopener);
    // The port lists belong to the program, not to one object: they are freed only when no
    // registry is left, so freeing an object that is not the current registry leaves the live
    // lists alone.
    if (!registry) sysmidi_ports_reset(0);
    mapping_count = 0;
    // By now the drivers and both qelems are gone, so a handler for "uninit" must not use them.
    object_method(x, gensym("uninit"));
}

t_atom_long answer_zero(t_object *) noexcept
{
    return 0;
}

// sysmidi_quit has to come first, because it writes settings and stops drivers that object_free
// then destroys. Freeing clears registry, so a further call returns at once.
void registry_quit(void *) noexcept
{
    if (!registry) return;
    sysmidi_quit();
    object_free(registry);
}

bool has_drivers(t_sysmidi_registry *x)
{
    return x->drivers && linklist_getsize(x->drivers) > 0;
}

// Sends the port and the value it had before the change. Callers store the new value first, so the
// driver can compare old with the port's own field. A port without a driver, or a driver without
// such a method, is skipped.
void tell_driver(t_sysmidi_port *port, const char *message, int32_t old)
{
    if (port->driver && zgetfn(port->driver, gensym(message)))
        object_method(port->driver, gensym(message), port,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(old)));
}

// Every port of one list gets the next letter and the next 16 channels, in list order.
void number_ports(int32_t isinput)
{
    t_linklist *list = sysmidi_portlist(isinput);
    t_atom_long size = list ? linklist_getsize(list) : 0;
    for (t_atom_long i = 0; i < size; ++i) {
        auto *port = static_cast<t_sysmidi_port *>(linklist_getindex(list, i));
        if (!port) continue;
        // The third port (i = 2) gets letter number 3 and channel offset 32. A null entry is
        // passed over but still uses up its number, so later ports keep values that match their
        // place in the list.
        port->abbrev = static_cast<int16_t>(i + 1);
        port->offset = static_cast<int16_t>(i * 16);
    }
}

void *registry_autosetup(t_sysmidi_registry *x) noexcept
{
    number_ports(1);
    number_ports(0);
    object_method(x, gensym("midisetup_invalidate"));
    return nullptr;
}

void *registry_revert(t_sysmidi_registry *) noexcept
{
    post("sysmidi: revert");
    return nullptr;
}

void *registry_systemsetup(t_sysmidi_registry *x) noexcept
{
    if (has_drivers(x)) linklist_methodall(x->drivers, gensym("setupdialog"));
    return nullptr;
}

void *registry_nothing(t_sysmidi_registry *) noexcept
{
    return nullptr;
}

// Letters are unique within a direction: a request for one that a port already holds, this port
// included, changes nothing. Letter 0 skips that test, so several ports can be without a letter.
// Nothing happens while no driver is loaded.
void set_letter(t_sysmidi_registry *x, t_sysmidi_port *port, int32_t isinput, t_atom_long letter)
{
    if (!has_drivers(x) || !port) return;
    if (letter && sysmidi_portbyletter(static_cast<int32_t>(letter), isinput)) return;
    port->abbrev = static_cast<int16_t>(letter);
    sysmidi_updateobjects(port, isinput);
}

void *registry_abbrev(t_sysmidi_registry *x, t_symbol *direction, t_atom_long index,
                      t_atom_long letter) noexcept
{
    int32_t in = is_input(direction);
    // The index counts visible ports only, while the duplicate test in set_letter also sees marked
    // ones, so a letter can be refused because of a port that the menus do not show.
    set_letter(x, sysmidi_portbyindex(static_cast<int32_t>(index), in), in, letter);
    return nullptr;
}

void *registry_portabbrev(t_sysmidi_registry *x, t_symbol *direction, t_symbol *name,
                          t_atom_long letter) noexcept
{
    int32_t in = is_input(direction);
    set_letter(x, sysmidi_nametoport(name, in), in, letter);
    return nullptr;
}

// Unlike letters, offsets are not checked for duplicates: two ports of one direction may be given
// the same channel offset.
void set_offset(t_sysmidi_registry *x, t_sysmidi_port *port, int32_t isinput,
                t_atom_long offset)
{
    if (!has_drivers(x) || !port) return;
    port->offset = static_cast<int16_t>(offset);
    sysmidi_updateobjects(port, isinput);
}

void *registry_offset(t_sysmidi_registry *x, t_symbol *direction, t_atom_long index,
                      t_atom_long offset) noexcept
{
    int32_t in = is_input(direction);
    set_offset(x, sysmidi_portbyindex(static_cast<int32_t>(index), in), in, offset);
    return nullptr;
}

void *registry_portoffset(t_sysmidi_registry *x, t_symbol *direction, t_symbol *name,
                          t_atom_long offset) noexcept
{
    int32_t in = is_input(direction);
    set_offset(x, sysmidi_nametoport(name, in), in, offset);
    return nullptr;
}

// Answers whether there was a port to switch, so that a caller goes on to update the MIDI objects
// only with a valid port. Any non-zero on is stored as 1, and the driver is told even when the
// value stays the same.
bool set_enabled(t_sysmidi_registry *x, t_sysmidi_port *port, t_atom_long on)
{
    if (!has_drivers(x) || !port) return false;
    int32_t old = port->enabled;
    port->enabled = on ? 1 : 0;
    tell_driver(port, "portenable", old);
    return true;
}

// Reaches the port's driver only; the form by name, registry_portenable, also updates the MIDI
// objects.
void *registry_enable(t_sysmidi_registry *x, t_atom_long index, t_atom_long on) noexcept
{
    set_enabled(x, sysmidi_portbyindex(static_cast<int32_t>(index), 1), on);
    return nullptr;
}

void *registry_outenable(t_sysmidi_registry *x, t_atom_long index, t_atom_long on) noexcept
{
    set_enabled(x, sysmidi_portbyindex(static_cast<int32_t>(index), 0), on);
    return nullptr;
}

void *registry_portenable(t_sysmidi_registry *x, t_symbol *name, t_atom_long on,
                          t_atom_long isoutput) noexcept
{
    // The last argument is optional and defaults to 0, so a message with just a name and a switch
    // addresses an input port.
    int32_t in = isoutput ? 0 : 1;
    t_sysmidi_port *port = sysmidi_nametoport(name, in);
    if (set_enabled(x, port, on)) sysmidi_updateobjects(port, in);
    return nullptr;
}

void *registry_mappingenable(t_sysmidi_registry *x, t_symbol *name, t_atom_long on,
                             t_atom_long isoutput) noexcept
{
    int32_t in = isoutput ? 0 : 1;
    t_sysmidi_port *port = sysmidi_nametoport(name, in);
    if (!has_drivers(x) || !port) return nullptr;
    char now = on ? 1 : 0;
    // Counts flips, not messages: on, on, off for one output port gives 1, 1, 0. Input ports keep
    // their flag but never enter the count. The comparison must come before the new value is
    // stored.
    if (!in && now != port->mapping) mapping_count += now ? 1 : -1;
    port->mapping = now;
    sysmidi_updateobjects(port, in);
    return nullptr;
}

// Replies to the object bound to the reply symbol rather than returning a value. An unknown port
// name posts an error; a reply symbol with no usable object, or one that does not understand
// "infolist", ends the request silently.
void port_info(t_symbol *message, t_symbol *name, t_symbol *reply, int32_t isinput)
{
    t_sysmidi_port *port = sysmidi_nametoport(name, isinput);
    if (!port) {
        error("sysmidi: %s: no port %s", message->s_name, name->s_name);
        return;
    }
    t_object *to = reply ? reply->s_thing : nullptr;
    if (!to || object_isnogood(to) || !zgetfn(to, gensym("infolist"))) return;
    // Relies on every driver object starting with the common driver header, which is where its
    // name is read.
    auto *driver = reinterpret_cast<t_sysmidi_driverheader *>(port->driver);
    t_atom info[8];
    // Receivers read these eight atoms by position, so the order is fixed: port name, driver name,
    // id, letter, offset, enabled, recreate, mapping. A port without a named driver sends the
    // empty symbol, which keeps the later places unchanged.
    atom_setsym(info, port->name);
    atom_setsym(info + 1, driver && driver->name ? driver->name : gensym(""));
    atom_setlong(info + 2, port->id);
    atom_setlong(info + 3, port->abbrev);
    atom_setlong(info + 4, port->offset);
    atom_setlong(info + 5, port->enabled);
    atom_setlong(info + 6, port->recreate);
    atom_setlong(info + 7, port->mapping);
    typedmess(to, gensym("infolist"), 8, info);
}

void *registry_inportinfo(t_sysmidi_registry *, t_symbol *name, t_symbol *reply) noexcept
{
    port_info(gensym("inportinfo"), name, reply, 1);
    return nullptr;
}

void *registry_outportinfo(t_sysmidi_registry *, t_symbol *name, t_symbol *reply) noexcept
{
    port_info(gensym("outportinfo"), name, reply, 0);
    return nullptr;
}

// Mapping's learn mode asks for the ports to be opened.
void *registry_openports(t_sysmidi_registry *) noexcept
{
    // Null means that no plug interface takes part, so its context cannot hold the opening back.
    sysmidi_openports(nullptr);
    return nullptr;
}

t_linklist *registry_getinports(t_sysmidi_registry *) noexcept
{
    // This is the live list, not a copy: a caller that changes or frees it changes the ports for
    // the whole program.
    return sysmidi_portlist(1);
}

t_linklist *registry_getoutports(t_sysmidi_registry *) noexcept
{
    return sysmidi_portlist(0);
}

void *registry_adddriver(t_sysmidi_registry *, t_symbol *, t_object *driver) noexcept
{
    sysmidi_adddriver(driver);
    return nullptr;
}

// Passes a driver's change on to the registry's own clients, which therefore need to attach to the
// registry alone and not to each driver.
void *registry_notify(t_sysmidi_registry *x, t_symbol *, t_symbol *message, void *,
                      void *) noexcept
{
    if (message == gensym("driverchanged")) object_notify(x, gensym("sysmidi_changed"), nullptr);
    return nullptr;
}

// Every live MIDI object of the port's direction hears of the change or the deletion.
void tell_objects(t_sysmidi_port *port, t_atom_long isinput, bool deleted)
{
    const char *message = deleted ? (isinput ? "inportdeleted" : "outportdeleted")
                                  : (isinput ? "inportupdate" : "outportupdate");
    // Each object receives the port pointer itself, so for a deletion this has to run before the
    // port's record is freed.
    midiport_tellall(gensym(message), port, isinput ? 1 : 0);
}

void *registry_updateobjects(t_sysmidi_registry *, t_sysmidi_port *port,
                             t_atom_long isinput) noexcept
{
    tell_objects(port, isinput, false);
    return nullptr;
}

// Sends the deletion messages, not the update ones: objects are to let go of the port.
void *registry_reassignobjects(t_sysmidi_registry *, t_sysmidi_port *port,
                               t_atom_long isinput) noexcept
{
    tell_objects(port, isinput, true);
    return nullptr;
}

// Any thread may ask; the window opens on the main thread.
void *registry_open(t_sysmidi_registry *x) noexcept
{
    if (x->setupopener) qelem_set(x->setupopener);
    return nullptr;
}

void add_messages(t_class *c)
{
    class_addmethod(c, as_method(registry_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(registry_autosetup), "autosetup", 0);
    class_addmethod(c, as_method(registry_revert), "revert", 0);
    class_addmethod(c, as_method(registry_systemsetup), "systemsetup", 0);
    // Accepted without effect, as is "driverselect" below, so that senders get an answer instead
    // of an unknown message.
    class_addmethod(c, as_method(registry_nothing), "pclose", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(registry_abbrev), "abbrev", ZOL_ARG_SYM, ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(registry_portabbrev), "portabbrev", ZOL_ARG_SYM, ZOL_ARG_SYM,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(registry_offset), "offset", ZOL_ARG_SYM, ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(registry_portoffset), "portoffset", ZOL_ARG_SYM, ZOL_ARG_SYM,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(registry_enable), "enable", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(registry_outenable), "outenable", ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    class_addmethod(c, as_method(registry_portenable), "portenable", ZOL_ARG_SYM, ZOL_ARG_LONG,
                    ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(registry_mappingenable), "mappingenable", ZOL_ARG_SYM,
                    ZOL_ARG_LONG, ZOL_ARG_DEFLONG, 0);
    class_addmethod(c, as_method(registry_nothing), "driverselect", ZOL_ARG_DEFSYM, 0);
    // With ZOL_ARG_GIMME the handler also receives the message's name, which lets one function
    // serve both directions; the delete pair works the same way.
    for (const char *name : {"createinport", "createoutport"})
        class_addmethod(c, as_method(sysmidi_createport_message), name, ZOL_ARG_GIMME, 0);
    for (const char *name : {"deleteinport", "deleteoutport"})
        class_addmethod(c, as_method(sysmidi_deleteport_message), name, ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(sysmidi_settingsport_message), "createport", ZOL_ARG_SYM,
                    ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(sysmidi_driver_message), "driver", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(registry_inportinfo), "inportinfo", ZOL_ARG_SYM, ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(registry_outportinfo), "outportinfo", ZOL_ARG_SYM, ZOL_ARG_SYM,
                    0);
    class_addcodemethod(c, as_method(registry_openports), "openports");
    class_addcodemethod(c, as_method(registry_getinports), "getinports");
    class_addcodemethod(c, as_method(registry_getoutports), "getoutports");
    class_addcodemethod(c, as_method(registry_adddriver), "adddriver");
    // Placeholders that answer 0, so these messages can be sent from the start: sysmidi_init sends
    // "init" and registry_free sends "uninit" without checking for a method.
    for (const char *name : {"init", "uninit", "open", "midisetup_invalidate", "updateobjects",
                             "reassignobjects"})
        class_addcodemethod(c, as_method(answer_word<answer_zero, t_object *>), name);
}

}  // namespace

void sysmidi_initclass(void) noexcept
{
    if (registry_class) return;
    for (const char *name : {"#SM", "#MD", "#SM_DI", "mididriverinfo", "innum", "createinport"})
        gensym(name);
    t_class *c = class_new("sysmidi", as_method(registry_new), as_method(registry_free),
                           sizeof(t_sysmidi_registry), nullptr, ZOL_ARG_NOTHING);
    if (!c) return;
    add_messages(c);
    class_register(gensym("nobox"), c);
    // Set last, so a failed class_new leaves it null; sysmidi_addmethods and sysmidi_init then do
    // nothing, and a later call can try again.
    registry_class = c;
}

void sysmidi_addmethods(void) noexcept
{
    if (!registry_class) return;
    class_addcodemethod(registry_class, as_method(registry_updateobjects), "updateobjects");
    class_addcodemethod(registry_class, as_method(registry_reassignobjects), "reassignobjects");
    class_addmethod(registry_class, as_method(registry_open), "open", 0);
}

// Does nothing when a registry exists or the class was not defined. If the object cannot be made,
// no shared state has changed and the call may be repeated.
void sysmidi_init(void) noexcept
{
    if (registry || !registry_class) return;
    auto *x = static_cast<t_sysmidi_registry *>(object_new(gensym("nobox"), gensym("sysmidi")));
    if (!x) return;
    // The unique name is what lets clients attach to the object for its notifications.
    object_register_unique(gensym("nobox"), symbol_unique(), x);
    object_method(x, gensym("init"));
    // Installed once for the whole run: registry_quit acts on whatever registry is current, so a
    // registry made later needs no second task.
    if (!quit_installed) {
        quittask_install(as_method(registry_quit), nullptr);
        quit_installed = true;
    }
    // Publishing starts here, after "init" has been answered; registry_free withdraws each of
    // these four links when this object is freed.
    registry = x;
    sysmidi_setdropnotice(x->dropnotice);
    sysmidi_setinstance(&x->ob);
    gensym("#SM")->s_thing = &x->ob;
}

t_object *sysmidi_registry(void) noexcept
{
    return registry ? &registry->ob : nullptr;
}

int32_t sysmidi_mappingcount(void) noexcept
{
    return mapping_count;
}

// Goes through the object's message rather than calling the handler directly, so before
// sysmidi_addmethods has run the placeholder answers and no MIDI object is told. Without a
// registry the call is ignored.
void sysmidi_updateobjects(t_sysmidi_port *port, int32_t isinput) noexcept
{
    if (registry)
        object_method(registry, gensym("updateobjects"), port,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(isinput)));
}

t_linklist *sysmidi_driverlist(void) noexcept
{
    return registry ? registry->drivers : nullptr;
}
