// SPDX-License-Identifier: GPL-3.0-or-later
/* The outline of a box group in one view: a scaling frame without move zone, whose handle
   squares alone take the mouse (a drag scales the members, their sizes only with Ctrl). It
   lies in the decoration layer, or in the handle layer while highlighted (a member selected),
   and is drawn in a colour taken from the patcher's editing background. Main thread. */
#pragma once

#include "ui/patcherview/overlays/BoxScalingComponent.h"

class ZOL_INTERNAL BoxGroupComponent : public BoxScalingComponent {
public:
    // group: the group it outlines (not owned); atoms: its members.
    BoxGroupComponent(PatcherComponent *canvas, t_object *group, long count, t_atom *atoms);
    ~BoxGroupComponent() override;
    void show();
    void hide();
    void setHighlighted(bool on);
    bool isHighlighted() const { return highlighted; }
    t_object *getGroup() const { return group; }
    // The members change (the frame's boxes with them).
    void setMembers(long count, t_atom *atoms);
    bool hasMember(t_object *box) const;
    // The canvas's view, or null once the canvas is gone.
    t_object *getView() const;
    bool handlesVisible() const { return handlesShown(); }
    // The outline colour over a background: black or white by its brightness at alpha 191
    // laid over it, then 0.75 opaque when highlighted, else 0.25.
    static juce::Colour outlineColour(juce::Colour background, bool highlighted);

private:
    void refreshColour();
    void joinLayer();
    juce::Component::SafePointer<PatcherComponent> owner;
    t_object *group;
    std::vector<t_object *> members;  // not owned
    bool highlighted = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(BoxGroupComponent)
};
