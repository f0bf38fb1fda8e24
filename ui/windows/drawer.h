// SPDX-License-Identifier: GPL-3.0-or-later
/* The side drawer of a patcher window and the divider left of it, in their least form: the
   drawer holds a content component and remembers the width it opens with; the divider is a
   3-pixel strip that tells its listener when it is pressed, dragged and released.
   Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"

class ZOL_INTERNAL DividerComponentListener {
public:
    virtual void dividerPressed() = 0;
    virtual void dividerDragged(int newDrawerWidth) = 0;
    virtual void dividerReleased() = 0;
};

class ZOL_INTERNAL DrawerComponent : public juce::Component {
public:
    static constexpr int defaultWidth = 400;

    explicit DrawerComponent(juce::Component *frame);
    void setContent(juce::Component *component);
    juce::Component *getContent() const { return content.getComponent(); }
    int getStoredWidth() const { return storedWidth; }
    void storeWidth() { storedWidth = getWidth(); }
    void resized() override;

private:
    juce::Component::SafePointer<juce::Component> content;
    int storedWidth;
};

class ZOL_INTERNAL DividerComponent : public juce::Component {
public:
    explicit DividerComponent(DrawerComponent *drawer);
    void setListener(DividerComponentListener *l) { listener = l; }
    DividerComponentListener *getListener() const { return listener; }
    void mouseDown(const juce::MouseEvent &) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &) override;

private:
    juce::Component::SafePointer<DrawerComponent> drawer;
    DividerComponentListener *listener = nullptr;
    juce::Rectangle<int> pressBounds;
};
