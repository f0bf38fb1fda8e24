// SPDX-License-Identifier: GPL-3.0-or-later
/* The hypertext component: spacing of appended pieces, the layout that follows the viewport,
   and links found under the pointer. The toolkit's layout merges neighbouring pieces of one
   font and colour into one run and keeps no glyph for white space inside a line, so a run may
   hold several links: a glyph is matched to its character by counting the run's characters
   that have glyphs, and only the link's own glyphs answer for it. */
#include "ui/widgets/HypertextComponent.h"

#include <algorithm>
#include <cmath>

namespace {

// The characters that attach to the word before them.
constexpr const char *break_characters = ":;\"'.,)!?/><&=";

bool is_break(juce::juce_wchar c)
{
    return c != 0 && juce::String(break_characters).containsChar(c);
}

bool is_space(juce::juce_wchar c)
{
    return juce::CharacterFunctions::isWhitespace(c);
}

constexpr float unbounded_height = 10000000.0f;

}  // namespace

HypertextComponent::HypertextComponent(juce::Viewport *viewport) : viewport(viewport)
{
    setName("hypertext");
    text.setLineSpacing(0.0f);
    text.setJustification(juce::Justification(justification));
    text.setWordWrap(juce::AttributedString::byWord);
}

HypertextComponent::~HypertextComponent() = default;

void HypertextComponent::clear()
{
    text.clear();
    links.clear();
    pressed = nullptr;
    lastCharacter = 0;
    changed = true;
}

juce::String HypertextComponent::appendText(const juce::String &piece, const juce::Font &font,
                                            juce::Colour colour)
{
    const juce::String trimmed = piece.trimStart();
    juce::String appended;
    if (lastCharacter == 0 || is_space(lastCharacter)) {
        appended = trimmed;
    } else if (trimmed.isNotEmpty() && is_break(trimmed[0])) {
        appended = trimmed;
    } else {
        const juce::juce_wchar first = piece[0];
        if (!is_space(first) && !is_break(first)) {
            text.append(" ", font, colour);
            changed = true;
        }
        appended = piece;
    }
    if (appended.isNotEmpty()) {
        text.append(appended, font, colour);
        changed = true;
        lastCharacter = appended.getLastCharacter();
    }
    return appended;
}

void HypertextComponent::addLink(const juce::String &linkText, const juce::String &target,
                                 const juce::String &title, const juce::Font &font,
                                 juce::Colour colour)
{
    const juce::String appended = appendText(linkText, font, colour);
    const int end = text.getText().length();
    auto link = std::make_unique<Link>();
    link->text = linkText;
    link->target = target;
    link->title = title;
    link->range = {end - appended.length(), end};
    links.push_back(std::move(link));
}

void HypertextComponent::layOut(float width)
{
    if (!changed && width == laidOutWidth) return;
    layout.createLayout(text, width, unbounded_height);
    laidOutWidth = width;
    changed = false;
}

void HypertextComponent::updateLayout()
{
    // The size set below comes back through resized(): the layout is already made for it.
    if (layingOut) return;
    const juce::ScopedValueSetter<bool> busy(layingOut, true);
    const int w = viewport ? viewport->getWidth() : getWidth();
    const float full = float(juce::jmax(0, w - 2 * horizontalMargin));
    if (!viewport) {
        layOut(full);
        repaint();
        return;
    }
    // Text known to be taller than the viewport at this width is laid out beside the bar only.
    const juce::Point<float> key(full, float(viewport->getHeight()));
    const bool knownTall = !changed && tallAt == key;
    if (!knownTall) layOut(full);
    const int h = 2 * verticalMargin + int(std::ceil(layout.getHeight()));
    if (knownTall || h > viewport->getHeight()) {
        const int bar = viewport->getScrollBarThickness();
        tallAt = key;
        layOut(float(juce::jmax(0, w - 2 * horizontalMargin - bar)));
        setSize(viewport->getWidth() - bar,
                2 * verticalMargin + int(std::ceil(layout.getHeight())));
    } else {
        tallAt = {-1.0f, -1.0f};
        setSize(viewport->getWidth(), h);
    }
    repaint();
}

void HypertextComponent::setMargins(int horizontal, int vertical)
{
    horizontalMargin = horizontal;
    verticalMargin = vertical;
    updateLayout();
}

