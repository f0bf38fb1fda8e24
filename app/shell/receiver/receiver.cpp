// SPDX-License-Identifier: GPL-3.0-or-later
/* The application receiver: its class with the application's own settings as attributes (the
   main-loop object follows "eventinterval"), its set-up with the process-wide bindings other
   code looks for ("zol", "#N", "vyxel", "vyx"), the video engine's placeholder that stands for
   the engine until its module is loaded, and the search for the interface definitions folder.
   The messages themselves are in receiver_messages.cpp. Main thread. */
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/supportinfo_internal.h"

#include <atomic>
#include <cstddef>
#include <cstdio>

#include "app/prefs/preferences_internal.h"
#include "app/shell/application.h"
#include "app/shell/loading/objectmaker_internal.h"
#include "app/shell/menu_hooks.h"
#include "app/shell/receiver/style_hooks.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/classbuilder_internal.h"
#include "kernel/object/classes/creator_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "platform/file_os.h"
#include "zol_attr.h"
#include "zol_oldclass.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {

// Builds the one receiver object and binds it, with the video engine's placeholder, to the global
// symbols through which other code reaches them. zol_setup drives this: it prepares "#N",
// registers the classes, then creates the receiver and the placeholder, since an instance needs
// its class registered first. The receiver's settings are struct fields exposed as attributes by
// offset, while the build state has its own atomic accessors. The placeholder loads the engine at
// the first message it gets and forwards from then on. interface_load is a separate step that
// finds the definitions folder and hands it to the menu and style hooks.
constexpr double default_event_interval = 2.0;  // ms

// Attributes reach these fields by offset and type name, so each field's C type must match the
// string given in add_attributes: char for "char", double for "float64", t_atom_long for "long".
// The object header must stay first, because the same pointer is used as a Receiver and as a
// t_object.
struct Receiver {
    t_object ob;
    t_object *activewindow;            /* not owned */
    t_object *activenonfloatingwindow; /* not owned */
    double eventinterval;              /* ms, the main-thread event handler's interval */
    t_symbol *fontpanelfontname;
    double fontpanelfontsize;          /* points */
    double mixerlatency;               /* ms */
    double mixerramptime;              /* ms */
    double fontpanelfontcolor[4];      /* red, green, blue, alpha */
    t_atom_long locked;
    char fontpanelfontface;
    char mixerparallel;
    char mixerasyncmode;
    char mixergbitmode;
    char openzolzip;
    char scrollbarmode;
    char arrowkeysscrollpatcher;
    char nativefontpanel;
    char quitting;
    char isruntime;
    char islib;
    t_symbol *zolurlproxy;
    // Not among the attributes of add_attributes, because other threads may change it;
    // zol_getbuildstate and zol_setbuildstate access it atomically.
    t_symbol *buildstate;              /* "production" or "development" */
    char disablevirtualmidisources;
    char disablevirtualmididestinations;
};

struct VyxelDummy {
    t_object ob;
    int32_t loaded; /* the engine took the placeholder's place */
};

t_class *receiver_class = nullptr;
t_class *vyxeldummy_class = nullptr;
Receiver *receiver = nullptr;

void *receiver_new() noexcept
{
    auto *x = static_cast<Receiver *>(object_alloc(receiver_class));
    if (!x) return nullptr;
    // The fields set from here on have no "default" text in add_attributes, so this is where they
    // get their starting values.
    x->eventinterval = default_event_interval;
    x->mixerlatency = 30.0;
    x->mixerramptime = 10.0;
    x->locked = 1;
    x->openzolzip = 1;
    x->scrollbarmode = 2;
    x->isruntime = 1;
    x->zolurlproxy = gensym("");
    x->buildstate = gensym("production");
    return x;
}

// Only an object atom names a window; anything else clears the setting.
t_zol_err receiver_setactivewindow(Receiver *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    // The atom's type is tested before its pointer is taken, since a number or symbol carries
    // none. No reference is counted, so the field does not keep the window alive.
    x->activewindow = ac > 0 && av && atom_gettype(av) == atomtype_obj
                          ? static_cast<t_object *>(atom_getobj(av))
                          : nullptr;
    return ZOL_ERR_NONE;
}

void *vyxeldummy_new() noexcept
{
    // When "vyxel" is already bound, a request for a new placeholder yields the bound object
    // instead of a second placeholder.
    if (t_object *bound = gensym("vyxel")->s_thing) return bound;
    return object_alloc(vyxeldummy_class);
}

