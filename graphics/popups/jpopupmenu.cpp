// SPDX-License-Identifier: GPL-3.0-or-later
/* Building a popup menu: the record, its items (text without "&", colour, marks, icon, Ctrl
   shortcut), submenus as copies, separators, headers, items a box draws, and the font, least
   width and colours its look-and-feel carries. Main thread. */
#include <string>

#include "graphics/fonts/jfont_internal.h"
#include "graphics/popups/jpopupmenu_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "graphics/svg/jsvg_internal.h"
#include "zol_object.h"

namespace {

// Each '&' goes, doubled ones too: "Save && &Quit" becomes "Save  Quit" with two spaces. Dropping
// single bytes can't split a character, since the bytes of a multi-byte UTF-8 character are all
// above 127. Null text gives an empty string.
juce::String without_ampersands(const char *text)
{
    std::string kept;
    for (const char *c = text ? text : ""; *c; ++c)
        if (*c != '&') kept.push_back(*c);
    return juce::String::fromUTF8(kept.c_str());
}

// The surface's image when it holds one, else a copy of the drawing, else none.
std::unique_ptr<juce::Drawable> icon_of(t_jsurface *surface, t_jsvg *svg)
{
    if (surface && surface->image.isValid()) {
        auto drawable = std::make_unique<juce::DrawableImage>();
        // A juce::Image is a counted handle, so the icon shares the surface's pixels instead of
        // duplicating them.
        drawable->setImage(surface->image);
        return drawable;
    }
    // The item will own and delete its drawable, so it gets a copy and the t_jsvg keeps its own.
    if (svg && svg->drawable) return svg->drawable->createCopy();
    return nullptr;
}

// Alpha of exactly 0 means "leave the present colour", so a fully transparent colour can't be set
// through here; 0.01 already replaces it.
void set_if_visible(JPopupMenuLookAndFeel &lookandfeel, int colourId, const t_jrgba &c)
{
    if (c.alpha == 0.0) return;
    lookandfeel.setColour(colourId, juce::Colour(jrgba_to_pixel(c.red, c.green, c.blue,
                                                                c.alpha)));
}

}  // namespace

// Neither value is above 0, and a showing honours a default item only above 0, so these options
// preselect nothing.
t_jpopupmenu_options jpopupmenu_default_options(void) noexcept
{
    return {0, -1};
}

void jpopupmenu_init(t_jpopupmenu *menu) noexcept
{
    if (!menu) return;
    menu->menu.clear();
    // The menu refers to a member of the same record, so the record must stay at its address once
    // initialised.
    menu->menu.setLookAndFeel(&menu->lookandfeel);
    menu->lookandfeel.minimumItemWidth = 0;
}

t_jpopupmenu *jpopupmenu_create(void) noexcept
{
    try {
        auto *menu = new t_jpopupmenu;
        jpopupmenu_init(menu);
        return menu;
    } catch (...) {
        return nullptr;
    }
}

void jpopupmenu_destroy(t_jpopupmenu *menu) noexcept
{
    delete menu;
}

t_zol_err jpopupmenu_clear(t_jpopupmenu *menu) noexcept
{
    if (!menu) return ZOL_ERR_INVALID_PTR;
    // Only the entries go; font, least width and colours stay for the next filling.
    menu->menu.clear();
    return ZOL_ERR_NONE;
}

void jpopupmenu_additem(t_jpopupmenu *menu, int32_t id, const char *text,
                        const t_jrgba *textcolor, int32_t checked, int32_t disabled,
                        t_jsurface *icon) noexcept
{
    jpopupmenu_additemwithshortcut(menu, id, text, textcolor, checked, disabled, icon, nullptr,
                                   nullptr);
}

// The item is built completely, then moved into the menu, so an exception on the way leaves the
// menu as it was; the caller isn't told. Give ids other than 0, because showing answers 0 for a
// dismissed menu.
void jpopupmenu_additemwithshortcut(t_jpopupmenu *menu, int32_t id, const char *text,
                                    const t_jrgba *textcolor, int32_t checked,
                                    int32_t disabled, t_jsurface *icon, t_jsvg *iconsvg,
                                    const char *shortcut) noexcept
{
    if (!menu) return;
    try {
        juce::PopupMenu::Item item(without_ampersands(text));
        item.itemID = id;
        // Without a colour the item keeps the toolkit's default, which lets the look-and-feel
        // choose the text colour.
        if (textcolor)
            item.colour = juce::Colour(jrgba_to_pixel(textcolor->red, textcolor->green,
                                                      textcolor->blue, textcolor->alpha));
        item.isEnabled = disabled == 0;
        item.isTicked = checked != 0;
        item.image = icon_of(icon, iconsvg);
        if (shortcut && *shortcut) {
            // Only the last byte names the key: "Cmd+S" gives S with Ctrl. The unsigned cast keeps
            // bytes above 127 from turning negative. The result is a label; no key is bound to the
            // item.
            auto key = static_cast<unsigned char>(shortcut[std::char_traits<char>::length(shortcut) - 1]);
            juce::KeyPress press(key, juce::ModifierKeys::ctrlModifier, 0);
            item.shortcutKeyDescription = "shortcut: " + press.getTextDescription();
        }
        menu->menu.addItem(std::move(item));
    } catch (...) {
    }
}

