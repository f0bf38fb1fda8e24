// SPDX-License-Identifier: GPL-3.0-or-later
/* The standard menu styles and the styled menu holder. Style 1: a bold font of the default
   family (10.5 points for size 0) and the theme's four menu colours, each only when its alpha
   is not 0; style 2: regular "Quellin Sans Medium" (9.5 for 0) without drop shadow. A theme
   lacking a colour leaves the look-and-feel's own. Main thread. */
#include "graphics/fonts/jfont_internal.h"
#include "graphics/popups/jpopupmenu_internal.h"
#include "zol_fontinfo.h"
#include "zol_post.h"

namespace {

// Returns false and leaves out untouched when the theme has no such colour. Alpha is not checked,
// so a fully transparent colour still counts as found, unlike in apply_theme_colour.
bool theme_colour(const char *name, juce::Colour &out)
{
    const t_jcolor *c = jcolor_lookup(gensym(name));
    if (!c) return false;
    out = juce::Colour(jcolor_pack_argb(c->oncolor));
    return true;
}

// Style 1 goes through the drawing interface's conversion and skips transparent colours.
void apply_theme_colour(JPopupMenuLookAndFeel &lookandfeel, int colourId, const char *name)
{
    const t_jcolor *c = jcolor_lookup(gensym(name));
    if (!c || c->oncolor[3] == 0.0) return;
    lookandfeel.setColour(colourId, juce::Colour(jrgba_to_pixel(c->oncolor[0], c->oncolor[1],
                                                                c->oncolor[2], c->oncolor[3])));
}

// Takes the font out of a temporary t_jfont, which must happen before jfont_destroy. On failure
// the look-and-feel keeps the font it had, and the callers here carry on regardless.
bool set_font(JPopupMenuLookAndFeel &lookandfeel, const char *family, int32_t weight,
              double size)
{
    t_jfont *font = jfont_create(family, 0, weight, size);
    if (!font) return false;
    lookandfeel.font = font->font;
    jfont_destroy(font);
    return true;
}

const char *default_family()
{
    t_symbol *family = fontname_default();
    return family ? family->s_name : "";
}

}  // namespace

// Changes the look-and-feel in place, so what a style does not set survives from earlier calls:
// going from style 1 to style 2 replaces the font but keeps the colours style 1 set.
void jpopupmenu_setstandardstyle(t_jpopupmenu *menu, int32_t style, double fontsize,
                                 int32_t padding) noexcept
{
    if (!menu) return;
    JPopupMenuLookAndFeel &lookandfeel = menu->lookandfeel;
    if (style == 1) {
        // Only exactly 0 selects the default: 0 gives 10.5, 12 stays 12, and a negative size is
        // passed on unchanged.
        set_font(lookandfeel, default_family(), 1, fontsize == 0.0 ? 10.5 : fontsize);
        apply_theme_colour(lookandfeel, juce::PopupMenu::textColourId, "menu_text");
        apply_theme_colour(lookandfeel, ZolLookAndFeel::popupBackgroundColourId,
                           "menu_background");
        apply_theme_colour(lookandfeel, juce::PopupMenu::highlightedTextColourId,
                           "menu_highlighted_text");
        apply_theme_colour(lookandfeel, juce::PopupMenu::highlightedBackgroundColourId,
                           "menu_highlighted_background");
    } else if (style == 2) {
        set_font(lookandfeel, "Quellin Sans Medium", 0, fontsize == 0.0 ? 9.5 : fontsize);
    } else {
        // An unknown style leaves before popupStyle and padding are applied, so the menu stays as
        // it was.
        object_warn(nullptr, "no menu style %d defined", static_cast<int>(style));
        return;
    }
    lookandfeel.popupStyle = style;
    // Zero does not reset the indent and height factor an earlier call set.
    if (padding != 0) {
        lookandfeel.popupItemIndent = padding;
        lookandfeel.popupItemHeightFactor = 1.4;
    }
}

JPopupMenuHolder::JPopupMenuHolder() = default;

JPopupMenuHolder::~JPopupMenuHolder() = default;

// Builds everything in a local pointer and touches holder last, so an exception while building
// leaves holder unchanged; it is swallowed here because the function is noexcept.
void jpopupmenu_init_style(JPopupMenuHolder &holder, double size,
                           const t_jrgba *headertext) noexcept
{
    try {
        auto lookandfeel = std::make_unique<JPopupMenuLookAndFeel>();
        struct Entry {
            int colourId;
            const char *name;
        };
        const Entry entries[] = {
            {ZolLookAndFeel::popupBackgroundColourId, "menu_background"},
            {juce::PopupMenu::textColourId, "menu_text"},
            {juce::PopupMenu::headerTextColourId, "menu_headertext"},
            {juce::PopupMenu::highlightedBackgroundColourId, "menu_highlighted_background"},
            {juce::PopupMenu::highlightedTextColourId, "menu_highlighted_text"},
        };
        for (const Entry &e : entries) {
            juce::Colour colour;
            // Without the check, a missing theme colour would be set as transparent black, the
            // value of a default-constructed juce::Colour.
            if (theme_colour(e.name, colour)) lookandfeel->setColour(e.colourId, colour);
        }
        // Runs after the loop so that the caller's header colour replaces the theme's.
        if (headertext) {
            double rgba[4] = {headertext->red, headertext->green, headertext->blue,
                              headertext->alpha};
            lookandfeel->setColour(juce::PopupMenu::headerTextColourId,
                                   juce::Colour(jcolor_pack_argb(rgba)));
        }
        set_font(*lookandfeel, default_family(), 1, size == 0.0 ? 10.5 : size);
        // Must precede the move, which empties the local pointer; the object's address stays the
        // same, so the menu still points at it once holder owns it.
        holder.menu.setLookAndFeel(lookandfeel.get());
        holder.lookandfeel = std::move(lookandfeel);
    } catch (...) {
    }
}
