// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/MarkupComponent.h"

#include <cmath>
#include <cstring>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_sysmem.h"

namespace {

// The class is made and registered on the first call, through the static's initialiser; later
// calls return the same pointer.
t_class *markup_element_class()
{
    static t_class *c = [] {
        t_class *made = class_new("markup_element", nullptr, nullptr, sizeof(t_markup_element), nullptr, 0, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

}  // namespace

// Returns null without a tag or when the allocation fails. The format is interned as a symbol, so
// the caller's buffer need not outlive the call.
t_markup_element *markup_element_new(t_symbol *tag, const char *format, long s0, long s1, long s2, long s3) noexcept
{
    if (!tag) return nullptr;
    auto *x = static_cast<t_markup_element *>(object_alloc(markup_element_class()));
    if (!x) return nullptr;
    x->tag = tag;
    x->format = gensym(format ? format : "");
    x->style[0] = s0, x->style[1] = s1, x->style[2] = s2, x->style[3] = s3;
    return x;
}

// A null target is accepted: the text still shows, and followLink then returns false. A click
// leaves the keyboard focus where it was.
MarkupComponent::MarkupComponent(t_object *t) : target(t)
{
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
}

juce::String MarkupComponent::getPlainText() const
{
    juce::String out;
    for (const Run &r : runs) out << r.text;
    return out;
}

// Pushes one range for each run, empty for plain text, so that ranges[k] belongs to runs[k]. Runs
// "See " and a linked "docs" give an empty range and 4 to 8.
juce::AttributedString MarkupComponent::build(std::vector<juce::Range<int>> *ranges) const
{
    juce::AttributedString s;
    s.setJustification(justification);
    s.setWordWrap(juce::AttributedString::byWord);
    int at = 0;
    for (const Run &r : runs) {
        const bool link = r.link.isNotEmpty();
        s.append(r.text, font, link ? linkColour : colour);
        const int length = r.text.length();
        if (ranges) ranges->push_back(link ? juce::Range<int>(at, at + length) : juce::Range<int>());
        at += length;
    }
    return s;
}

// Refreshes the layout and link ranges that paint and linkAt read, so it has to run again after
// the runs, font, colours, margins or width change.
void MarkupComponent::relayout()
{
    // build only appends, so old ranges left here would shift the match with runs.
    linkRanges.clear();
    // Both sides lose the margins: 200 wide with margin 4 and viewMargins.x 6 leaves 180.
    const float width = float(getWidth() - 2 * (margin + viewMargins.x));
    layout.createLayout(build(&linkRanges), juce::jmax(1.0f, width));
}

void MarkupComponent::paint(juce::Graphics &g)
{
    g.fillAll(background);
    const float x = float(margin + viewMargins.x), y = float(margin + viewMargins.y);
    layout.draw(g, {x, y, layout.getWidth(), layout.getHeight()});
    if (linkStyle != 1) return;
    // Link style 1 underlines the links, a whole pixel under the baseline.
    for (int i = 0; i < layout.getNumLines(); ++i) {
        const juce::TextLayout::Line &line = layout.getLine(i);
        for (const auto *run : line.runs) {
            if (!isLink(run->stringRange)) continue;
            const juce::Range<float> span = run->getRunBoundsX() + line.lineOrigin.x + x;
            g.setColour(run->colour);
            g.fillRect(juce::Rectangle<float>(span.getStart(), std::round(y + line.lineOrigin.y) + 1.0f, span.getLength(), 1.0f));
        }
    }
}

bool MarkupComponent::isLink(juce::Range<int> text) const
{
    for (const juce::Range<int> &r : linkRanges)
        if (!r.isEmpty() && r.intersects(text)) return true;
    return false;
}

// Takes p in component coordinates and subtracts the origin paint draws at; the two must stay
// equal or clicks miss the drawn text. Empty when no link is there.
juce::String MarkupComponent::linkAt(juce::Point<float> p) const
{
    const juce::Point<float> origin(float(margin + viewMargins.x), float(margin + viewMargins.y));
    const juce::Point<float> q = p - origin;
    for (int i = 0; i < layout.getNumLines(); ++i) {
        const juce::TextLayout::Line &line = layout.getLine(i);
        const juce::Range<float> band = line.getLineBoundsY();
        if (!band.contains(q.y)) continue;
        for (const auto *run : line.runs) {
            const juce::Range<float> span = run->getRunBoundsX() + line.lineOrigin.x;
            if (!span.contains(q.x)) continue;
            // The ranges date from the last relayout, so k is bounded by both sizes.
            for (size_t k = 0; k < runs.size() && k < linkRanges.size(); ++k)
                if (!linkRanges[k].isEmpty() && linkRanges[k].intersects(run->stringRange)) return runs[k].link;
        }
    }
    return {};
}

// Reads the link as a message: "open 3 4" calls the target's open with the arguments 3 and 4. True
// means a method was found and called, whatever it returned.
bool MarkupComponent::followLink(const juce::String &link)
{
    if (!target || link.isEmpty()) return false;
    int32_t ac = 0;
    t_atom *av = nullptr;
    if (atom_setparse(&ac, &av, link.toRawUTF8()) != ZOL_ERR_NONE || ac < 1 || !av) {
        if (av) sysmem_freeptr(av);
        return false;
    }
    bool sent = false;
    t_symbol *selector = atom_getsym(av);
    if (selector && selector != gensym("") && zgetfn(target, selector)) {
        object_method_typed(target, selector, ac - 1, av + 1, nullptr);
        sent = true;
    }
    // Freed only after the call, since the arguments point into this array.
    sysmem_freeptr(av);
    return sent;
}

void MarkupComponent::mouseUp(const juce::MouseEvent &e)
{
    // A drag that ends over a link doesn't follow it.
    if (e.mouseWasDraggedSinceMouseDown()) return;
    const juce::String link = linkAt(e.position);
    if (link.isNotEmpty()) followLink(link);
}
