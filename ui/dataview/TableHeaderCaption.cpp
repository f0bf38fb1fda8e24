// SPDX-License-Identifier: GPL-3.0-or-later
/* Header captions and the click screen. The caption window is a borderless temporary window
   that takes neither clicks nor keys, so the header under it goes on working. Main thread. */
#include "ui/dataview/TableHeaderCaption.h"

#include <cmath>

#include "graphics/colors/themecolour.h"
#include "ui/dataview/DataViewComponent.h"
#include "ui/dataview/jdataview_internal.h"
#include "ui/windows/toolwindows/clue_internal.h"
#include "zol_fontinfo.h"

// Floats a client's longer caption above the header column under the pointer, and passes presses
// on a covering screen to a relay object. The tracker's mouse handlers turn each event into a
// column id kept in current, 0 meaning none; showCaption then asks the client for text and builds
// the window, and removeCaption takes it down. The same font measures and paints the text, so the
// window's width fits what is drawn.
juce::Font TableHeaderCaptionComponent::captionFont()
{
    t_symbol *name = fontname_default();
    return juce::Font(juce::String::fromUTF8(name ? name->s_name : ""), 12.0f, juce::Font::bold);
}

juce::Rectangle<int> TableHeaderCaptionComponent::boundsFor(juce::Rectangle<int> area,
                                                            int textWidth)
{
    // Leaves 7 pixels on each side of the text. A column at x 100, y 300, 80 wide, with text 60
    // wide gives x 103, y 274, width 74, height 26, so the window ends where the column begins.
    return {area.getX() + area.getWidth() / 2 - textWidth / 2 - 7, area.getY() - 26,
            textWidth + 14, 26};
}

void TableHeaderCaptionComponent::paint(juce::Graphics &g)
{
    g.fillAll(jcolor_themecolour("toolbar_background_active", juce::Colours::transparentBlack));
    g.setColour(jcolor_themecolour("toolbar_enabled_off", juce::Colours::transparentBlack));
    g.setFont(captionFont());
    // Starts 7 pixels in, matching the side margin in boundsFor.
    g.drawText(caption, juce::Rectangle<float>(7.0f, 0.0f, float(getWidth() - 7), float(getHeight())),
               juce::Justification::centredLeft, false);
}

int TableHeaderCaptionTracker::columnAt(const juce::TableHeaderComponent &header, int x)
{
    return header.getColumnIdAtX(x);
}

int TableHeaderCaptionTracker::columnOf(const juce::MouseEvent &e) const
{
    // The event may have reached a child of the header, so its position is converted to the
    // header's coordinates before the lookup.
    juce::TableHeaderComponent &header = view.getListBox().getHeader();
    return columnAt(header, e.getEventRelativeTo(&header).getPosition().x);
}

void TableHeaderCaptionTracker::mouseMove(const juce::MouseEvent &e)
{
    const int column = columnOf(e);
    // Moves within one column stop here, so the client is asked once per column and not on every
    // move.
    if (column == current) return;
    // The old caption goes first because showCaption can return early, which would leave it over
    // the wrong column.
    if (current) removeCaption();
    current = column;
    showCaption();
}

void TableHeaderCaptionTracker::mouseEnter(const juce::MouseEvent &e)
{
    current = columnOf(e);
    showCaption();
}

void TableHeaderCaptionTracker::mouseExit(const juce::MouseEvent &)
{
    if (!current) return;
    current = 0;
    removeCaption();
}

void TableHeaderCaptionTracker::removeCaption()
{
    if (window && window->isOnDesktop()) window->removeFromDesktop();
    window.reset();
}

void TableHeaderCaptionTracker::showCaption()
{
    t_object *table = view.getTable();
    t_jdataview *x = jd::table_of(table);
    if (!current || !x || !x->headerclues) return;
    t_jcolumn *c = view.columnById(current);
    t_object *client = x->client;
    t_symbol *message = x->columnheadercluemsg;
    if (!c || !jd::answers(client, message)) return;
    t_symbol *headline = nullptr, *body = nullptr;
    t_atom_long isClue = 0;
    // The null stands where a cell's clue request passes its row id, as a header belongs to no
    // row.
    object_method(client, message, c->name, nullptr, &headline, &body, &isClue);
    if (!headline) return;
    juce::String head = juce::String::fromUTF8(headline->s_name);
    // With isClue set, headline and body are keys into the clue table and the headline found there
    // is shown; a failed lookup shows nothing. Otherwise the client's headline is the caption
    // itself.
    if (body && isClue) {
        const char *h = nullptr, *t = nullptr;
        if (!jclue_lookup(headline, body, &h, &t) || !h) return;
        head = juce::String::fromUTF8(h);
    }
    const juce::TableHeaderComponent &header = view.getListBox().getHeader();
    // A caption equal to the name already in the header would add nothing.
    if (head == header.getColumnName(current)) return;
    // The index counts visible columns only, as getColumnPosition expects; adding the header's
    // screen position turns the result into screen coordinates for the window.
    const juce::Rectangle<int> area =
        header.getColumnPosition(header.getIndexOfColumnId(current, true)) +
        header.getScreenPosition();
    // Rounded up, so a text 61.2 wide gets 62 pixels and its last letter is not cut.
    const int width =
        static_cast<int>(std::ceil(TableHeaderCaptionComponent::captionFont().getStringWidthFloat(head)));
    // mouseEnter comes here without removing a caption first, so one may still be up.
    removeCaption();
    window = std::make_unique<TableHeaderCaptionComponent>(head);
    window->setBounds(TableHeaderCaptionComponent::boundsFor(area, width));
    window->setVisible(true);
    window->addToDesktop(juce::ComponentPeer::windowIsTemporary |
                         juce::ComponentPeer::windowIgnoresMouseClicks |
                         juce::ComponentPeer::windowIgnoresKeyPresses);
}

DataViewClickScreenComponent::~DataViewClickScreenComponent()
{
    // Detaches itself, so deleting the screen is enough to uncover the view.
    if (juce::Component *parent = getParentComponent()) parent->removeChildComponent(this);
}

void DataViewClickScreenComponent::mouseDown(const juce::MouseEvent &)
{
    // Looked up once and kept, since gensym returns the same symbol for the same name.
    static t_symbol *const clicked = gensym("clickinscreen");
    if (target) object_method(target, clicked);
}
