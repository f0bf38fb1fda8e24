// SPDX-License-Identifier: GPL-3.0-or-later
/* The web box. Each patcher view that shows it gets a web view component of its own, which the
   view owns from the moment it is handed over; the box keeps safe pointers to them, so a view
   that deletes one leaves nothing dangling here. The components attach the box to their top
   views, whose changes (lock, presentation, the visible canvas) come back through the
   box's notify and are passed on to the components of that view. The edit and search messages
   go to every component, which offers none of them yet. */
#include "hosting/web/jweb.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "ui/widgets/MyWebComponent.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {

constexpr int32_t web_box_flags = 67;

using WebViews = std::vector<juce::Component::SafePointer<MyWebComponent>>;

struct t_jweb {
    t_jbox box;
    char autosize;        /* fills its view to the margins */
    char scrollbars;      /* kept for the view's scroll bars */
    t_symbol *url;        /* the address shown; never null once made */
    double rightmargin;   /* patcher units kept to the view's right edge when sizing itself */
    double bottommargin;  /* the same to the bottom edge */
    WebViews *views;      /* made in jweb_new, deleted in jweb_free; the views own the items */
};

t_class *web_class = nullptr;

template <typename F>
void each_view(t_jweb *x, F &&f)
{
    if (!x->views) return;
    WebViews copy = *x->views;  // a component's answer may reach the box again
    for (auto &c : copy)
        if (MyWebComponent *view = c.getComponent()) f(*view);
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
    x->url = gensym("");
    try {
        x->views = new WebViews();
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
    delete x->views;
    x->views = nullptr;
    jbox_free(&x->box);
}

t_zol_err url_set(t_jweb *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    t_symbol *url = ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av) : nullptr;
    x->url = url ? url : gensym("");
    each_view(x, [x](MyWebComponent &view) { view.navigate(x->url->s_name); });
    return ZOL_ERR_NONE;
}

void *jweb_newpatcherview(t_jweb *x, t_object *view) noexcept
{
    if (!view || !x->views || !zgetfn(view, gensym("setcontainedcomponent"))) return nullptr;
    MyWebComponent *made = nullptr;
    try {
        auto component = std::make_unique<MyWebComponent>(&x->box.b_ob, view);
        made = component.get();
        x->views->emplace_back(made);
        object_method(view, gensym("setcontainedcomponent"), x, component.release());
    } catch (...) {
        return nullptr;
    }
    // The view shows it now: the browser follows the view it is placed in.
    juce::Component::SafePointer<MyWebComponent> shown(made);
    if (shown) shown->createBrowser();
    if (shown && x->url->s_name[0]) shown->navigate(x->url->s_name);
    return nullptr;
}

// A view is shown: its components follow it from now on (a view is not yet shown when it
// makes them).
void *jweb_vis(t_jweb *x, t_object *view) noexcept
{
    each_view(x, [view](MyWebComponent &c) {
        if (view && c.getView() == view) c.updateFromPatcherView();
    });
    return nullptr;
}

void *jweb_freepatcherview(t_jweb *x, t_object *view) noexcept
{
    if (!x->views) return nullptr;
    each_view(x, [view](MyWebComponent &c) { c.viewGone(view); });
    std::erase_if(*x->views, [](const auto &c) { return c.getComponent() == nullptr; });
    return nullptr;
}

void *jweb_notify(t_jweb *x, t_symbol *s, t_symbol *msg, void *sender, void *data) noexcept
{
    if (sender && msg == gensym("free")) {
        each_view(x, [sender](MyWebComponent &c) { c.viewGone(static_cast<t_object *>(sender)); });
    } else if (sender && msg == gensym("attr_modified")) {
        each_view(x, [sender](MyWebComponent &c) {
            if (c.getAttachedView() == sender) c.updateFromPatcherView();
        });
    }
    jbox_notify(&x->box, s, msg, sender, data);
    return nullptr;
}

// The margins the components keep when the box sizes itself.
void *jweb_getmargins(t_jweb *x, double *right, double *bottom) noexcept
{
    if (right) *right = x->rightmargin;
    if (bottom) *bottom = x->bottommargin;
    return nullptr;
}

void command_all(t_jweb *x, int command)
{
    each_view(x, [command](MyWebComponent &c) { c.execCommand(command); });
}

void jweb_copy(t_jweb *x) noexcept
{
    command_all(x, 15);
}

void jweb_cut(t_jweb *x) noexcept
{
    command_all(x, 16);
}

void jweb_paste(t_jweb *x) noexcept
{
    command_all(x, 26);
}

void jweb_selectall(t_jweb *x) noexcept
{
    command_all(x, 31);
}

void find_all(t_jweb *x, t_symbol *text, bool forward)
{
    if (!text) return;
    each_view(x, [text, forward](MyWebComponent &c) { c.findText(text->s_name, forward); });
}

void jweb_findnext(t_jweb *x, t_symbol *text) noexcept
{
    find_all(x, text, true);
}

void jweb_findprevious(t_jweb *x, t_symbol *text) noexcept
{
    find_all(x, text, false);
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
    class_addmethod(c, as_method(jweb_copy), "copy", 0);
    class_addmethod(c, as_method(jweb_cut), "cut", 0);
    class_addmethod(c, as_method(jweb_paste), "paste", 0);
    class_addmethod(c, as_method(jweb_selectall), "selectall", 0);
    class_addmethod(c, as_method(jweb_findnext), "findnext", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(jweb_findprevious), "findprevious", ZOL_ARG_SYM, 0);
    class_addattr(c, attr_offset_new("url", gensym("symbol"), 0, nullptr, as_method(url_set),
                                     offsetof(t_jweb, url)));
    class_addattr(c, attr_offset_new("autosize", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jweb, autosize)));
    class_addattr(c, attr_offset_new("scrollbars", gensym("char"), 0, nullptr, nullptr,
                                     offsetof(t_jweb, scrollbars)));
    for (const char *saved : {"url", "autosize", "scrollbars"})
        class_attr_addattr_parse(c, saved, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0. 0. 320. 240.");
    if (class_register(gensym("box"), c) == ZOL_ERR_NONE) web_class = c;
}
