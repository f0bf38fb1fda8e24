// SPDX-License-Identifier: GPL-3.0-or-later
/* The search sidebar's tab, its page's command handler and the shared search server. */
#include "browser/search/sidebarsearch.h"

#include <cstdio>
#include <cstring>

#include "app/shell/receiver/unibrowser_show.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_fileformat.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_recent.h"
#include "zol_sched.h"
#include "zol_systhread.h"

namespace {

// Builds the search tab, a patcher with a web box and a command handler, and runs one server
// object that the tabs share. The page's messages go from the web box along a patch cord to the
// handler, which opens documents, files, packages or web addresses and passes "onloadend" on as a
// notification. The tab answers that by sending the page the server's port and showing the web
// box. The server's script reports its port through a handler of its own; the changed attribute
// notifies the tab, which sends the port again. Building may stop at any step, so later members
// can be null and are tested before use.
struct sidebarsearch {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *webbox;
    t_object *handler;
    t_object *server;
    t_qelem *loaded;  // "onloadend" from another thread
};

// The server owns its patcher; script points into that patcher and is dropped along with it. port
// and status are exposed as attributes by their offset, so their type has to match the
// registration.
struct searchserver {
    t_object ob;
    t_object *patcher;
    t_object *script;  // the script box's object
    t_atom_long port;
    t_atom_long status;
};

// server is a plain back pointer, set by make_server_patcher once the box exists and null until
// then. The proxy is owned and provides the second inlet.
struct searchserverhandler {
    t_object ob;
    t_object *server;
    void *proxy;
    int32_t inlet;
};

// Each class pointer stays null until its registration succeeds, so it also serves as the guard
// against registering twice.
t_class *tab_class = nullptr;
t_class *handler_class = nullptr;
t_class *server_class = nullptr;
t_class *serverhandler_class = nullptr;
// Filled by sidebarsearchserver_get and cleared by server_free, after which the next request makes
// a new server.
searchserver *the_server = nullptr;

// The opening attributes shared by the tab's and the server's patchers.
const char hidden_patcher[] = "@noedit 1 @presentation 0 @toolbarid \"\"";

// Creating an object by text yields its box; messages and class checks need the object inside.
// Null passes through, so a failed creation can be tested afterwards.
t_object *object_of(t_object *box)
{
    return box ? jbox_get_object(box) : nullptr;
}

// Expects the two boxes as ends, not the objects inside them. The attribute is set only when a
// line was really made.
void cord(t_object *patcher, t_object *from, long outlet, t_object *to, long inlet,
          const char *attribute, int32_t ac, t_atom *av)
{
    t_atom args[5];
    atom_setobj(&args[0], patcher);
    atom_setobj(&args[1], from);
    atom_setlong(&args[2], outlet);
    atom_setobj(&args[3], to);
    atom_setlong(&args[4], inlet);
    auto *made =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatchline"), 5, args));
    if (made) object_attr_setvalueof(made, gensym(attribute), ac, av);
}

// The tab's page hears the server's port.
void send_port(sidebarsearch *x)
{
    // The page may load before or after the port changes. Both events call this, and it does
    // nothing until web box and server both exist.
    if (!x->webbox || !x->server) return;
    t_atom a;
    atom_setlong(&a, object_attr_getlong(x->server, gensym("port")));
    object_method_typed(x->webbox, gensym("port"), 1, &a, nullptr);
}

// Runs straight from tab_notify or, for a message from another thread, through the qelem. The port
// goes out before the web box is shown.
void page_loaded(sidebarsearch *x) noexcept
{
    send_port(x);
    if (x->webbox) {
        t_object *box = nullptr;
        // "#B" gives the box around an object. If there is none the object itself gets the
        // attribute, as also in tab_notify.
        object_obex_lookup(x->webbox, gensym("#B"), &box);
        object_attr_setlong(box ? box : x->webbox, gensym("hidden"), 0);
    }
}

bool on_main_thread()
{
    return systhread_ismainthread() != 0;
}

// Receives the notifications of everything the tab is attached to: patcher, view, handler and
// server. Sender and attribute name together decide what a change means.
void *tab_notify(sidebarsearch *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    // The patcher is going away on its own. The pointers are cleared first so that tab_free, run
    // by object_free, does not free the patcher a second time. x is gone after that call.
    if (msg == gensym("free") && sender == x->patcher) {
        if (x->view) object_detach_byptr(x, x->view);
        object_detach_byptr(x, x->patcher);
        x->view = nullptr;
        x->patcher = nullptr;
        x->webbox = nullptr;
        x->handler = nullptr;
        object_free(x);
    } else if (msg == gensym("onloadend")) {
        // The page work touches boxes and belongs on the main thread; elsewhere the qelem puts it
        // off until that thread runs it.
        if (on_main_thread()) page_loaded(x);
        else qelem_set(x->loaded);
    } else if (msg == gensym("attr_modified")) {
        // For "attr_modified" data is the attribute that changed, and it is asked for its name.
        t_symbol *name = data ? static_cast<t_symbol *>(object_method(data, gensym("getname")))
                              : nullptr;
        if (sender == x->server && name == gensym("port")) {
            send_port(x);
        } else if (sender == x->view && name == gensym("rect") && x->webbox) {
            t_rect shown = {};
            if (object_attr_get_rect(x->view, gensym("rect"), &shown) != ZOL_ERR_NONE)
                return nullptr;
            t_object *box = nullptr;
            object_obex_lookup(x->webbox, gensym("#B"), &box);
            // The web box fills the view from its own origin: a view of 300 by 600 placed at 40,
            // 20 gives 0, 0, 300, 600.
            t_rect inside = {0, 0, shown.width, shown.height};
            // A box keeps separate rectangles for presentation and patching, so the one for the
            // view's current mode is set.
            const bool presenting = object_attr_getlong(x->view, gensym("presentation")) != 0;
            object_attr_set_rect(box ? box : x->webbox,
                                 gensym(presenting ? "presentation_rect" : "patching_rect"),
                                 &inside);
        }
    }
    return nullptr;
}

void *tab_updatecommand(sidebarsearch *x, t_symbol *name, int32_t *passon) noexcept
{
    static const char *const editing[] = {"cut", "copy", "paste", "clr", "undo", "redo",
                                          "selectall"};
    bool edit = false;
    for (const char *e : editing) edit = edit || (name && name == gensym(e));
    // Editing commands stay with the tab, while others are marked to be passed on. The mark is set
    // before the enabler is looked up, so it holds even for commands without one.
    if (passon && !edit) *passon = 1;
    method enabler = nullptr;
    if (object_getenabler(x, name, &enabler) != ZOL_ERR_NONE || !enabler) return nullptr;
    return enabler(x, name) ? reinterpret_cast<void *>(t_ptr_int(1)) : nullptr;
}

// Everything attached is detached before the patcher is freed, since that takes the boxes inside
// with it.
void tab_free(sidebarsearch *x) noexcept
{
    // The server is only detached, not freed: other tabs may use it, and it lives until quit.
    if (x->server) object_detach_byptr(x, x->server);
    if (x->handler) object_detach_byptr(x, x->handler);
    if (x->view) object_detach_byptr(x, x->view);
    if (x->patcher) object_detach_byptr(x, x->patcher);
    if (x->loaded) qelem_free(x->loaded);
    t_object *patcher = x->patcher;
    // Detaching and clearing come before object_free, so the patcher's own "free" cannot lead back
    // into tab_notify and free the tab again.
    x->patcher = nullptr;
    if (patcher) object_free(patcher);
}

// The page's commands.
t_symbol *arg_of(int32_t ac, t_atom *av, int32_t index)
{
    // Gives the empty symbol, never null, for a missing or non-symbol atom, so callers can read
    // s_name directly.
    return ac > index && atom_gettype(av + index) == atomtype_sym ? atom_getsym(av + index)
                                                                  : gensym("");
}

// Without the receiver the kernel warns that the message met no object.
void tell_application(const char *message, t_symbol *argument)
{
    t_object *app = gensym("zol")->s_thing;
    t_atom a;
    atom_setsym(&a, argument);
    object_method_typed(app, gensym(message), 1, &a, nullptr);
}

void open_file(t_symbol *argument)
{
    cpost("searchhandler_openfile: [%s]\n", argument->s_name);
    static const t_fourcc types[] = {
        ZOL_FOURCC('J', 'S', 'O', 'N'), ZOL_FOURCC('z', 'o', 'l', 'b'),
        ZOL_FOURCC('T', 'E', 'X', 'T'), ZOL_FOURCC('Q', 'u', 'b', 'X'),
        ZOL_FOURCC('z', 'P', 'r', 'j'), ZOL_FOURCC('z', 'Z', 'i', 'p'),
        ZOL_FOURCC('z', 'L', 's', 'n'), ZOL_FOURCC('z', 'P', 'a', 'k'),
        ZOL_FOURCC('z', 'x', '@', 'c'), ZOL_FOURCC('a', 'z', 'o', 'd'),
        ZOL_FOURCC('m', 'S', 'n', 'p')};
    char name[ZOL_PATH_MAX] = {};
    std::snprintf(name, 512, "%s", argument->s_name);  // the first 511 characters
    int16_t path = 0;
    t_fourcc type = 0;
    // The lookup gets name as input and fills in path and type, which recent_openitem then needs.
    // An empty name, or a file not found among the listed types, ends here without a message.
    if (!name[0] ||
        locatefile_extended(name, &path, &type, types,
                            static_cast<int16_t>(sizeof types / sizeof types[0])) != 0)
        return;
    recent_openitem(name, path, type);
}

// The first atom names the command and the second is its argument. A command sent without an
// argument gets the empty symbol.
void *handler_list(t_object *, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return nullptr;
    const t_symbol *command = atom_getsym(av);
    t_symbol *argument = arg_of(ac, av, 1);
    if (command == gensym("opendoc")) {
        tell_application("showdoc", argument);
    } else if (command == gensym("openhelp")) {
        // An empty class name has no help to open and is dropped.
        if (argument->s_name[0]) classname_openhelp(argument->s_name);
    } else if (command == gensym("openfile")) {
        open_file(argument);
    } else if (command == gensym("openurl")) {
        // Only web addresses leave for the system browser.
        const char *url = argument->s_name;
        if (!std::strncmp(url, "http://", 7) || !std::strncmp(url, "https://", 8))
            tell_application("launchbrowser", argument);
    } else if (command == gensym("showpackage")) {
        unibrowser_show_package(argument->s_name);
    }
    return nullptr;  // openref, opengenref and the rest: nothing
}

void *handler_anything(t_object *x, t_symbol *s, int32_t, t_atom *) noexcept
{
    // The handler does not know its tab. It notifies whoever is attached to it, and the tab picks
    // the message up in tab_notify.
    if (s == gensym("onloadend")) object_notify(x, gensym("onloadend"), nullptr);
    return nullptr;
}

// The page speaks through "zolmessage:" links, which the web view sends out as "zolmessage"
// with the link's atoms: the first names the page's message, "onloadend" or a command.
void *handler_zolmessage(t_object *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac < 1 || atom_gettype(av) != atomtype_sym) return nullptr;
    t_symbol *said = atom_getsym(av);
    // Sorted out here because handler_list does not know this word and would drop it.
    if (said == gensym("onloadend")) return handler_anything(x, said, 0, nullptr);
    return handler_list(x, gensym("list"), ac, av);
}

