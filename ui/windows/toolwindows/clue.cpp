// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window: one per process, itself a locked patcher holding two comment boxes (the
   headline, bold, and the text under it), shown as a floating window. The clue object is made
   on the first show and goes with its patcher, which the user's closing of the window frees
   (or quit does). What it shows (the last headline, text and kind) outlives it and comes back
   with the next show; a text set while there is no window is only remembered. Main thread. */
#include "ui/windows/toolwindows/clue_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_services.h"
#include "ui/windows/frames/windowpatcher.h"
#include "ui/windows/toolwindows/ClueState.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_jbox.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_sched.h"
#include "zol_strutil.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

struct Jclue {
    t_object ob;
    t_object *patcher;   // the clue patcher; freed by its window's closing, or by ours
    t_object *text;      // comment box of the patcher
    t_object *headline;  // comment box of the patcher
    t_object *view;      // the patcher's first view, attached while the window exists
    char imbedded;       // the first show's notice was sent
    char attached;       // listens to its view
    char user;           // a user clue is shown
    t_qelem *attacher;   // attaches to the view on a later pass of the main loop
};

constexpr double headline_height = 18;
constexpr double gap = 2;

t_class *jclue_class = nullptr;
Jclue *current = nullptr;

ClueState &state()
{
    static ClueState *s = new ClueState;  // outlives every quit-time caller
    return *s;
}

// Texts by (class name, key); main thread. Outlives every quit-time caller.
std::map<std::pair<t_symbol *, t_symbol *>, std::string> &class_texts()
{
    static auto *texts = new std::map<std::pair<t_symbol *, t_symbol *>, std::string>;
    return *texts;
}

namespace clue_local {
t_object *application()
{
    t_object *app = gensym("zol")->s_thing;
    return app && liveobject_check(app) ? app : nullptr;
}

t_symbol *name_of(void *data)
{
    return data ? static_cast<t_symbol *>(object_method(data, gensym("getname"))) : nullptr;
}

t_object *first_view(Jclue *x)
{
    return x->patcher ? static_cast<t_object *>(object_attr_getobj(x->patcher, gensym("firstview")))
                      : nullptr;
}

// The text a comment box holds now.
std::string box_text(t_object *box)
{
    t_object *field = box ? jbox_get_textfield(box) : nullptr;
    char *text = nullptr;
    t_ptr_size size = 0;
    if (field) object_method(field, gensym("gettextptr"), &text, &size);
    return text ? std::string(text, size) : std::string();
}

// The window is the program's own, never saved: its changes leave nothing to ask about when
// it closes.
void clean(Jclue *x)
{
    if (x->patcher) object_attr_setlong(x->patcher, gensym("dirty"), 0);
}

// The headline spans the view's width at the top; the text starts under it.
void layout(Jclue *x)
{
    t_rect r = {};
    if (!x->view || !x->headline || !x->text ||
        object_attr_get_rect(x->view, gensym("rect"), &r) != ZOL_ERR_NONE)
        return;
    t_symbol *which = gensym(object_attr_getlong(x->view, gensym("presentation"))
                                 ? "presentation_rect"
                                 : "patching_rect");
    double head[4] = {0, 0, r.width, headline_height};
    object_attr_setdouble_array(x->headline, which, 4, head);
    object_attr_getdouble_array(x->headline, which, 4, head);
    const double body[4] = {head[0], head[1] + head[3] + gap, head[2], r.height};
    object_attr_setdouble_array(x->text, which, 4, body);
    clean(x);
}

void set_box_text(t_object *box, const std::string &text)
{
    if (!box) return;
    object_method(box, gensym("settext"), text.c_str());
    jbox_redraw(reinterpret_cast<t_jbox *>(box));
}

// Background, texts and layout from the state.
void apply(Jclue *x)
{
    ClueState &s = state();
    x->user = s.kind != 0;
    object_attr_setdouble_array(x->patcher, gensym("locked_bgcolor"), 4,
                                x->user ? s.userBackground : s.systemBackground);
    set_box_text(x->headline, s.headline);
    set_box_text(x->text, s.text);
    object_attr_touch(x, gensym("headline"));
    object_attr_touch(x, gensym("text"));
    layout(x);
    clean(x);
}

// The view went out of sight: its rectangle is remembered, and only a close by the user (not
// quitting) keeps the window from coming back at start-up.
void view_hidden(Jclue *x)
{
    ClueState &s = state();
    t_rect r = {};
    if (object_attr_get_rect(x->view, gensym("rect"), &r) == ZOL_ERR_NONE) s.rememberRect(r);
    t_object *app = application();
    if (!app || object_attr_getlong(app, gensym("quitting")) == 0) s.startup = 0;
}

void forget(Jclue *x)
{
    if (x->attacher) qelem_unset(x->attacher);
    if (x->view) object_detach_byptr(x, x->view);
    if (x->patcher) object_detach_byptr(x, x->patcher);
    x->view = nullptr;
    x->patcher = nullptr;
    x->headline = nullptr;
    x->text = nullptr;
}
}  // namespace clue_local

