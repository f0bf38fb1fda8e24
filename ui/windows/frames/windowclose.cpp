// SPDX-License-Identifier: GPL-3.0-or-later
/* Closing a window: a retained window is hidden, any other is asked whether it may close,
   asked to save its changes, has its dependent windows closed first and is then freed by its
   owner; closing the last visible ordinary window asks the application to quit. Every answer
   other than one that goes on keeps the document: a failed or unknown prompt answer cancels,
   and a window's "dirty" is cleared only once its close goes on to the end. Main thread. */
#include "ui/windows/frames/windowlist_internal.h"

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/windows/frames/ZolTopLevelWindow.h"
#include "ui/windows/frames/jwind_internal.h"
#include "zol_app.h"
#include "zol_attr.h"
#include "zol_patcher.h"
#include "zol_translation.h"
#include "zol_windows.h"

namespace {

namespace windowclose_local {
bool live(t_object *x)
{
    return x && liveobject_check(x);
}

t_object *application()
{
    t_object *app = gensym("zol")->s_thing;
    return live(app) ? app : nullptr;
}
}  // namespace windowclose_local

t_jwind *jwind_of(t_object *window)
{
    if (!windowclose_local::live(window) || object_classname(window) != gensym("jwind"))
        return nullptr;
    return reinterpret_cast<t_jwind *>(window);
}

namespace windowclose_local {
t_atom_long ask(t_object *owner, const char *what)
{
    t_symbol *s = gensym(what);
    if (!live(owner) || !zgetfn(owner, s)) return 0;
    return reinterpret_cast<t_ptr_int>(object_method(owner, s));
}

bool named(t_symbol *s)
{
    return s && s->s_name[0];
}
}  // namespace windowclose_local

t_symbol *document_name(t_object *owner)
{
    for (const char *attribute : {"filename", "name", "title"}) {
        t_symbol *s = object_attr_getsym(owner, gensym(attribute));
        if (windowclose_local::named(s)) return s;
    }
    return gensym("");
}

namespace windowclose_local {
t_object *patcher_of(t_object *owner)
{
    if (!live(owner)) return nullptr;
    auto *p = static_cast<t_object *>(object_attr_getobj(owner, gensym("patcher")));
    return live(p) ? p : nullptr;
}
}  // namespace windowclose_local

// patcher is inside (or is) outer, through its chain of parents.
namespace windowclose_local {
bool inside(t_object *patcher, t_object *outer)
{
    for (int depth = 0; patcher && depth < 4096; ++depth) {
        if (patcher == outer) return true;
        patcher = jpatcher_get_parentpatcher(patcher);
    }
    return false;
}
}  // namespace windowclose_local

// The dirty windows of this window's patcher or of patchers inside it, last entry first.
int32_t close_dependents(t_object *window, t_object *patcher)
{
    if (!patcher) return 0;
    for (int32_t i = jwind_getcount(); --i >= 0;) {
        if (i >= jwind_getcount()) continue;
        t_object *other = jwind_getat(i);
        t_jwind *o = jwind_of(other);
        if (!o || other == window || !windowclose_local::live(o->owner)) continue;
        if (object_attr_getlong(o->owner, gensym("dirty")) != 1) continue;
        if (!windowclose_local::inside(windowclose_local::patcher_of(o->owner), patcher)) continue;
        if (jwind_close(other) != 0) return -1;
    }
    return 0;
}

enum class Prompt { close, closeclean, straightclean, straight, cancel };

// The save question, through the owner's own handling first. The owner or the window may be
// gone once a modal prompt returns: then nothing more is sent and the close is cancelled.
Prompt ask_to_save(t_object *window, t_object *owner)
{
    if (ZolTopLevelWindow *c = jwind_of(window)->component) c->toFront(true);
    char prompt[2048];
    strnformat_tr(prompt, sizeof prompt, "Save changes to %s before closing?",
                  document_name(owner)->s_name);
    t_symbol *okclose = gensym("okclose");
    if (zgetfn(owner, okclose)) {
        int16_t answer = 0;
        object_method(owner, okclose, prompt, &answer);
        if (!windowclose_local::live(owner) || !jwind_of(window)) return Prompt::cancel;
        if (answer == 2) return Prompt::straightclean;
        if (answer == 3) return Prompt::straight;
        if (answer == 4) return Prompt::cancel;
    }
    int32_t pressed = wind_advise(window, "%s", prompt);
    if (!windowclose_local::live(owner) || !jwind_of(window) || jwind_of(window)->owner != owner)
        return Prompt::cancel;
    if (pressed == 1) {
        auto saved = reinterpret_cast<t_ptr_int>(object_method(window, gensym("save")));
        if (!windowclose_local::live(owner) || !jwind_of(window)) return Prompt::cancel;
        return saved != 0 ? Prompt::cancel : Prompt::close;
    }
    if (pressed == 2) return Prompt::closeclean;
    return Prompt::cancel;  // "Cancel", or no answer at all
}

void set_clean(t_object *owner)
{
    if (windowclose_local::live(owner)) object_attr_setlong(owner, gensym("dirty"), 0);
}

bool another_ordinary_window_shows(t_object *window)
{
    for (int32_t i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i) {
        juce::TopLevelWindow *w = juce::TopLevelWindow::getTopLevelWindow(i);
        auto *z = dynamic_cast<ZolTopLevelWindow *>(w);
        if (!w || (z && z->getWindowObject() == window)) continue;
        if (w->isVisible() && !ZolTopLevelWindow::isFloating(w)) return true;
    }
    return false;
}

void quit_when_last(t_object *window)
{
    t_object *app = windowclose_local::application();
    if (!app || object_attr_getlong(app, gensym("quitting")) != 0) return;
    if (another_ordinary_window_shows(window)) return;
    object_method_typed(app, gensym("quitnow"), 0, nullptr, nullptr);
}

int32_t really_close(t_object *window, t_object *owner)
{
    if (windowclose_local::ask(owner, "forbidclose") != 0) return -1;
    bool clean = false;
    bool dependents = true;
    if (object_attr_getlong(owner, gensym("dirty")) == 1) {
        switch (ask_to_save(window, owner)) {
        case Prompt::cancel: return -1;
        case Prompt::close: break;
        case Prompt::closeclean: clean = true; break;
        case Prompt::straightclean: clean = true; dependents = false; break;
        case Prompt::straight: dependents = false; break;
        }
    }
    if (dependents && close_dependents(window, windowclose_local::patcher_of(owner)) != 0)
        return -1;
    if (!windowclose_local::live(owner) || !jwind_of(window)) return -1;
    if (clean) set_clean(owner);
    object_method(owner, gensym("close"));
    return 0;
}

// The disable-quit setting: with 0, quits when no window shows.
void disablequit(t_atom_long flag) noexcept
{
    if (flag != 0) return;
    for (int32_t i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (juce::TopLevelWindow::getTopLevelWindow(i)->isVisible()) return;
    if (t_object *app = windowclose_local::application())
        object_method_typed(app, gensym("quitnow"), 0, nullptr, nullptr);
}

int32_t closeall_pass(bool closeable_only)
{
    for (int32_t i = jwind_getcount(); --i >= 0;) {
        if (i >= jwind_getcount()) i = jwind_getcount() - 1;
        if (i < 0) break;
        t_object *w = jwind_getat(i);
        if (!w) continue;
        if (closeable_only && object_attr_getlong(w, gensym("hasclose")) != 1) continue;
        if (jwind_close(w) != 0) return -1;
    }
    return 0;
}

int32_t closeall(void) noexcept
{
    if (closeall_pass(true) != 0) return -1;
    return closeall_pass(false);
}

}  // namespace

int32_t jwind_close(t_object *window) noexcept
{
    t_jwind *x = jwind_of(window);
    if (!x) return -1;
    t_object *owner = x->owner;
    bool override = windowclose_local::ask(owner, "refcountoverride") != 0;
    if (override || x->refcount == 0) {
        if (!windowclose_local::live(owner)) return -1;
        if (really_close(window, owner) != 0) return -1;
    } else if (x->component) {
        if (windowclose_local::live(owner) && zgetfn(owner, gensym("hidewindow")))
            object_method(owner, gensym("hidewindow"));
        else if (jwind_of(window))
            object_method(window, gensym("invis"));
    }
    quit_when_last(window);
    return 0;
}

void windowclose_addmethods(t_class *c) noexcept
{
    class_addcodemethod(c, as_method(closeall), "closeall");
    gensym("jwind_setdisablequitonlastwindowclosed")->s_thing =
        reinterpret_cast<t_object *>(as_method(disablequit));
}
