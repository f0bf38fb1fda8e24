// SPDX-License-Identifier: GPL-3.0-or-later
/* Components drawn in patcher coordinates. A zoomable component holds its canvas's view
   transform and hands its paint on with the forward matrix; a selectable one can join a
   canvas's selection set and tells which object it shows. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherViewTransform;

class ZOL_INTERNAL ZoomableComponent : public juce::Component {
public:
    explicit ZoomableComponent(PatcherViewTransform *transform);
    ~ZoomableComponent() override = default;
    virtual void paintZoomed(juce::Graphics &, const juce::AffineTransform &) {}
    virtual void paintDecorations(juce::Graphics &, const juce::AffineTransform &) {}
    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    PatcherViewTransform *viewTransform() const { return transform; }
    bool hasPainted() const { return painted != 0; }

private:
    PatcherViewTransform *transform;
    char painted = 0;
};

class ZOL_INTERNAL SelectableComponent : public ZoomableComponent {
public:
    using ZoomableComponent::ZoomableComponent;
    virtual t_object *getObject() const = 0;
    virtual t_symbol *getKind() const = 0;
    virtual bool isSelectable() const { return true; }
    virtual void selectionChanged(bool) {}
    bool isSelected() const { return static_cast<bool>(getProperties()[selectedMark()]); }
    // The property that marks a selected component, pooled once (asked on every change).
    static const juce::Identifier &selectedMark()
    {
        static const juce::Identifier mark("selected");
        return mark;
    }
    // Told of this component's own keyboard focus: lost true when it went, and not to a child
    // (the toolkit moves the focus before it tells the one that lost it).
    virtual void focusNotify(bool /*lost*/) {}
    void focusGained(FocusChangeType) override { focusNotify(false); }
    void focusLost(FocusChangeType) override
    {
        if (!hasKeyboardFocus(true)) focusNotify(true);
    }
};
