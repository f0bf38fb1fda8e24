// SPDX-License-Identifier: GPL-3.0-or-later
/* The list of installed fonts, one name per family and style, in the toolkit's order and
   never sorted again: a style "Regular" is listed under the bare family, every other style as
   the family, a blank and the style. Main thread. */
#include "graphics/fonts/jfont_internal.h"

#include "zol_sysmem.h"

std::vector<std::string> jfont_list_entries(const juce::StringArray &families,
                                            const std::vector<juce::StringArray> &styles)
{
    std::vector<std::string> entries;
    for (int i = 0; i < families.size() && static_cast<size_t>(i) < styles.size(); ++i) {
        const std::string family = families[i].toStdString();
        for (const juce::String &style : styles[static_cast<size_t>(i)])
            entries.push_back(style == "Regular" ? family
                                                 : family + " " + style.toStdString());
    }
    return entries;
}

int32_t jfont_getfontlist(int32_t *count, t_symbol ***list) noexcept
{
    if (!count || !list) return -1;
    *count = 0;
    *list = nullptr;
    try {
        juce::StringArray families = juce::Font::findAllTypefaceNames();
        std::vector<juce::StringArray> styles;
        styles.reserve(static_cast<size_t>(families.size()));
        for (const juce::String &family : families)
            styles.push_back(juce::Font::findAllTypefaceStyles(family));
        std::vector<std::string> entries = jfont_list_entries(families, styles);
        if (entries.empty()) return -1;
        auto symbols = reinterpret_cast<t_symbol **>(
            sysmem_newptr(static_cast<t_ptr_size>(entries.size() * sizeof(t_symbol *))));
        if (!symbols) return -1;
        for (size_t i = 0; i < entries.size(); ++i) symbols[i] = gensym(entries[i].c_str());
        *list = symbols;
        *count = static_cast<int32_t>(entries.size());
        return 0;
    } catch (...) {
        return -1;
    }
}
