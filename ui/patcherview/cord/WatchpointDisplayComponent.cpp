// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/cord/WatchpointDisplayComponent.h"

#include "kernel/object/objects/liveobject_check.h"
#include "ui/patcherview/cord/CordComponent.h"
#include "zol_attr.h"
#include "zol_sysmem.h"

WatchpointDisplayComponent::WatchpointDisplayComponent(CordComponent *o) : owner(o)
{
    setFadeTimes(0, 250);
    setArrow(true);
    setInterceptsMouseClicks(true, true);
}

WatchpointDisplayComponent::~WatchpointDisplayComponent()
{
    hideTimer.stopTimer();
    if (auto *c = attached.getComponent()) c->removeComponentListener(this);
}

juce::String WatchpointDisplayComponent::textFor(const CordComponent *cord)
{
    t_object *c = cord->getObject();
    if (!c || !liveobject_check(c)) return {};
    auto *wiretap = static_cast<t_object *>(object_attr_getobj(c, gensym("wiretap")));
    if (!wiretap || !liveobject_check(wiretap)) return {};
    int32_t ac = 0;
    t_atom *av = nullptr;
    juce::String result;
    if (object_attr_getvalueof(wiretap, gensym("lastmessage"), &ac, &av) == ZOL_ERR_NONE && ac > 0 && av) {
        t_atom_long size = 0;
        char *text = nullptr;
        if (atom_gettext(ac, av, &size, &text, 0) == ZOL_ERR_NONE && text) {
            result = juce::String::fromUTF8(text);
            sysmem_freeptr(text);
        }
    }
    if (av) sysmem_freeptr(av);
    return result;
}

void WatchpointDisplayComponent::update()
{
    const juce::String t = textFor(owner);
    if (t.isEmpty()) return;
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary | juce::ComponentPeer::windowIgnoresKeyPresses);
    setText(t);
    appear();
    toFront(false);
    repaint();
    ++restarts;
    juce::Component *badge = owner->getBadge();
    if (badge != attached.getComponent()) {
        if (auto *old = attached.getComponent()) old->removeComponentListener(this);
        attached = badge;
        if (badge) {
            badge->addComponentListener(this);
            ++restarts;
        }
    }
    follow();
}

void WatchpointDisplayComponent::follow()
{
    juce::Component *badge = attached.getComponent();
    if (!badge || !badge->isShowing()) {
        resizeToText();
        return;
    }
    showForRect(badge->getScreenBounds());
}

void WatchpointDisplayComponent::hideNow()
{
    hideTimer.stopTimer();
    dismiss();
}

void WatchpointDisplayComponent::componentMovedOrResized(juce::Component &, bool, bool)
{
    follow();
}

void WatchpointDisplayComponent::componentBeingDeleted(juce::Component &c)
{
    c.removeComponentListener(this);
    attached = nullptr;
}
