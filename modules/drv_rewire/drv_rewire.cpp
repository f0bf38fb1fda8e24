// SPDX-License-Identifier: GPL-3.0-or-later
/* The ReWire driver: lets the runtime run as a device inside a ReWire host. It registers the
   device library with ReWire (the registry stand-in), shares the configuration file with it,
   offers the engine no inputs and the configured outputs, passes transport, tempo, loop,
   position and signature requests to the host through the ring "mc6", and gives the MIDI
   registry ReWire ports, whose driver "midi_drvrewire" attaches them here. */
#include <strings.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/module_common.h"
#include "common/module_method.h"
#include "drv_rewire/drv_rewire.h"
#include "zol_binbuf.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysinfo.h"
#include "zol_sysmem.h"

namespace drv_rewire {

// The state sits in a function-local static, so it is built on the first call and the other
// sources that include the header share the same one. The empty braces zero it: registered starts
// false, current starts null.
module_state &module()
{
    static module_state m {};
    return m;
}

namespace {

// Null until the last step of ext_main; drv_rewire_new allocates from it.
t_class *driver_class = nullptr;
const char *const registry_root = "HKEY_LOCAL_MACHINE";
// Ends in a backslash because the device name is appended directly to form the full key.
const char *const registry_key = "SOFTWARE\\Propellerhead Software\\ReWire\\";

// ---------------------------------------------------------------- registration

void default_device_name(char *out, size_t size)
{
    // Here s_thing is read as a plain C string, not as an object. A missing or empty name, or
    // "Zol" itself, falls through to the versioned name below.
    auto *app = reinterpret_cast<const char *>(gensym("__#appname#__")->s_thing);
    if (app && *app && std::strcmp(app, "Zol") != 0) {
        std::snprintf(out, size, "%s", app);
        return;
    }
    // Takes the low four bits of the second byte of the version: 0x0512 shifted by 8 is 5, giving
    // "Zol 5".
    std::snprintf(out, size, "Zol %d", (zolversion() >> 8) & 15);
}

// Opens the ReWire system, settles the configuration, then makes the registry entry for this
// device point at the library in the module's folder. On true the system stays open, and
// drv_rewire_free closes it for a full object.
bool register_device(t_object *x)
{
    module_state &m = module();
    int32_t opened = rewire::system_open();
    if (opened == 9) object_error(x, "Unable to load ReWire DLL.");
    if (opened == 100) object_error(x, "ReWire system not installed.");
    if (opened == 101) object_error(x, "ReWire system version too old.");
    // Results other than 1 end here, before the configuration or the registry is touched.
    if (opened != 1) return m.registered;
    // The order matters: defaults first, then the name over them, so that the record written below
    // is complete before the file is read back into the same struct.
    rewire::config_defaults(&m.config);
    default_device_name(m.config.name, sizeof m.config.name);
    char config_path[4200];
    std::snprintf(config_path, sizeof config_path, "%s%s", m.folder, rewire::config_file_name);
    rewire::config_write_new(config_path, m.config);
    rewire::config_read(config_path, &m.config);

    char library[4200];
    std::snprintf(library, sizeof library, "%sRewireBridge.so", m.folder);
    // Built after the read, so the key uses the name that the configuration holds by then.
    char key[600];
    std::snprintf(key, sizeof key, "%s%s", registry_key, m.config.name);
    t_symbol *known = sysinfo_registry_getstring(registry_root, key, "Device Path");
    // An entry that already gives this path, letter case aside, is left alone and nothing is
    // posted. A missing entry, or one for another folder, is written anew.
    if (!known || strcasecmp(known->s_name, library) != 0) {
        if (sysinfo_registry_setstring(registry_root, key, "Device Path", library) !=
            ZOL_ERR_NONE) {
            // The registry stand-in is the user's own: there is no one else to ask for rights.
            object_error(x, "drv_rewire: unable to register rewire device");
            // Must be closed here: the caller marks the object info_only before freeing it, and
            // drv_rewire_free then returns without closing the system.
            rewire::system_close();
            return false;
        }
        object_post(x, "Registered %s ReWire Device", m.config.name);
        object_post(x, "Please restart your ReWire mixer application.");
    }
    m.registered = true;
    return true;
}

// ---------------------------------------------------------------- construction

void drv_rewire_nummidiports(t_drv_rewire *x, t_atom_long n) noexcept;

// Makes one of two kinds of object. Without arguments it is info_only: it can answer questions
// about the driver but registers nothing and starts nothing. With arguments it registers the
// device, opens the driver end and asks for its first MIDI ports. Null is returned when "#DI2" is
// bound to nothing or a step fails.
void *drv_rewire_new(t_symbol *, int32_t ac, t_atom *) noexcept
{
    if (!gensym("#DI2")->s_thing) return nullptr;
    auto *x = static_cast<t_drv_rewire *>(object_alloc(driver_class));
    if (!x) return nullptr;
    // Done before the info_only return, because methods such as srchoices read the channel of such
    // an object too.
    rewire::clear(&x->ch);
    x->h.info_only = ac == 0 ? 1 : 0;
    if (x->h.info_only) return x;
    if (!register_device(&x->h.d_ob) || !module().registered) {
        object_error(&x->h.d_ob,
                     "drv_rewire:  please check ReWire installation and restart Zol/Vek.");
        x->h.info_only = 1;  // nothing of a full object to undo
        object_free(x);
        return nullptr;
    }
    x->h.d_maxvectorsize = rewire::max_vector;
    x->h.d_vectorsize = 1024;
    x->h.d_samplerate = 0;
    x->h.d_numinputs = 0;
    // Valid only after register_device, which loads the configuration that holds the channel
    // count.
    x->h.d_numoutputs = module().config.channels;
    if (!open_driver_end(x)) {
        object_error(&x->h.d_ob, "drv_rewire: unable to open server.");
        x->h.info_only = 1;
        object_free(x);
        return nullptr;
    }
    // Reached only once the driver end is open, so an info_only or failed object is not stored
    // here.
    module().current = x;
    // One input and one output port to begin with. It has to follow open_driver_end, because
    // attach refuses ports while x->state is null.
    drv_rewire_nummidiports(x, 1);
    return x;
}

// Undoes drv_rewire_new in reverse: the driver end goes first, then the ReWire system. Clearing
// registered makes the next full object go through register_device successfully before it can be
// used.
void drv_rewire_free(t_drv_rewire *x) noexcept
{
    if (module().current == x) module().current = nullptr;
    if (x->h.info_only) return;
    end_driver_end(x);
    rewire::system_close();
    module().registered = false;
}

// ---------------------------------------------------------------- driver messages

void drv_rewire_start(t_drv_rewire *x) noexcept
{
    if (x->h.info_only) return;
    x->announced = 0;
    if (!start_handshake(x))
        object_error(&x->h.d_ob, "drv_rewire: error starting audio.  Is ReWire mixer running?");
}

void drv_rewire_stop(t_drv_rewire *x) noexcept
{
    if (!x->h.info_only) stop_handshake(x);
}

void drv_rewire_getvs(t_drv_rewire *x, int32_t *size) noexcept
{
    if (size) *size = x->h.d_vectorsize;
}

void drv_rewire_getsr(t_drv_rewire *x, float *rate) noexcept
{
    if (rate) *rate = static_cast<float>(x->h.d_samplerate);
}

// A connected host dictates the rate, and the caller's value is overwritten with it: a request for
// 48000 under a host at 44100 hands back 44100. Without a host the request is taken as it is.
void drv_rewire_setsr(t_drv_rewire *x, int32_t *rate) noexcept
{
    if (!rate) return;
    if (rewire::host_description *host = rewire::host_desc(&x->ch)) {
        x->h.d_samplerate = host->rate;
        *rate = static_cast<int32_t>(host->rate);
    } else {
        x->h.d_samplerate = *rate;
    }
}

// The shared buffers are made at start, so nothing is made again here.
void drv_rewire_setvs(t_drv_rewire *x, int32_t *size) noexcept
{
    if (!size) return;
    // The limit is written back through the pointer, so the caller learns the size really in
    // force.
    if (*size > rewire::max_vector) *size = rewire::max_vector;
    x->h.d_vectorsize = *size;
}

// Passes the host's sample rate on to the engine bound to "dsp". Without a host or an engine there
// is nothing to pass.
void drv_rewire_reset(t_drv_rewire *x) noexcept
{
    rewire::host_description *host = rewire::host_desc(&x->ch);
    t_object *engine = gensym("dsp")->s_thing;
    if (!host || !engine) return;
    // The method is called directly, without atoms, so the rate travels as a number inside a
    // pointer-sized argument. It is not an address.
    if (method m = getfn(engine, gensym("prefsr")))
        m(engine, reinterpret_cast<void *>(static_cast<t_ptr_int>(host->rate)));
}

void drv_rewire_driverinfo(t_drv_rewire *, t_symbol **name, int32_t *count, t_symbol **) noexcept
{
    if (name) *name = gensym("drv_rewire");
    if (count) *count = 0;
}

// Offers a single choice, since the rate is the host's to set; without a host it is the rate last
// stored.
void drv_rewire_srchoices(t_drv_rewire *x, int32_t *out, int32_t *count) noexcept
{
    rewire::host_description *host = rewire::host_desc(&x->ch);
    if (out) out[0] = static_cast<int32_t>(host ? host->rate : x->h.d_samplerate);
    if (count) *count = 1;
}

// Lists the powers of two from 32 up to the limit; a limit of 1024 would give six sizes. With a
// null out it only counts them.
void drv_rewire_vschoices(t_drv_rewire *, int32_t *out, int32_t *count) noexcept
{
    int32_t n = 0;
    for (int32_t size = 32; size <= rewire::max_vector; size *= 2) {
        if (out) out[n] = size;
        ++n;
    }
    if (count) *count = n;
}

void drv_rewire_defchan(t_drv_rewire *, int32_t index, int32_t input,
                        t_drv_channel_desc *d) noexcept
{
    if (!d) return;
    // The driver has no inputs, so an input is merely marked as one and the other fields stay as
    // the caller left them.
    if (input) {
        d->c_input = 1;
        d->c_reserved = 0;
        return;
    }
    char name[40];
    std::snprintf(name, sizeof name, "ReWire Out %ld", static_cast<long>(index) + 1);
    d->c_name = gensym(name);
    d->c_input = 0;
    // The index counts from 0 but name and number count from 1: index 0 is "ReWire Out 1", number
    // 1.
    d->c_number = index + 1;
    d->c_bytespersample = 4;
    d->c_reserved = 0;
}

void drv_rewire_numoptions(t_drv_rewire *, int32_t *count) noexcept
{
    if (count) *count = 1;
}

// Counts slots, not ports: an input and an output sharing a slot count once. With inputs in slot 0
// and outputs in slots 0 and 1 the result is 2. An object without state has none.
int32_t port_slots_in_use(const t_drv_rewire *x)
{
    if (!x->state) return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < rewire::max_ports; ++i)
        n += x->state->inports[i] || x->state->outports[i];
    return n;
}

void drv_rewire_getoption(t_drv_rewire *x, int32_t index, int32_t *item) noexcept
{
    // The count doubles as the menu item's index, because defoption lists its items from "0"
    // upwards: item 3 reads "3".
    if (item) *item = index == 0 ? port_slots_in_use(x) : 0;
}

void drv_rewire_defoption(t_drv_rewire *, int32_t index, t_drv_option_desc *d) noexcept
{
    if (!d || index != 0) return;
    d->o_label = gensym("Midi Ports");
    d->o_message = gensym("nummidiports");
    d->o_reserved_symbol = gensym("");
    d->o_reserved = 0;
    d->o_menuflag = 0;
    for (int32_t i = 0; i <= 16; ++i) {
        char text[8];
        std::snprintf(text, sizeof text, "%d", i);
        // The caller's array, when given, needs room for 17 entries, 0 to 16 inclusive.
        if (d->o_items) d->o_items[i] = gensym(text);
    }
    d->o_count = 17;
}

// Saves the settings as messages to "#AD" whose names match the "version" and "nummidiports"
// methods of this class.
void drv_rewire_saveprefs(t_drv_rewire *x, t_binbuf *b) noexcept
{
    if (!b) return;
    t_symbol *ad = gensym("#AD");
    // The casts matter: these are variadic arguments, and the "l" in the format has to find a full
    // t_atom_long.
    binbuf_vinsert(b, "ssl", ad, gensym("version"), static_cast<t_atom_long>(x->version));
    binbuf_vinsert(b, "ssl", ad, gensym("nummidiports"),
                   static_cast<t_atom_long>(port_slots_in_use(x)));
}

void restore_version(t_drv_rewire *x, t_symbol *, int16_t, t_atom *) noexcept
{
    x->version = driver_version;
}

// The given version is held only for a while: restore_version, deferred to low priority, puts
// driver_version back. Messages handled before then see the given number.
void drv_rewire_version(t_drv_rewire *x, t_atom_long version) noexcept
{
    x->version = static_cast<int32_t>(version);
    defer_low(x, module_method(restore_version), nullptr, 0, nullptr);
}

void drv_rewire_getversion(t_drv_rewire *x, int32_t *version) noexcept
{
    if (version) *version = x->version;
}

// ---------------------------------------------------------------- transport for the host

void send_event(t_drv_rewire *x, int32_t type, int32_t a = 0, int32_t b = 0, int32_t on = -1)
{
    // Zeroed, so bytes that an event type does not use are 0.
    rewire::rewire_event e {};
    e.type = type;
    // The payload starts at offset 4. A signature has two single bytes there; play and stop have
    // nothing; the others have one 32-bit value, to which a loop adds its end at 8 and its on flag
    // at 12.
    if (type == rewire::ev_signature) {
        rewire::event_set_byte(e, 4, static_cast<unsigned char>(a));
        rewire::event_set_byte(e, 5, static_cast<unsigned char>(b));
    } else if (type != rewire::ev_play && type != rewire::ev_stop) {
        rewire::event_set_int(e, 4, a);
        if (type == rewire::ev_loop) {
            rewire::event_set_int(e, 8, b);
            rewire::event_set_byte(e, 12, static_cast<unsigned char>(on));
        }
    }
    // append_event copes with a missing or full ring by answering false; the request is then
    // dropped.
    append_event(x, e);
}

// A value made to fit an event's 32-bit field; NaN gives none.
bool to_field(double v, int32_t *out)
{
    // The range is tested before the cast, because converting a double that does not fit an
    // int32_t is undefined in C++. On false, out is left untouched.
    if (!std::isfinite(v) || v > 2147483647.0 || v < -2147483648.0) return false;
    *out = static_cast<int32_t>(v);
    return true;
}

void drv_rewire_transport(t_drv_rewire *x, t_atom_long n) noexcept
{
    send_event(x, n ? rewire::ev_play : rewire::ev_stop);
}

// A tempo of 0 has no length: the host keeps the tempo it has.
void drv_rewire_tempo(t_drv_rewire *x, double t) noexcept
{
    int32_t v = 0;
    // Here t is the length of a beat in samples, and the event carries thousandths of a beat per
    // minute. At 44100 Hz, 22050 samples give 44100 * 60 / 22050 = 120, sent as 120000.
    if (t != 0 && to_field(x->h.d_samplerate * 60.0 / t * 1000.0, &v))
        send_event(x, rewire::ev_tempo, v);
}

void drv_rewire_bpm(t_drv_rewire *x, double b) noexcept
{
    int32_t v = 0;
    // Same unit as in drv_rewire_tempo: 120.5 is sent as 120500.
    if (to_field(b * 1000.0, &v)) send_event(x, rewire::ev_tempo, v);
}

void drv_rewire_loop(t_drv_rewire *x, double start, double end, t_atom_long on) noexcept
{
    int32_t a = 0, b = 0;
    // Positions are sent in ticks, 15360 to the beat: a loop from 4 to 8 becomes 61440 to 122880.
    // Both ends must fit in 32 bits, which stops near beat 139810; otherwise nothing is sent, so
    // the host never gets half a range.
    if (to_field(start * 15360.0, &a) && to_field(end * 15360.0, &b))
        send_event(x, rewire::ev_loop, a, b, static_cast<int32_t>(on));
}

void drv_rewire_reposition(t_drv_rewire *x, double p) noexcept
{
    int32_t v = 0;
    // Same ticks as the loop: 2.5 is sent as 38400.
    if (to_field(p * 15360.0, &v)) send_event(x, rewire::ev_reposition, v);
}

void drv_rewire_signature(t_drv_rewire *x, t_atom_long numerator, t_atom_long denominator) noexcept
{
    // The denominator goes as the plain number, not as a power of two: 6/8 is sent as the bytes 6
    // and 8.
    send_event(x, rewire::ev_signature, static_cast<int32_t>(numerator),
               static_cast<int32_t>(denominator));
}

// ---------------------------------------------------------------- MIDI ports

t_atom_long attach(t_drv_rewire *x, t_sysmidi_port *port, bool input)
{
    if (!x->state || !port) return -1;
    t_sysmidi_port **slots = input ? x->state->inports : x->state->outports;
    // Takes the first free slot. Inputs and outputs have separate tables, and a full table gives
    // -1.
    for (int32_t i = 0; i < rewire::max_ports; ++i) {
        if (slots[i]) continue;
        slots[i] = port;
        // The port remembers its slot, which lets drv_rewire_sendbytes find it without a search.
        port->drivervalue = i;
        // Raised after the slot is filled, so a thread that sees the flag also sees the new port.
        x->state->ports_changed.store(1);
        return 0;
    }
    return -1;
}

// Finds the port by its pointer and empties its slot. The others are not moved up, since their
// drivervalue must go on matching their slots.
t_atom_long detach(t_drv_rewire *x, t_sysmidi_port *port, bool input)
{
    if (!x->state || !port) return -1;
    t_sysmidi_port **slots = input ? x->state->inports : x->state->outports;
    for (int32_t i = 0; i < rewire::max_ports; ++i) {
        if (slots[i] != port) continue;
        slots[i] = nullptr;
        x->state->ports_changed.store(1);
        return 0;
    }
    return -1;
}

t_atom_long drv_rewire_attachmidiinput(t_drv_rewire *x, t_sysmidi_port *port) noexcept
{
    return attach(x, port, true);
}

t_atom_long drv_rewire_detachmidiinput(t_drv_rewire *x, t_sysmidi_port *port) noexcept
{
    return detach(x, port, true);
}

t_atom_long drv_rewire_attachmidioutput(t_drv_rewire *x, t_sysmidi_port *port) noexcept
{
    return attach(x, port, false);
}

t_atom_long drv_rewire_detachmidioutput(t_drv_rewire *x, t_sysmidi_port *port) noexcept
{
    return detach(x, port, false);
}

void drv_rewire_sendbytes(t_drv_rewire *x, t_sysmidi_port *port, t_atom_long, t_atom_long status,
                          t_atom_long data1, t_atom_long data2) noexcept
{
    if (!x->state || !port) return;
    int32_t slot = port->drivervalue;
    // drivervalue is not cleared on detach, so the slot must still hold this very port. Ports that
    // are detached or disabled send nothing.
    if (slot < 0 || slot >= rewire::max_ports || x->state->outports[slot] != port ||
        !port->enabled)
        return;
    rewire::rewire_event e {};
    e.type = rewire::ev_midi;
    rewire::event_set_int(e, 4, 0);
    // The slot is split into a group of 16 and a place within it: slot 18 gives 1 and 2.
    rewire::event_set_short(e, 12, static_cast<int16_t>(slot / 16));
    rewire::event_set_short(e, 14, static_cast<int16_t>(slot % 16));
    // Only the kind of message is kept: 0x93 becomes 0x90. The low four bits are dropped, and the
    // place comes from the slot instead.
    rewire::event_set_short(e, 16, static_cast<int16_t>(status & 0xF0));
    rewire::event_set_short(e, 18, static_cast<int16_t>(data1));
    rewire::event_set_short(e, 20, static_cast<int16_t>(data2));
    append_event(x, e);
}

// Sends the registry a request with two atoms: the port's name and the name of the MIDI driver
// that it belongs to.
void port_request(t_object *registry, const char *selector, t_symbol *name)
{
    t_atom av[2];
    atom_setsym(av, name);
    atom_setsym(av + 1, gensym("midi_drvrewire"));
    typedmess(registry, gensym(selector), 2, av);
}

// Brings the number of port slots to n by asking the registry to create or delete ports; the slot
// tables themselves are changed only by attach and detach.
void drv_rewire_nummidiports(t_drv_rewire *x, t_atom_long n) noexcept
{
    t_object *registry = gensym("#SM")->s_thing;
    // The object is checked before use, as requests must not go to a freed or foreign object.
    if (!registry || object_isnogood(registry) || registry->o_magic != ZOL_OBJECT_MAGIC) {
        object_error(&x->h.d_ob, "drv_rewire: can't get sysmidi object.");
        return;
    }
    // Limited to 0 through max_ports, so -3 means 0.
    int32_t wanted = n < 0 ? 0 : n > rewire::max_ports ? rewire::max_ports
                                                       : static_cast<int32_t>(n);
    int32_t current = port_slots_in_use(x);
    while (current < wanted) {
        // Raised before the name is made, so names count from 1. Going from 2 to 4 asks for
        // "ReWire 3" and "ReWire 4", each as an input and an output.
        ++current;
        char name[32];
        std::snprintf(name, sizeof name, "ReWire %d", current);
        port_request(registry, "createinport", gensym(name));
        port_request(registry, "createoutport", gensym(name));
    }
    if (wanted < current) {
        if (!x->state) {
            object_error(&x->h.d_ob, "drv_rewire: unable to delete excess ReWire midi ports");
        } else {
            for (int32_t slot = current - 1; slot >= wanted; --slot) {
                if (t_sysmidi_port *in = x->state->inports[slot])
                    port_request(registry, "deleteinport", in->name);
                if (t_sysmidi_port *out = x->state->outports[slot])
                    port_request(registry, "deleteoutport", out->name);
            }
        }
    }
    // Runs even when the count was already right; only a missing registry skips it.
    send_reset_now();
}

}  // namespace

}  // namespace drv_rewire