void vyxeldummy_anything(VyxelDummy *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    t_symbol *vyxel = gensym("vyxel");
    if (x->loaded) {
        // The comparison with the placeholder itself prevents endless recursion: sent to itself,
        // the message would arrive here again.
        if (vyxel->s_thing && vyxel->s_thing != &x->ob) typedmess(vyxel->s_thing, s, ac, av);
        return;
    }
    // A writable array, not a literal, because the name is normalized in place.
    char name[ZOL_PATH_MAX] = "vyx.matrix";
    path_normalizename(name);
    int16_t path = 0;
    t_fourcc type = ZOL_FILETYPE_MODULE;
    t_fourcc found = 0;
    // Without the module the message is dropped silently, and as loaded stays 0 the next message
    // searches again.
    if (locatefile_search(name, &path, &found, &type, 1, 0) != 0) return;
    // The matrix is made for its side effect: loading its module should let the engine bind itself
    // to "vyxel" in the placeholder's stead. The object itself is freed below.
    auto *matrix = static_cast<t_object *>(newinstance(gensym("vyx.matrix"), 0, nullptr));
    if (matrix && vyxel->s_thing && vyxel->s_thing != &x->ob) {
        // The message that triggered the load is passed on too, so it is not lost. loaded is set
        // just on this path, so a failed start is tried again at the next message.
        typedmess(vyxel->s_thing, s, ac, av);
        x->loaded = 1;
    } else {
        error("vyxeldummy: could not initialize Vyxel");
    }
    if (matrix) object_free(matrix);
}

// Every attribute of the class is hidden from the inspector.
void add_attribute(t_class *c, const char *name, t_object *attribute)
{
    if (!attribute) return;
    // "invisible" is attached by attribute name, so the class must have accepted the attribute
    // first.
    if (class_addattr(c, attribute) != ZOL_ERR_NONE) return;
    t_atom one;
    atom_setlong(&one, 1);
    class_attr_addattr_atoms(c, name, "invisible", gensym("long"), 0, 1, &one);
}

void add_default(t_class *c, const char *name, const char *type, const char *text)
{
    class_attr_addattr_parse(c, name, "default", gensym(type), 0, text);
}

// The one name serves as both struct field and public attribute name, so renaming a field also
// renames the attribute that scripts and preferences see. The class variable must be called c
// where the macro is used.
#define RECEIVER_ATTR(name, type, flags)                                                     \
    add_attribute(c, #name,                                                                  \
                  attr_offset_new(#name, gensym(type), flags, nullptr, nullptr,             \
                                  static_cast<int32_t>(offsetof(Receiver, name))))

void add_attributes(t_class *c)
{
    // Marks state that code maintains, such as the active windows, the font panel's choice and the
    // quitting flag, as not writable by the user.
    const int32_t code_only = ZOL_ATTR_USER_NOT_WRITABLE;
    // Written out because the macro passes no setter, and this attribute needs one to turn
    // anything but an object into null.
    add_attribute(c, "activewindow",
                  attr_offset_new("activewindow", gensym("object"), code_only, nullptr,
                                  as_method(receiver_setactivewindow),
                                  offsetof(Receiver, activewindow)));
    RECEIVER_ATTR(activenonfloatingwindow, "object", code_only);
    RECEIVER_ATTR(fontpanelfontname, "symbol", code_only);
    add_default(c, "fontpanelfontname", "symbol", "Arial");
    RECEIVER_ATTR(fontpanelfontsize, "float64", code_only);
    add_default(c, "fontpanelfontsize", "float64", "12");
    RECEIVER_ATTR(fontpanelfontface, "char", code_only);
    add_default(c, "fontpanelfontface", "char", "0");
    // The array has a fixed length of 4, so no field holds its count and that offset is 0.
    add_attribute(c, "fontpanelfontcolor",
                  attr_offset_array_new("fontpanelfontcolor", gensym("float64"), 4, code_only,
                                        nullptr, nullptr, 0,
                                        offsetof(Receiver, fontpanelfontcolor)));
    // The text is parsed into four numbers in the field's order: red, green and blue 0 with alpha
    // 1, which is opaque black.
    add_default(c, "fontpanelfontcolor", "float64", "0. 0. 0. 1.");
    t_atom one;
    atom_setlong(&one, 1);
    class_attr_addattr_atoms(c, "fontpanelfontcolor", "paint", gensym("long"), 0, 1, &one);
    RECEIVER_ATTR(quitting, "char", code_only);
    add_default(c, "quitting", "char", "0");
    // Kept in ms as a float: the main-loop object's interval takes fractions.
    RECEIVER_ATTR(eventinterval, "float64", 0);
    RECEIVER_ATTR(mixerlatency, "float64", 0);
    RECEIVER_ATTR(mixerramptime, "float64", 0);
    RECEIVER_ATTR(mixerparallel, "char", 0);
    RECEIVER_ATTR(mixerasyncmode, "char", 0);
    RECEIVER_ATTR(mixergbitmode, "char", 0);
    RECEIVER_ATTR(openzolzip, "char", 0);
    RECEIVER_ATTR(scrollbarmode, "char", 0);
    RECEIVER_ATTR(arrowkeysscrollpatcher, "char", 0);
    RECEIVER_ATTR(nativefontpanel, "char", 0);
    RECEIVER_ATTR(zolurlproxy, "symbol", 0);
    RECEIVER_ATTR(isruntime, "char", 0);
    RECEIVER_ATTR(islib, "char", 0);
    RECEIVER_ATTR(locked, "long", 0);
    RECEIVER_ATTR(disablevirtualmidisources, "char", 0);
    RECEIVER_ATTR(disablevirtualmididestinations, "char", 0);
    class_attr_addattr_atoms(c, "disablevirtualmidisources", "documented", gensym("long"), 0, 1,
                             &one);
    class_attr_addattr_atoms(c, "disablevirtualmididestinations", "documented", gensym("long"),
                             0, 1, &one);
}