void HypertextComponent::setJustification(int code)
{
    if (code != justification) {
        justification = code;
        text.setJustification(juce::Justification(code));
        changed = true;
    }
    updateLayout();
}

void HypertextComponent::addListener(Listener *listener)
{
    if (listener) listeners.push_back(listener);
}

void HypertextComponent::removeListener(Listener *listener)
{
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

bool HypertextComponent::onLinkGlyph(const juce::TextLayout::Line &line,
                                     const juce::TextLayout::Run &run, const Link &link,
                                     juce::Point<int> point) const
{
    const juce::String all = text.getText();
    // The characters of the run that have glyphs: all but white space, which keeps its glyphs
    // only at the start of a line.
    std::vector<int> characters;
    bool leading = run.stringRange.getStart() == line.stringRange.getStart();
    for (int i = run.stringRange.getStart(); i < run.stringRange.getEnd(); ++i) {
        const bool space = is_space(all[i]);
        if (!space) leading = false;
        if (!space || leading) characters.push_back(i);
    }
    const bool mapped = int(characters.size()) == run.glyphs.size();
    const float left = float(horizontalMargin) + line.lineOrigin.x;
    for (int g = 0; g < run.glyphs.size(); ++g) {
        if (mapped && !link.range.contains(characters[size_t(g)])) continue;
        const juce::TextLayout::Glyph &glyph = run.glyphs.getReference(g);
        const float x0 = left + glyph.anchor.x;
        if (float(point.x) >= x0 && float(point.x) < x0 + glyph.width) return true;
    }
    return false;
}

const HypertextComponent::Link *HypertextComponent::hitTest(juce::Point<int> point) const
{
    for (const juce::TextLayout::Line &line : layout) {
        const juce::Range<float> across = line.getLineBoundsX();
        const float top = float(verticalMargin) + line.lineOrigin.y - line.ascent;
        const float bottom = float(verticalMargin) + line.lineOrigin.y + line.descent;
        const float x = float(point.x), y = float(point.y);
        if (x < float(horizontalMargin) + across.getStart() ||
            x >= float(horizontalMargin) + across.getEnd() || y < top || y >= bottom)
            continue;
        for (const auto &link : links)
            for (const juce::TextLayout::Run *run : line.runs)
                if (run->stringRange.contains(link->range) && onLinkGlyph(line, *run, *link, point))
                    return link.get();
        return nullptr;
    }
    return nullptr;
}

void HypertextComponent::paint(juce::Graphics &g)
{
    const float x = float(horizontalMargin), y = float(verticalMargin);
    layout.draw(g, {x, y, layout.getWidth(), layout.getHeight()});
    // The toolkit's underline is a fraction of a pixel thick at small sizes: a whole pixel
    // under the baseline reads as a line at every size.
    for (int i = 0; i < layout.getNumLines(); ++i) {
        const juce::TextLayout::Line &line = layout.getLine(i);
        for (const juce::TextLayout::Run *run : line.runs) {
            if (!run->font.isUnderlined()) continue;
            const juce::Range<float> span = run->getRunBoundsX() + line.lineOrigin.x + x;
            g.setColour(run->colour);
            g.fillRect(juce::Rectangle<float>(span.getStart(),
                                              std::round(y + line.lineOrigin.y) + 1.0f,
                                              span.getLength(), 1.0f));
        }
    }
}

void HypertextComponent::resized()
{
    updateLayout();
}

void HypertextComponent::mouseMove(const juce::MouseEvent &e)
{
    const Link *link = hitTest(e.getPosition());
    setMouseCursor(link ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    setTooltip(link ? link->title : juce::String());
}

void HypertextComponent::mouseDown(const juce::MouseEvent &e)
{
    pressed = hitTest(e.getPosition());
    if (pressed) setMouseCursor(juce::MouseCursor::PointingHandCursor);
    setTooltip({});
}

void HypertextComponent::mouseUp(const juce::MouseEvent &e)
{
    const Link *released = hitTest(e.getPosition());
    if (released && released == pressed) {
        const juce::String target = released->target;  // a listener may clear the links
        const std::vector<Listener *> told(listeners.rbegin(), listeners.rend());
        juce::Component::SafePointer<HypertextComponent> alive(this);
        for (Listener *listener : told) {
            // One removed by an earlier listener is not told.
            if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
                continue;
            listener->linkClicked(this, target);
            if (!alive) return;
        }
    }
    pressed = nullptr;
}
