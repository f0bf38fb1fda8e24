// SPDX-License-Identifier: GPL-3.0-or-later
/* The component that shows an SVG colour box in one patcher view: the box's picture, from the
   SVG cache by file name, drawn inside the box's border with its colours remapped by the box's
   lists for the mouse and toggle state (asked of the box with "getremap" at every paint). It
   tells the box of the mouse by notifications, may act as a toggle, may pulse its opacity and
   may start a drag of its box. The view owns it once the box hands it over; the box keeps
   only a safe pointer and, when it goes first, makes the component forget it. Main thread. */
#pragma once

#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "graphics/svg/colorremap.h"
#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL SvgButtonComponent : public juce::Component,
                                        private juce::Timer,
                                        public juce::TooltipClient {
public:
    SvgButtonComponent(t_object *owner, t_object *view, t_symbol *fileName);
    ~SvgButtonComponent() override;

    // The picture of name from the cache; a name that does not load keeps what was shown.
    void setFile(t_symbol *name);
    // Drops the picture's name from the cache and loads it again; nothing without a picture.
    void reload();
    // The box going: nothing is asked of it or told to it any more.
    void forgetOwner() { owner = nullptr; }

    void setToggleMode(bool on) { toggleMode = on ? 1 : 0; }
    bool getToggleMode() const { return toggleMode != 0; }
    void setToggleState(int32_t state) { toggleState = state; }
    int32_t getToggleState() const { return toggleState; }
    void setKeepSquare(bool on) { keepSquare = on ? 1 : 0; }
    void setUseContentArea(bool on) { useContentArea = on ? 1 : 0; }
    void setOpacity(float value) { opacity = value; }
    float getOpacity() const { return opacity; }
    float getPulseStep() const { return pulseStep; }
    // The pulse from full opacity by step every period ms; stopPulse keeps the opacity.
    void startPulse(int periodMs, float step);
    void stopPulse() { stopTimer(); }
    bool isPulsing() const { return isTimerRunning(); }
    int getPulsePeriod() const { return getTimerInterval(); }
    // One step of the pulse: the opacity moves by the step, which turns at 0.5 and 1.0.
    void pulseTick();

    bool hasPicture() const { return picture != nullptr; }
    t_object *getView() const { return view; }
    // The drag description: the drag object's text with the box as its one kept item when
    // the box is draggable, else empty.
    juce::String createDragDescription();

    void paint(juce::Graphics &g) override;
    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    juce::String getTooltip() override;

private:
    struct HolderFree {
        void operator()(t_jsvg_remap *x) const;
    };

    void timerCallback() override { pulseTick(); }
    void notifyOwner(const char *message);
    void remakeHolder();
    void remap();
    juce::Component *enclosingBox();

    t_object *owner;                                  /* the box; null once it went */
    t_object *view;                                   /* the patcher view shown in */
    t_symbol *fileName;                               /* the cache's key of the picture */
    juce::Drawable *picture = nullptr;                /* the cache's; null: nothing drawn */
    std::unique_ptr<t_jsvg_remap, HolderFree> holder; /* made while a picture is shown */
    std::unique_ptr<juce::Drawable> shown;            /* the recoloured copy; null until drawn */
    int32_t toggleMode = 0;                           /* a mouse-up flips the state */
    int32_t toggleState = 0;                          /* selects the "on" list */
    uint8_t keepSquare = 1;                           /* the drawing area is made square */
    float opacity = 1.0f;
    int32_t useContentArea = 0;                       /* a composite's content area is used */
    float pulseStep = 0.0f;                           /* opacity change per pulse tick */
    bool buttonDown = false;                          /* pressed on this component */
    bool over = false;                                /* the mouse is over it */

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(SvgButtonComponent)
};
