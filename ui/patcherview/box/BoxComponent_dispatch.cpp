// SPDX-License-Identifier: GPL-3.0-or-later
/* Pointer messages from a box component to its object. An ordinary class follows one pointer
   source at a time, from its press to its release, and hears (view, point, modifiers); a
   multitouch class hears every source in the "mt_" form with a pointer record. The span from
   the first press to the last release is one live user gesture. Main thread. */
#include <algorithm>

#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/box/BoxComponentMouseListener.h"
#include "ui/patcherview/box/boxcomponent_pointer.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "zol_classflags.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"
#include "zol_usergesture.h"

namespace {

// A multitouch class's own pointer selectors and their "mt_" forms.
t_symbol *multitouchForm(t_symbol *selector)
{
    static const std::pair<t_symbol *, t_symbol *> forms[] = {
        {gensym("mouseenter"), gensym("mt_mouseenter")}, {gensym("mousemove"), gensym("mt_mousemove")},
        {gensym("mousedown"), gensym("mt_mousedown")},   {gensym("mousedrag"), gensym("mt_mousedrag")},
        {gensym("mouseup"), gensym("mt_mouseup")},       {gensym("mouseleave"), gensym("mt_mouseleave")},
    };
    for (const auto &f : forms)
        if (f.first == selector) return f.second;
    return nullptr;
}

}  // namespace

t_pointerinfo boxcomponent_pointerrecord(juce::MouseInputSource::InputSourceType kind, int index,
                                         t_pt point, long modifiers, const juce::MouseEvent &e)
{
    using Kind = juce::MouseInputSource::InputSourceType;
    t_pointerinfo info = {};
    info.type = kind == Kind::touch ? ZOL_POINTER_TOUCH
                : kind == Kind::pen ? ZOL_POINTER_PEN
                                    : ZOL_POINTER_MOUSE;
    info.index = int64_t(index);
    info.x = point.x;
    info.y = point.y;
    info.modifiers = int32_t(modifiers);
    info.pressure = e.pressure;
    info.orientation = e.orientation;
    info.rotation = e.rotation;
    info.tiltx = e.tiltX;
    info.tilty = e.tiltY;
    return info;
}

t_object *BoxComponent::messageTarget() const
{
    t_object *held = jbox_is(box) ? jbox_get_object(box) : nullptr;
    return held ? held : box;
}

bool BoxComponent::isMultitouch() const
{
    return (class_getflags(object_class(messageTarget())) & 0x40u) != 0;
}

t_pt BoxComponent::convertMouseEvent(const juce::MouseEvent &e) const
{
    const juce::Point<double> p =
        BoxComponentMouseListener::boxPoint(const_cast<BoxComponent *>(this), e);
    return {p.x, p.y};
}

t_ptr_int BoxComponent::callMouseMethod(t_symbol *selector, t_pt point, long modifiers)
{
    t_object *target = messageTarget();
    method m = target ? zgetfn(target, selector) : nullptr;
    // A box showing a view of its own drags its contents itself: where the held object (a held
    // patcher, say) has no method of that name, the box's own takes the message.
    if (!m && holdsView() && box && target != box) {
        target = box;
        m = zgetfn(target, selector);
    }
    if (!m) return 0;
    void *answer = as_function<void *(*)(t_object *, t_object *, t_pt, long)>(m)(
        target, canvas->getView(), point, modifiers);
    return reinterpret_cast<t_ptr_int>(answer);
}

t_ptr_int BoxComponent::sendMouseMessage(const juce::MouseEvent &e, t_symbol *selector)
{
    static t_symbol *const mousedown = gensym("mousedown"), *const mousedrag = gensym("mousedrag"),
                           *const mouseup = gensym("mouseup");
    const juce::MouseInputSource &source = e.source;
    const bool multitouch = isMultitouch();
    auto listed = [this, &source] {
        return std::find(pointerSources.begin(), pointerSources.end(), source);
    };
    if (!multitouch) {
        const bool in = listed() != pointerSources.end();
        if (!pointerSources.empty() && !in) return 0;
        if ((selector == mousedrag || selector == mouseup) && !in) return 0;
    }
    if (selector == mousedown && listed() == pointerSources.end()) {
        if (pointerSources.empty() && !usergesture_islive()) {
            usergesture_begin(ZOL_USERGESTURE_LIVE);
            gestureBegun = true;
        }
        pointerSources.push_back(source);
    }
    const long modifiers = jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0);
    const t_pt point = convertMouseEvent(e);
    auto release = [this, &listed] {
        if (auto at = listed(); at != pointerSources.end()) pointerSources.erase(at);
        if (pointerSources.empty() && gestureBegun) {
            gestureBegun = false;
            usergesture_end();
        }
    };
    if (multitouch) {
        if (t_symbol *form = multitouchForm(selector)) {
            t_pointerinfo info =
                boxcomponent_pointerrecord(source.getType(), source.getIndex(), point, modifiers, e);
            juce::Component::SafePointer<BoxComponent> self(this);
            t_object *target = messageTarget();
            if (method m = zgetfn(target, form))
                as_function<void *(*)(t_object *, t_object *, t_pointerinfo *)>(m)(
                    target, canvas->getView(), &info);
            if (self && selector == mouseup) release();
            return 0;
        }
    }
    if (selector == mouseup) release();
    return callMouseMethod(selector, point, modifiers);
}