// "#P" gives the patcher that holds the handler, and the first view of that patcher is told to
// close the sidebar. Without a patcher or view nothing happens.
void *handler_closesidebar(t_object *x) noexcept
{
    t_object *patcher = nullptr;
    if (object_obex_lookup(x, gensym("#P"), &patcher) != ZOL_ERR_NONE || !patcher)
        return nullptr;
    auto *view = static_cast<t_object *>(object_attr_getobj(patcher, gensym("firstview")));
    if (view) object_method(view, gensym("closesidebar"));
    return nullptr;
}

void *handler_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(handler_class);
}

// Has to run before the text "searchhandler" is put into a patcher, because the box finds its
// class by name.
void register_handler()
{
    if (handler_class) return;
    t_class *c = class_new("searchhandler", as_method(handler_new), nullptr, sizeof(t_object),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(handler_closesidebar), "closesidebar", 0);
    class_addmethod(c, as_method(handler_anything), "anything", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(handler_list), "list", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(handler_zolmessage), "zolmessage", ZOL_ARG_GIMME, 0);
    // Registered under "box", where objects typed into a patcher are looked up. The tab and server
    // classes go under "nobox".
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) handler_class = c;
}

// The script's messages.
void *serverhandler_anything(searchserverhandler *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (proxy_getinlet(&x->ob) == 1) return nullptr;  // the second outlet's dump: ignored
    // Set through the attribute and not the field, so that attached tabs are notified and pass the
    // new port to their page. A float is accepted and cut to a whole number.
    if (s == gensym("port") && ac > 0 && x->server &&
        (atom_gettype(av) == atomtype_long || atom_gettype(av) == atomtype_float))
        object_attr_setlong(x->server, gensym("port"), atom_getlong(av));
    return nullptr;
}

