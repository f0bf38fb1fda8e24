// SPDX-License-Identifier: GPL-3.0-or-later
/* The tour holder: lays a tour's own patcher over the window it explains, dims everything but
   the rectangles the tour's guide highlights, and lets clicks there work the toolbar controls
   and menu buttons under them as if it were not there. It slides in and out sideways as the
   tour moves between stops. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "platform/internal_api.h"
#include "zol_object.h"

/* The front-most desktop window holding the screen point, then in it the deepest visible
   component under the point (children from the front) that is a toolbar control or a toolbar
   item with a menu; null when there is none. */
ZOL_INTERNAL juce::Component *findDesktopComponentAt(juce::Point<int> screen);

/* bounds narrowed to one pixel's width at its right edge, or its left edge. */
ZOL_INTERNAL juce::Rectangle<int> tourholder_edge(juce::Rectangle<int> bounds, bool right);

class ZOL_INTERNAL TourHolderComponent : public juce::Component, private juce::ChangeListener {
public:
    static constexpr int slideMs = 600;

    explicit TourHolderComponent(t_object *view);
    ~TourHolderComponent() override;

    void holdComponent(juce::Component *c);
    void attachToOwner(t_object *ownerView);
    /* The holder's "ownerview": the same as attachToOwner. */
    void setOwnerView(t_object *ownerView) { attachToOwner(ownerView); }
    t_object *getOwnerView() const { return owner; }
    /* The guide whose holes and colour are used, instead of the held patcher's. */
    void setGuide(t_object *g) { guide = g; repaint(); }
    void updateBounds();
    void show();
    void slideIn();
    void slideOut();

    juce::Component *getHeld() const { return held.getComponent(); }
    t_object *getGuide() const { return guide; }
    juce::Component *getMouseTarget() const { return mouseTarget.getComponent(); }
    juce::Rectangle<int> getShownBounds() const { return shownBounds; }

    void paint(juce::Graphics &g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;

private:
    // The animator ends a slide with the holder shown again: one that slid out goes back.
    void changeListenerCallback(juce::ChangeBroadcaster *source) override;

    struct Highlight {
        double x, y, width, height;
        t_object *target;
    };
    std::vector<Highlight> highlights() const;
    juce::Colour overlayColour() const;
    t_atom_long direction() const;
    /* The frame of the owner view and the width its open drawer takes, if any. */
    juce::Component *ownerFrame(int *drawerWidth) const;

    t_object *view;
    t_object *owner = nullptr;
    juce::Component::SafePointer<juce::Component> held;
    t_object *guide = nullptr;
    juce::Component::SafePointer<juce::Component> mouseTarget;
    juce::Rectangle<int> shownBounds;
    bool slidOut = false;
    juce::Rectangle<int> beforeSlideOut;  // taken back once hidden, for the next slide in

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(TourHolderComponent)
};

/* The "tourholder" class ("nobox"): made with the tour patcher's view, driven by "ownerview",
   "vis" and "invis". Once. */
ZOL_INTERNAL void tourholder_initclass(void) noexcept;
ZOL_INTERNAL TourHolderComponent *tourholder_component(t_object *x) noexcept;
