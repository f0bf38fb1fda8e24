// SPDX-License-Identifier: GPL-3.0-or-later
/* The unified browser window: one window per page, a web box showing the page's home URL and
   route, its commands, and the rectangle and open state each page keeps as preferences. The
   window's page is told the port of the search server, the port source every window shares
   (browser/search/sidebarsearch.h), when the page loads and whenever the port changes. Each
   page's window rectangle is also kept in a style of the page ("unistyle"). */
#include "browser/database/collection_internal.h"
#include "browser/search/searchterm_internal.h"
#include "browser/search/snippetlibrary_internal.h"
#include "browser/search/unibrowser.h"

#include <cstdio>
#include <map>
#include <string>

#include "browser/search/owners/categoryowner_internal.h"
#include "browser/search/sidebarsearch.h"
#include "browser/search/unibrowserpages.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/windowpatcher.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_prefs.h"
#include "zol_sched.h"

namespace {

struct unibrowser {
    t_object ob;
    t_object *patcher;
    t_object *view;
    t_object *webbox;  // the web box's object, or null without the web class
    t_object *box;     // the web box itself
    t_object *port;    // the port source: the search server, or null
    t_symbol *url;
    t_symbol *page;
    double rect[4];
};

t_class *browser_class = nullptr;
t_object *last_opened = nullptr;  // main thread

// A page's window rectangle as a style: made but not registered, one per page in the table.
struct unistyle {
    t_object ob;
    t_symbol *page;
    double rect[4];         // the current rectangle, copied from the page's
    double *pagerect;       // the page's rectangle
    double defaultrect[4];  // 100 100 800 600
};

t_class *style_class = nullptr;

// Kept to the end of the process, past its static objects: the styles go with the quit.
std::map<t_symbol *, unistyle *> &style_table()
{
    static auto *const styles = new std::map<t_symbol *, unistyle *>();
    return *styles;
}

void style_free(unistyle *x) noexcept
{
    auto &styles = style_table();
    auto found = styles.find(x->page);
    if (found != styles.end() && found->second == x) styles.erase(found);
}

void free_styles(void *) noexcept
{
    auto &styles = style_table();
    while (!styles.empty()) {
        unistyle *style = styles.begin()->second;
        styles.erase(styles.begin());
        object_free(style);
    }
}

void make_styles()
{
    t_class *c = class_new("unistyle", nullptr, as_method(style_free), sizeof(unistyle), nullptr,
                           0);
    if (!c) return;
    class_addattr(c, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr, nullptr, 0,
                                           offsetof(unistyle, rect)));
    class_addattr(c, attr_offset_array_new("defaultrect", gensym("float64"), 4, 0, nullptr,
                                           nullptr, 0, offsetof(unistyle, defaultrect)));
    class_addattr(c, attr_offset_new("page", gensym("symbol"), 0, nullptr, nullptr,
                                     offsetof(unistyle, page)));
    style_class = c;
    for (int i = 0; i < unibrowser_page_count; ++i) {
        unibrowser_page &page = unibrowser_page_at(i);
        auto *style = static_cast<unistyle *>(object_alloc(c));
        if (!style) continue;
        style->page = gensym(page.name);
        style->pagerect = page.rect;
        const double defaults[4] = {100, 100, 800, 600};
        for (int k = 0; k < 4; ++k) {
            style->rect[k] = page.rect[k];
            style->defaultrect[k] = defaults[k];
        }
        try {
            style_table()[style->page] = style;
        } catch (...) {
            object_free(style);
        }
    }
    quittask_install(as_method(free_styles), nullptr);
}

// The style of a page name; the "docs" style for a name without one.
unistyle *style_named(t_symbol *page)
{
    auto &styles = style_table();
    auto found = styles.find(page);
    if (found == styles.end()) found = styles.find(gensym("docs"));
    return found == styles.end() ? nullptr : found->second;
}

