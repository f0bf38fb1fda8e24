// SPDX-License-Identifier: GPL-3.0-or-later
/* The canvas's answers to the patcher's notices about its boxes and cords, which the view
   relays: components are made at "newobject" and go at "free", and the others bring one
   component in step with its box or cord. A notice for a box or cord the canvas shows no
   component for only asks for a new canvas size. Main thread. */
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "patcher/document/workspace_hooks.h"
#include "ui/patcherview/cord/CordBadgeComponent.h"
#include "zol_attr.h"
#include "zol_jbox.h"

namespace {

bool flag(t_object *o, const char *name)
{
    return o && object_attr_getlong(o, gensym(name)) != 0;
}

struct BoxKinds {
    t_symbol *newobject = gensym("newobject"), *free = gensym("free"), *hidden = gensym("hidden");
    t_symbol *canhilite = gensym("canhilite"), *ignoreclick = gensym("ignoreclick");
    t_symbol *presentation = gensym("presentation"), *opaque = gensym("opaque");
    t_symbol *useimagebuffer = gensym("useimagebuffer"), *annotation = gensym("annotation");
    t_symbol *inletoutlet = gensym("inletoutlet"), *color = gensym("color");
    t_symbol *redraw = gensym("redraw"), *redrawcontents = gensym("redrawcontents");
    t_symbol *grabfocus = gensym("grabfocus"), *outline = gensym("outline");
    t_symbol *linechanged = gensym("linechanged");
};

const BoxKinds &kinds()
{
    static const BoxKinds made;
    return made;
}

}  // namespace

void PatcherComponent::boxNotify(t_object *box, t_symbol *kind)
{
    const BoxKinds &k = kinds();
    if (!kind) return;
    if (kind == k.newobject) {
        addBoxComponent(box);
        return;
    }
    if (kind == k.free) {
        removeBoxComponent(box);
        return;
    }
    BoxComponent *c = box ? findBoxComponent(box) : nullptr;
    if (!c) {
        requestCanvasSize();
        return;
    }
    if (kind == k.hidden) {
        applyModeToBox(c, 0);
        requestCanvasSize();
    } else if (kind == k.canhilite) {
        applyCanHilite(c);
    } else if (kind == k.ignoreclick) {
        applyIgnoreClick(c);
    } else if (kind == k.presentation) {
        applyModeToBox(c, 0);
        if (!c->isVisible()) selectedBoxes.deselect(c);
    } else if (kind == k.opaque) {
        c->setOpaque(flag(box, "opaque"));
    } else if (kind == k.useimagebuffer) {
        c->applyImageBuffer();
    } else if (kind == k.annotation || kind == k.inletoutlet || kind == k.color ||
               kind == k.redraw || kind == k.redrawcontents || kind == k.outline) {
        c->repaint();
    } else if (kind == k.grabfocus) {
        if (!c->hasKeyboardFocus(true)) c->grabKeyboardFocus();
    }
}

void PatcherComponent::cordNotify(t_object *cord, t_symbol *kind)
{
    const BoxKinds &k = kinds();
    if (!kind) return;
    if (kind == k.newobject) {
        addCordComponent(cord);
        return;
    }
    if (kind == k.free) {
        removeCordComponent(cord);
        return;
    }
    CordComponent *c = cord ? findCordComponent(cord) : nullptr;
    if (!c) {
        requestCanvasSize();
        return;
    }
    if (kind == k.linechanged) {
        c->reposition();
        if (selectedCords.isSelected(c)) c->resized();
        requestCanvasSize();
    } else if (kind == k.color) {
        c->repaint();
    } else if (kind == k.hidden) {
        applyCordHidden(c);
    } else {
        cordbadge_cordnotify(this, cord, kind);
    }
}

// A locked view highlights boxes only when they ask for it; an unlocked one always may.
void PatcherComponent::applyCanHilite(BoxComponent *c)
{
    const bool may = !mode().locked || flag(c->getObject(), "canhilite");
    c->getProperties().set("canhilite", may);
    c->updateKeyboardFocusWish();
}

void PatcherComponent::applyIgnoreClick(BoxComponent *c)
{
    if (!mode().locked) return;
    const bool clicks = !flag(c->getObject(), "ignoreclick");
    c->setInterceptsMouseClicks(clicks, clicks);
}

void PatcherComponent::applyCordHidden(CordComponent *c)
{
    const bool hidden =
        mode().presentation || (mode().locked && flag(c->getObject(), "hidden"));
    if (hidden) {
        c->setVisible(false);
        return;
    }
    c->reposition();
    c->setVisible(true);
}

// Removed components fade, unless a workspace restore is rebuilding the patchers.
int PatcherComponent::currentFadeTime() const
{
    if (fadeTime <= 0) return 0;
    t_object *workspace =
        workspace_hooks.zolworkspace_get ? workspace_hooks.zolworkspace_get() : nullptr;
    static t_symbol *const restorecount = gensym("restorecount");
    if (workspace && zgetfn(workspace, restorecount) && object_method(workspace, restorecount))
        return 0;
    return fadeTime;
}

void PatcherComponent::fadeOutRemoved(juce::Component *c)
{
    const int time = currentFadeTime();
    if (time > 0 && c->isShowing())
        juce::Desktop::getInstance().getAnimator().fadeOut(c, time);
    else
        c->setVisible(false);
}

// The press on a box that goes ends as if the mouse came up where it went down.
void PatcherComponent::endPressOfRemovedBox(BoxComponent *c)
{
    juce::MouseInputSource source = juce::Desktop::getInstance().getMainMouseSource();
    for (const juce::MouseInputSource &s : juce::Desktop::getInstance().getMouseSources())
        if (int(s.getType()) == mouseEdit.pressSourceType && s.getIndex() == pressSourceIndex)
            source = s;
    const juce::Point<float> at = c->getLocalPoint(layerHost.get(), pressPosition).toFloat();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent e(source, at, mouseEdit.pressModifiers, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             c, c, now, at, mouseEdit.pressTime, 1, false);
    boxMouseUp(e, c);
    if (pressedComponent == c) releasePress();
}
