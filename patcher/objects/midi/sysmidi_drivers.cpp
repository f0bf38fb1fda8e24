// SPDX-License-Identifier: GPL-3.0-or-later
/* The MIDI registry's drivers: finding the "mididrivers" folder and loading each driver module
   in it, the settings file each driver's ports are saved to and read back from, the port
   requests that go to a driver (create, delete, any "driver" message), opening the drivers'
   devices once a MIDI object needs them, and quit. A driver module is loaded by the object
   maker like any class of a module; only an object that answers "mididriverinfo" by calling
   itself usable stays. Main thread, except sysmidi_openports. */
#include <atomic>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/objects/midi/sysmidi_ports_internal.h"
#include "patcher/objects/midi/sysmidi_registry_internal.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_loader.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_textprefs.h"

namespace {

// Fills the registry's driver list, then carries settings, port requests and messages to the
// drivers on it. Loading goes from folder to module to object: a usable driver gets "setup", joins
// the list and then has its settings file read. A "createport" line in that file comes back as a
// message and finds its driver through the symbol "#MD", bound for the length of the read. Saving
// builds the same kind of lines from the port lists.
std::atomic<bool> opening{false};  // one "openports" pass at a time, from any thread
// Kept apart from the list's size so that a driver which answered but was not usable still
// silences the general error at the end of loading.
bool driver_answered = false;  // a driver module answered, usable or not (main thread)

// Relies on a driver's object struct beginning with the t_sysmidi_driverheader fields; the cast
// checks nothing.
t_sysmidi_driverheader *header_of(t_object *driver)
{
    return reinterpret_cast<t_sysmidi_driverheader *>(driver);
}

// Binds a symbol's value for a scope and puts the earlier one back.
class Binding {
public:
    Binding(const char *name, t_object *value) : symbol(gensym(name)), was(symbol->s_thing)
    {
        symbol->s_thing = value;
    }
    ~Binding() { symbol->s_thing = was; }
    // A copy would put the earlier value back a second time, perhaps over a newer binding.
    Binding(const Binding &) = delete;
    Binding &operator=(const Binding &) = delete;

private:
    // Must stay declared before "was": members are initialised in declaration order, and "was" is
    // read through this symbol.
    t_symbol *symbol;
    t_object *was;
};

// The module file name of folder path as a driver object, or null.
t_object *make_driver(const char *filename, int16_t path)
{
    t_object *maker = gensym("#N")->s_thing;
    if (!maker) return nullptr;
    char classname[ZOL_PATH_MAX];
    std::snprintf(classname, sizeof classname, "%s", filename);
    // Cuts only the last extension, so "a.b.c" becomes "a.b"; a name whose only dot is its first
    // character is left whole.
    if (char *dot = std::strrchr(classname, '.'); dot && dot != classname) *dot = 0;
    // Cleared first, so that a load which makes no object gives null below and not the object of
    // an earlier load.
    creator_setnewest(nullptr);
    {
        // The registry is reachable as "#SM_DI" only inside this block; the destructor restores
        // the symbol at the closing brace.
        Binding loading("#SM_DI", sysmidi_registry());
        loader_setpath(ZOL_FILETYPE_MODULE, path);
        t_atom result;
        object_method_typed(maker, gensym(classname), 0, nullptr, &result);
        loader_setpath(0, 0);
    }
    return creator_newest();
}

// Takes charge of the object made from one module: it is freed when it has no "mididriverinfo"
// method or is not usable, and otherwise handed to sysmidi_adddriver.
void load_driver(const char *filename, int16_t path)
{
    t_object *driver = make_driver(filename, path);
    creator_setnewest(nullptr);
    if (!driver || object_isnogood(driver)) return;
    if (!zgetfn(driver, gensym("mididriverinfo"))) {
        object_free(driver);
        return;
    }
    // The driver fills in its header during this call, so "usable" is read only afterwards.
    object_method(driver, gensym("mididriverinfo"));
    driver_answered = true;
    if (!header_of(driver)->usable) {
        object_free(driver);
        return;
    }
    sysmidi_adddriver(driver);
}

bool drivers_has_drivers()
{
    t_linklist *drivers = sysmidi_driverlist();
    return drivers && linklist_getsize(drivers) > 0;
}

// The first match wins: support folder, then application folder, then search path. 0 means none
// was found, which is why callers can test the result directly.
int16_t drivers_folder()
{
    int16_t found = 0;
    if (path_getpath(path_getsupportpath(), "mididrivers", &found) == 0) return found;
    if (path_getpath(path_getapppath(), "mididrivers", &found) == 0) return found;
    if (path_sysnameinpath("mididrivers", &found) == 0) return found;
    return 0;
}

// The folder of the default driver's module, or 0.
int16_t default_driver_folder()
{
    char name[ZOL_PATH_MAX] = "mididrv_mme";
    int16_t path = 0;
    t_fourcc type = 0;
    const t_fourcc types[] = {ZOL_FILETYPE_MODULE};
    if (locatefile_extended(name, &path, &type, types, 1) != 0) return 0;
    return path;
}

void settings_name(t_object *driver, char *out, size_t size)
{
    t_symbol *name = header_of(driver)->name;
    std::snprintf(out, size, "midi@%s.txt", name ? name->s_name : "");
}

// Appends the lines for one driver's ports in one direction, skipping ports of other drivers and
// ports without the save flag. An input port named Foo with recreate set starts with "#SM
// createport innum Foo".
void port_lines(t_binbuf *b, t_object *driver, int32_t isinput)
{
    t_linklist *list = sysmidi_portlist(isinput);
    t_atom_long size = list ? linklist_getsize(list) : 0;
    t_symbol *sm = gensym("#SM");
    t_symbol *direction = gensym(isinput ? "innum" : "outnum");
    // The enable and mapping lines give the direction as this closing number, 0 for input and 1
    // for output, the reverse of isinput.
    int32_t last = isinput ? 0 : 1;
    for (t_atom_long i = 0; i < size; ++i) {
        auto *port = static_cast<t_sysmidi_port *>(linklist_getindex(list, i));
        if (!port || port->driver != driver || !port->save) continue;
        // Comes before the port's other lines, so that when the file is read in order the port
        // exists by the time they name it.
        if (port->recreate)
            textpreferences_addraw(b, "ssss", sm, gensym("createport"), direction, port->name);
        textpreferences_addraw(b, "ssssl", sm, gensym("portabbrev"), direction, port->name,
                               static_cast<int32_t>(port->abbrev));
        textpreferences_addraw(b, "ssssl", sm, gensym("portoffset"), direction, port->name,
                               static_cast<int32_t>(port->offset));
        textpreferences_addraw(b, "sssll", sm, gensym("portenable"), port->name,
                               static_cast<int32_t>(port->enabled), last);
        textpreferences_addraw(b, "sssll", sm, gensym("mappingenable"), port->name,
                               static_cast<int32_t>(port->mapping), last);
    }
}

// The port name of a port request; null after posting what is wrong with the atoms.
t_symbol *requested_name(t_symbol *s, int32_t ac, t_atom *av)
{
    // The count is tested before the first atom is touched, so an empty message never reads av.
    if (ac <= 0) {
        error("sysmidi: %s: missing arguments", s->s_name);
        return nullptr;
    }
    if (atom_gettype(av) != atomtype_sym) {
        error("sysmidi: %s: bad arguments", s->s_name);
        return nullptr;
    }
    return atom_getsym(av);
}

void *deferred_driver_call(t_object *driver, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    typedmess(driver, s, ac, av);
    return nullptr;
}

}  // namespace

