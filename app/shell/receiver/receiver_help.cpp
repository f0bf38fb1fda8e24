// SPDX-License-Identifier: GPL-3.0-or-later
/* The Help messages of the application receiver. Pages of the unified browser are named by
   page symbols ("#documentation/<file>", "#zolobject/<name>", "#/store/packages/<name>", an
   anchor after "#"); the browser, the tour player, the inspector and the web view are classes
   found by name, so each handler ends quietly while its class is missing. Web addresses go
   through the receiver's own "launchbrowser", which alone decides what may be opened. Names
   are cut to HELP_NAME_MAX bytes. Main thread; "openhelp" may come from any thread. */
#include "app/shell/receiver/receiver_help_internal.h"

#include <cstring>
#include <initializer_list>

#include "app/shell/receiver/commandstate.h"
#include "app/shell/receiver/receiver_handler_table.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/sysabout_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_charset.h"
#include "zol_dictionary.h"
#include "zol_keys.h"
#include "zol_patcher.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_prefs.h"
#include "zol_sched.h"
#include "zol_string.h"
#include "zol_strutil.h"
#include "zol_sysmem.h"

#ifndef ZOL_MAKER_SITE
#define ZOL_MAKER_SITE "https://zol.invalid"
#endif

namespace {

constexpr const char maker_site[] = ZOL_MAKER_SITE;
constexpr const char documentation[] = "#documentation/";
constexpr const char web_page_window[] =
    "@defrect 50.0 50.0 600.0 700.0 @title \"Web Page\" @bgcolor 1.0 1.0 1.0 1.0 @noedit 1 "
    "@presentation 0 @workspacedisabled 1 @lefttoolbarpinned 2 @righttoolbarpinned 2 "
    "@toptoolbarpinned 2 @bottomtoolbarpinned 2";
constexpr const char web_view_box[] =
    "@zolclass jweb @patching_rect 0.0 0.0 600.0 700.0 @scrollbars 1 @autosize 1";

t_atom_long alt_held()
{
    return OptionKeyDown() ? 1 : 0;
}

void *as_result(t_atom_long value)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(value));
}

// The text of a symbol or of a string object; any other atom is the empty name, and a null
// symbol gives null.
const char *name_of(const t_atom *a)
{
    if (atom_gettype(a) == atomtype_sym) {
        t_symbol *s = atom_getsym(a);
        return s ? s->s_name : nullptr;
    }
    if (atom_gettype(a) == atomtype_obj) {
        auto *o = static_cast<t_object *>(atom_getobj(a));
        if (o && object_classname(o) == gensym("string")) {
            const char *text = string_getptr(reinterpret_cast<t_string *>(o));
            return text ? text : "";
        }
    }
    return "";
}

// Any thread may ask; the receiver's handler defers to the main thread itself.
void send_launchbrowser(const char *address)
{
    t_atom a;
    atom_setsym(&a, gensym(address));
    object_method_typed(gensym("zol")->s_thing, gensym("launchbrowser"), 1, &a, nullptr);
}

void send_makerpage(const char *path)
{
    char address[HELP_NAME_MAX];
    snprintf_zero(address, sizeof address, "%s%s", maker_site, path);
    send_launchbrowser(address);
}

void open_documentation(const char *name, const char *suffix)
{
    char page[HELP_NAME_MAX];
    snprintf_zero(page, sizeof page, "%s%s%s", documentation, name, suffix);
    unibrowser_show(gensym(page), nullptr, alt_held());
}