// Takes the message and drops it, so that it does not fall through to "anything".
void *serverhandler_dumpin(searchserverhandler *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

void *serverhandler_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<searchserverhandler *>(object_alloc(serverhandler_class));
    // The proxy adds inlet 1 and notes the inlet in x->inlet; proxy_getinlet then tells the two
    // inlets apart.
    if (x) x->proxy = proxy_new(x, 1, &x->inlet);
    return x;
}

void serverhandler_free(searchserverhandler *x) noexcept
{
    if (x->proxy) object_free(x->proxy);
}

// Builds script box, handler box and cords in that order, and sets x->script and the handler's
// server pointer on the way. Null means that not even the patcher could be made.
t_object *make_server_patcher(searchserver *x)
{
    t_object *patcher = windowpatcher_new(hidden_patcher, gensym("search server"));
    if (!patcher) return nullptr;
    t_object *script =
        newobject_strformat(patcher, "@zolclass newobj @text \"node.script q58search.server.js\"");
    x->script = object_of(script);
    // The box may hold some other object when the class is not available, so the class name is
    // checked before the pointer is kept as the script.
    if (x->script && object_classname(x->script) != gensym("node.script")) x->script = nullptr;
    if (!x->script) return patcher;  // without the script runner the building stops here
    t_object *handler = newobject_strformat(patcher, "@zolclass newobj @text searchserverhandler");
    auto *h = reinterpret_cast<searchserverhandler *>(object_of(handler));
    // The name is checked before writing: the cast alone would let the assignment land inside an
    // object of another layout.
    if (h && object_classname(&h->ob) == gensym("searchserverhandler")) h->server = &x->ob;
    if (x->script && h) {
        t_atom white[4];
        for (t_atom &a : white) atom_setfloat(&a, 1.0);
        // Outlet 0 brings the script's messages to inlet 0, where the port is read; outlet 1 goes
        // to inlet 1, which the handler ignores.
        cord(patcher, script, 0, handler, 0, "color", 4, white);
        cord(patcher, script, 1, handler, 1, "color", 4, white);
    }
    return patcher;
}

