// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in for a patcher view as the mouse and cursor calls see one: it answers
   "canvastoscreen" (its canvas origin sits at a screen point of the test's choosing),
   "boxcomponent" with a component of its own for each box it shows, and
   "patchercontentcomponent" with its content component; it has the "presentation" and
   "nextview" attributes. It joins its patcher's view list while it lives. Main thread. */
#pragma once

#include <cstddef>
#include <map>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_attr.h"

namespace cursor_view {

struct ViewObject {
    t_object ob;
    void *owner;         /* the CursorView */
    char presentation;
    t_object *nextview;  /* the view after this one in the patcher's list */
};

class CursorView {
public:
    CursorView(t_object *patcher, juce::Point<int> origin)
        : patcher(patcher), origin(origin),
          view(static_cast<ViewObject *>(object_alloc(view_class())))
    {
        view->owner = this;
        jpatcher_addview(patcher, &view->ob);
    }
    ~CursorView()
    {
        if (jpatcher_is(patcher)) jpatcher_removeview(patcher, &view->ob);
        object_free(view);
    }
    CursorView(const CursorView &) = delete;
    CursorView &operator=(const CursorView &) = delete;

    t_object *object() const { return &view->ob; }
    void setPresentation(bool on) { view->presentation = on ? 1 : 0; }
    void setNext(CursorView *next) { view->nextview = next ? next->object() : nullptr; }
    /* Shows box: from now on "boxcomponent" answers a component for it. */
    juce::Component &show(t_object *box)
    {
        auto &component = boxes[box];
        if (!component) component = std::make_unique<juce::Component>();
        return *component;
    }
    juce::Component *componentOf(t_object *box)
    {
        auto at = boxes.find(box);
        return at == boxes.end() ? nullptr : at->second.get();
    }
    juce::Component content;

private:
    static void *canvas_to_screen(ViewObject *x, double cx, double cy, int32_t *sx,
                                  int32_t *sy) noexcept
    {
        auto *self = static_cast<CursorView *>(x->owner);
        *sx = self->origin.x + juce::roundToInt(cx);
        *sy = self->origin.y + juce::roundToInt(cy);
        return x;
    }
    static void box_component(ViewObject *x, t_object *box, juce::Component **out) noexcept
    {
        *out = static_cast<CursorView *>(x->owner)->componentOf(box);
    }
    static void content_component(ViewObject *x, juce::Component **out) noexcept
    {
        *out = &static_cast<CursorView *>(x->owner)->content;
    }
    static t_class *view_class()
    {
        static t_class *c = [] {
            t_class *made = class_new("zol_cursorview", nullptr, nullptr, sizeof(ViewObject),
                                      nullptr, 0);
            class_addcodemethod(made, as_method(canvas_to_screen), "canvastoscreen");
            class_addcodemethod(made, as_method(box_component), "boxcomponent");
            class_addcodemethod(made, as_method(content_component), "patchercontentcomponent");
            class_addattr(made, attr_offset_new("presentation", gensym("char"), 0, nullptr,
                                                nullptr, offsetof(ViewObject, presentation)));
            class_addattr(made, attr_offset_new("nextview", gensym("object"), 0, nullptr, nullptr,
                                                offsetof(ViewObject, nextview)));
            class_register(gensym("nobox"), made);
            return made;
        }();
        return c;
    }

    t_object *patcher;
    juce::Point<int> origin;
    ViewObject *view;
    std::map<t_object *, std::unique_ptr<juce::Component>> boxes;
};

}  // namespace cursor_view