// The page's rectangle becomes its style's.
void copy_into_style(const unibrowser_page &page)
{
    auto &styles = style_table();
    auto found = styles.find(gensym(page.name));
    if (found == styles.end()) return;
    for (int i = 0; i < 4; ++i) found->second->rect[i] = page.rect[i];
}

// The page hears the port source's port.
void send_port(unibrowser *x)
{
    if (!x->webbox || !x->port) return;
    t_atom a;
    atom_setlong(&a, object_attr_getlong(x->port, gensym("port")));
    object_method_typed(x->webbox, gensym("port"), 1, &a, nullptr);
}

unibrowser_page &page_of(unibrowser *x)
{
    unibrowser_page *page = unibrowser_page_named(x->page);
    return page ? *page : unibrowser_page_at(0);
}

bool quitting()
{
    t_object *app = gensym("zol")->s_thing;
    return app && object_attr_getlong(app, gensym("quitting")) != 0;
}

t_object *first_view(t_object *patcher)
{
    return patcher ? static_cast<t_object *>(object_attr_getobj(patcher, gensym("firstview")))
                   : nullptr;
}

t_symbol *symbol_of(int32_t ac, t_atom *av, int32_t index)
{
    return ac > index && atom_gettype(av + index) == atomtype_sym ? atom_getsym(av + index)
                                                                  : gensym("");
}

void make_window(unibrowser *x, unibrowser_page &page)
{
    const unistyle *style = style_named(gensym(page.name));
    const double *r = style ? style->rect : page.rect;
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @presentation 0 @noedit 1 @toolbarid \"\"", r[0],
                  r[1], r[2], r[3]);
    x->patcher = windowpatcher_new(text, gensym(page.title));
    if (!x->patcher) return;
    object_attach_byptr_register(x, x->patcher, gensym("nobox"));
    if (class_findbyname(gensym("box"), gensym("jweb"))) {
        t_object *box = newobject_strformat(
            x->patcher, "@zolclass jweb @enablefind 1 @patching_rect 0. 0. %.6f %.6f "
                        "@presentation_rect 0. 0. %.6f %.6f",
            page.rect[2], page.rect[3], page.rect[2], page.rect[3]);
        x->box = box;
        x->webbox = box ? jbox_get_object(box) : nullptr;
    }
    if (x->webbox) object_attach_byptr_register(x, x->webbox, gensym("box"));
    object_method(x->patcher, gensym("vis"));
    x->view = first_view(x->patcher);
    if (x->view) object_attach_byptr_register(x, x->view, gensym("nobox"));
    if (!x->webbox) return;
    // Read once the window shows it: the page loads at once in the view made for it.
    t_atom a;
    atom_setsym(&a, x->url);
    object_method_typed(x->webbox, gensym("read"), 1, &a, nullptr);
    // The pages search through the search server: it is started for them too.
    x->port = sidebarsearchserver_get();
    if (!x->port) return;
    object_attach_byptr_register(x, x->port, gensym("nobox"));
    sidebarsearchserver_start(x->port);
    send_port(x);
}

void *browser_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    unibrowser_page *named = unibrowser_page_named(symbol_of(ac, av, 1));
    unibrowser_page &page = named ? *named : unibrowser_page_at(0);
    // One window per page: the new route replaces the window open before.
    if (page.instance) object_free(page.instance);
    auto *x = static_cast<unibrowser *>(object_alloc(browser_class));
    if (!x) return nullptr;
    x->page = gensym(page.name);
    for (int i = 0; i < 4; ++i) x->rect[i] = page.rect[i];
    unibrowser_findurls();
    try {
        x->url = gensym((page.home + symbol_of(ac, av, 0)->s_name).c_str());
    } catch (...) {
        x->url = gensym("");
    }
    make_window(x, page);
    page.instance = &x->ob;
    page.open = 1;
    last_opened = &x->ob;
    return x;
}