void sysmidi_loadfolder(int16_t path) noexcept
{
    t_folderlist *listing = path_openfolder(path);
    if (!listing) return;
    char name[ZOL_PATH_MAX];
    t_fourcc type = 0;
    while (path_foldernextfile(listing, &type, name, 0)) {
        if (type == ZOL_FILETYPE_MODULE) load_driver(name, path);
    }
    path_closefolder(listing);
}

void sysmidi_loaddrivers(void) noexcept
{
    if (!sysmidi_registry()) return;
    driver_answered = false;
    if (int16_t folder = drivers_folder()) sysmidi_loadfolder(folder);
    // The default driver's folder is tried only when the first folder left the list empty; every
    // module in it is loaded, not just the default one.
    if (!drivers_has_drivers()) {
        if (int16_t folder = default_driver_folder()) sysmidi_loadfolder(folder);
    }
    // A driver that was found but could not open its device has said why itself.
    if (!drivers_has_drivers() && !driver_answered)
        error("No midi driver folder or default driver");
}

// Takes ownership: the driver is freed if the list refuses it, so a caller must not use the
// pointer afterwards without looking it up again.
void sysmidi_adddriver(t_object *driver) noexcept
{
    t_linklist *drivers = sysmidi_driverlist();
    if (!driver || !drivers) return;
    object_method(driver, gensym("setup"), sysmidi_registry());
    if (linklist_append(drivers, driver) < 0) {
        object_free(driver);
        return;
    }
    // Has to follow the append: a "createport" line in the settings finds its driver by name in
    // the list, and would fail with "no driver" if this one were not there yet.
    sysmidi_readsettings(driver);
}

