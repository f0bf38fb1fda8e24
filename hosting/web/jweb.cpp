// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box. Each patcher view that shows it gets a web view component of its own, which the
   view owns from the moment it is handed over; the box keeps safe pointers to them, so a view
   that deletes one leaves nothing dangling here. The components attach the box to their top
   views, whose changes (lock, presentation, the visible canvas) come back through the
   box's notify and are passed on to the components of that view. The box drives each view's
   browser through the web engine adapter (hosting/web/webengine.h) and hears its events: the
   page's title, links that never load ("zol:" to the application object through its
   allow-list, only from pages of the installed documentation; "zolmessage:" out of the
   outlet; the documentation's search link reads its page again with the search asked for),
   finished pages for the history, and failures. With enablefind on, the find bar of the view
   that shows the box searches the pages of every view. A port given to the box ("port") is
   told to every page, and again to each page that finishes loading: the page's "zolport"
   becomes the number and the page's window hears a "port" event with it as its detail. */
#include "hosting/web/jweb.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_links.h"
#include "hosting/web/WebComponentEngine.h"
#include "hosting/web/webhistory.h"
#include "hosting/web/webhistoryfile.h"
#include "hosting/web/weblinks.h"
#include "hosting/web/websearch.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/widgets/MyWebComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_clock.h"
#include "zol_dictionary.h"
#include "zol_fontinfo.h"
#include "zol_jdrag.h"
#include "zol_jgraphics.h"
#include "zol_inout.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"
#include "zol_patcherview.h"
#include "zol_path.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_systhread.h"
#include "zol_systime.h"

namespace {

constexpr int32_t web_box_flags = 67;
// A page asked for before any view shows the box loads this long after the first one does.
constexpr double pending_delay = 500.0;  // ms

struct t_jweb;

// The C++ side of a box: its views, their engines, the history, and the engines' events.
class WebBox : public WebEngineEvents {
public:
    explicit WebBox(t_jweb *x) : x(x) {}

    void titleChanged(const std::string &title) override;
    bool beforeNavigate(const std::string &url, bool documentation) override;
    void documentComplete(const std::string &url, bool top) override;
    void navigateError(t_atom_long status) override;

    void add(WebEngine *engine);
    void remove(WebEngine *engine);
    // Every engine, a copy: a call may reach the box again.
    std::vector<WebEngine *> all() const { return engines; }

