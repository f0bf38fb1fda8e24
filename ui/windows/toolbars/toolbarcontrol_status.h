// SPDX-License-Identifier: GPL-3.0-or-later
/* The toolbar controls that show a state of the window's patcher: audio power, the output
   level meter with its gain thumb, the transport ring and the month calendar. Their objects,
   components, the gain curve and the registration of their classes. Main thread, except the
   transport's clock, which may fire on the scheduler thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <memory>

#include "ui/windows/toolbars/toolbarcontrol.h"
#include "zol_clock.h"
#include "zol_itm.h"
#include "zol_sched.h"

/* "toolbaraudiopower". */
struct toolbaraudiopower {
    t_toolbarcontrol base;
    t_object *owner;  /* the mixer owner, found on first use; attached */
};

/* "toolbarmeterslider": the mixer objects are made at the first mixer setup that finds the
   owner, and live until the object is freed. */
struct toolbarmeterslider {
    t_toolbarcontrol base;
    t_object *owner;        /* looked up, never attached */
    t_object *mixer;        /* "mixer_global", owned */
    t_object *gainControl;  /* "mixer_gaincontrol", owned, attached */
    t_object *audioMeter;   /* "mixer_audiometer", owned */
};

/* "toolbartransport". */
struct toolbartransport {
    t_toolbarcontrol base;
    t_itm *itm;              /* the view's patcher's transport; one reference, attached */
    t_clock *clock;          /* ticks once a beat while the transport runs */
    t_qelem *repaintQelem;   /* repaints on the main thread */
};

/* "toolbarcalendar". */
struct toolbarcalendar {
    t_toolbarcontrol base;
};

/* The gain curve: position 100 is unity, 127 is +10 dB. */
ZOL_INTERNAL double toolbarmeter_gain(int position) noexcept;
ZOL_INTERNAL int toolbarmeter_position(double gain) noexcept;
/* The lit level, 0..127, of a peak in decibels. */
ZOL_INTERNAL int toolbarmeter_level(double decibels) noexcept;
/* The top-level patcher of the item's current view, or null. */
ZOL_INTERNAL t_object *toolbarcontrol_toppatcher(const PatcherToolbarItemComponent *item) noexcept;
/* "##mixerpatcherowner##" of that patcher, or null. */
ZOL_INTERNAL t_object *toolbarcontrol_mixerowner(const PatcherToolbarItemComponent *item) noexcept;
/* The top patcher's "isolateaudio" or the owner's "exclusivepatcher" is set. */
ZOL_INTERNAL bool toolbarcontrol_isolated(const PatcherToolbarItemComponent *item,
                                          t_object *owner) noexcept;
/* The owner of an audio power object, looked up (and attached) while it is not known. */
ZOL_INTERNAL t_object *toolbaraudiopower_owner(toolbaraudiopower *x) noexcept;
/* Finds the owner and makes the mixer objects still missing. */
ZOL_INTERNAL void toolbarmeterslider_setup(toolbarmeterslider *x) noexcept;
/* One clock tick: repaint, and while running, the next tick one beat from now. */
ZOL_INTERNAL void toolbartransport_tick(toolbartransport *x) noexcept;

class ZOL_INTERNAL ToolbarAudioPowerComponent : public ToolbarControlComponent {
public:
    ToolbarAudioPowerComponent(PatcherToolbarItemComponent *item, t_object *itemObject,
                               jcontrol *control);
    ~ToolbarAudioPowerComponent() override;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    uint32_t getIconColour();

private:
    uint32_t audioColour = 0, localAudioColour = 0;
    std::unique_ptr<juce::Drawable> icon;
};

class ZOL_INTERNAL ToolbarMeterSliderComponent : public ToolbarControlComponent,
                                                  private juce::Timer {
public:
    ToolbarMeterSliderComponent(PatcherToolbarItemComponent *item, t_object *itemObject,
                                jcontrol *control);
    ~ToolbarMeterSliderComponent() override;
    void paint(juce::Graphics &g) override;
    void enablementChanged() override;
    void mouseDown(const juce::MouseEvent &e) override { handleMouse(e); }
    void mouseDrag(const juce::MouseEvent &e) override { handleMouse(e); }
    void mouseUp(const juce::MouseEvent &e) override { handleMouse(e); }
    // One meter period: the levels from the meter's peaks.
    void tick();
    // value := the position of the gain control's gain.
    void readGain();
    int getLevel(int channel) const { return levels[channel & 1]; }
    bool isTicking() const { return isTimerRunning(); }
    // The two meter colours, after greying when disabled.
    void getLevelColours(juce::Colour &normal, juce::Colour &hot) const;

private:
    void timerCallback() override { tick(); }
    void handleMouse(const juce::MouseEvent &e);
    toolbarmeterslider *object() const;
    int levels[2] = {0, 0};
};

class ZOL_INTERNAL ToolbarTransportComponent : public ToolbarControlComponent {
public:
    using ToolbarControlComponent::ToolbarControlComponent;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
};

class ZOL_INTERNAL ToolbarCalendarComponent : public ToolbarControlComponent {
public:
    using ToolbarControlComponent::ToolbarControlComponent;
    void paint(juce::Graphics &g) override;
    void mouseDown(const juce::MouseEvent &e) override;
    // The column of the month's first day for a first weekday (0 Sunday) and week start.
    static int firstColumn(int firstWeekday, int32_t firstDayOfWeek);
    // The month's cells from column start of the first row, centred on (cx, cy).
    static void paintGrid(juce::Graphics &g, int cx, int cy, int start, int days, int todayDay,
                          juce::Colour day, juce::Colour today);
};

ZOL_INTERNAL void toolbaraudiopower_initclass(void) noexcept;
ZOL_INTERNAL void toolbarmeterslider_initclass(void) noexcept;
ZOL_INTERNAL void toolbartransport_initclass(void) noexcept;
ZOL_INTERNAL void toolbarcalendar_initclass(void) noexcept;
