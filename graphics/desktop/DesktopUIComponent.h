// SPDX-License-Identifier: GPL-3.0-or-later
/* The desktop window behind t_jdesktopui, for the calls and for tests that drive its fade
   timer by hand (the fades read ui_clock). Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_jdesktopui.h"

class ZOL_INTERNAL DesktopUIComponent : public juce::Component, private juce::Timer {
public:
    enum { fadeTickMs = 33 };

    DesktopUIComponent(t_object *owner, int32_t style);
    ~DesktopUIComponent() override;

    void setVisibleFading(bool visible);
    void setFadeTimes(int32_t in_ms, int32_t out_ms);
    t_jgraphics *getContext() const { return context; }
    float getAlpha() const { return alpha; }
    bool isFadingIn() const { return fading_in != 0; }
    int32_t getStyle() const { return style; }
    bool isTicking() const { return isTimerRunning(); }
    /* One step of the fade, as the timer takes it. */
    void tick() { timerCallback(); }

    void mouseMove(const juce::MouseEvent &e) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDoubleClick(const juce::MouseEvent &e) override;
    void mouseWheelMove(const juce::MouseEvent &e, const juce::MouseWheelDetails &w) override;
    bool hitTest(int x, int y) override;
    void paint(juce::Graphics &g) override;

private:
    void timerCallback() override;
    void forwardMouse(const char *name, const juce::MouseEvent &e);

    t_object *owner;
    int32_t style;
    int32_t fade_in = 0;
    int32_t fade_out = 0;
    t_jgraphics *context = nullptr;
    float alpha = 1.0f;
    int32_t fading_in = 0;
    juce::uint32 fade_end = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(DesktopUIComponent)
};

/* The window of a handle and back. */
inline DesktopUIComponent *jdesktopui_component(t_jdesktopui *x) noexcept
{
    return reinterpret_cast<DesktopUIComponent *>(x);
}
inline t_jdesktopui *jdesktopui_handle(DesktopUIComponent *c) noexcept
{
    return reinterpret_cast<t_jdesktopui *>(c);
}