// Ignores case and returns the first match. A driver without a name is passed over, so a returned
// driver has a non-null name, which the error text in sysmidi_createport_message depends on.
t_object *sysmidi_driverbyname(t_symbol *name) noexcept
{
    t_linklist *drivers = sysmidi_driverlist();
    t_atom_long size = drivers && name ? linklist_getsize(drivers) : 0;
    for (t_atom_long i = 0; i < size; ++i) {
        auto *driver = static_cast<t_object *>(linklist_getindex(drivers, i));
        t_symbol *own = driver ? header_of(driver)->name : nullptr;
        if (own && strcasecmp(own->s_name, name->s_name) == 0) return driver;
    }
    return nullptr;
}

void sysmidi_readsettings(t_object *driver) noexcept
{
    char name[ZOL_PATH_MAX];
    settings_name(driver, name, sizeof name);
    // Stays bound for both reads below, so ports recreated from either file go to this driver.
    Binding reading("#MD", driver);
    if (textpreferences_read(name, 0, 0) == 0) return;
    t_symbol *own = header_of(driver)->name;
    // Only the driver named exactly "mididrv_mme" falls back to the shared file, and only when its
    // own file could not be read. Symbols are compared by pointer, so case matters here, unlike in
    // sysmidi_driverbyname.
    if (own && own == gensym("mididrv_mme")) textpreferences_read("zolmidiprefs.txt", 0, 0);
}

void sysmidi_settingslines(t_object *driver, t_binbuf *b) noexcept
{
    if (!driver || !b) return;
    textpreferences_add(b, "sss", gensym("midi"), gensym("driverselect"), gensym(""));
    port_lines(b, driver, 1);
    port_lines(b, driver, 0);
    // The driver adds its own lines last, after those of its input and output ports.
    object_method(driver, gensym("saveprefs"), gensym("#MD"), b);
}

int32_t sysmidi_writesettings(t_object *driver) noexcept
{
    int16_t folder = 0;
    if (!driver || preferences_path("", 1, &folder) != 0) return -1;
    t_binbuf *b = textpreferences_open();
    if (!b) return -1;
    sysmidi_settingslines(driver, b);
    char name[ZOL_PATH_MAX];
    settings_name(driver, name, sizeof name);
    return textpreferences_close(b, name, folder) == ZOL_ERR_NONE ? 0 : -1;
}

void sysmidi_quit(void) noexcept
{
    t_linklist *drivers = sysmidi_driverlist();
    t_atom_long size = drivers ? linklist_getsize(drivers) : 0;
    for (t_atom_long i = 0; i < size; ++i)
        sysmidi_writesettings(static_cast<t_object *>(linklist_getindex(drivers, i)));
    // A second pass, so every driver's settings are written while all drivers are still running;
    // stopping one may change what there is to save. A failed write does not keep the others from
    // being saved or stopped.
    for (t_atom_long i = 0; i < size; ++i) {
        auto *driver = static_cast<t_object *>(linklist_getindex(drivers, i));
        if (driver && zgetfn(driver, gensym("stop"))) object_method(driver, gensym("stop"));
    }
}

// Runs the drivers' "openports" once per registry. A non-null plug must have a "plugcontext" of 2
// to start it; null skips that test.
void sysmidi_openports(t_object *plug) noexcept
{
    auto *x = reinterpret_cast<t_sysmidi_registry *>(sysmidi_getinstance());
    if (!x || x->portsopened) return;
    if (plug && object_attr_getlong(plug, gensym("plugcontext")) != 2) return;
    // A caller that finds a pass under way returns at once without waiting, so its return does not
    // mean that the devices are open yet.
    if (opening.exchange(true, std::memory_order_acquire)) return;
    // Set before the loop, so a driver that calls back in here returns at the first test.
    x->portsopened = 1;
    t_atom_long size = x->drivers ? linklist_getsize(x->drivers) : 0;
    for (t_atom_long i = 0; i < size; ++i) {
        auto *driver = static_cast<t_object *>(linklist_getindex(x->drivers, i));
        if (driver && zgetfn(driver, gensym("openports"))) object_method(driver, gensym("openports"));
    }
    opening.store(false, std::memory_order_release);
}