void *server_new(t_symbol *, int32_t, t_atom *) noexcept
{
    auto *x = static_cast<searchserver *>(object_alloc(server_class));
    if (!x) return nullptr;
    // The port the script is started with. It stands until the script reports a different one.
    x->port = 8080;
    x->patcher = make_server_patcher(x);
    return x;
}

void server_free(searchserver *x) noexcept
{
    t_object *patcher = x->patcher;
    // Both pointers are cleared before the patcher is freed, as the script object disappears with
    // it.
    x->patcher = nullptr;
    x->script = nullptr;
    if (patcher) object_free(patcher);
    if (the_server == x) the_server = nullptr;
}

void quit_task(void *) noexcept
{
    sidebarsearchserver_free();
}

void register_server_classes()
{
    // The handler's class comes first, since creating a server also creates a handler box by name.
    if (!serverhandler_class) {
        t_class *c = class_new("searchserverhandler", as_method(serverhandler_new),
                               as_method(serverhandler_free), sizeof(searchserverhandler),
                               nullptr, ZOL_ARG_GIMME, 0);
        if (c) {
            class_addmethod(c, as_method(serverhandler_anything), "anything", ZOL_ARG_GIMME, 0);
            class_addmethod(c, as_method(serverhandler_dumpin), "dumpin", ZOL_ARG_GIMME, 0);
            if (class_register(gensym("box"), c) == ZOL_ERR_NONE) serverhandler_class = c;
        }
    }
    if (!server_class) {
        t_class *c = class_new("sidebarsearchserver", as_method(server_new),
                               as_method(server_free), sizeof(searchserver), nullptr,
                               ZOL_ARG_GIMME, 0);
        if (!c) return;
        class_addattr(c, attr_offset_new("port", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(searchserver, port)));
        class_addattr(c, attr_offset_new("status", gensym("long"), 0, nullptr, nullptr,
                                         offsetof(searchserver, status)));
        if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) {
            server_class = c;
            // Installed only when the class was just registered, so the quit task is added once
            // however often this runs.
            quittask_install(as_method(quit_task), nullptr);
        }
    }
}

