// SPDX-License-Identifier: GPL-3.0-or-later
/* The cell's "i" badge and its clue bubble. Main thread. */
#include "ui/dataview/InfoButtonComponent.h"

#include "graphics/colors/themecolour.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview_internal.h"
#include "ui/widgets/MyBubbleMessageComponent.h"
#include "ui/windows/toolwindows/clue_internal.h"

// Floats an "i" badge as its own desktop window once a timer fires and, while the pointer is on
// it, shows a bubble with the clue that the table's client gives for the cell. The cell is
// remembered as section, row and column id, and showBubble resolves these to a row id on each
// hover. mouseExit and the destructor drop the bubble, so it does not outlast the hover or the
// badge.
InfoButtonComponent::InfoButtonComponent(DataViewComponent &owner, juce::uint32 letter,
                                         juce::uint32 ground, void *s, int r, int c)
    : view(owner), letterColour(letter), groundColour(ground), section(s), row(r), columnId(c)
{
}

InfoButtonComponent::~InfoButtonComponent()
{
    bubble.reset();
    stopTimer();
}

void InfoButtonComponent::timerCallback()
{
    // The timer goes on ticking after the first time, so this check keeps later ticks from making
    // the window again.
    if (!isOnDesktop())
        addToDesktop(juce::ComponentPeer::windowIsTemporary |
                     juce::ComponentPeer::windowIgnoresKeyPresses);
    setVisible(true);
}

void InfoButtonComponent::mouseEnter(const juce::MouseEvent &)
{
    hovered = true;
    showBubble();
    repaint();
}

void InfoButtonComponent::mouseExit(const juce::MouseEvent &)
{
    hovered = false;
    bubble.reset();
    repaint();
}

void InfoButtonComponent::paint(juce::Graphics &g)
{
    juce::Colour ground(groundColour);
    if (hovered) {
        // Each channel is divided by 1.3 and truncated, so 255 becomes 196; alpha is kept.
        auto darker = [](juce::uint8 v) { return static_cast<juce::uint8>(v / 1.3); };
        ground = juce::Colour(darker(ground.getRed()), darker(ground.getGreen()),
                              darker(ground.getBlue()), ground.getAlpha());
    }
    g.fillAll(ground);
    g.setColour(juce::Colour(letterColour));
    g.setFont(juce::Font("Lato Heavy Italic", 11.5f, juce::Font::plain));
    g.drawText("i", juce::Rectangle<float>(0.0f, 1.0f, float(getWidth()), float(getHeight() - 1)),
               juce::Justification::centred, false);
}

/* The clue the cell's column asks of the client: the entry of the clue table it names, or the
   text it gives. */
void InfoButtonComponent::showBubble()
{
    t_object *table = view.getTable();
    t_object *client = table ? jdataview_getclient(table) : nullptr;
    t_jcolumn *c = view.columnById(columnId);
    auto *s = static_cast<t_jdataview_section *>(section);
    const t_rowref id = c && s ? jdataview_section_getrowid(table, s, row) : nullptr;
    // Without a row id, or a client that answers the column's clue message, the hover only darkens
    // the badge.
    if (!id || !jd::answers(client, c->cellcluemsg)) return;
    t_symbol *headline = nullptr, *text = nullptr;
    t_atom_long fromFile = 0, kind = 0;
    // The client answers through these pointers. They start as null or 0, so a client that fills
    // in nothing leads to an empty clue and no bubble.
    object_method(client, c->cellcluemsg, c->name, id, &headline, &text, &fromFile, &kind);
    juce::String clue = juce::String::fromUTF8(text ? text->s_name : "");
    // With fromFile set, headline and text are keys into the clue table. A failed lookup empties
    // the clue, so a raw key is not shown in its place.
    if (headline && text && fromFile) {
        const char *h = nullptr, *t = nullptr;
        clue = jclue_lookup(headline, text, &h, &t) && t ? juce::String::fromUTF8(t) : juce::String();
    }
    if (clue.isEmpty()) return;
    bubble.reset();
    bubble = std::make_unique<MyBubbleMessageComponent>();
    bubble->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                         juce::ComponentPeer::windowIgnoresMouseClicks |
                         juce::ComponentPeer::windowIgnoresKeyPresses);
    bubble->setFadeTimes(0, bubble->fadeOutTime);
    bubble->setArrow(true);
    bubble->aboveBelow = true;
    const juce::Colour ground =
        jcolor_themecolour("assistance_background", juce::Colours::transparentBlack);
    // The edge is the ground slightly darkened, 200 becoming 173, and fully opaque whatever the
    // ground's alpha.
    auto edge = [](juce::uint8 v) { return static_cast<juce::uint8>(v * 0.86956525); };
    bubble->setColours(ground, ground,
                       juce::Colour(edge(ground.getRed()), edge(ground.getGreen()),
                                    edge(ground.getBlue()), juce::uint8(255)));
    // Before the text, whose wrapped layout takes the colour it has then.
    bubble->textColour = jcolor_themecolour("assistance_text", juce::Colours::transparentBlack);
    bubble->setCornerSize(4.0f);
    // The bubble is a desktop window, so it is placed in screen coordinates: a 16 by 16 badge at
    // (100, 50) gives the point (108, 66), the middle of its bottom edge.
    const juce::Rectangle<int> badge = getScreenBounds();
    bubble->showAt(clue, {badge.getCentreX(), badge.getBottom()}, badge);
}
