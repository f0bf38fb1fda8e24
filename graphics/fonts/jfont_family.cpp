// SPDX-License-Identifier: GPL-3.0-or-later
/* Which installed typeface a family name draws in. The toolkit knows families and their style
   names; a name such as "Lato Regular" (the interface's default) is a family followed by one of
   its styles, so it is split at the blank that makes it one; blanks after a name are not part
   of it. Any other name is kept as given by the font record and draws in the toolkit's
   fallback font, which is set once to the toolkit's default sans-serif family. The fallback is named in the toolkit font itself: the
   toolkit's own stand-in for a missing face has no metrics (its ascent is the whole height)
   and no glyphs until a fallback name is set. Resolutions are kept, as listing the styles of a
   family is slow. Main thread. */
#include <map>
#include <string>

#include "graphics/fonts/jfont_internal.h"

namespace {

struct Resolved {
    juce::String name, style;
    bool installed;
};

struct Resolutions {
    bool listed = false;
    juce::StringArray families;
    std::map<juce::String, Resolved> known;
};

// The platform's own sans-serif, not the look-and-feel's: the interface names a system font
// there that need not be installed, and a face without glyphs cannot stand in for others.
juce::Typeface::Ptr platform_sans_face()
{
    return juce::Font::getDefaultTypefaceForFont(
        juce::Font(juce::Font::getDefaultSansSerifFontName(), 12.0f, juce::Font::plain));
}

Resolutions &resolutions()
{
    static Resolutions kept;
    if (!kept.listed) {
        kept.listed = true;
        kept.families = juce::Font::findAllTypefaceNames();
        juce::Typeface::Ptr sans = platform_sans_face();
        if (juce::Font::getFallbackFontName().isEmpty() && sans && sans->getName().isNotEmpty()) {
            juce::Font::setFallbackFontName(sans->getName());
            juce::Font::setFallbackFontStyle(sans->getStyle());
        }
    }
    return kept;
}

Resolved resolve(Resolutions &kept, const juce::String &given)
{
    // A family with an empty style is named with one blank after it ("Arial ").
    const juce::String family = given.trimCharactersAtEnd(" ");
    if (kept.families.contains(family)) return {family, {}, true};
    for (int blank = family.lastIndexOfChar(' '); blank > 0;
         blank = family.substring(0, blank).lastIndexOfChar(' ')) {
        juce::String name = family.substring(0, blank), style = family.substring(blank + 1);
        if (kept.families.contains(name) &&
            juce::Font::findAllTypefaceStyles(name).contains(style))
            return {name, style, true};
    }
    return {given, {}, false};
}

}  // namespace

juce::String jfont_platform_sans_family()
{
    juce::Typeface::Ptr face = platform_sans_face();
    return face ? face->getName() : juce::String();
}

bool jfont_resolved_name(const juce::String &family, juce::String &name, juce::String &style)
{
    Resolutions &kept = resolutions();
    auto found = kept.known.find(family);
    if (found == kept.known.end()) found = kept.known.emplace(family, resolve(kept, family)).first;
    name = found->second.name;
    style = found->second.style;
    return found->second.installed;
}

juce::String jfont_fallback_family()
{
    resolutions();
    return juce::Font::getFallbackFontName();
}

juce::Font jfont_toolkit_font(const char *family, bool italic, bool bold, double points,
                              t_symbol **unknown)
{
    juce::String name, style;
    const bool installed = jfont_resolved_name(jfont_text(family), name, style);
    if (unknown) *unknown = installed ? nullptr : gensym(name.toRawUTF8());
    if (!installed && jfont_fallback_family().isNotEmpty()) name = jfont_fallback_family();
    juce::Font font;
    font.setTypefaceName(name);
    font.setItalic(italic);
    font.setBold(bold);
    // The style a name carries stands when the flags ask for nothing of their own.
    if (style.isNotEmpty() && !italic && !bold) font.setTypefaceStyle(style);
    jfont_set_points(font, points);
    return font;
}

void jfont_resolvefamily(t_symbol *family, t_symbol **name, t_symbol **style) noexcept
{
    if (!family) return;
    try {
        juce::Font font = jfont_toolkit_font(family->s_name, false, false, 12.0);
        juce::Typeface::Ptr face = font.getTypefacePtr();
        juce::String found = face ? face->getName() : juce::String();
        juce::String found_style = face ? face->getStyle() : juce::String();
        if (name) *name = gensym(found.toRawUTF8());
        if (style) *style = gensym(found_style.toRawUTF8());
    } catch (...) {
    }
}

int32_t jfont_isinstalled(const char *family) noexcept
{
    if (!family || !*family) return 0;
    try {
        juce::String name, style;
        jfont_resolved_name(jfont_text(family), name, style);
        juce::Font font(name, juce::Font().getHeight(), juce::Font::plain);
        if (style.isNotEmpty()) font.setTypefaceStyle(style);
        juce::Typeface::Ptr face = font.getTypefacePtr();
        // A face that was not found has no name of its own: the toolkit substitutes for it.
        return face && face->getName() == name ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

const char *jfont_defaultmonospacedname(void) noexcept
{
    static const std::string name = []() -> std::string {
        try {
            juce::Font mono(juce::Font::getDefaultMonospacedFontName(), 12.0f,
                            juce::Font::plain);
            juce::Typeface::Ptr face = mono.getTypefacePtr();
            return face ? face->getName().toStdString() : std::string();
        } catch (...) {
            return {};
        }
    }();
    return name.c_str();
}