#undef RECEIVER_ATTR

void zol_initclass()
{
    t_class *c = class_new("zol", as_method(receiver_new), nullptr, sizeof(Receiver), nullptr,
                           ZOL_ARG_CANT, 0);
    if (!c) return;
    // Messages, attributes and preferences are all added before the class is registered and can be
    // instantiated.
    receiver_addmessages(c);
    add_attributes(c);
    appprefs_define(c);
    class_register(gensym("nobox"), c);
    // receiver_new allocates from this pointer, so it must be set before the first object_new;
    // zol_setup also tests it to learn whether the class was made.
    receiver_class = c;

    t_class *dummy = class_new("vyxeldummy", as_method(vyxeldummy_new), nullptr,
                               sizeof(VyxelDummy), nullptr, ZOL_ARG_CANT, 0);
    // The receiver class is already in place here, so a failure costs the placeholder and the
    // support information, not the receiver.
    if (!dummy) return;
    class_addmethod(dummy, as_method(vyxeldummy_anything), "anything", ZOL_ARG_GIMME, 0);
    class_register(gensym("nobox"), dummy);
    vyxeldummy_class = dummy;
    zol_supportinfo_init();
}

// "#N vpatcher left top right bottom" opens each patcher of the older text format.
void *hash_n_vpatcher(t_object *, t_atom_long left, t_atom_long top, t_atom_long right,
                      t_atom_long bottom) noexcept
{
    void *made = jpatcher_vpatcher(left, top, right, bottom);
    creator_setnewest(static_cast<t_object *>(made));  // every entry of the maker answers so
    return made;
}

// The statements of the older text format are messages to "#N", one instance of its class.
void bind_hash_n()
{
    t_symbol *name = gensym("#N");
    t_messlist *holder = nullptr;
    // Both namespaces are searched, and the class is built just when neither has it, so an
    // existing "#N" class is extended rather than replaced.
    if (!class_getifloaded(gensym("nobox"), name) && !class_getifloaded(gensym("box"), name)) {
        if (classbuilder_push(nullptr, name, 0, nullptr) != ZOL_ERR_NONE) return;
        classbuilder_setup(name, nullptr, sizeof(t_object), 0);
        classbuilder_finish(&holder);
    }
    // Looked up afresh instead of taken from holder, so a class found and a class just built take
    // the same path from here.
    t_class *c = class_getifloaded(gensym("nobox"), name);
    if (!c) c = class_getifloaded(gensym("box"), name);
    if (!c) return;
    // A "vpatcher" method the class already has is left alone.
    if (!class_findmess(c, gensym("vpatcher")))
        class_addmethod(c, as_method(hash_n_vpatcher), "vpatcher", ZOL_ARG_LONG, ZOL_ARG_LONG,
                        ZOL_ARG_LONG, ZOL_ARG_LONG, 0);
    objectmaker_addentries(c);
    // A live instance, kept for the process: messages reach only live objects, and the old
    // text's "#N vpatcher" lines are messages to it.
    auto *instance = static_cast<t_object *>(object_alloc(c));
    if (!instance) return;
    name->s_thing = instance;
}

}  // namespace

