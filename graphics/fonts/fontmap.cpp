// SPDX-License-Identifier: GPL-3.0-or-later
/* Font tables. The installed families come from fontconfig, asked through a configuration of
   our own that is freed at once, so no cache outlives the listing. Start-up makes the tables;
   the families are listed once, when a name is first looked up, since scanning the system's
   fonts is slow and most runs draw nothing. Substitutions set by the user (font map
   messages) come first; a name that is neither mapped nor installed falls back to the default
   family, so documents from other machines still draw. A name is mapped at most once; the
   generic flag marks entries of "genericfontmap". The save font map is only kept. Font folders
   the application and its packages ship are added to each listing as application fonts, so
   their families count as installed. */
#include "graphics/fonts/fontmap_internal.h"

#include <map>
#include <set>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "graphics/fonts/fontinfo_internal.h"
#include "zol_fontinfo.h"

namespace {

namespace fontmap_local {
const char *const default_family = "Lato Regular";
}  // namespace fontmap_local

struct Mapping {
    t_symbol *to;
    int32_t generic;  // 1 for entries of "genericfontmap"
};

struct FontTables {
    bool built = false;
    bool listed = false;
    std::set<std::string> families;
    std::vector<std::string> folders;  // the application's own font folders, full names
    std::map<t_symbol *, Mapping> substitutions;
    std::vector<t_fontmap_entry> saved;  // appended only; nothing reads it back yet
    t_symbol *fallback = nullptr;
};

FontTables &tables()
{
    static FontTables kept;
    return kept;
}

}  // namespace

namespace {

std::string family_of(FcPattern *font)
{
    FcChar8 *family = nullptr;
    if (FcPatternGetString(font, FC_FAMILY, 0, &family) != FcResultMatch || !family) return {};
    return reinterpret_cast<const char *>(family);
}

void list_families(FcConfig *config, FontTables &kept)
{
    FcPattern *all = FcPatternCreate();
    FcObjectSet *wanted = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet *fonts = all && wanted ? FcFontList(config, all, wanted) : nullptr;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        std::string family = family_of(fonts->fonts[i]);
        if (!family.empty()) kept.families.insert(family);
    }
    if (fonts) FcFontSetDestroy(fonts);
    if (wanted) FcObjectSetDestroy(wanted);
    if (all) FcPatternDestroy(all);
}

// The family fontconfig draws "sans-serif" in.
std::string sans_family(FcConfig *config)
{
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>("sans-serif"));
    if (!pattern) return {};
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    std::string family = match ? family_of(match) : std::string();
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    return family;
}

// Main thread, like every caller of the tables.
FontTables &listed_tables()
{
    FontTables &kept = tables();
    if (kept.listed) return kept;
    kept.listed = true;
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (!config) return kept;
    try {
        kept.families.clear();
        for (const std::string &folder : kept.folders)
            FcConfigAppFontAddDir(config, reinterpret_cast<const FcChar8 *>(folder.c_str()));
        list_families(config, kept);
        std::string fallback = kept.families.count(fontmap_local::default_family)
                                   ? fontmap_local::default_family
                                   : sans_family(config);
        kept.fallback = gensym(fallback.empty() ? fontmap_local::default_family : fallback.c_str());
    } catch (...) {
        kept.families.clear();  // out of memory: names are drawn as given
    }
    FcConfigDestroy(config);
    return kept;
}

}  // namespace

void fontmap_init(void) noexcept
{
    fontinfo_build();
    fontmap_initlists();
}

void fontmap_initlists(void) noexcept
{
    FontTables &kept = tables();
    if (kept.built) return;  // entries set by start-up files stay
    kept.built = true;
    kept.substitutions.clear();
    kept.saved.clear();
}

void fontmap_addfolder(const char *folder) noexcept
{
    if (!folder || !*folder) return;
    try {
        FontTables &kept = tables();
        for (const std::string &known : kept.folders)
            if (known == folder) return;
        kept.folders.emplace_back(folder);
        kept.listed = false;
    } catch (...) {
    }
}

void fontmap_forgetfolders(void) noexcept
{
    FontTables &kept = tables();
    kept.folders.clear();
    kept.listed = false;
}

int32_t fontmap_foldercount(void) noexcept
{
    return static_cast<int32_t>(tables().folders.size());
}

const char *fontmap_folder(int32_t index) noexcept
{
    const std::vector<std::string> &folders = tables().folders;
    if (index < 0 || static_cast<size_t>(index) >= folders.size()) return nullptr;
    return folders[static_cast<size_t>(index)].c_str();
}

int32_t fontmap_familycount(void) noexcept
{
    return static_cast<int32_t>(listed_tables().families.size());
}

int32_t fontmap_isinstalled(t_symbol *name) noexcept
{
    if (!name) return 0;
    try {
        return listed_tables().families.count(name->s_name) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

void fontmap_set(t_symbol *from, t_symbol *to, int32_t generic) noexcept
{
    if (!from || !to) return;
    try {
        tables().substitutions[from] = Mapping{to, generic ? 1 : 0};
    } catch (...) {
    }
}

void fontmap_save(t_symbol *from, t_symbol *to, int32_t generic) noexcept
{
    if (!from || !to) return;
    try {
        tables().saved.push_back(t_fontmap_entry{from, to, generic ? 1 : 0});
    } catch (...) {
    }
}

int32_t fontmap_entry(t_symbol *from, t_fontmap_entry *out) noexcept
{
    if (!from) return 0;
    const FontTables &kept = tables();
    auto mapped = kept.substitutions.find(from);
    if (mapped == kept.substitutions.end()) return 0;
    if (out) *out = t_fontmap_entry{from, mapped->second.to, mapped->second.generic};
    return 1;
}

int32_t fontmap_savedcount(void) noexcept
{
    return static_cast<int32_t>(tables().saved.size());
}

t_symbol *fontmap_getmapping(t_symbol *name, int32_t *found) noexcept
{
    t_fontmap_entry entry{};
    int32_t has = fontmap_entry(name, &entry);
    if (found) *found = has;
    return has ? entry.to : name;
}

t_symbol *fontmap_substitute(t_symbol *name) noexcept
{
    FontTables &kept = listed_tables();
    if (!name) return kept.fallback;
    auto mapped = kept.substitutions.find(name);
    if (mapped != kept.substitutions.end()) return mapped->second.to;
    if (fontmap_isinstalled(name) || !kept.fallback) return name;
    return kept.fallback;
}

t_symbol *fontname_forstyle(int32_t bold, int32_t italic) noexcept
{
    static t_symbol *const names[4] = {gensym("Lato Regular"), gensym("Lato Heavy"),
                                       gensym("Lato Italic"), gensym("Lato Heavy Italic")};
    return names[(bold ? 1 : 0) + (italic ? 2 : 0)];
}

t_symbol *fontname_default(void) noexcept
{
    return fontname_forstyle(0, 0);
}
