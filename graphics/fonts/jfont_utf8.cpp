// SPDX-License-Identifier: GPL-3.0-or-later
/* UTF-8 text for the font calls. Decoding stops at the zero byte whatever a lead byte
   promises, and a malformed, overlong, surrogate or cut sequence stands as one U+FFFD, so
   counting and cutting work on whole characters. */
#include "graphics/fonts/jfont_internal.h"

namespace {

constexpr juce::juce_wchar replacement = 0xFFFD;

// The next code point at text (not at its zero byte); advances past what it read.
juce::juce_wchar next(const unsigned char *&text)
{
    unsigned char lead = *text++;
    if (lead < 0x80) return lead;
    int extra = 0;
    juce::juce_wchar c = 0, least = 0;
    if ((lead & 0xE0) == 0xC0) extra = 1, c = lead & 0x1F, least = 0x80;
    else if ((lead & 0xF0) == 0xE0) extra = 2, c = lead & 0x0F, least = 0x800;
    else if ((lead & 0xF8) == 0xF0) extra = 3, c = lead & 0x07, least = 0x10000;
    else return replacement;
    for (int i = 0; i < extra; ++i) {
        if ((*text & 0xC0) != 0x80) return replacement;  // also stops at the zero byte
        c = (c << 6) | (*text++ & 0x3F);
    }
    if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return replacement;
    return c;
}

}  // namespace

std::vector<juce::juce_wchar> jfont_codepoints(const char *utf8)
{
    std::vector<juce::juce_wchar> out;
    if (!utf8) return out;
    auto text = reinterpret_cast<const unsigned char *>(utf8);
    while (*text) out.push_back(next(text));
    return out;
}

juce::String jfont_text(const char *utf8)
{
    if (!utf8) return {};
    auto text = reinterpret_cast<const unsigned char *>(utf8);
    const unsigned char *start = text;
    while (*text && *text < 0x80) ++text;
    if (!*text) return juce::String(juce::CharPointer_ASCII(reinterpret_cast<const char *>(start)));
    std::vector<juce::juce_wchar> points = jfont_codepoints(utf8);
    points.push_back(0);
    return juce::String(juce::CharPointer_UTF32(points.data()));
}

void jfont_append_utf8(std::string &out, juce::juce_wchar c)
{
    auto u = static_cast<uint32_t>(c);
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}
