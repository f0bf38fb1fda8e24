// SPDX-License-Identifier: GPL-3.0-or-later
/* The side drawer of a patcher window and the divider left of it. The drawer holds one panel's
   canvas and the width it opens with, which it reads from and stores through the view's drawer
   controller; the divider is a 3-pixel strip the user drags to size the drawer, and it tells
   its listener (the frame) when it is pressed, dragged and released.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

class PatcherFrameComponent;

class ZOL_INTERNAL DividerComponentListener {
public:
    virtual void dividerPressed() = 0;
    virtual void dividerDragged(int newDrawerWidth) = 0;
    virtual void dividerReleased() = 0;
};

class ZOL_INTERNAL DrawerComponent : public juce::Component {
public:
    // Opens with the controller's "drawerwidth"; 0 when the frame's view has no controller.
    explicit DrawerComponent(PatcherFrameComponent *frame);
    void setContent(juce::Component *component);
    juce::Component *getContent() const { return content.getComponent(); }
    t_object *getController() const { return controller; }
    int getStoredWidth() const { return storedWidth; }
    // Keeps the current width and hands it to the controller, which may make it the default.
    void storeWidth();
    void resized() override;

private:
    PatcherFrameComponent *frame;
    juce::Component::SafePointer<juce::Component> content;
    t_object *controller;  // the view's, not owned
    int storedWidth;
};

class ZOL_INTERNAL DividerComponent : public juce::Component {
public:
    static constexpr int thickness = 3;

    explicit DividerComponent(DrawerComponent *drawer);
    void setListener(DividerComponentListener *l) { listener = l; }
    DividerComponentListener *getListener() const { return listener; }
    void mouseEnter(const juce::MouseEvent &) override;
    void mouseExit(const juce::MouseEvent &) override;
    void mouseDown(const juce::MouseEvent &) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &) override;
    void paint(juce::Graphics &g) override;

private:
    juce::Rectangle<int> pressBounds;
    juce::Component::SafePointer<DrawerComponent> drawer;
    DividerComponentListener *listener = nullptr;
};
