// SPDX-License-Identifier: GPL-3.0-or-later
/* The application's and the packages' font folders. Each goes to two readers of font files: the
   toolkit, which draws text, and the font tables, which answer whether a family is installed;
   neither looks into these folders by itself. */
#include "graphics/fonts/fontfolders.h"

#include <juce_graphics/juce_graphics.h>

#include "app/prefs/packages/packages_subpaths.h"
#include "graphics/fonts/fontmap_internal.h"
#include "zol_path.h"

void fonts_addcustomfolders(void) noexcept
{
    try {
        for (int16_t folder : packages_createsubpathlist("fonts", 1)) {
            char full[ZOL_PATH_MAX] = "";
            // A folder whose name cannot be formed adds nothing.
            if (path_topathname(folder, "", full) != 0 || !*full) continue;
            juce::Typeface::scanFolderForFonts(juce::File(juce::String::fromUTF8(full)));
            fontmap_addfolder(full);
        }
    } catch (...) {
        // Out of memory: the folders not reached yet are left out.
    }
}