// "showdoc", "opendoc": 0, or -1 without a name or for a missing file that is no address.
void *receiver_showdoc(t_object *, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    t_atom_long newwindow = (s == gensym("opendoc") || alt_held()) ? 1 : 0;
    if (ac < 1 || !av) {
        error("zol showdoc needs URL/filename and optional style arg");
        return as_result(-1);
    }
    const char *given = name_of(av);
    if (!given) return as_result(-1);
    const char *anchor = ac > 2 ? name_of(av + 2) : nullptr;

    char name[HELP_NAME_MAX];
    snprintf_zero(name, sizeof name, "%s", given);
    path_normalizename(name);
    char address[HELP_NAME_MAX];  // the lookup may rewrite name
    snprintf_zero(address, sizeof address, "%s", name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0) != 0) {
        for (const char *scheme : {"http:", "https:", "file:", "ftp:"}) {
            if (std::strstr(address, scheme)) {
                send_launchbrowser(address);
                return as_result(0);
            }
        }
        return as_result(-1);
    }
    if (!gensym("##tarvelle_docs##")->s_thing) return as_result(0);
    const char *prefix = documentation;
    if (char *reference = std::strstr(name, ".zolref.xml")) {
        *reference = '\0';
        prefix = "#zolobject/";
    }
    char page[HELP_NAME_MAX];
    if (anchor) snprintf_zero(page, sizeof page, "%s%s#%s", prefix, name, anchor);
    else snprintf_zero(page, sizeof page, "%s%s", prefix, name);
    unibrowser_show(gensym(page), nullptr, newwindow);
    return as_result(0);
}

// A locked window of 600 x 700 holding one web view of the address. The address goes into the
// box's dictionary as one symbol, never through the parsed box text, so no address can add
// attributes or change the box's class.
void receiver_openweb(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    if (ac < 1 || !av) {
        error("zol showweb needs URL/filename");
        return;
    }
    const char *address = name_of(av);
    if (!address) address = "";
    int32_t count = 0;
    t_atom *atoms = nullptr;
    t_dictionary *window = dictionary_new();
    if (!window || atom_setparse(&count, &atoms, web_page_window) != ZOL_ERR_NONE) {
        if (window) object_free(window);
        return;
    }
    attr_args_dictionary(window, static_cast<int16_t>(count), atoms);
    sysmem_freeptr(atoms);
    atoms = nullptr;  // a given block would be reused by the next parse
    count = 0;
    t_atom a;
    atom_setobj(&a, window);
    auto *patcher =
        static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    object_free(window);
    if (!patcher) return;
    object_attr_setlong(patcher, gensym("locked"), 1);

    t_dictionary *box = dictionary_new();
    t_dictionary *outer = dictionary_new();
    if (box && outer && atom_setparse(&count, &atoms, web_view_box) == ZOL_ERR_NONE) {
        attr_args_dictionary(box, static_cast<int16_t>(count), atoms);
        sysmem_freeptr(atoms);
        dictionary_appendsym(box, gensym("url"), gensym(address));
        dictionary_appenddictionary(outer, gensym("box"), reinterpret_cast<t_object *>(box));
        box = nullptr;  // the outer dictionary owns it
        newobject_fromdictionary(patcher, outer);
    }
    if (box) object_free(box);
    if (outer) object_free(outer);
    object_method(patcher, gensym("vis"));
}

void receiver_unibrowser(t_object *, t_symbol *s, int16_t ac, t_atom *av) noexcept
{
    t_symbol *page = nullptr;
    if (ac > 0 && av && atom_gettype(av) == atomtype_sym) page = atom_getsym(av);
    unibrowser_show(page, nullptr, s == gensym("openunibrowser") ? 1 : alt_held());
}

void receiver_docintro(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    unibrowser_show(nullptr, nullptr, alt_held());
}

void receiver_tutorial(t_object *, t_symbol *s, int16_t, t_atom *) noexcept
{
    open_documentation(s->s_name, ".zoltut.xml");
}

void receiver_vignette(t_object *, t_symbol *s, int16_t, t_atom *) noexcept
{
    open_documentation(s->s_name, ".zolvig.xml");
}

void help_now(t_object *, t_symbol *name, int16_t ac, t_atom *av) noexcept
{
    if (!name) return;
    t_symbol *second = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    if (second && second->s_name[0]) error("no help file found for %s", name->s_name);
    else classname_openhelp(name->s_name);
}

void receiver_openhelp(t_object *x, t_symbol *name, t_symbol *second) noexcept
{
    t_atom a;
    atom_setsym(&a, second ? second : gensym(""));
    defer_low(x, as_method(help_now), name, 1, &a);
}

void *receiver_reference(t_object *, t_symbol *s, int16_t, t_atom *) noexcept
{
    t_object *window = zol_getactivewindow();
    t_symbol *reference = gensym("reference");
    if (window && zgetfn(window, reference)) return object_method(window, reference, s);
    unibrowser_show(nullptr, nullptr, alt_held());
    return nullptr;
}

