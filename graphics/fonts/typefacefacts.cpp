// SPDX-License-Identifier: GPL-3.0-or-later
/* Typeface facts read from the font files (see typefacefacts.h). The toolkit reads the same
   files through FreeType and keys its faces by the face's own family and style names, so the
   names read here are the toolkit's. A family's faces are ordered as the toolkit orders them,
   plain styles first, so "the first face" is the one it falls back on. */
#include "graphics/fonts/typefacefacts.h"

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "graphics/fonts/fontmap_internal.h"

namespace {
namespace typefacefacts_local {

struct Facts {
    bool read = false;
    std::map<juce::String, std::vector<TypefaceFacts>> families;
    int count = 0;
};

Facts &facts()
{
    static Facts kept;
    return kept;
}

// Plain styles before bold and italic ones, as the toolkit sorts them.
int style_rank(const juce::String &style)
{
    if (style == "Regular") return 0;
    if (style == "Roman") return 1;
    if (style == "Book") return 2;
    if (style.containsIgnoreCase("Bold")) return 3;
    if (style.containsIgnoreCase("Italic")) return 4;
    return 5;
}

// Each face file and index fontconfig knows, once; a variable font's named instances share
// the face of their index.
std::set<std::pair<std::string, int>> listed_faces()
{
    std::set<std::pair<std::string, int>> faces;
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (!config) return faces;
    for (int32_t i = 0; i < fontmap_foldercount(); ++i)
        FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8 *>(fontmap_folder(i)));
    FcPattern *all = FcPatternCreate();
    FcObjectSet *wanted = FcObjectSetBuild(FC_FILE, FC_INDEX, nullptr);
    FcFontSet *fonts = all && wanted ? FcFontList(config, all, wanted) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file)
            continue;
        if (FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index) != FcResultMatch)
            index = 0;
        faces.emplace(reinterpret_cast<const char *>(file), index & 0xffff);
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (wanted) FcObjectSetDestroy(wanted);
    if (all) FcPatternDestroy(all);
    FcConfigDestroy(config);
    return faces;
}

void read_faces(Facts &kept)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return;
    for (const auto &[file, index] : listed_faces()) {
        FT_Face face = nullptr;
        if (FT_New_Face(library, file.c_str(), index, &face) != 0 || !face) continue;
        // The toolkit draws only scalable faces; a face without names says nothing.
        if ((face->face_flags & FT_FACE_FLAG_SCALABLE) && face->family_name && face->style_name) {
            TypefaceFacts f;
            f.family = juce::String::fromUTF8(face->family_name);
            f.style = juce::String::fromUTF8(face->style_name);
            f.fixedWidth = (face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0;
            kept.families[f.family].push_back(std::move(f));
            ++kept.count;
        }
        FT_Done_Face(face);
    }
    FT_Done_FreeType(library);
    for (auto &[family, faces] : kept.families)
        std::stable_sort(faces.begin(), faces.end(),
                         [](const TypefaceFacts &a, const TypefaceFacts &b) {
                             const int ra = style_rank(a.style), rb = style_rank(b.style);
                             return ra != rb ? ra < rb : a.style < b.style;
                         });
}

Facts &read_facts()
{
    Facts &kept = facts();
    if (kept.read) return kept;
    kept.read = true;
    try {
        read_faces(kept);
    } catch (...) {
        kept.families.clear();  // out of memory: every family counts as unknown
        kept.count = 0;
    }
    return kept;
}

const TypefaceFacts *match(const std::vector<TypefaceFacts> &faces, const juce::String &style)
{
    for (const TypefaceFacts &f : faces)
        if (f.style.equalsIgnoreCase(style)) return &f;
    return nullptr;
}

}  // namespace typefacefacts_local
}  // namespace

bool typefacefacts_find(const juce::String &family, const juce::String &style,
                        TypefaceFacts *out) noexcept
{
    using namespace typefacefacts_local;
    try {
        const Facts &kept = read_facts();
        auto found = kept.families.find(family);
        if (found == kept.families.end() || found->second.empty()) return false;
        const TypefaceFacts *face = match(found->second, style);
        if (!face) face = match(found->second, "Regular");
        if (!face) face = &found->second.front();
        if (out) *out = *face;
        return true;
    } catch (...) {
        return false;
    }
}

int typefacefacts_count() noexcept
{
    return typefacefacts_local::read_facts().count;
}

void typefacefacts_forget() noexcept
{
    typefacefacts_local::Facts &kept = typefacefacts_local::facts();
    kept.families.clear();
    kept.count = 0;
    kept.read = false;
}
