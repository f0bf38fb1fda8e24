// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/overlays/TingeComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"
#include "ui/patcherview/canvas/PatcherComponent.h"

// Tints an area of the canvas and runs the tint's life on one timer: show() sets half opacity, the
// ticks lower it, and the last tick has the canvas delete the tinge. The canvas keeps two lists:
// ownedTinges owns each tinge, while tinges holds bare pointers to the kept ones. A kept tinge
// starts no timer until fadeTinge() calls fadeOut().
TingeComponent::TingeComponent(PatcherComponent *c, juce::Rectangle<double> a)
    : ZoomableComponent(c->transform()), canvas(c), area(a)
{
    setInterceptsMouseClicks(false, false);
}

void TingeComponent::show(bool persistent)
{
    canvas->decorationLayer()->addAndMakeVisible(this);
    moveToTarget();
    fading = false;
    opacity = 0.5;
    colour = jcolor_themecolour("patcher_tinge_object", juce::Colour());
    if (!persistent) startTimer(1000);
}

void TingeComponent::fadeOut()
{
    fading = true;
    startTimer(100);
}

void TingeComponent::timerCallback()
{
    if (!fading) {
        // The first tick after the one-second hold shortens the interval to 100 ms, then falls
        // through to take the first fade step itself.
        startTimer(100);
        fading = true;
    }
    repaint();
    if (opacity > 0.05) {
        opacity -= 0.05;
        return;
    }
    canvas->dropTinge(this);  // deletes this: nothing may follow
}

void TingeComponent::paintZoomed(juce::Graphics &g, const juce::AffineTransform &)
{
    const double zoom = viewTransform() ? viewTransform()->getZoom() : 1.0;
    // The factor just under 256 lets truncation give 255 at full opacity; 0.5 gives 127.
    const double alpha = std::clamp(opacity, 0.0, 1.0) * 255.996;
    g.setColour(colour.withAlpha(juce::uint8(alpha)));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), float(9.0 * zoom));
}

TingeComponent *PatcherComponent::addTinge(juce::Rectangle<double> rect, bool scroll,
                                           bool animate, bool keep)
{
    if (scroll && viewport && viewport->isVerticalScrollBarShown() &&
        viewport->isHorizontalScrollBarShown())
        scrollRectToVisible(rect, animate);
    ownedTinges.push_back(std::make_unique<TingeComponent>(this, rect));
    TingeComponent *tinge = ownedTinges.back().get();
    tinge->show(keep);
    // The timer will delete this one, so the caller gets no pointer to it.
    if (!keep) return nullptr;
    tinges.push_back(tinge);
    return tinge;
}

void PatcherComponent::fadeTinge(TingeComponent *tinge, double time)
{
    auto it = std::find(tinges.begin(), tinges.end(), tinge);
    if (it == tinges.end()) return;
    // Unlisted first, so a second call with the same pointer stops at the test above.
    tinges.erase(it);
    if (time < 0)
        dropTinge(tinge);
    else
        tinge->fadeOut();
}

void PatcherComponent::dropTinge(TingeComponent *tinge)
{
    auto it = std::find_if(ownedTinges.begin(), ownedTinges.end(),
                           [tinge](const auto &owned) { return owned.get() == tinge; });
    if (it == ownedTinges.end()) return;
    // Held here so that the destructor runs only after the list entry is gone.
    auto gone = std::move(*it);
    ownedTinges.erase(it);
}

void PatcherComponent::deleteTinges()
{
    tinges.clear();
    // Last made first, as they leave the decoration layer's child list from its end.
    while (!ownedTinges.empty()) ownedTinges.pop_back();
}