// The view's rectangle, as last seen, becomes the page's.
void keep_rect(unibrowser *x)
{
    t_rect shown = {};
    if (x->view && object_attr_get_rect(x->view, gensym("rect"), &shown) == ZOL_ERR_NONE &&
        shown.width > 0 && shown.height > 0) {
        x->rect[0] = shown.x;
        x->rect[1] = shown.y;
        x->rect[2] = shown.width;
        x->rect[3] = shown.height;
    }
    unibrowser_page &page = page_of(x);
    for (int i = 0; i < 4; ++i) page.rect[i] = x->rect[i];
    copy_into_style(page);
}

void detach_all(unibrowser *x)
{
    if (x->port) object_detach_byptr(x, x->port);
    x->port = nullptr;
    if (x->webbox) object_detach_byptr(x, x->webbox);
    if (x->view) object_detach_byptr(x, x->view);
    if (x->patcher) object_detach_byptr(x, x->patcher);
    x->webbox = nullptr;
    x->box = nullptr;
    x->view = nullptr;
}

void browser_free(unibrowser *x) noexcept
{
    unibrowser_page &page = page_of(x);
    keep_rect(x);
    t_object *patcher = x->patcher;
    detach_all(x);
    x->patcher = nullptr;
    if (patcher) object_free(patcher);
    if (page.instance == &x->ob) {
        page.instance = nullptr;
        // Windows open at quit come back at the next start.
        if (!quitting()) page.open = 0;
    }
    if (last_opened == &x->ob) last_opened = nullptr;
}

void *browser_notify(unibrowser *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (!sender) return nullptr;
    if (msg == gensym("free") && sender == x->patcher) {
        keep_rect(x);
        detach_all(x);
        x->patcher = nullptr;  // the patcher goes by itself
        object_free(x);
    } else if (msg == gensym("onloadend")) {
        send_port(x);
    } else if (msg == gensym("attr_modified") && sender != x->view) {
        t_symbol *name =
            data ? static_cast<t_symbol *>(object_method(data, gensym("getname"))) : nullptr;
        if (name == gensym("port")) send_port(x);
    } else if (msg == gensym("attr_modified")) {
        t_symbol *name = static_cast<t_symbol *>(
            object_method(data, gensym("getname")));
        t_rect shown = {};
        if (name != gensym("rect") ||
            object_attr_get_rect(x->view, gensym("rect"), &shown) != ZOL_ERR_NONE)
            return nullptr;
        x->rect[0] = shown.x;
        x->rect[1] = shown.y;
        x->rect[2] = shown.width;
        x->rect[3] = shown.height;
        t_object *box = x->box;
        const bool presenting = object_attr_getlong(x->view, gensym("presentation")) != 0;
        t_rect inside = {0, 0, shown.width, shown.height};
        if (box && x->webbox)
            object_attr_set_rect(box, gensym(presenting ? "presentation_rect" : "patching_rect"),
                                 &inside);
    }
    return nullptr;
}

t_atom_long asked(t_object *box, const char *question)
{
    return box ? reinterpret_cast<t_atom_long>(object_method(box, gensym(question))) : 0;
}

void *command_forward(unibrowser *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->webbox) object_method(x->webbox, gensym("forward"));
    return nullptr;
}
void *command_back(unibrowser *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->webbox) object_method(x->webbox, gensym("back"));
    return nullptr;
}
void *command_find(unibrowser *x, t_symbol *, void *a, void *b, void *c) noexcept
{
    if (x->webbox && x->view) object_method(x->view, gensym("rawfind"), a, b, c);
    return nullptr;
}
void *command_findnext(unibrowser *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->webbox) object_method(x->webbox, gensym("findnextclicked"));
    return nullptr;
}
void *command_findprev(unibrowser *x, t_symbol *, void *, void *, void *) noexcept
{
    if (x->webbox) object_method(x->webbox, gensym("findprevclicked"));
    return nullptr;
}
void *command_home(unibrowser *x, t_symbol *, void *, void *, void *) noexcept
{
    unibrowser_findurls();
    unibrowser_gohome(&x->ob);
    return nullptr;
}