void receiver_startuptour(t_object *x, t_symbol *s, int16_t, t_atom *) noexcept
{
    if (s != gensym("forcestartuptour") && !preferences_getchar("startuptour")) return;
    object_method(x, gensym("showtour"), gensym("zol_startuptour.zoltour"));
}

void receiver_communitypage(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    send_makerpage("/community");
}

void receiver_supportpage(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    send_makerpage("/support");
}

void receiver_doctesting(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    uint16_t v = zolversion();
    char path[64];
    snprintf_zero(path, sizeof path, "/support/version_%ld_%ld_%ld.html",
                  static_cast<long>((v >> 8) & 15), static_cast<long>((v >> 4) & 15),
                  static_cast<long>(v & 15));
    send_makerpage(path);
}

// The receiver's attributes are the preferences the inspector shows and edits.
void receiver_preferences(t_object *x, t_symbol *, int16_t, t_atom *) noexcept
{
    if (!class_findbyname(gensym("nobox"), gensym("singleinspector"))) return;
    object_new(gensym("nobox"), gensym("singleinspector"), x);
}

void receiver_about(t_object *, t_symbol *, int16_t, t_atom *) noexcept
{
    sysabout_show();
}

const receiver_handler help_handlers[] = {
    {"showdoc", as_method(receiver_showdoc)},
    {"opendoc", as_method(receiver_showdoc)},
    {"openweb", as_method(receiver_openweb)},
    {"showunibrowser", as_method(receiver_unibrowser)},
    {"openunibrowser", as_method(receiver_unibrowser)},
    {"docintro", as_method(receiver_docintro)},
    {"zolindex", as_method(receiver_tutorial)},
    {"vekindex", as_method(receiver_tutorial)},
    {"vyxindex", as_method(receiver_tutorial)},
    {"docnew", as_method(receiver_vignette)},
    {"doclive", as_method(receiver_vignette)},
    {"shortcuts", as_method(receiver_vignette)},
    {"keycommands", as_method(receiver_vignette)},
    {"openhelp", as_method(receiver_openhelp)},
    {"reference", as_method(receiver_reference)},
    {"startuptour", as_method(receiver_startuptour)},
    {"forcestartuptour", as_method(receiver_startuptour)},
    {"communitypage", as_method(receiver_communitypage)},
    {"supportpage", as_method(receiver_supportpage)},
    {"doctesting", as_method(receiver_doctesting)},
    {"preferences", as_method(receiver_preferences)},
    {"about", as_method(receiver_about)},
};

}  // namespace

method receiver_help_handler(const char *name) noexcept
{
    return receiver_handler_find(help_handlers, name);
}

void unibrowser_show(t_symbol *page, t_symbol *tab, t_atom_long newwindow) noexcept
{
    t_symbol *nobox = gensym("nobox");
    t_symbol *unibrowser = gensym("unibrowser");
    if (!class_findbyname(nobox, unibrowser)) return;
    // As atoms, so a browser that reads only its first one (the page) is made correctly too.
    t_atom atoms[3];
    atom_setsym(&atoms[0], page ? page : gensym(""));
    atom_setsym(&atoms[1], tab ? tab : gensym(""));
    atom_setlong(&atoms[2], newwindow);
    // The browser keeps its own windows: what the constructor gives back is not ours.
    object_new_typed(nobox, unibrowser, 3, atoms);
}

void unibrowser_show_package(const char *name) noexcept
{
    t_symbol *page = nullptr;
    if (name && name[0]) {
        char encoded[HELP_NAME_MAX * 3 + 1];
        char shortened[HELP_NAME_MAX];
        snprintf_zero(shortened, sizeof shortened, "%s", name);
        charset_urlencode(shortened, encoded);
        char route[HELP_NAME_MAX];
        snprintf_zero(route, sizeof route, "#/store/packages/%s", encoded);
        page = gensym(route);
    }
    unibrowser_show(page, gensym("pman"), alt_held());
}

int32_t reference_isenabled(t_symbol *selector) noexcept
{
    t_object *window = zol_getactivewindow();
    if (!window) return 1;
    return static_cast<int32_t>(reinterpret_cast<t_ptr_int>(
        object_method(window, gensym("reference_enable"), selector)));
}
