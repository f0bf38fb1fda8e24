// SPDX-License-Identifier: GPL-3.0-or-later
/* The clue window: one per process, made on the first show and freed when the user closes it
   or at quit. What it shows (the last headline, text and kind) outlives it and comes back with
   the next show; a text set while there is no window is only remembered. Main thread. */
#include "ui/windows/toolwindows/clue_internal.h"

#include <map>
#include <string>
#include <utility>

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolwindows/ClueState.h"
#include "ui/windows/toolwindows/ClueWindow.h"
#include "zol_attr.h"
#include "zol_fontinfo.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

struct Jclue {
    t_object ob;
    ClueWindow *window;  // owned
    char imbedded;       // the first show's notice was sent
    char attached;       // listens to its window
    char user;           // a user clue is shown
};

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

juce::Colour colour_of(const double c[4])
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(c[0]), static_cast<float>(c[1]),
                                       static_cast<float>(c[2]), static_cast<float>(c[3]));
}
}  // namespace clue_local

juce::String default_fontname()
{
    t_symbol *name = fontname_default();
    return juce::String::fromUTF8(name ? name->s_name : "");
}

// Background, texts and layout of the window from the state.
namespace clue_local {
void apply(Jclue *x)
{
    ClueState &s = state();
    x->user = s.kind != 0;
    ClueContent &c = x->window->content();
    c.setBackground(colour_of(x->user ? s.userBackground : s.systemBackground));
    c.headline.setText(juce::String::fromUTF8(s.headline.c_str()));
    c.text.setText(juce::String::fromUTF8(s.text.c_str()));
    object_attr_touch(x, gensym("headline"));
    object_attr_touch(x, gensym("text"));
    c.resized();
}
}  // namespace clue_local

t_zol_err text_get(Jclue *x, t_object *, int32_t *ac, t_atom **av, bool headline) noexcept
{
    char alloc = 0;
    if (!ac || !av || atom_alloc(ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    juce::String text;
    if (x->window) {
        ClueContent &c = x->window->content();
        text = headline ? c.headline.getText() : c.text.getText();
    }
    atom_setsym(*av, gensym(text.toRawUTF8()));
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
    if (!x->window) return nullptr;
    juce::String name = default_fontname();
    x->window->content().headline.setFontName(name);
    x->window->content().text.setFontName(name);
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

void jclue_objfree(Jclue *x) noexcept
{
    if (current == x) current = nullptr;
    delete x->window;
    x->window = nullptr;
}

// The window is closing: remember where it was; only a close by the user (not quitting) keeps
// it from coming back at start-up. The object goes with its window.
void window_closed(Jclue *x)
{
    ClueState &s = state();
    s.rememberRect(x->window->contentRect());
    t_object *app = clue_local::application();
    if (!app || object_attr_getlong(app, gensym("quitting")) == 0) s.startup = 0;
    object_free(x);
}

Jclue *make_clue()
{
    if (!jclue_class) jclue_initclass();
    auto *x = static_cast<Jclue *>(object_alloc(jclue_class));
    if (!x) return nullptr;
    ClueState &s = state();
    try {
        t_symbol *title = symbol_tr(gensym("Clue"));
        x->window = new ClueWindow(juce::String::fromUTF8(title->s_name), s.windowRect(),
                                   clue_local::colour_of(s.systemBackground));
    } catch (...) {
        x->window = nullptr;
    }
    if (!x->window) {
        object_free(x);
        return nullptr;
    }
    for (ClueTextBox *box : {&x->window->content().headline, &x->window->content().text})
        box->setTextColour(clue_local::colour_of(s.textColour));
    jclue_updatelookandfeel(x);
    x->window->onClose = [x] { window_closed(x); };
    return x;
}

// Headless runs and threads other than the message thread have nowhere to show it.
bool can_draw()
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages && messages->isThisTheMessageThread() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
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
    if (!x->window->isOnDesktop()) x->window->addToDesktop();
    x->window->setVisible(true);
    x->imbedded = 1;
    if (active && liveobject_check(active)) object_method(active, gensym("bringtofront"));
    x->attached = 1;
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
    if (current && current->window) clue_local::apply(current);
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

ClueWindow *jclue_window() noexcept
{
    return current ? current->window : nullptr;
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