// The submenu is copied as it stands, so fill it first: items added to it later don't appear here,
// and it may be destroyed afterwards. Unlike item text, this text keeps its '&'.
void jpopupmenu_addsubmenu(t_jpopupmenu *menu, const char *text, t_jpopupmenu *submenu,
                           int32_t disabled) noexcept
{
    if (!menu || !submenu) return;
    try {
        menu->menu.addSubMenu(juce::String::fromUTF8(text ? text : ""), submenu->menu,
                              disabled == 0);
    } catch (...) {
    }
}

void jpopupmenu_addseparator(t_jpopupmenu *menu) noexcept
{
    // The toolkit ignores a separator that would come first or directly follow another, so the
    // entry count may not grow.
    if (menu) menu->menu.addSeparator();
}

void jpopupmenu_addseperator(t_jpopupmenu *menu) noexcept
{
    jpopupmenu_addseparator(menu);
}

// Appends a header at the menu's present end; a second call adds another header and replaces
// nothing.
void jpopupmenu_settitle(t_jpopupmenu *menu, const char *text) noexcept
{
    if (!menu) return;
    try {
        menu->menu.addSectionHeader(juce::String::fromUTF8(text ? text : ""));
    } catch (...) {
    }
}

void jpopupmenu_addownerdrawitem(t_jpopupmenu *menu, int32_t id, t_object *box) noexcept
{
    if (!menu || !box) return;
    juce::PopupMenu::CustomComponent *component = nullptr;
    char triggers = 0;
    object_method_imp(box, gensym("createitemcomponent"), menu, &component, &triggers, nullptr,
                      nullptr, nullptr, nullptr, nullptr);
    // The pointer started null, so a box that supplies no component adds no entry.
    if (!component) return;
    try {
        // The menu owns the component from here; the byte says whether a click chooses it.
        juce::PopupMenu::Item item;
        item.itemID = id;
        // This pointer is reference-counted: should adding fail, the item's release also deletes
        // the component.
        item.customComponent = component;
        (void)triggers;
        menu->menu.addItem(std::move(item));
    } catch (...) {
    }
}

void jpopupmenu_setfont(t_jpopupmenu *menu, t_jfont *font) noexcept
{
    // The font is copied into the look-and-feel; a null font keeps the current one.
    if (menu && font) menu->lookandfeel.font = font->font;
}

// A lower bound, despite the name: with 200, an item wanting 120 gets 200 and one wanting 260
// keeps 260. 0 or less has no effect.
void jpopupmenu_setfixedwidth(t_jpopupmenu *menu, int32_t width) noexcept
{
    if (menu) menu->lookandfeel.minimumItemWidth = width;
}

void jpopupmenu_setcolors(t_jpopupmenu *menu, t_jrgba text, t_jrgba background,
                          t_jrgba highlightedtext, t_jrgba highlightedbackground) noexcept
{
    if (!menu) return;
    set_if_visible(menu->lookandfeel, juce::PopupMenu::textColourId, text);
    set_if_visible(menu->lookandfeel, ZolLookAndFeel::popupBackgroundColourId, background);
    set_if_visible(menu->lookandfeel, juce::PopupMenu::highlightedTextColourId, highlightedtext);
    set_if_visible(menu->lookandfeel, juce::PopupMenu::highlightedBackgroundColourId,
                   highlightedbackground);
}

// Unlike the other colours, this one is set even at alpha 0, which makes headers invisible.
// Packing truncates: a component of 0.5 gives 127.
void jpopupmenu_setheadercolor(t_jpopupmenu *menu, t_jrgba color) noexcept
{
    if (!menu) return;
    const double rgba[4] = {color.red, color.green, color.blue, color.alpha};
    menu->lookandfeel.setColour(juce::PopupMenu::headerTextColourId,
                                juce::Colour(jcolor_pack_argb(rgba)));
}

void jpopupmenu_copymenu(juce::PopupMenu &target, t_jpopupmenu *menu) noexcept
{
    if (!menu) return;
    try {
        target = menu->menu;
        // The copy still draws through menu's look-and-feel, so menu must outlive the showing of
        // target.
        target.setLookAndFeel(&menu->lookandfeel);
    } catch (...) {
    }
}