t_zol_err text_get(Jclue *x, t_object *, int32_t *ac, t_atom **av, bool headline) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    std::string text;
    try {
        text = clue_local::box_text(headline ? x->headline : x->text);
    } catch (...) {
    }
    atom_setsym(*av, gensym(text.c_str()));
    *ac = 1;
    return ZOL_ERR_NONE;
}

t_zol_err headline_get(Jclue *x, t_object *a, int32_t *ac, t_atom **av) noexcept
{
    return text_get(x, a, ac, av, true);
}

t_zol_err textattr_get(Jclue *x, t_object *a, int32_t *ac, t_atom **av) noexcept
{
    return text_get(x, a, ac, av, false);
}

namespace clue_local {
t_zol_err refuse_set(Jclue *, t_object *, int32_t, t_atom *) noexcept
{
    return ZOL_ERR_GENERIC;
}
}  // namespace clue_local

void *jclue_updatelookandfeel(Jclue *x) noexcept
{
    t_symbol *name = fontname_default();
    for (t_object *box : {x->headline, x->text})
        if (box && name) object_attr_setsym(box, gensym("fontname"), name);
    return nullptr;
}

// The command state: handled, and enabled when the command's enabler answers non-zero.
void *jclue_updatecommand(Jclue *x, t_symbol *name, int32_t *handled) noexcept
{
    method enabler = nullptr;
    if (handled) *handled = 1;
    if (object_getenabler(x, name, &enabler) != ZOL_ERR_NONE || !enabler) return nullptr;
    return enabler(x, name) ? reinterpret_cast<void *>(t_ptr_int(1)) : nullptr;
}

void *jclue_notify(Jclue *x, t_symbol *, t_symbol *msg, void *sender, void *data) noexcept
{
    if (!sender) return nullptr;
    if (msg == gensym("free") && sender == x->patcher) {
        clue_local::forget(x);
        object_free(x);  // the next show makes a new one
    } else if (msg == gensym("free") && sender == x->view) {
        object_detach_byptr(x, x->view);
        x->view = nullptr;
    } else if (msg == gensym("attr_modified") && sender == x->view) {
        t_symbol *name = clue_local::name_of(data);
        if (name == gensym("rect")) {
            clue_local::layout(x);
        } else if (name == gensym("visible")) {
            if (object_attr_getlong(x->view, gensym("visible"))) state().startup = 1;
            else clue_local::view_hidden(x);
        }
    }
    return nullptr;
}

// Run from the queue: the clue object starts listening to its view.
void attach_view(Jclue *x) noexcept
{
    t_object *view = clue_local::first_view(x);
    if (!view || x->view == view) return;
    if (x->view) object_detach_byptr(x, x->view);
    x->view = view;
    object_attach_byptr_register(x, view, gensym("nobox"));
    x->attached = 1;
    clue_local::layout(x);
}

void jclue_objfree(Jclue *x) noexcept
{
    if (current == x) current = nullptr;
    t_object *patcher = x->patcher;
    clue_local::forget(x);
    if (x->attacher) qelem_free(x->attacher);
    x->attacher = nullptr;
    if (patcher && liveobject_check(patcher)) object_free(patcher);
}

namespace clue_local {
// The patcher: a locked, floating window that stays out of the way of editing.
t_object *make_patcher()
{
    ClueState &s = state();
    const double *bg = s.systemBackground;
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @bgcolor %.6f %.6f %.6f %.6f @presentation 0 "
                  "@noedit 1 @toolbarid \"\"",
                  s.rect[0], s.rect[1], s.rect[2], s.rect[3], bg[0], bg[1], bg[2], bg[3]);
    // The title holds no format: it joins the dictionary as it is.
    t_object *patcher = windowpatcher_new(text, symbol_tr(gensym("Clue")));
    if (!patcher) return nullptr;
    object_method_parse(patcher, gensym("window"), "flags float", nullptr);
    object_method_parse(patcher, gensym("window"), "exec", nullptr);
    object_method(patcher, gensym("noedit"));
    return patcher;
}

t_object *make_box(t_object *patcher, double y, double height, bool bold)
{
    ClueState &s = state();
    t_symbol *font = fontname_default();
    char name[512];
    std::snprintf(name, sizeof name, "%s", quotestring(font ? font->s_name : ""));
    t_object *box = newobject_strformat(
        patcher,
        bold ? "@zolclass comment @patching_rect %.6f %.6f %.6f %.6f @fontname %s \t\t"
               "@fontsize 12.76 @fontface 1 @bgcolor 1. 1. 1. 0."
             : "@zolclass comment @patching_rect %.6f %.6f %.6f %.6f @fontname %s \t\t"
               "@fontsize 12.76 @bgcolor 1. 1. 1. 0.",
        0.0, y, s.rect[2], height, name);
    if (box) object_attr_setdouble_array(box, gensym("textcolor"), 4, s.textColour);
    return box;
}
}  // namespace clue_local

