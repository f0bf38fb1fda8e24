// SPDX-License-Identifier: GPL-3.0-or-later
/* Components drawn in patcher coordinates. A zoomable component belongs to its view's zoom
   state: it knows where it lies on the canvas, is placed on screen through the state's
   transform and offsets, and hands its paint on with the forward matrix; a selectable one can
   join a canvas's selection set and tells which object it shows. zoomstate_setzoom moves every
   zoomable component under the state's root when the zoom changes. Main thread. */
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
    /* Where the component lies, in canvas units. One placed by a rule of its own (a cord from
       its points, a text field inside its box) keeps this empty default and stays where it is
       when moved to its target. */
    virtual juce::Rectangle<double> getCanvasBounds() const { return {}; }
    /* The canvas bounds' corners through the zoom state (rounded to whole pixels, offsets
       added) into the parent's coordinates; the current bounds for empty canvas bounds or
       without a zoom state. */
    virtual juce::Rectangle<int> getTargetBounds() const;
    /* To the target bounds: animated by the desktop animator while showing when the zoom
       state has a duration, else at once (a running animation is ended first). */
    void moveToTarget();
    void paint(juce::Graphics &g) override;
    void paintOverChildren(juce::Graphics &g) override;
    PatcherViewTransform *viewTransform() const { return transform; }
    bool hasPainted() const { return painted != 0; }

private:
    PatcherViewTransform *transform;
    char painted = 0;
};

/* Sets the zoom state's zoom (and its transform and inverse), then moves every zoomable
   component under the state's root to its target, each before its children, children from the
   last to the first. A zoom of 0, below or not a number has no inverse: refused (false), the
   old zoom kept. */
ZOL_INTERNAL bool zoomstate_setzoom(PatcherViewTransform &state, double zoom);

class ZOL_INTERNAL SelectableComponent : public ZoomableComponent {
public:
    // The mark is set first, near the front of the properties, where every change finds it.
    explicit SelectableComponent(PatcherViewTransform *transform) : ZoomableComponent(transform)
    {
        getProperties().set(selectedMark(), false);
    }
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
