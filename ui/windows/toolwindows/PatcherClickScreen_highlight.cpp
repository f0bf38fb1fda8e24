// SPDX-License-Identifier: GPL-3.0-or-later
/* The click screen's drawing: a white frame round the special box and its caption on a dark
   label below it; and the screen keeping the canvas's size. */
#include <cmath>

#include "graphics/colors/themecolour.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/windows/toolwindows/PatcherClickScreen.h"
#include "zol_atom.h"
#include "zol_patcheraccess.h"

juce::Font PatcherClickScreen::captionFont()
{
    // Arial where it is installed; the toolkit falls back to another sans face otherwise.
    return juce::Font("Arial", "Bold", 14.0f);
}

juce::Rectangle<float> PatcherClickScreen::frameArea() const
{
    auto *c = dynamic_cast<PatcherComponent *>(canvas.getComponent());
    // A box freed while special has left the canvas: its pointer is not followed.
    if (!specialBox || (c && !c->findBoxComponent(specialBox))) return {};
    t_rect r{};
    if (jbox_get_patching_rect(specialBox, &r) != ZOL_ERR_NONE) return {};
    juce::Rectangle<double> box(r.x, r.y, r.width, r.height);
    // Where the canvas shows the box now, so that scrolling and zoom keep the frame on it.
    if (c) {
        const juce::Point<int> from = getLocalPoint(c->getLayerHost(), c->mapFromPatcher(box.getTopLeft()));
        const juce::Point<int> to = getLocalPoint(c->getLayerHost(), c->mapFromPatcher(box.getBottomRight()));
        box = juce::Rectangle<double>(from.toDouble(), to.toDouble());
    }
    return box.expanded(4.0).toFloat();
}

juce::Rectangle<float> PatcherClickScreen::captionArea() const
{
    const juce::Rectangle<float> frame = frameArea();
    if (!caption || frame.isEmpty()) return {};
    const float w = std::ceil(captionFont().getStringWidthFloat(juce::String::fromUTF8(caption->s_name)));
    const float cx = frame.getX() + frame.getWidth() / 2.0f - w / 2.0f;
    return {cx - 3.0f, frame.getBottom() + 2.0f, w + 10.0f, 17.0f};
}

void PatcherClickScreen::paint(juce::Graphics &g)
{
    const juce::Rectangle<float> frame = frameArea();
    if (frame.isEmpty()) return;
    g.setColour(jcolor_themecolour("clickscreen_frame", juce::Colours::white));
    g.drawRoundedRectangle(frame, 4.0f, 2.0f);
    const juce::Rectangle<float> label = captionArea();
    if (label.isEmpty()) return;
    g.setColour(jcolor_themecolour("clickscreen_caption_background", juce::Colour(0xBF000000u)));
    g.fillRoundedRectangle(label, 4.0f);
    const float w = label.getWidth() - 10.0f, cx = label.getX() + 3.0f;
    const float bottom = frame.getBottom();
    g.setColour(jcolor_themecolour("clickscreen_caption_text", juce::Colours::white));
    g.setFont(captionFont());
    g.drawText(juce::String::fromUTF8(caption->s_name),
               juce::Rectangle<int>(juce::roundToInt(cx + 2.0f), juce::roundToInt(bottom + 4.0f),
                                    juce::roundToInt(w + 4.0f), 14),
               juce::Justification::centredLeft, false);
}

void PatcherClickScreen::componentMovedOrResized(juce::Component &c, bool, bool resized)
{
    setBounds(c.getLocalBounds());
    if (!resized || !owner || !zgetfn(owner, gensym("resizeaction"))) return;
    t_atom size[2], unused;
    atom_setfloat(&size[0], c.getWidth());
    atom_setfloat(&size[1], c.getHeight());
    object_method_typed(owner, gensym("resizeaction"), 2, size, &unused);
}