Jclue *make_clue()
{
    if (!jclue_class) jclue_initclass();
    auto *x = static_cast<Jclue *>(object_alloc(jclue_class));
    if (!x) return nullptr;
    x->attacher = qelem_new(x, as_method(attach_view));
    x->patcher = clue_local::make_patcher();
    if (!x->patcher || !x->attacher) {
        object_free(x);
        return nullptr;
    }
    object_attach_byptr_register(x, x->patcher, gensym("nobox"));
    const double height = state().rect[3];
    x->headline = clue_local::make_box(x->patcher, 0, headline_height, true);
    x->text = clue_local::make_box(x->patcher, headline_height + gap, height - headline_height,
                                   false);
    clue_local::clean(x);
    return x;
}

// Headless runs and threads other than the message thread have nowhere to show it.
bool can_draw()
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages && messages->isThisTheMessageThread() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}

// The patcher's views hear that it now lives in a window of its own.
void tell_imbed(Jclue *x)
{
    t_atom a;
    atom_setsym(&a, gensym("imbed"));
    for (t_object *view = clue_local::first_view(x); view; view = jpatcher_nextview(x->patcher, view))
        object_method_typed(view, gensym("patchernotify"), 1, &a, nullptr);
}

void quit_task(void *) noexcept
{
    jclue_free();
}

}  // namespace

void jclue_initclass(void) noexcept
{
    if (jclue_class) return;
    t_class *c = class_new("jclue", nullptr, as_method(jclue_objfree), sizeof(Jclue), nullptr, 0);
    if (!c) return;
    class_addattr(c, attribute_new("headline", gensym("symbol"), 0, as_method(headline_get),
                                   as_method(clue_local::refuse_set)));
    class_addattr(c, attribute_new("text", gensym("symbol"), 0, as_method(textattr_get),
                                   as_method(clue_local::refuse_set)));
    class_addmethod(c, as_method(jclue_notify), "notify", ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(jclue_updatelookandfeel), "updatelookandfeel");
    class_addcodemethod(c, as_method(jclue_updatecommand), "updatecommand");
    class_register(gensym("nobox"), c);
    jclue_class = c;
    jclue_takecolours();
    jclue_defineprefs();
    quittask_install(as_method(quit_task), nullptr);
}

void jclue_show(void) noexcept
{
    if (!current && !can_draw()) return;
    if (!current) current = make_clue();
    Jclue *x = current;
    if (!x) return;
    t_object *app = clue_local::application();
    auto *active = app ? static_cast<t_object *>(object_attr_getobj(app, gensym("activewindow")))
                       : nullptr;
    object_method(x->patcher, gensym("vis"));
    if (!x->imbedded) {
        tell_imbed(x);
        x->imbedded = 1;
    }
    if (active && liveobject_check(active)) object_method(active, gensym("bringtofront"));
    if (t_object *view = clue_local::first_view(x)) {
        object_attr_setobj(view, gensym("owner"), x);
        object_attr_setlong(view, gensym("listwindow"), 0);
    }
    if (!x->attached) qelem_set(x->attacher);
    ClueState &s = state();
    jclue_settext(s.kind, s.headline.c_str(), s.text.c_str());
    s.startup = 1;
}

void jclue_settext(int32_t kind, const char *headline, const char *text) noexcept
{
    ClueState &s = state();
    try {
        s.headline = headline ? headline : "";
        s.text = text ? text : "";
    } catch (...) {
        return;
    }
    if (kind != -1) s.kind = kind;
    if (current && current->patcher) clue_local::apply(current);
}

const char *jclue_headline(void) noexcept
{
    return state().headline.c_str();
}

const char *jclue_text(void) noexcept
{
    return state().text.c_str();
}

int32_t jclue_kind(void) noexcept
{
    return state().kind;
}

t_object *jclue_object(void) noexcept
{
    return current ? &current->ob : nullptr;
}

t_object *jclue_patcher(void) noexcept
{
    return current ? current->patcher : nullptr;
}

t_object *jclue_view() noexcept
{
    return current ? clue_local::first_view(current) : nullptr;
}

void jclue_free(void) noexcept
{
    if (current) object_free(current);
}

ClueState &clue_state() noexcept
{
    return state();
}

void jclue_setclasstext(t_symbol *classname, t_symbol *key, const char *text) noexcept
{
    if (!classname || !key || !text) return;
    try {
        class_texts()[{classname, key}] = text;
    } catch (...) {
    }
}

const char *jclue_classtext(t_symbol *classname, t_symbol *key) noexcept
{
    auto &texts = class_texts();
    auto found = texts.find({classname, key});
    return found == texts.end() ? nullptr : found->second.c_str();
}
