// SPDX-License-Identifier: GPL-3.0-or-later
/* Laid-out text: a text, its font and the rectangle it is laid out in, drawn through a
   context's transform. The justification bits are the toolkit's own, so they pass through
   unchanged. One line (flag 1) is drawn as such, with an ellipsis when flag 2 asks for it;
   otherwise the text wraps at words within the rectangle. Main thread. */
#include <memory>

#include "graphics/jfont_internal.h"
#include "graphics/jgraphics_internal.h"

struct jtextlayout {
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    int justification = 9;  /* left and top */
    int32_t flags = 0;
    juce::Colour colour{juce::Colours::black};
};

namespace {

constexpr int32_t one_line = 1;
constexpr int32_t ellipsis = 2;

}  // namespace

t_jtextlayout *jtextlayout_create(void) noexcept
{
    try {
        return std::make_unique<t_jtextlayout>().release();
    } catch (...) {
        return nullptr;
    }
}

void jtextlayout_destroy(t_jtextlayout *layout) noexcept
{
    std::unique_ptr<t_jtextlayout> gone(layout);
}

void jtextlayout_set(t_jtextlayout *layout, const char *utf8, t_jfont *font, double x, double y,
                     double width, double height, int32_t justification, int32_t flags) noexcept
{
    if (!layout) return;
    try {
        bool empty = !utf8 || !font || !(width > 0.0) || !(height > 0.0);
        layout->text = empty ? juce::String() : juce::String::fromUTF8(utf8);
        if (font) layout->font = font->font;
        layout->area = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                        static_cast<float>(height)};
        layout->justification = justification;
        layout->flags = flags;
    } catch (...) {
        layout->text = juce::String();
    }
}

void jtextlayout_settextcolor(t_jtextlayout *layout, const double *rgba) noexcept
{
    if (!layout || !rgba) return;
    layout->colour = juce::Colour::fromFloatRGBA(static_cast<float>(rgba[0]),
                                                 static_cast<float>(rgba[1]),
                                                 static_cast<float>(rgba[2]),
                                                 static_cast<float>(rgba[3]));
}

void jtextlayout_draw(t_jtextlayout *layout, t_jgraphics *g) noexcept
{
    if (!layout || !g || layout->text.isEmpty()) return;
    try {
        juce::Graphics *toolkit = jgraphics_toolkit(g);
        if (!toolkit) return;
        juce::Graphics &out = *toolkit;
        juce::Graphics::ScopedSaveState keep(out);
        out.addTransform(jgraphics_full_transform(g));
        out.setColour(layout->colour);
        out.setFont(layout->font);
        juce::Justification justification(layout->justification);
        if (layout->flags & one_line) {
            out.drawText(layout->text, layout->area, justification,
                         (layout->flags & ellipsis) != 0);
            return;
        }
        juce::AttributedString text(layout->text);
        text.setFont(layout->font);
        text.setColour(layout->colour);
        text.setJustification(justification);
        text.setWordWrap(juce::AttributedString::byWord);
        juce::TextLayout laid;
        laid.createLayout(text, layout->area.getWidth());
        laid.draw(out, layout->area);
    } catch (...) {
    }
}
