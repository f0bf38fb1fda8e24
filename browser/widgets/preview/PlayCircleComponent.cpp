// SPDX-License-Identifier: GPL-3.0-or-later
/* The play circle's drawing and clicks. */
#include "browser/widgets/preview/PlayCircleComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"

// Draws a progress ring around a play or pause sign and turns clicks into messages to an owner
// object. The state is just the playing flag and the progress; clicks and setters change them and
// ask for a repaint, and paint reads them. Only a click sends "resume" or "pause", so the owner
// can call the setters without being messaged back.
PlayCircleComponent::PlayCircleComponent(t_object *owner_object) : owner(owner_object)
{
}

void PlayCircleComponent::mouseDown(const juce::MouseEvent &)
{
    playing = !playing;
    repaint();
    // The flag has flipped already, so the sign changes even without a usable owner.
    if (!owner || object_isnogood(owner)) return;
    // The owner may reset this component from inside the call: nothing is read after it.
    if (playing)
        object_method(owner, gensym("resume"), gensym(getComponentID().toRawUTF8()), this);
    else
        object_method(owner, gensym("pause"));
}

void PlayCircleComponent::mouseUp(const juce::MouseEvent &)
{
    repaint();
}

void PlayCircleComponent::paint(juce::Graphics &g)
{
    const float w = static_cast<float>(getWidth()), h = static_cast<float>(getHeight());
    // The ring is inset by half its 3-pixel stroke: at width 40 the radius is 18.5 and the outer
    // edge falls exactly on 40.
    const float cx = (w - 3) / 2 + 1.5f, cy = (h - 3) / 2 + 1.5f;
    const float rx = (w - 3) / 2, ry = (h - 3) / 2;
    const juce::Colour grey(160, 160, 160);
    const juce::PathStrokeType stroke(3.0f, juce::PathStrokeType::mitered,
                                      juce::PathStrokeType::butt);
    juce::Path ring;
    ring.addCentredArc(cx, cy, rx, ry, 0.0f, 0.0f, 6.2831855f, true);
    g.setColour(grey);
    g.strokePath(ring, stroke);
    const juce::Colour arc = jcolor_themecolour("toolbar_enabled_off", grey);
    // An idle or finished control shows the whole ring in colour.
    const double v = progress <= 0.0 || progress >= 1.0 ? 1.0 : progress;
    juce::Path done;
    // Angles run clockwise from the top, so a progress of 0.25 ends at three o'clock.
    done.addCentredArc(cx, cy, rx, ry, 0.0f, 0.0f,
                       static_cast<float>(v * 6.283185307179586), true);
    g.setColour(arc);
    g.strokePath(done, stroke);
    const float x0 = 1.5f + 0.28f * w, y0 = 1.5f + 0.25f * h;
    // At width 100 the sign is 41 wide, giving two bars of 16.4 with a gap of 8.2. The maximum
    // keeps tiny components from getting negative sizes.
    const float iw = std::max(0.0f, w - 3 - 0.56f * w), ih = std::max(0.0f, h - 3 - 0.5f * h);
    if (playing) {
        g.fillRect(x0, y0, 0.4f * iw, ih);
        g.fillRect(x0 + 0.6f * iw, y0, 0.4f * iw, ih);
    } else {
        juce::Path triangle;
        triangle.addTriangle(x0 + 0.1f * iw, y0, x0 + iw, y0 + ih / 2, x0 + 0.1f * iw, y0 + ih);
        g.fillPath(triangle);
    }
}

void PlayCircleComponent::reset()
{
    resetAll();
}

void PlayCircleComponent::setPlaying(int now)
{
    // Any nonzero value counts as playing and is stored as 1; an unchanged state costs no repaint.
    if ((now != 0) == (playing != 0)) return;
    playing = now != 0;
    repaint();
}

void PlayCircleComponent::setProgress(double now)
{
    if (now == progress) return;
    progress = now;
    repaint();
}

void PlayCircleComponent::resetAll()
{
    playing = 0;
    progress = 0.0;
    repaint();
}
