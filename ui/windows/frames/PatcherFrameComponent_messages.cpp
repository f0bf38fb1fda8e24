// SPDX-License-Identifier: GPL-3.0-or-later
/* The find bar, and the message bar that shows the first error the patcher queued for its
   window. A link in the message bar may come from any object: the bar opens web and file
   addresses itself, and the frame runs "zol:" ones only through the application's allow-list
   of actions. */
#include "ui/windows/frames/PatcherFrameComponent.h"

#include "kernel/object/objects/liveobject_check.h"
#include "kernel/object/hooks/view_hooks.h"
#include "ui/console/reveal_internal.h"
#include "ui/widgets/FindComponent.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_patcher.h"

namespace {

constexpr int findMilliseconds = 150;
constexpr int messageMilliseconds = 250;

t_object *view_patcher(t_object *view)
{
    return view ? static_cast<t_object *>(object_attr_getobj(view, gensym("patcher"))) : nullptr;
}

// The first queued error of the view's patcher, freed with the holder.
struct FirstError {
    explicit FirstError(t_object *patcher) : d(patcher ? jpatcher_get_obtrusive_error(patcher) : nullptr) {}
    ~FirstError()
    {
        if (d) object_free(d);
    }
    FirstError(const FirstError &) = delete;
    FirstError &operator=(const FirstError &) = delete;

    // The entry's object when it is a live one.
    t_object *object(const char *key) const
    {
        t_object *o = nullptr;
        if (!d || dictionary_getobject(d, gensym(key), &o) != ZOL_ERR_NONE || !o) return nullptr;
        return liveobject_check(o) ? o : nullptr;
    }
    juce::String string(const char *key) const
    {
        const char *s = nullptr;
        if (!d || dictionary_getstring(d, gensym(key), &s) != ZOL_ERR_NONE || !s) return {};
        return juce::String::fromUTF8(s);
    }
    t_symbol *symbol(const char *key) const
    {
        t_symbol *s = nullptr;
        if (!d || dictionary_getsym(d, gensym(key), &s) != ZOL_ERR_NONE) return nullptr;
        return s;
    }

    t_dictionary *d;
};

// Views tinge boxes: the object's box when it has one.
void tinge(t_object *view, t_object *object)
{
    t_object *box = nullptr;
    object_obex_lookup(object, gensym("#B"), &box);
    t_object *shown = box ? box : object;
    object_show_tinge(view, 1, &shown, nullptr);
}

}  // namespace

void PatcherFrameComponent::showFindBar(bool show, bool extraOptions)
{
    if (!findBar) return;
    juce::Component *focused = juce::Component::getCurrentlyFocusedComponent();
    const bool hadFocus = focused && (focused == findBar.get() || findBar->isParentOf(focused));
    findBar->setShowSelectAll(extraOptions);
    findBar->setVisible(true);
    findBar->selectSearchText(show);
    if (findBarContainer) findBarContainer->setShown(show, findMilliseconds);
    if (hadFocus && !show)
        if (juce::Component *canvas = getCurrentPatcherComponent()) canvas->grabKeyboardFocus();
    relayout(0);
}

void PatcherFrameComponent::updateMessageBar()
{
    t_object *patcher = view_patcher(patcherView);
    if (!patcher || !messageBar) return;
    {
        FirstError error(patcher);
        t_object *object = error.object("object");
        t_symbol *cls = object ? object_classname(object) : nullptr;
        const bool hidden =
            messageBar->setMessage(cls ? juce::String::fromUTF8(cls->s_name) : juce::String(),
                                   error.string("message"), error.string("linktext"),
                                   error.string("hyperlink"), error.symbol("dontshowid"),
                                   {}) != 0;
        if (messageBar->getHeight() > 0 && messageBarContainer)
            messageBarContainer->setShown(!hidden, messageMilliseconds);
    }
    relayout(0);
}

void PatcherFrameComponent::messageBarClicked(MessageBarComponent *)
{
    t_object *patcher = view_patcher(patcherView);
    if (!patcher) return;
    FirstError error(patcher);
    t_object *object = error.object("object");
    if (!object) return;
    t_object *own = nullptr;
    object_obex_lookup(object, gensym("#P"), &own);
    if (!own) return;
    t_object *view = patcherView;
    if (own != patcher) {
        // Its patcher's window comes up; the object is tinged in that view.
        if (view_hooks.object_reveal) view_hooks.object_reveal(object, 1);
        view = static_cast<t_object *>(object_attr_getobj(own, gensym("firstview")));
    }
    tinge(view, object);
}

void PatcherFrameComponent::messageBarClosed(MessageBarComponent *)
{
    if (t_object *patcher = view_patcher(patcherView)) jpatcher_dismiss_obtrusive_error(patcher);
}

void PatcherFrameComponent::messageBarLinkClicked(MessageBarComponent *, juce::Button *button)
{
    auto *link = dynamic_cast<juce::HyperlinkButton *>(button);
    if (!link) return;
    const juce::String url = link->getURL().toString(false);
    if (url.startsWith("zol:")) jpatcher_runlink(url.toRawUTF8());
}
