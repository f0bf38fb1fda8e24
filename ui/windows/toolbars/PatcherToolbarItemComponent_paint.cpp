// SPDX-License-Identifier: GPL-3.0-or-later
/* Painting toolbar item buttons: the icon recoloured to the item's state, the glow, the menu
   arrow and what the view paints over the icon; the overlay painters. */
#include "graphics/colors/themecolour.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"

// Paints a toolbar item in layers: an optional glow, the recoloured icon, the menu arrow, then
// whatever the current view adds on top. Icons are drawn in black and white, and each paint maps
// black to the state colour and white to the toolbar background. Colours depend on whether the
// window is active and the item enabled, and both facts are passed on to the view. The two free
// functions at the end draw a progress bar and a badge, placed in proportion to the item's size.
void PatcherToolbarItemComponent::paintButtonArea(juce::Graphics &g, int w, int h, bool, bool)
{
    if (drawMode != 1 || !icon) return;
    const bool on = getToggleState();
    juce::Drawable *image = on && downIcon ? downIcon.get() : icon.get();
    // A down icon shows the on state by itself, so the highlight colour and glow are kept for
    // items without one.
    const bool highlight = on && !downIcon;
    const bool active = isInActiveWindow(toolbar ? static_cast<juce::Component *>(toolbar) : this);
    const juce::Colour background = jcolor_themecolour(
        active ? "toolbar_background_active" : "toolbar_background_inactive", juce::Colour());
    const bool enabled = enabledWithParent();
    const juce::Colour c =
        enabled ? juce::Colour(getStateColour(highlight))
                : jcolor_themecolour(
                      active ? "toolbar_disabled_active" : "toolbar_disabled_inactive",
                      juce::Colour());
    // A copy is recoloured because the stored icon must keep its pure black and white for the next
    // paint to find.
    std::unique_ptr<juce::Drawable> tinted = image->createCopy();
    // Through a neutral colour so that black and white do not swap.
    const juce::Colour spare(0x01020304u);
    // If white went straight to a black background, the following replacement would turn it into
    // the icon colour too.
    tinted->replaceColour(juce::Colours::white, spare);
    tinted->replaceColour(juce::Colours::black, c);
    tinted->replaceColour(spare, background);
    const juce::Rectangle<float> bounds = getIconBounds(w, h).toFloat();
    if (enabled && command && (command->flags & 0x80) && highlight) {
        const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
        // The glow is made from an image in physical pixels, to stay sharp on scaled displays: at
        // scale 2 a 32 by 32 item gives 64 by 64. The transform below shrinks it back by 1 /
        // scale.
        juce::Image off(juce::Image::ARGB, juce::jmax(1, juce::roundToInt(w * scale)),
                        juce::jmax(1, juce::roundToInt(h * scale)), true);
        {
            juce::Graphics og(off);
            og.addTransform(juce::AffineTransform::scale(scale));
            tinted->drawWithin(og, bounds, juce::RectanglePlacement::centred, 1.0f);
        }
        juce::Colour glowColour = jcolor_themecolour("toolbar_enabled_on", juce::Colour());
        if (command->colorname && *command->colorname->s_name)
            glowColour = jcolor_themecolour(command->colorname, glowColour);
        juce::GlowEffect effect;
        effect.setGlowProperties(3.9f, glowColour);
        {
            juce::Graphics::ScopedSaveState state(g);
            g.addTransform(juce::AffineTransform::scale(1.0f / scale));
            effect.applyEffect(off, g, scale, 0.2f);
        }
    }
    tinted->drawWithin(g, bounds, juce::RectanglePlacement::centred, 1.0f);
    if (command && (command->flags & 0x100)) {
        // The arrow grows with the height above 16: at h = 32, j is 4, giving a tip at the bottom
        // centre and a base 8 wide at y 28. At 16 it has no area.
        const float j = (h - 16) * 0.25f;
        juce::Path arrow;
        arrow.addTriangle(w / 2.0f, static_cast<float>(h), w / 2.0f - j, h - j, w / 2.0f + j, h - j);
        g.setColour(c);
        g.fillPath(arrow);
    }
    // Comes last so that the view paints over icon and arrow; g is passed by address and is valid
    // only during this call.
    if (command && (command->flags & 0x4000) && toolbar)
        if (t_object *view = toolbar->getCurrentView())
            object_method(view, gensym("paintovericon"), command->name,
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(active)),
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(enabled)), &g,
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(w)),
                          reinterpret_cast<void *>(static_cast<t_ptr_int>(h)));
}

void toolbar_paintprogress(juce::Graphics &g, int w, int h, double percent)
{
    const juce::Rectangle<float> bar(w * 0.1f, h * 0.725f, w * 0.8f, 4.0f);
    g.setColour(jcolor_themecolour("toolbar_progress_track", juce::Colour(0xcc87ceebu)));
    g.fillRoundedRectangle(bar, 2.0f);
    g.setColour(jcolor_themecolour("toolbar_progress_bar", juce::Colour(0xe600ffffu)));
    // For w = 32 the track is 25.6 wide, and 50 percent fills 12.8 of it.
    g.fillRoundedRectangle(bar.withWidth(static_cast<float>(percent / 100.0 * (w * 0.8))), 2.0f);
}

void toolbar_paintbadge(juce::Graphics &g, int w, int h, t_symbol *colourName)
{
    // Both diameters come from w, so the badge stays round on an item that is not square. The rim
    // in the background colour sets it off from the icon.
    const juce::Rectangle<float> badge(w * 0.6f, h * 0.1f, w * 0.33f, w * 0.33f);
    g.setColour(jcolor_themecolour(colourName, juce::Colour()));
    g.fillEllipse(badge);
    g.setColour(jcolor_themecolour("toolbar_background_active", juce::Colour()));
    g.drawEllipse(badge, 1.0f);
}