t_symbol *zol_setup(void) noexcept
{
    t_symbol *vyx = gensym("vyx");
    // A repeated call changes nothing. The symbol is returned on failure as well, so callers must
    // ask zol_receiver whether the receiver exists.
    if (receiver) return vyx;
    bind_hash_n();
    zol_initclass();
    if (!receiver_class) return vyx;
    receiver = static_cast<Receiver *>(object_new(gensym("nobox"), gensym("zol")));
    if (!receiver) return vyx;
    gensym("zol")->s_thing = &receiver->ob;
    // A unique name cannot collide with another registered object; normal access goes through the
    // "zol" binding above.
    object_register(gensym("nobox"), symbol_unique(), &receiver->ob);
    creator_init();  // binds "g_zol_newest"; nothing when the kernel made it already

    t_symbol *vyxel = gensym("vyxel");
    t_object *engine = vyxel->s_thing;
    // An engine that bound itself earlier is kept, and the placeholder is made just when the name
    // is free.
    if (!engine)
        engine = static_cast<t_object *>(object_new(gensym("nobox"), gensym("vyxeldummy")));
    vyxel->s_thing = engine;
    // Both names start on the same object. If the engine later rebinds only "vyxel", messages to
    // "vyx" still reach the placeholder, which forwards them to the new binding.
    vyx->s_thing = engine;
    return vyx;
}

t_object *zol_receiver(void) noexcept
{
    return receiver ? &receiver->ob : nullptr;
}

// Written by whichever thread sends "setpbs": a lone value, relaxed.
t_symbol *zol_getbuildstate(void) noexcept
{
    // The same value receiver_new sets, so callers see no change when the receiver comes into
    // being.
    if (!receiver) return gensym("production");
    return std::atomic_ref<t_symbol *>(receiver->buildstate).load(std::memory_order_relaxed);
}

void zol_setbuildstate(t_symbol *state) noexcept
{
    if (!receiver || !state) return;
    // Every access made while threads may send must go through atomic_ref, as a plain read or
    // write beside it would be a data race. A null state is refused above, so it cannot replace a
    // valid one.
    std::atomic_ref<t_symbol *>(receiver->buildstate).store(state, std::memory_order_relaxed);
}

// The quit request, zol_tryquit, is in app/shell/quitrequest.cpp.

void commandsymbols_init(void) noexcept
{
    static bool made = false;
    // Interning a name twice gives the same symbol, so the flag saves work and is not needed for
    // correctness.
    if (made) return;
    const char *const names[] = {
        "openrecent", "tracestep", "tracecontinue", "traceabort", "tracepause", "getassoc",
        "traceenable", "tracedisable", "stopscheduler", "resume", "removeallwiretaps",
        "minimize", "restore", "refresh", "prev", "openrecentproject", "newproj", "qubaudio",
        "qubvyxel", "snippetinfo"};
    for (const char *name : names) gensym(name);
    made = true;
}

namespace {

// The subfolder name of folder path, when it exists.
int16_t subfolder(int16_t path, const char *name)
{
    if (path == 0) return 0;
    char fullname[ZOL_PATH_MAX];
    if (path_topathname(path, name, fullname) != 0) return 0;
    // A plain file of that name does not count, so the caller goes on to its next place.
    if (os_file_kind(fullname) != OS_FILE_FOLDER) return 0;
    return path_folderid(fullname, 0);
}

int32_t snap_to_grid = 0;  // the window commands' snap-to-grid flag
bool interface_expected = true;  // set before start-up, main thread

}  // namespace

int16_t interface_findfolder(void) noexcept
{
    const char *name = "interfaces";
    // The first hit wins and ends the search, so a folder found here hides those in the later
    // places.
    if (int16_t found = path_programsubfolder(name)) return found;
    int16_t resources = path_getsupportpath();
    int16_t found = 0;
    // With no resources folder, subfolder gets 0 and returns 0, and the search moves on to the
    // search path.
    if (int16_t support = subfolder(resources, "support")) {
        // Success alone is not enough: an id of 0 means no folder throughout this search.
        if (path_nameinpath(name, support, &found) == 0 && found) return found;
    }
    if (nameinpath(name, &found) == 0 && found) return found;
    return 0;
}

void interface_setexpected(int32_t expected) noexcept
{
    // This affects just the console message in interface_load, so it has to be called before that;
    // the search itself runs either way.
    interface_expected = expected != 0;
}

void interface_load(void) noexcept
{
    // The symbol holds the address of an integer, not an object: readers must cast it back and
    // must not send it messages. The flag has static storage, so the address stays valid. This and
    // the command symbols come before the search, so they exist even without a folder.
    gensym("g_zol_snaptogrid")->s_thing = reinterpret_cast<t_object *>(&snap_to_grid);
    commandsymbols_init();
    int16_t interfaces = interface_findfolder();
    if (interfaces == 0) {
        if (interface_expected) cpost("no interfaces folder, you are in serious trouble!\n");
        // Without the folder none of the hooks below run, so menus and colour themes stay
        // uninitialized by this function.
        return;
    }
    // The menu system is initialized before the definitions file is loaded into it.
    menu_hooks.jmenu_init();
    menu_hooks.jmenu_interface_load("zolinterface.json", interfaces);
    style_hooks.jcolor_themes_init(interfaces);
}