    t_jweb *x;
    std::vector<juce::Component::SafePointer<MyWebComponent>> views;  // the views own them
    std::vector<std::unique_ptr<WebComponentEngine>> adapters;        // one per view above
    WebHistory history;

private:
    std::vector<WebEngine *> engines;  // not owned: the adapters and engines added from outside
};

struct t_jweb {
    t_jbox box;
    t_outlet *outlet;
    char autosize;                  /* fills its view to the margins */
    char scrollbars;                /* kept for the view's scroll bars */
    char patcher_title;             /* page titles become the patcher's title */
    char res_report;                /* kept; nothing reads it yet */
    char enablefind;                /* the box serves its view's find bar */
    char rendermode;                /* kept; the one browser here renders one way */
    char hasport;                   /* a port was given */
    t_atom_long port;               /* the port told to every page */
    t_symbol *url;                  /* the address shown; never null once made */
    t_symbol *title;                /* the page's title; never null once made */
    t_symbol *previousurl;          /* put back when a navigation fails */
    t_symbol *previoustitle;
    t_symbol *pendingurl;           /* asked for before any view showed the box, or null */
    t_symbol *patcher_title_prefix; /* before ": " and the title, when not empty */
    double rightmargin;             /* patcher units kept to the view's right edge */
    double bottommargin;            /* the same to the bottom edge */
    t_clock *pendingclock;          /* loads the pending address */
    t_object *findview;             /* the view whose find bar serves the box, or null */
    char *findtext;                 /* the find bar's text (a sysmem block), or null */
    WebBox *web;                    /* made in jweb_new, deleted in jweb_free */
};

t_class *web_class = nullptr;

constexpr t_atom_long highest_port = 65535;

// What a page is told of its port.
std::string port_script(t_atom_long port)
{
    const std::string n = std::to_string(port);
    return "window.zolport = " + n + "; window.dispatchEvent(new CustomEvent(\"port\", "
           "{detail: " + n + "}));";
}

void tell_port(t_jweb *x)
{
    if (!x->hasport) return;
    const std::string script = port_script(x->port);
    for (WebEngine *engine : x->web->all()) engine->runScript(script);
}

void WebBox::add(WebEngine *engine)
{
    if (!engine || std::find(engines.begin(), engines.end(), engine) != engines.end()) return;
    engines.push_back(engine);
    engine->setEvents(this);
}

void WebBox::remove(WebEngine *engine)
{
    if (!engine) return;
    engine->setEvents(nullptr);
    std::erase(engines, engine);
}

template <typename F>
void each_view(t_jweb *x, F &&f)
{
    if (!x->web) return;
    auto copy = x->web->views;  // a component's answer may reach the box again
    for (auto &c : copy)
        if (MyWebComponent *view = c.getComponent()) f(*view);
}

template <typename F>
void each_engine(t_jweb *x, F &&f)
{
    if (!x->web) return;
    for (WebEngine *engine : x->web->all()) f(*engine);
}

WebEngine *first_engine(t_jweb *x)
{
    if (!x->web) return nullptr;
    const std::vector<WebEngine *> engines = x->web->all();
    return engines.empty() ? nullptr : engines.front();
}

void redraw_when_shown(t_jweb *x)
{
    jbox_redraw(&x->box);
}

// Every navigation of the box; a step back or forward is not recorded on the stack.
void navigate(t_jweb *x, t_symbol *url, bool step)
{
    if (!url) url = gensym("");
    if (url->s_name[0]) {
        if (!step) x->web->history.recordNext();
        x->previousurl = x->url;
        x->previoustitle = x->title;
    }
    x->url = url;
    x->title = gensym("");
    const std::vector<WebEngine *> engines = x->web->all();
    if (engines.empty()) {
        x->pendingurl = url;
        return;
    }
    x->pendingurl = nullptr;  // this address replaces any still waiting
    for (WebEngine *engine : engines) engine->navigate(url->s_name);
}

void jweb_read(t_jweb *x, t_symbol *, int32_t ac, t_atom *av) noexcept;

void read_deferred(t_jweb *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    jweb_read(x, s, ac, av);
}

void jweb_read(t_jweb *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!systhread_ismainthread()) {
        defer(x, as_method(read_deferred), s, static_cast<int16_t>(ac), av);
        return;
    }
    t_symbol *url = ac > 0 ? atom_getsym(av) : gensym("");
    try {
        navigate(x, url, false);
    } catch (...) {
    }
}

void readfile_deferred(t_jweb *x, t_symbol *s, int32_t ac, t_atom *av) noexcept;

void jweb_readfile(t_jweb *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    if (!systhread_ismainthread()) {
        defer(x, as_method(readfile_deferred), s, static_cast<int16_t>(ac), av);
        return;
    }
    char name[ZOL_PATH_MAX] = {};
    t_symbol *given = ac > 0 ? atom_getsym(av) : gensym("");
    if (given->s_name[0]) {
        std::strncpy(name, given->s_name, sizeof name - 1);
    } else {
        int16_t path = 0;
        t_fourcc type = 0;
        char chosen[ZOL_PATH_MAX] = {};
        if (open_dialog(chosen, &path, &type, nullptr, 0) != 0) return;
        if (path_toabsolutesystempath(path, chosen, name) != ZOL_ERR_NONE) return;
    }
    char url[ZOL_PATH_MAX] = {};
    if (path_tofileurl(name, url) != 0) return;
    try {
        navigate(x, gensym(url), false);
    } catch (...) {
    }
}

void readfile_deferred(t_jweb *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    jweb_readfile(x, s, ac, av);
}