void *sysmidi_createport_message(t_sysmidi_registry *, t_symbol *s, int32_t ac,
                                 t_atom *av) noexcept
{
    t_symbol *name = requested_name(s, ac, av);
    if (!name) return nullptr;
    int32_t isinput = s == gensym("createinport") ? 1 : 0;
    // Names are unique per direction only: an input and an output may share one.
    if (sysmidi_nametoport(name, isinput)) {
        error("sysmidi: %s: port %s already exists", s->s_name, name->s_name);
        return nullptr;
    }
    t_symbol *driver_name = ac >= 2 && atom_gettype(av + 1) == atomtype_sym ? atom_getsym(av + 1)
                                                                            : gensym("mididrv_mme");
    t_object *driver = sysmidi_driverbyname(driver_name);
    if (!driver) {
        error("sysmidi: %s: no driver %s", s->s_name, driver_name->s_name);
        return nullptr;
    }
    if (!zgetfn(driver, s)) {
        error("sysmidi: %s: %s does not support dynamic port creation", s->s_name,
              header_of(driver)->name->s_name);
        return nullptr;
    }
    // The driver gets the whole message, port name included, under the same selector, and makes
    // the port itself.
    typedmess(driver, s, ac, av);
    return nullptr;
}

void *sysmidi_deleteport_message(t_sysmidi_registry *, t_symbol *s, int32_t ac,
                                 t_atom *av) noexcept
{
    t_symbol *name = requested_name(s, ac, av);
    if (!name) return nullptr;
    int32_t isinput = s == gensym("deleteinport") ? 1 : 0;
    t_sysmidi_port *port = sysmidi_nametoport(name, isinput);
    if (!port) {
        error("sysmidi: %s: no port %s", s->s_name, name->s_name);
        return nullptr;
    }
    if (!port->driver || !zgetfn(port->driver, s)) {
        error("sysmidi: %s: driver doesn't delete ports", s->s_name);
        return nullptr;
    }
    // Starts as a refusal, so a driver that never writes its answer keeps the port.
    t_atom_long agreed = 0;
    object_method(port->driver, s, port, reinterpret_cast<void *>(static_cast<t_ptr_int>(isinput)),
                  &agreed);
    if (!agreed) {
        error("sysmidi: %s: port %s cannot be deleted", s->s_name, name->s_name);
        return nullptr;
    }
    // Marking and sweeping takes the port off the list, has objects reassigned and frees it, along
    // with any other marked port of that direction. The pointer is dead after the sweep.
    port->marked = 1;
    sysmidi_deletemarked(isinput);
    return nullptr;
}

// A settings file's "createport" line: the port is made again through the driver being read,
// unless it exists already.
void *sysmidi_settingsport_message(t_sysmidi_registry *x, t_symbol *direction,
                                   t_symbol *name) noexcept
{
    int32_t isinput = direction == gensym("innum") ? 1 : 0;
    t_object *driver = gensym("#MD")->s_thing;
    if (!driver || object_isnogood(driver) || sysmidi_nametoport(name, isinput)) return nullptr;
    // Rebuilds the line as an ordinary request: "innum Foo" becomes "createinport" with Foo and
    // the driver's name, so it passes the same checks as a live message.
    t_atom request[2];
    atom_setsym(request, name);
    atom_setsym(request + 1, header_of(driver)->name ? header_of(driver)->name : gensym(""));
    sysmidi_createport_message(x, gensym(isinput ? "createinport" : "createoutport"), 2,
                               request);
    return nullptr;
}

void *sysmidi_driver_message(t_sysmidi_registry *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac <= 0) return nullptr;
    if (atom_gettype(av) != atomtype_sym) {
        error("sysmidi_driver: bad message");
        return nullptr;
    }
    // Null skips the plugcontext test, so any well-formed driver message opens the ports before it
    // is passed on.
    sysmidi_openports(nullptr);
    t_symbol *selector = atom_getsym(av);
    t_atom_long size = x->drivers ? linklist_getsize(x->drivers) : 0;
    for (t_atom_long i = 0; i < size; ++i) {
        auto *driver = static_cast<t_object *>(linklist_getindex(x->drivers, i));
        if (driver && zgetfn(driver, selector))
            defer(driver, as_method(deferred_driver_call), selector,
                  static_cast<int16_t>(ac - 1), av + 1);
    }
    return nullptr;
}