t_atom_long enabled_forward(unibrowser *x, t_symbol *) noexcept
{
    return asked(x->webbox, "canforward") != 0;
}
t_atom_long enabled_back(unibrowser *x, t_symbol *) noexcept
{
    return asked(x->webbox, "canback") != 0;
}
t_atom_long enabled_always(unibrowser *, t_symbol *) noexcept
{
    return 1;
}
t_atom_long enabled_finding(unibrowser *x, t_symbol *) noexcept
{
    return x->view && object_method(x->view, gensym("find_active")) != nullptr;
}
t_atom_long enabled_home(unibrowser *x, t_symbol *) noexcept
{
    return x->webbox != nullptr;
}

void *browser_updatecommand(unibrowser *x, t_symbol *name, int32_t *passon) noexcept
{
    static const char *const editing[] = {"cut", "copy", "paste", "selectall", "undo", "redo",
                                          "clr"};
    bool edit = false;
    for (const char *e : editing) edit = edit || (name && name == gensym(e));
    if (passon) *passon = edit ? 0 : 1;
    method enabler = nullptr;
    if (object_getenabler(x, name, &enabler) != ZOL_ERR_NONE || !enabler) return nullptr;
    return enabler(x, name) ? reinterpret_cast<void *>(t_ptr_int(1)) : nullptr;
}

void *view_get(unibrowser *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return nullptr;
    atom_setobj(*av, x->view);
    *ac = 1;
    return nullptr;
}

// Preferences.
unibrowser_page *page_of_pref(t_object *attr, bool open)
{
    t_symbol *name = attr ? static_cast<t_symbol *>(object_method(attr, gensym("getname")))
                          : nullptr;
    if (!name) return nullptr;
    for (int i = 0; i < unibrowser_page_count; ++i) {
        unibrowser_page &page = unibrowser_page_at(i);
        if (name == gensym(open ? page.openpref : page.rectpref)) return &page;
    }
    return nullptr;
}

t_zol_err rect_get(void *, t_object *attr, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    unibrowser_page *page = page_of_pref(attr, false);
    if (!page) return ZOL_ERR_NONE;
    if (!ac || !av || atom_alloc_array(4, ac, av, &alloc) != ZOL_ERR_NONE)
        return ZOL_ERR_OUT_OF_MEMORY;
    for (int i = 0; i < 4; ++i) atom_setfloat(*av + i, page->rect[i]);
    *ac = 4;
    return ZOL_ERR_NONE;
}

t_zol_err rect_set(void *, t_object *attr, int32_t ac, t_atom *av) noexcept
{
    unibrowser_page *page = page_of_pref(attr, false);
    if (!page || ac < 4 || !av) return ZOL_ERR_NONE;
    for (int i = 0; i < 4; ++i) page->rect[i] = atom_getfloat(av + i);
    copy_into_style(*page);
    return ZOL_ERR_NONE;
}

void open_later(t_object *, t_symbol *page, int32_t, t_atom *) noexcept
{
    t_atom atoms[2];
    atom_setsym(&atoms[0], gensym(""));
    atom_setsym(&atoms[1], page);
    object_new_typed(gensym("nobox"), gensym("unibrowser"), 2, atoms);
}

t_zol_err open_get(void *, t_object *attr, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    unibrowser_page *page = page_of_pref(attr, true);
    atom_setlong(*av, page ? (page->open ? 1 : 0) : -1);
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err open_set(void *, t_object *attr, int32_t ac, t_atom *av) noexcept
{
    unibrowser_page *page = page_of_pref(attr, true);
    if (!page || ac < 1 || !av || atom_getlong(av) == 0) return ZOL_ERR_NONE;
    defer_low(nullptr, as_method(open_later), gensym(page->name), 0, nullptr);
    return ZOL_ERR_NONE;
}

void define_prefs()
{
    for (int i = 0; i < unibrowser_page_count; ++i) {
        unibrowser_page &page = unibrowser_page_at(i);
        preferences_define(page.rectpref, "atom", page.rectlabel, "rect", "Browser", 0,
                           as_method(rect_get), as_method(rect_set), ZOL_PREFS_INVISIBLE);
        preferences_define(page.openpref, "long", page.openlabel, "onoff", "Browser", 0,
                           as_method(open_get), as_method(open_set), ZOL_PREFS_INVISIBLE);
    }
}

}  // namespace

