// SPDX-License-Identifier: GPL-3.0-or-later
/* Formatted text with links, in its least form: a component showing runs of text, some of them
   links that send their text to a target object, laid out in a hypertext view with margins. A
   "layout" object (nobox class) parses marked-up text into it: "<tag>content</tag>" of a known
   element becomes a link whose text is the element's format filled with the content. Main thread. */
#pragma once

#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "platform/internal_api.h"
#include "zol_object.h"

// A markup element: its tag, the format of its link text ("%s" stands for the content) and its
// style numbers.
struct t_markup_element {
    t_object ob;
    t_symbol *tag;
    t_symbol *format;
    long style[4];
};

// Made as a kernel object so that an element table (hashtab) frees it; null on failure.
ZOL_INTERNAL t_markup_element *markup_element_new(t_symbol *tag, const char *format, long s0, long s1, long s2,
                                                  long s3) ZOL_NOEXCEPT;

class ZOL_INTERNAL MarkupComponent : public juce::Component {
public:
    struct Run {
        juce::String text;
        juce::String link;  // empty for plain text
    };
    // target receives the links' texts as messages.
    explicit MarkupComponent(t_object *target);

    // The hypertext view's settings.
    void setLayoutFlag(long flag) { layoutFlag = flag; }
    long getLayoutFlag() const { return layoutFlag; }
    void setViewMargins(int horizontal, int vertical) { viewMargins = {horizontal, vertical}; }
    juce::Point<int> getViewMargins() const { return viewMargins; }
    void setMargin(int m) { margin = m; }
    int getMargin() const { return margin; }

    // What a "layout" object fills.
    void clear() { runs.clear(); }
    void addRun(Run r) { runs.push_back(std::move(r)); }
    const std::vector<Run> &getRuns() const { return runs; }
    juce::String getPlainText() const;
    void setJustification(juce::Justification j) { justification = j; }
    void setInitialFont(const juce::Font &f, juce::Colour c) { font = f, colour = c; }
    const juce::Font &getFont() const { return font; }
    juce::Colour getColour() const { return colour; }
    void setLinkStyle(long style, juce::Colour c) { linkStyle = style, linkColour = c; }
    long getLinkStyle() const { return linkStyle; }
    juce::Colour getLinkColour() const { return linkColour; }
    t_object *getTarget() const { return target; }
    // Filled behind the text; transparent leaves the parent's background.
    void setBackground(juce::Colour c) { background = c; }
    juce::Colour getBackground() const { return background; }

    // Lays the runs out again for the current size.
    void relayout();
    // The link under a local point, empty when none.
    juce::String linkAt(juce::Point<float> p) const;
    // Sends the link's text to the target; false when no target takes it.
    bool followLink(const juce::String &link);

    void paint(juce::Graphics &g) override;
    void resized() override { relayout(); }
    void mouseUp(const juce::MouseEvent &e) override;

private:
    bool isLink(juce::Range<int> text) const;
    juce::AttributedString build(std::vector<juce::Range<int>> *linkRanges) const;
    t_object *target;
    long layoutFlag = 0;
    juce::Point<int> viewMargins;
    int margin = 0;
    std::vector<Run> runs;
    juce::Justification justification = juce::Justification::topLeft;
    juce::Font font{11.0f};
    juce::Colour colour = juce::Colours::black;
    long linkStyle = 0;
    juce::Colour linkColour = juce::Colours::blue;
    juce::Colour background = juce::Colours::transparentBlack;
    juce::TextLayout layout;
    std::vector<juce::Range<int>> linkRanges;

    JUCE_DECLARE_NON_COPYABLE(MarkupComponent)
};

// Registers the "layout" class in the nobox namespace (once).
ZOL_INTERNAL void layout_initclass() ZOL_NOEXCEPT;
