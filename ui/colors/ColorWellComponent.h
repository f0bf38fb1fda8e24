// SPDX-License-Identifier: GPL-3.0-or-later
/* The colour well's component in one patcher view: paints the well's colour, fill or preview
   icon as a square of side height - 6 at the left, tells the well when the mouse enters and
   leaves (its caption), opens its popup on a click that did not drag, and starts a colour drag
   when the well is draggable. It reads the well's attributes when it needs them; its own state
   is a copy of the well's fill, the active look and what the last press was. Main thread. */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "graphics/context/jfill.h"
#include "graphics/svg/colorremap.h"
#include "platform/internal_api.h"
#include "zol_object.h"

class ZOL_INTERNAL ColorWellComponent : public juce::Component {
public:
    explicit ColorWellComponent(t_object *well);
    ~ColorWellComponent() override;

    void setActive(bool on);
    bool isActive() const { return active; }
    /* The fill the well's `set` and `updatecolor` hand over; repaints. */
    void setFill(const t_jfill &fill);
    const t_jfill &getFill() const { return fillCopy; }
    bool hasPreview() const { return preview != nullptr; }

    void mouseEnter(const juce::MouseEvent &e) override;
    void mouseExit(const juce::MouseEvent &e) override;
    void mouseDown(const juce::MouseEvent &e) override;
    void mouseDrag(const juce::MouseEvent &e) override;
    void mouseUp(const juce::MouseEvent &e) override;
    void paint(juce::Graphics &g) override;

    ColorWellComponent(const ColorWellComponent &) = delete;
    ColorWellComponent &operator=(const ColorWellComponent &) = delete;

private:
    struct RemapFree {
        void operator()(t_jsvg_remap *r) const;
    };
    void paintPreview(juce::Graphics &g, juce::Colour c, juce::Colour plain, bool translucent,
                      bool isfill, float side);
    void startColourDrag();

    t_object *well;
    bool active = false;
    bool pressed = false;
    bool dragStarted = false;
    int pressX = 0;
    juce::Drawable *preview = nullptr;  // the SVG cache's
    std::unique_ptr<t_jsvg_remap, RemapFree> remap;
    juce::Colour background;
    t_jfill fillCopy{};
};

/* The one clock of the well's popup times: milliseconds that only go forward. */
ZOL_INTERNAL double colorwell_now_ms() noexcept;
