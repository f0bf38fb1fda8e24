// SPDX-License-Identifier: GPL-3.0-or-later
/* A patcher view shown inside a native window of a host application. The "stagewind" object
   plays the window's part for the view; its component sits in the host's window and follows
   the host's device rectangles and scale. The view form shows the whole device at the host's
   scale; the window form shows only the visible part of the device, clipping the content
   behind it. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL StageDeviceComponent : public juce::Component {
public:
    StageDeviceComponent(t_object *stagewind, t_object *owner);
    ~StageDeviceComponent() override;

    /* Into the host window named by handle (an X11 window id); none detaches. */
    virtual void attach(void *handle) = 0;
    virtual void detach() = 0;
    /* Follows the object's "devicerects" and "scalefactor"; sets the owner's "zoomfactor". */
    virtual void updateLayout() = 0;
    virtual void setHostBounds(int x, int y, int width, int height) = 0;
    /* Hands the keyboard focus back to the host when it is here. */
    virtual void releaseFocus() = 0;

    t_object *getOwner() const { return owner; }
    juce::Component *getContent() const { return content.getComponent(); }
    /* The native window's scale, 1 without one. */
    double platformScale() const;
    /* The 8 device values when there are exactly 8. */
    bool deviceRects(t_atom_long out[8]) const;

    void paint(juce::Graphics &g) override;
    bool keyPressed(const juce::KeyPress &key) override;
    bool keyStateChanged(bool isKeyDown) override;
    void focusOfChildComponentChanged(FocusChangeType cause) override;

protected:
    /* The owner's "getcomponent", or null. */
    juce::Component *askContent() const;
    /* On the desktop inside the host window handle names, when it names one. */
    bool addToHost(void *handle);

    t_object *stagewind;
    t_object *owner;
    juce::Component::SafePointer<juce::Component> content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(StageDeviceComponent)
};

class ZOL_INTERNAL StageDeviceViewComponent : public StageDeviceComponent {
public:
    using StageDeviceComponent::StageDeviceComponent;
    void attach(void *handle) override;
    void detach() override;
    void updateLayout() override;
    void setHostBounds(int x, int y, int width, int height) override;
    void releaseFocus() override {}
};

class ZOL_INTERNAL StageDeviceWindowComponent : public StageDeviceComponent {
public:
    using StageDeviceComponent::StageDeviceComponent;
    ~StageDeviceWindowComponent() override;
    void attach(void *handle) override;
    void detach() override { detachContent(); }
    void updateLayout() override;
    void setHostBounds(int x, int y, int width, int height) override;
    void releaseFocus() override;
    /* Hidden, off the desktop, the content taken out (not deleted) and forgotten. */
    void detachContent();
};

/* Registers the "stagewind" class ("nobox"). Once. */
ZOL_INTERNAL void stagewind_initclass(void) noexcept;
/* The component of a "stagewind" object, or null. */
ZOL_INTERNAL StageDeviceComponent *stagewind_component(t_object *x) noexcept;