void unibrowser_initclass(void) noexcept
{
    if (browser_class) return;
    // The search tokens and the collections come with the browser.
    searchterm_initclass();
    collections_init();
    snippet_installmessages();
    // The category browser's model and owners are registered with the browser classes.
    browsermodel_initclass();
    t_class *c = class_new("unibrowser", as_method(browser_new), as_method(browser_free),
                           sizeof(unibrowser), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addmethod(c, as_method(browser_notify), "notify", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(browser_updatecommand), "updatecommand");
    class_addcommand(c, as_method(command_forward), as_method(enabled_forward), nullptr,
                     "browser_fwd");
    class_addcommand(c, as_method(command_back), as_method(enabled_back), nullptr,
                     "browser_back");
    class_addcommand(c, as_method(command_find), as_method(enabled_always), nullptr, "find");
    class_addcommand(c, as_method(command_findnext), as_method(enabled_finding), nullptr,
                     "findnext");
    class_addcommand(c, as_method(command_findprev), as_method(enabled_finding), nullptr,
                     "findprev");
    class_addcommand(c, as_method(command_home), as_method(enabled_home), nullptr,
                     "browser_home");
    class_addattr(c, attribute_new("view", gensym("object"), 0, as_method(view_get), nullptr));
    if (class_register(gensym("nobox"), c) != ZOL_ERR_NONE) return;
    browser_class = c;
    make_styles();
    define_prefs();
}

t_object *unibrowser_open(void) noexcept
{
    return last_opened;
}

t_object *unibrowser_page_instance(t_symbol *page) noexcept
{
    unibrowser_page *p = unibrowser_page_named(page);
    return p ? p->instance : nullptr;
}

t_symbol *unibrowser_location(t_object *browser) noexcept
{
    return browser ? reinterpret_cast<unibrowser *>(browser)->url : nullptr;
}

t_object *unibrowser_webbox(t_object *browser) noexcept
{
    return browser ? reinterpret_cast<unibrowser *>(browser)->webbox : nullptr;
}

t_object *unibrowser_patcher(t_object *browser) noexcept
{
    return browser ? reinterpret_cast<unibrowser *>(browser)->patcher : nullptr;
}

void unibrowser_gohome(t_object *browser) noexcept
{
    if (!browser) return;
    auto *x = reinterpret_cast<unibrowser *>(browser);
    unibrowser_page &page = page_of(x);
    const std::string &home = page.home;
    const std::string current = x->url ? x->url->s_name : "";
    t_object *bound = gensym(page.boundname)->s_thing;
    x->url = gensym(home.c_str());
    if (current.compare(0, home.size(), home) != 0 || !bound) {
        if (!x->webbox) return;
        t_atom a;
        atom_setsym(&a, x->url);
        object_method_typed(x->webbox, gensym("read"), 1, &a, nullptr);
        return;
    }
    t_dictionary *d = dictionary_new();
    if (!d) return;
    dictionary_appendsym(d, gensym("url"), gensym(current.substr(home.size()).c_str()));
    t_atom a;
    atom_setobj(&a, d);
    object_method_typed(bound, gensym("goto_url"), 1, &a, nullptr);
    object_free(d);
}

t_object *unibrowser_style(t_symbol *page) noexcept
{
    unistyle *style = page ? style_named(page) : nullptr;
    return style ? &style->ob : nullptr;
}

void unibrowser_close(void) noexcept
{
    for (int i = 0; i < unibrowser_page_count; ++i)
        if (t_object *open = unibrowser_page_at(i).instance) object_free(open);
}