// Leaves the new tab without its parts; sidebarsearch_new fills them in after creation.
void *tab_new(t_symbol *, int32_t, t_atom *) noexcept
{
    return object_alloc(tab_class);
}

void register_tab()
{
    if (tab_class) return;
    t_class *c = class_new("sidebarsearch", as_method(tab_new), as_method(tab_free),
                           sizeof(sidebarsearch), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    // Registered as untyped, since the kernel calls it with pointers and not with atoms.
    class_addmethod(c, as_method(tab_notify), "notify", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(tab_updatecommand), "updatecommand");
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) tab_class = c;
}

t_object *make_tab_patcher()
{
    double c[4] = {0, 0, 0, 0};
    // Without the theme colour all four parts are zero; the lookup may have written some of them
    // before failing.
    if (jcolor_getcolor(gensym("toolbar_background_active"), c, nullptr) != ZOL_ERR_NONE)
        c[0] = c[1] = c[2] = c[3] = 0;
    char text[256];
    std::snprintf(text, sizeof text, "%s @locked_bgcolor %f %f %f %f", hidden_patcher, c[0], c[1],
                  c[2], c[3]);
    t_object *patcher = windowpatcher_new(text, gensym("Search"));
    if (!patcher) return nullptr;
    object_attr_setlong(patcher, gensym("locked"), 1);
    object_attr_setlong(patcher, gensym("enablehscroll"), 0);
    object_attr_setlong(patcher, gensym("enablevscroll"), 0);
    return patcher;
}

// The steps after the patcher; a missing web box or handler stops here.
void build_tab(sidebarsearch *x)
{
    // Looks for the class first, so a missing web view ends in a null web box and not in a failed
    // creation. The box starts hidden and is shown by page_loaded.
    t_object *web = class_findbyname(gensym("box"), gensym("jweb"))
                        ? newobject_strformat(x->patcher,
                                              "@zolclass jweb @scrollbars 0 @rendermode 1 "
                                              "@hidden 1")
                        : nullptr;
    x->webbox = object_of(web);
    if (!x->webbox) return;
    t_atom page;
    atom_setsym(&page, gensym("q58search.client.html"));
    object_method_typed(x->webbox, gensym("readfile"), 1, &page, nullptr);
    register_handler();
    t_object *handler = newobject_strformat(
        x->patcher, "@zolclass newobj @text searchhandler @hidden 1 @patching_position 100 100");
    x->handler = object_of(handler);
    // The same check as for the server's script: a box of another class must not be attached as
    // the handler.
    if (!x->handler || object_classname(x->handler) != gensym("searchhandler")) {
        x->handler = nullptr;
        return;
    }
    // This attachment is what brings the handler's "onloadend" to tab_notify.
    object_attach_byptr_register(x, x->handler, gensym("box"));
    t_atom hidden;
    atom_setlong(&hidden, 1);
    cord(x->patcher, web, 0, handler, 0, "hidden", 1, &hidden);
    x->view = jpatcher_newview(x->patcher, nullptr, gensym(""));
    if (!x->view) return;
    // Attached so that a change of the view's "rect" reaches tab_notify, which resizes the web
    // box.
    object_attach_byptr_register(x, x->view, gensym("nobox"));
    object_attr_setobj(x->view, gensym("owner"), &x->ob);
    x->server = sidebarsearchserver_get();
    if (!x->server) return;
    // Attached before the start, so that a port reported by the script is not missed.
    object_attach_byptr_register(x, x->server, gensym("nobox"));
    sidebarsearchserver_start(x->server);
}

}  // namespace