t_zol_err url_set(t_jweb *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *url = ac > 0 ? atom_getsym(av) : nullptr;
    if (ac > 0 && atom_gettype(av) == atomtype_obj) {
        t_symbol *text = static_cast<t_symbol *>(object_method(atom_getobj(av), gensym("getsym")));
        url = text;
    }
    if (!url || !url->s_name[0]) return ZOL_ERR_NONE;
    try {
        navigate(x, url, false);
    } catch (...) {
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

void step(t_jweb *x, bool back)
{
    std::string to;
    {
        critical_enter(nullptr);
        const std::string *found = back ? x->web->history.back() : x->web->history.forward();
        if (found) to = *found;
        critical_exit(nullptr);
    }
    if (!to.empty()) navigate(x, gensym(to.c_str()), true);
}

void jweb_back(t_jweb *x) noexcept
{
    try {
        step(x, true);
    } catch (...) {
    }
}

void jweb_forward(t_jweb *x) noexcept
{
    try {
        step(x, false);
    } catch (...) {
    }
}

// A number from 0 to 65535; anything else is refused with a message and changes nothing.
void jweb_port(t_jweb *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    const long type = ac > 0 && av ? atom_gettype(av) : atomtype_nothing;
    const double asked = type == atomtype_float  ? atom_getfloat(av)
                         : type == atomtype_long ? static_cast<double>(atom_getlong(av))
                                                 : -1.0;
    if (!(asked >= 0.0 && asked <= static_cast<double>(highest_port))) {
        object_error(&x->box.b_ob, "port needs a number from 0 to %lld",
                     static_cast<long long>(highest_port));
        return;
    }
    x->port = static_cast<t_atom_long>(asked);
    x->hasport = 1;
    try {
        tell_port(x);
    } catch (...) {
    }
}

void jweb_reload(t_jweb *x) noexcept
{
    each_engine(x, [](WebEngine &e) { e.refresh(); });
}

// Code methods answer through the pointer-sized result.
void *answer(bool yes)
{
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(yes ? 1 : 0));
}

void *jweb_canback(t_jweb *x) noexcept
{
    return answer(x->web->history.canBack());
}

void *jweb_canforward(t_jweb *x) noexcept
{
    return answer(x->web->history.canForward());
}

void jweb_gethistory(t_jweb *x) noexcept
{
    try {
        const std::deque<WebHistoryEntry> entries = x->web->history.entries();  // a copy
        if (entries.empty()) return;
        for (const WebHistoryEntry &e : entries) {
            t_atom av[4];
            atom_setsym(&av[0], gensym(e.url.c_str()));
            atom_setsym(&av[1], gensym(e.title.c_str()));
            atom_setlong(&av[2], e.views);
            atom_setlong(&av[3], e.last_access);
            outlet_anything(x->outlet, gensym("history"), 4, av);
        }
        t_atom done;
        atom_setsym(&done, gensym("done"));
        outlet_anything(x->outlet, gensym("history"), 1, &done);
    } catch (...) {
    }
}

void jweb_writehistory(t_jweb *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *name = ac > 0 ? atom_getsym(av) : gensym("");
    try {
        webhistory_write(&x->box.b_ob, x->web->history, name->s_name);
    } catch (...) {
    }
}

// Editing commands of the first view's page.
void *command_enabled(t_jweb *x, int command)
{
    WebEngine *first = first_engine(x);
    return answer(first && first->queryCommandEnabled(command));
}

void *jweb_cancut(t_jweb *x) noexcept { return command_enabled(x, 16); }
void *jweb_cancopy(t_jweb *x) noexcept { return command_enabled(x, 15); }
void *jweb_canpaste(t_jweb *x) noexcept { return command_enabled(x, 26); }
void *jweb_canselectall(t_jweb *x) noexcept { return command_enabled(x, 31); }

void run_command(t_jweb *x, int command)
{
    if (WebEngine *first = first_engine(x)) first->execCommand(command);
}

void jweb_cut(t_jweb *x) noexcept { run_command(x, 16); }
void jweb_copy(t_jweb *x) noexcept { run_command(x, 15); }
void jweb_paste(t_jweb *x) noexcept { run_command(x, 26); }
void jweb_selectall(t_jweb *x) noexcept { run_command(x, 31); }

// The find bar of the view that serves the box searches the pages of every view.
void find_all(t_jweb *x, bool forward)
{
    if (!x->findtext) return;
    const std::string text = x->findtext;  // a copy: a page's answer may reach the box again
    each_engine(x, [&text, forward](WebEngine &e) { e.find(text, forward); });
}

void forget_findtext(t_jweb *x)
{
    if (x->findtext) sysmem_freeptr(x->findtext);
    x->findtext = nullptr;
}

// The view asks whether the box's find bar may open; the text of an earlier search goes.
void *jweb_showfind(t_jweb *x) noexcept
{
    forget_findtext(x);
    return answer(x->enablefind != 0);
}

void *jweb_findtextchanged(t_jweb *x) noexcept
{
    if (!x->findview) return nullptr;
    char *text = nullptr;
    object_method(x->findview, gensym("getfindtext"), &text);  // a block of its own for us
    if (!text) return nullptr;
    forget_findtext(x);
    x->findtext = text;
    return nullptr;
}

void *jweb_findnext(t_jweb *x) noexcept
{
    try {
        find_all(x, true);
    } catch (...) {
    }
    return nullptr;
}

void *jweb_findprevious(t_jweb *x) noexcept
{
    try {
        find_all(x, false);
    } catch (...) {
    }
    return nullptr;
}

void *jweb_finddone(t_jweb *x) noexcept
{
    if (x->findview) object_method(x->findview, gensym("finddoneclicked"));
    return nullptr;
}

// A page's text has no select-all of the find bar.
void *jweb_find_enableselectall(t_jweb *) noexcept
{
    return answer(false);
}

// The pending address loads a little after the first view shows the box.
void pending_tick(t_jweb *x) noexcept
{
    t_symbol *url = x->pendingurl;
    x->pendingurl = nullptr;
    if (!url || !url->s_name[0]) return;
    try {
        for (WebEngine *engine : x->web->all()) engine->navigate(url->s_name);
    } catch (...) {
    }
}

void *jweb_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac > 1 && atom_gettype(&av[1]) == atomtype_obj
                          ? object_dictionaryarg(1, &av[1])
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_jweb *>(object_alloc(web_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, web_box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->url = x->title = x->previousurl = x->previoustitle = gensym("");
    x->patcher_title_prefix = gensym("");
    x->outlet = outlet_new(x, nullptr);
    x->pendingclock = clock_new(x, as_method(pending_tick));
    try {
        x->web = new WebBox(x);
    } catch (...) {
        object_free(x);  // its destructor frees what jbox_new made
        return nullptr;
    }
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void jweb_free(t_jweb *x) noexcept
{
    each_view(x, [](MyWebComponent &view) { view.forgetBox(); });
    // The view's find bar forgets the box, unless another box serves it by now.
    if (x->findview && object_attr_getobj(x->findview, gensym("findmaster")) == &x->box.b_ob)
        object_attr_setobj(x->findview, gensym("findmaster"), nullptr);
    x->findview = nullptr;
    forget_findtext(x);
    if (x->pendingclock) object_free(x->pendingclock);
    x->pendingclock = nullptr;
    if (x->web) {
        for (WebEngine *engine : x->web->all()) engine->setEvents(nullptr);
    }
    delete x->web;
    x->web = nullptr;
    jbox_free(&x->box);
}

void *jweb_vis(t_jweb *x, t_object *view) noexcept;

void *jweb_newpatcherview(t_jweb *x, t_object *view) noexcept
{
    if (!view || !x->web || !zgetfn(view, gensym("setcontainedcomponent"))) return nullptr;
    MyWebComponent *made = nullptr;
    try {
        auto component = std::make_unique<MyWebComponent>(&x->box.b_ob, view);
        made = component.get();
        x->web->views.emplace_back(made);
        x->web->adapters.push_back(std::make_unique<WebComponentEngine>(*made));
        x->web->add(x->web->adapters.back().get());
        object_method(view, gensym("setcontainedcomponent"), x, component.release());
    } catch (...) {
        return nullptr;
    }
    // The view shows it now: the browser follows the view it is placed in.
    juce::Component::SafePointer<MyWebComponent> shown(made);
    if (shown) shown->createBrowser();
    // A page already shown in other views loads here at once; one asked for before any view
    // waits for the view to become visible.
    if (shown && !x->pendingurl && x->url->s_name[0]) shown->navigate(x->url->s_name);
    jweb_vis(x, view);
    return nullptr;
}

// A view is shown: its components follow it from now on (a view is not yet shown when it
// makes them), and a page asked for before any view loads a little later.
void *jweb_vis(t_jweb *x, t_object *view) noexcept
{
    each_view(x, [view](MyWebComponent &c) {
        if (view && c.getView() == view) c.updateFromPatcherView();
    });
    if (x->pendingurl && x->pendingclock && x->web && !x->web->all().empty())
        clock_fdelay(x->pendingclock, pending_delay);
    if (view && x->enablefind) {
        object_attr_setobj(view, gensym("findmaster"), &x->box.b_ob);
        x->findview = view;
    }
    return nullptr;
}

void *jweb_invis(t_jweb *x, t_object *view) noexcept
{
    each_view(x, [view](MyWebComponent &c) {
        if (view && c.getView() == view) c.setVisible(false);
    });
    return nullptr;
}

void drop_gone_views(t_jweb *x)
{
    auto &adapters = x->web->adapters;
    for (auto &a : adapters)
        if (!a->getComponent()) x->web->remove(a.get());
    std::erase_if(adapters, [](const auto &a) { return a->getComponent() == nullptr; });
    std::erase_if(x->web->views, [](const auto &c) { return c.getComponent() == nullptr; });
}

void *jweb_freepatcherview(t_jweb *x, t_object *view) noexcept
{
    if (!x->web) return nullptr;
    if (view && view == x->findview) x->findview = nullptr;
    each_view(x, [view](MyWebComponent &c) { c.viewGone(view); });
    try {
        drop_gone_views(x);
    } catch (...) {
    }
    return nullptr;
}

bool attribute_named(void *attribute, const char *name)
{
    auto *got = static_cast<t_symbol *>(object_method(attribute, gensym("getname")));
    return got && std::strcmp(got->s_name, name) == 0;
}

void *jweb_notify(t_jweb *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    if (sender && msg == gensym("free")) {
        each_view(x, [sender](MyWebComponent &c) { c.viewGone(static_cast<t_object *>(sender)); });
    } else if (sender && msg == gensym("attr_modified")) {
        each_view(x, [sender](MyWebComponent &c) {
            if (c.getAttachedView() == sender) c.updateFromPatcherView();
        });
        // The placeholder shows again when a view unlocks; a locked one shows the page.
        if (data && attribute_named(data, "locked")) redraw_when_shown(x);
    }
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

void draw_line(t_jgraphics *g, t_jfont *font, const char *text, double y, double width,
               double height)
{
    constexpr int32_t centred = 4 | 32;      // across and down the middle
    constexpr int32_t one_line_ellipsis = 3;
    static const double black[4] = {0.0, 0.0, 0.0, 1.0};
    t_jtextlayout *layout = jtextlayout_create();
    if (!layout) return;
    jtextlayout_set(layout, text, font, 0.0, y, width, height, centred, one_line_ellipsis);
    jtextlayout_settextcolor(layout, black);
    jtextlayout_draw(layout, g);
    jtextlayout_destroy(layout);
}

// In edit mode the box shows where the page goes: its address (or "jweb") and title on grey.
// A locked view shows the page itself, over the box.
void *jweb_paint(t_jweb *x, t_object *view) noexcept
{
    t_object *top = view ? patcherview_get_topview(view) : nullptr;
    if (!top || patcherview_get_locked(top)) return nullptr;
    t_jgraphics *g = patcherview_get_jgraphics(view);
    t_rect r = {};
    if (!g || jbox_get_rect_for_view(&x->box.b_ob, view, &r) != ZOL_ERR_NONE) return nullptr;
    jgraphics_set_source_rgba(g, 221.0 / 255.0, 221.0 / 255.0, 221.0 / 255.0, 1.0);
    jgraphics_rectangle(g, 1.0, 1.0, r.width - 2.0, r.height - 2.0);
    jgraphics_fill(g);
    t_symbol *family = fontname_default();
    t_jfont *font = jfont_create(family ? family->s_name : "", 0, 0, 10.0);
    if (!font) return nullptr;
    draw_line(g, font, x->url->s_name[0] ? x->url->s_name : "jweb", 10.0, r.width, 20.0);
    if (x->title->s_name[0]) draw_line(g, font, x->title->s_name, 20.0, r.width, 30.0);
    jfont_destroy(font);
    return nullptr;
}

// Documents of the patcher's own kinds are not pages: the patcher takes those drops.
void *jweb_acceptsdrag(t_jweb *x, t_object *drag, t_object *) noexcept
{
    if (!drag) return answer(false);
    for (const char *role : {"patcher", "helpfile", "object", "prototype", "clipping"})
        if (jdrag_matchdragrole(drag, gensym(role), 0)) return answer(false);
    jdrag_add(drag, &x->box.b_ob, gensym("drag_drag"), "Load %s in web browser", nullptr);
    return answer(true);
}

void read_named_file(t_jweb *x, const std::string &name)
{
    t_atom a;
    atom_setsym(&a, gensym(name.c_str()));
    jweb_readfile(x, gensym("readfile"), 1, &a);
}

void *jweb_dragdrag(t_jweb *x, t_object *drag, t_atom_long index) noexcept
{
    try {
        std::string name = jdrag_getitemstring(drag, index, 0, 0);
        if (name.empty()) return nullptr;
        if (jdrag_matchdragrole(drag, gensym("tutorial"), 0)) name += ".zoltut.xml";
        else if (jdrag_matchdragrole(drag, gensym("vignette"), 0)) name += ".zolvig.xml";
        read_named_file(x, name);
    } catch (...) {
    }
    return nullptr;
}

void *jweb_candropfiles(t_jweb *) noexcept
{
    return answer(true);
}

void *jweb_dropfiles(t_jweb *x, t_atom_long ac, t_atom *av) noexcept
{
    if (ac != 1 || !av || atom_gettype(av) != atomtype_sym) return answer(false);
    try {
        read_named_file(x, atom_getsym(av)->s_name);
    } catch (...) {
    }
    return answer(true);
}

// Turning autosize on keeps the box's distances to the right and bottom edges of each view's
// visible canvas (the last view's stand): the box keeps them as the canvas changes.
void record_margins(t_jweb *x, t_object *view)
{
    t_object *top = patcherview_get_topview(view);
    if (!top || !patcherview_get_visible(top)) return;
    t_symbol *which = patcherview_get_presentation(view) ? gensym("presentation_rect")
                                                         : gensym("patching_rect");
    double r[4] = {};
    if (object_attr_getdouble_array(&x->box.b_ob, which, 4, r) != 4) return;
    t_rect canvas = {};
    object_method(view, gensym("getvisiblecanvasrect"), &canvas);
    x->rightmargin = canvas.width - ((r[0] - canvas.x) + r[2]);
    x->bottommargin = canvas.height - ((r[1] - canvas.y) + r[3]);
}

t_zol_err autosize_set(t_jweb *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    x->autosize = ac > 0 && atom_getlong(av) != 0 ? 1 : 0;
    if (!x->autosize) return ZOL_ERR_NONE;
    each_view(x, [x](MyWebComponent &c) {
        if (t_object *view = c.getView()) record_margins(x, view);
    });
    return ZOL_ERR_NONE;
}

// The margins the components keep when the box sizes itself.
void *jweb_getmargins(t_jweb *x, double *right, double *bottom) noexcept
{
    if (right) *right = x->rightmargin;
    if (bottom) *bottom = x->bottommargin;
    return nullptr;
}

void WebBox::titleChanged(const std::string &text)
{
    x->title = gensym(text.c_str());
    t_atom a;
    atom_setsym(&a, x->title);
    outlet_anything(x->outlet, gensym("title"), 1, &a);
    if (!x->patcher_title) return;
    t_object *patcher = jbox_get_patcher(&x->box.b_ob);
    if (!patcher) return;
    const char *prefix = x->patcher_title_prefix ? x->patcher_title_prefix->s_name : "";
    const std::string shown = prefix[0] ? std::string(prefix) + ": " + text : text;
    t_symbol *title = gensym(shown.c_str());
    jpatcher_set_title(patcher, title);
    if (t_object *view = jpatcher_get_firstview(patcher))
        object_attr_setsym(view, gensym("title"), title);
}

// A "zol:" link's message to the application object, through the one allow-list.
void run_application_link(const char *text)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (weblink_atoms(text, &ac, &av) != ZOL_ERR_NONE) return;
    if (ac > 0) receiver_runlinkmessage(atom_getsym(av), ac - 1, av + 1);
    sysmem_freeptr(av);
}

void send_outlet_link(t_jweb *x, const char *text)
{
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (weblink_atoms(text, &ac, &av) != ZOL_ERR_NONE) return;
    outlet_anything(x->outlet, gensym("zolmessage"), static_cast<int16_t>(ac), av);
    sysmem_freeptr(av);
}

// The documentation's search link reads the page again with the search asked for.
void search_documentation(t_jweb *x, const std::string &link)
{
    std::string address;
    switch (websearch_rewrite(x->url->s_name, link, address)) {
    case WebSearch::not_a_file: return;
    case WebSearch::unresolved:
        object_error(&x->box.b_ob, "could not rewrite URL for search");
        return;
    case WebSearch::rewritten: break;
    }
    t_atom a;
    atom_setsym(&a, gensym(address.c_str()));
    jweb_read(x, gensym("read"), 1, &a);
}

bool WebBox::beforeNavigate(const std::string &url, bool documentation)
{
    switch (weblink_kind(url.c_str())) {
    case WEB_LINK_SEARCH:
        if (documentation) search_documentation(x, url);
        return true;
    case WEB_LINK_APPLICATION:
        if (documentation) run_application_link(url.c_str() + std::strlen("zol:"));
        return true;
    case WEB_LINK_OUTLET:
        send_outlet_link(x, url.c_str() + std::strlen("zolmessage:"));
        return true;
    default: return false;
    }
}

void WebBox::documentComplete(const std::string &url, bool top)
{
    if (!top) return;
    if (!url.empty()) {
        history.add(url, x->title->s_name, static_cast<t_atom_long>(systime_seconds()));
        x->url = gensym(url.c_str());
    }
    tell_port(x);  // a page loaded afresh knows nothing of it
    t_atom a;
    atom_setsym(&a, x->url);
    outlet_anything(x->outlet, gensym("url"), 1, &a);
    redraw_when_shown(x);
}

void WebBox::navigateError(t_atom_long status)
{
    x->url = x->previousurl;
    x->title = x->previoustitle;
    redraw_when_shown(x);
    t_atom a;
    atom_setlong(&a, status);
    outlet_anything(x->outlet, gensym("error"), 1, &a);
}

}  // namespace

void jweb_addengine(t_object *box, WebEngine *engine) noexcept
{
    if (!box || !engine || object_classname(box) != gensym("jweb")) return;
    auto *x = reinterpret_cast<t_jweb *>(box);
    try {
        if (x->web) x->web->add(engine);
    } catch (...) {
    }
}

void jweb_removeengine(t_object *box, WebEngine *engine) noexcept
{
    if (!box || !engine || object_classname(box) != gensym("jweb")) return;
    auto *x = reinterpret_cast<t_jweb *>(box);
    if (x->web) x->web->remove(engine);
}

namespace {

void add_attribute(t_class *c, const char *name, const char *type, long offset,
                   method setter = nullptr)
{
    class_addattr(c, attr_offset_new(name, gensym(type), 0, nullptr, setter, offset));
}

// A value every attribute added from now on starts with, until the sticky values are cleared.
void stick(t_class *c, const char *name, const char *value)
{
    t_atom a;
    atom_setsym(&a, gensym(value));
    t_object *attribute = attribute_new_atoms(name, gensym("symbol"), 0, 1, &a);
    if (attribute &&
        class_sticky(c, gensym("sticky_attr"), gensym(name), attribute) != ZOL_ERR_NONE)
        object_free(attribute);
}

void describe(t_class *c, const char *name, const char *label, bool basic)
{
    class_attr_addattr_parse(c, name, "label", gensym("symbol"), 0, label);
    class_attr_addattr_parse(c, name, "save", gensym("long"), 0, "1");
    if (basic) class_attr_addattr_parse(c, name, "basic", gensym("long"), 0, "1");
}

void add_switch(t_class *c, const char *name, const char *label, bool basic)
{
    class_attr_addattr_parse(c, name, "style", gensym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, name, "default", gensym("char"), 0, "0");
    describe(c, name, label, basic);
}

void add_attributes(t_class *c)
{
    stick(c, "category", "Appearance");
    add_attribute(c, "autosize", "char", offsetof(t_jweb, autosize), as_method(autosize_set));
    add_switch(c, "autosize", "\"Autosize to Containing View\"", true);
    add_attribute(c, "scrollbars", "char", offsetof(t_jweb, scrollbars));
    add_switch(c, "scrollbars", "\"Enable Scrollbars\"", true);
    add_attribute(c, "patcher_title", "char", offsetof(t_jweb, patcher_title));
    add_attribute(c, "patcher_title_prefix", "symbol", offsetof(t_jweb, patcher_title_prefix));
    class_sticky_clear(c, gensym("sticky_attr"), gensym("all"));
    add_attribute(c, "res_report", "char", offsetof(t_jweb, res_report));
    add_switch(c, "res_report", "\"Report Resource Loading\"", false);
    add_attribute(c, "enablefind", "char", offsetof(t_jweb, enablefind));
    add_attribute(c, "rendermode", "char", offsetof(t_jweb, rendermode));
    class_attr_addattr_parse(c, "rendermode", "save", gensym("long"), 0, "1");
    add_attribute(c, "url", "symbol", offsetof(t_jweb, url), as_method(url_set));
    describe(c, "url", "\"Current URL\"", true);
    for (const char *hidden :
         {"patcher_title", "patcher_title_prefix", "enablefind", "rendermode", "ignoreclick"})
        class_attr_addattr_parse(c, hidden, "invisible", gensym("long"), 0, "1");
}

}  // namespace

void jweb_initclass(void) noexcept
{
    if (web_class) return;
    t_class *c = class_new("jweb", as_method(jweb_new), as_method(jweb_free), sizeof(t_jweb),
                           nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    jbox_initclass(c, web_box_flags);
    class_addcodemethod(c, as_method(jweb_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(jweb_freepatcherview), "freepatcherview");
    class_addcodemethod(c, as_method(jweb_vis), "patcherview_vis");
    class_addcodemethod(c, as_method(jweb_notify), "notify");
    class_addcodemethod(c, as_method(jweb_getmargins), "getmargins");
    class_addcodemethod(c, as_method(jweb_paint), "paint");
    class_addcodemethod(c, as_method(jweb_acceptsdrag), "acceptsdrag_locked");
    class_addcodemethod(c, as_method(jweb_acceptsdrag), "acceptsdrag_unlocked");
    class_addcodemethod(c, as_method(jweb_dragdrag), "drag_drag");
    class_addcodemethod(c, as_method(jweb_candropfiles), "candropfiles");
    class_addcodemethod(c, as_method(jweb_dropfiles), "dropfiles");
    class_addmethod(c, as_method(jweb_read), "read", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jweb_readfile), "readfile", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jweb_back), "back", 0);
    class_addmethod(c, as_method(jweb_forward), "forward", 0);
    class_addmethod(c, as_method(jweb_reload), "reload", 0);
    class_addmethod(c, as_method(jweb_port), "port", ZOL_ARG_GIMME, 0);
    class_addmethod(c, as_method(jweb_gethistory), "gethistory", 0);
    class_addmethod(c, as_method(jweb_writehistory), "writehistory", ZOL_ARG_GIMME, 0);
    class_addcodemethod(c, as_method(jweb_canback), "canback");
    class_addcodemethod(c, as_method(jweb_canforward), "canforward");
    class_addcodemethod(c, as_method(jweb_cancut), "cancut");
    class_addcodemethod(c, as_method(jweb_cancopy), "cancopy");
    class_addcodemethod(c, as_method(jweb_canpaste), "canpaste");
    class_addcodemethod(c, as_method(jweb_canselectall), "canselectall");
    class_addcodemethod(c, as_method(jweb_cut), "bcut");
    class_addcodemethod(c, as_method(jweb_copy), "bcopy");
    class_addcodemethod(c, as_method(jweb_paste), "bpaste");
    class_addcodemethod(c, as_method(jweb_selectall), "selectall");
    class_addcodemethod(c, as_method(jweb_invis), "patcherview_invis");
    class_addcodemethod(c, as_method(jweb_showfind), "showfind");
    class_addcodemethod(c, as_method(jweb_findtextchanged), "findtextchanged");
    class_addcodemethod(c, as_method(jweb_findnext), "findnextclicked");
    class_addcodemethod(c, as_method(jweb_findnext), "findreturnkeypressed");
    class_addcodemethod(c, as_method(jweb_findprevious), "findprevclicked");
    class_addcodemethod(c, as_method(jweb_finddone), "finddoneclicked");
    class_addcodemethod(c, as_method(jweb_find_enableselectall), "find_enableselectall");
    add_attributes(c);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 320. 240.");
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) web_class = c;
}
