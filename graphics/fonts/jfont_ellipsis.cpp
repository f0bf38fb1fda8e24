// SPDX-License-Identifier: GPL-3.0-or-later
/* Shortening text with a trailing ellipsis to fit a width. Candidates are the text's
   beginnings from one character short down to none, each measured anew, longest first; the
   first whose width and the ellipsis' fit is kept. Counting and cutting work on whole
   characters, so the buffer never ends inside a UTF-8 sequence. Main thread. */
#include "graphics/fonts/jfont_internal.h"

#include <cstring>

namespace {

constexpr juce::juce_wchar ellipsis = 0x2026;

double width_of(const juce::Font &font, const std::vector<juce::juce_wchar> &text, size_t count)
{
    std::vector<juce::juce_wchar> part(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(count));
    part.push_back(0);
    return font.getStringWidthFloat(juce::String(juce::CharPointer_UTF32(part.data())));
}

// Whole characters of text, at most size - 1 bytes, then the zero byte.
void write(char *buffer, int32_t size, const std::vector<juce::juce_wchar> &text)
{
    std::string out, next;
    for (juce::juce_wchar c : text) {
        next.clear();
        jfont_append_utf8(next, c);
        if (out.size() + next.size() > static_cast<size_t>(size - 1)) break;
        out += next;
    }
    std::memcpy(buffer, out.c_str(), out.size() + 1);
}

}  // namespace

void jfont_ellipsifytext(t_jfont *font, char *buffer, int32_t size, double width) noexcept
{
    if (!font || !buffer || size < 1) return;
    try {
        const std::vector<juce::juce_wchar> text = jfont_codepoints(buffer);
        const size_t n = text.size();
        if (width_of(font->font, text, n) < width) return;
        const double dots = font->font.getStringWidthFloat(juce::String::charToString(ellipsis));
        for (size_t k = n; k-- > 0;) {
            if (width_of(font->font, text, k) + dots > width) continue;
            std::vector<juce::juce_wchar> result(text.begin(),
                                           text.begin() + static_cast<std::ptrdiff_t>(k));
            result.push_back(ellipsis);
            write(buffer, size, result);
            return;
        }
    } catch (...) {
    }
}