// Null means that the class or the object could not be made. A tab whose patcher or later parts
// failed is still returned, so callers should test what the functions below give them.
t_object *sidebarsearch_new(void) noexcept
{
    register_tab();
    if (!tab_class) return nullptr;
    auto *x = static_cast<sidebarsearch *>(object_new(gensym("nobox"), gensym("sidebarsearch")));
    if (!x) return nullptr;
    x->loaded = qelem_new(x, as_method(page_loaded));
    x->patcher = make_tab_patcher();
    if (!x->patcher) return &x->ob;
    object_attach_byptr_register(x, x->patcher, gensym("nobox"));
    build_tab(x);
    return &x->ob;
}

// Gives a borrowed pointer, null for a null tab or when building stopped before this part. The
// same holds for the patcher, web box and handler below.
t_object *sidebarsearch_view(t_object *tab) noexcept
{
    return tab ? reinterpret_cast<sidebarsearch *>(tab)->view : nullptr;
}

t_object *sidebarsearch_patcher(t_object *tab) noexcept
{
    return tab ? reinterpret_cast<sidebarsearch *>(tab)->patcher : nullptr;
}

t_object *sidebarsearch_webbox(t_object *tab) noexcept
{
    return tab ? reinterpret_cast<sidebarsearch *>(tab)->webbox : nullptr;
}

t_object *sidebarsearch_handler(t_object *tab) noexcept
{
    return tab ? reinterpret_cast<sidebarsearch *>(tab)->handler : nullptr;
}

// Makes the server on first use and hands out the same one afterwards. Callers attach to it but do
// not own it.
t_object *sidebarsearchserver_get(void) noexcept
{
    register_server_classes();
    if (!the_server && server_class)
        the_server = static_cast<searchserver *>(
            object_new(gensym("nobox"), gensym("sidebarsearchserver")));
    return the_server ? &the_server->ob : nullptr;
}

// Null also when the script runner was not available, in which case starting does nothing.
t_object *sidebarsearchserver_script(t_object *server) noexcept
{
    return server ? reinterpret_cast<searchserver *>(server)->script : nullptr;
}

t_object *sidebarsearchserver_patcher(t_object *server) noexcept
{
    return server ? reinterpret_cast<searchserver *>(server)->patcher : nullptr;
}

void sidebarsearchserver_start(t_object *server) noexcept
{
    t_object *script = sidebarsearchserver_script(server);
    // Every new tab asks for a start, so a script that is already running is left alone.
    if (!script || object_attr_getlong(script, gensym("running"))) return;
    object_attr_setlong(script, gensym("autostart"), 1);
    char folder[ZOL_PATH_MAX] = {};
    path_nameconform("", folder, 1, 3);
    t_atom args[5];
    atom_setsym(&args[0], gensym("start"));
    atom_setsym(&args[1], gensym(folder));
    // Takes the current port: 8080 at first, later whatever the script last reported.
    atom_setlong(&args[2], object_attr_getlong(server, gensym("port")));
    atom_setsym(&args[3], gensym("--from-zol"));
    atom_setsym(&args[4], gensym(""));
    // The four values after "start" are kept as the script's own arguments, hence args + 1, while
    // the message below sends all five with "start" in front.
    object_attr_setvalueof(script, gensym("args"), 4, args + 1);
    object_method_typed(script, gensym("script"), 5, args, nullptr);
}

void sidebarsearchserver_free(void) noexcept
{
    // server_free clears the_server, so a second call finds nothing to do.
    if (the_server) object_free(the_server);
}