// Runs once at load: it prepares the module-wide state, then builds and registers the class.
void ext_main(void *) noexcept
{
    using namespace drv_rewire;
    module_common_init();
    gensym("#AD");
    gensym("dsp");
    gensym("#DI2");
    // Needed before any object is made, since register_device builds the paths of the
    // configuration file and the library from this folder.
    rewire::own_folder(reinterpret_cast<const void *>(&ext_main), module().folder,
                       sizeof module().folder);
    rewire::config_defaults(&module().config);
    hostsync_initial(&module().sync);
    init_clock_source();
    // Arguments come as a raw count and list, which is how drv_rewire_new can tell an info_only
    // request by its count of 0.
    t_class *c = class_new("drv_rewire", module_method(drv_rewire_new),
                           module_method(drv_rewire_free), sizeof(t_drv_rewire), nullptr,
                           ZOL_ARG_GIMME, 0);
    struct Entry {
        const char *name;
        method m;
    };
    const Entry code[] = {
        {"start", module_method(drv_rewire_start)},
        {"stop", module_method(drv_rewire_stop)},
        {"getvs", module_method(drv_rewire_getvs)},
        {"getsr", module_method(drv_rewire_getsr)},
        {"setsr", module_method(drv_rewire_setsr)},
        {"setvs", module_method(drv_rewire_setvs)},
        {"reset", module_method(drv_rewire_reset)},
        {"driverinfo", module_method(drv_rewire_driverinfo)},
        {"srchoices", module_method(drv_rewire_srchoices)},
        {"vschoices", module_method(drv_rewire_vschoices)},
        {"defchan", module_method(drv_rewire_defchan)},
        {"numoptions", module_method(drv_rewire_numoptions)},
        {"getoption", module_method(drv_rewire_getoption)},
        {"defoption", module_method(drv_rewire_defoption)},
        {"saveprefs", module_method(drv_rewire_saveprefs)},
        {"getversion", module_method(drv_rewire_getversion)},
        {"attachmidiinput", module_method(drv_rewire_attachmidiinput)},
        {"detachmidiinput", module_method(drv_rewire_detachmidiinput)},
        {"attachmidioutput", module_method(drv_rewire_attachmidioutput)},
        {"detachmidioutput", module_method(drv_rewire_detachmidioutput)},
        {"sendbytes", module_method(drv_rewire_sendbytes)},
    };
    // These methods take pointers or raw C arguments that typed message arguments cannot describe,
    // so they are entered without type checking. Those below take plain numbers and can be reached
    // by ordinary messages, including the ones written by saveprefs.
    for (const Entry &e : code) class_addmethod(c, e.m, e.name, ZOL_ARG_CANT, 0);
    class_addmethod(c, module_method(drv_rewire_version), "version", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drv_rewire_nummidiports), "nummidiports", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drv_rewire_transport), "transport", ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drv_rewire_tempo), "tempo", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(drv_rewire_bpm), "bpm", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(drv_rewire_loop), "loop", ZOL_ARG_FLOAT, ZOL_ARG_FLOAT,
                    ZOL_ARG_LONG, 0);
    class_addmethod(c, module_method(drv_rewire_reposition), "reposition", ZOL_ARG_FLOAT, 0);
    class_addmethod(c, module_method(drv_rewire_signature), "signature", ZOL_ARG_LONG,
                    ZOL_ARG_LONG, 0);
    class_register(gensym("box"), c);
    driver_class = c;
}
