// SPDX-License-Identifier: GPL-3.0-or-later
/* The interface's look-and-feel: its colour table, fonts, typefaces and the small answers
   (see ZolLookAndFeel.h). The painters live beside it, one file per kind of component. */
#include "graphics/lookandfeel/ZolLookAndFeel.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"
#include "graphics/lookandfeel/ZolCaretComponent.h"
#include "zol_fontinfo.h"

namespace {

// Every entry of the toolkit's dark scheme: the interface was drawn on it before the look stood
// on the older base, and components painted by the toolkit itself keep those colours.
constexpr int interface_colour_ids[] = {
    juce::TextButton::buttonColourId,
    juce::TextButton::buttonOnColourId,
    juce::TextButton::textColourOnId,
    juce::TextButton::textColourOffId,
    juce::ToggleButton::textColourId,
    juce::ToggleButton::tickColourId,
    juce::ToggleButton::tickDisabledColourId,
    juce::TextEditor::backgroundColourId,
    juce::TextEditor::textColourId,
    juce::TextEditor::highlightColourId,
    juce::TextEditor::highlightedTextColourId,
    juce::TextEditor::outlineColourId,
    juce::TextEditor::focusedOutlineColourId,
    juce::TextEditor::shadowColourId,
    juce::CaretComponent::caretColourId,
    juce::Label::backgroundColourId,
    juce::Label::textColourId,
    juce::Label::outlineColourId,
    juce::Label::textWhenEditingColourId,
    juce::ScrollBar::backgroundColourId,
    juce::ScrollBar::thumbColourId,
    juce::ScrollBar::trackColourId,
    juce::TreeView::linesColourId,
    juce::TreeView::backgroundColourId,
    juce::TreeView::dragAndDropIndicatorColourId,
    juce::TreeView::selectedItemBackgroundColourId,
    juce::TreeView::oddItemsColourId,
    juce::TreeView::evenItemsColourId,
    juce::PopupMenu::backgroundColourId,
    juce::PopupMenu::textColourId,
    juce::PopupMenu::headerTextColourId,
    juce::PopupMenu::highlightedTextColourId,
    juce::PopupMenu::highlightedBackgroundColourId,
    juce::ComboBox::buttonColourId,
    juce::ComboBox::outlineColourId,
    juce::ComboBox::textColourId,
    juce::ComboBox::backgroundColourId,
    juce::ComboBox::arrowColourId,
    juce::ComboBox::focusedOutlineColourId,
    juce::PropertyComponent::backgroundColourId,
    juce::PropertyComponent::labelTextColourId,
    juce::TextPropertyComponent::backgroundColourId,
    juce::TextPropertyComponent::textColourId,
    juce::TextPropertyComponent::outlineColourId,
    juce::BooleanPropertyComponent::backgroundColourId,
    juce::BooleanPropertyComponent::outlineColourId,
    juce::ListBox::backgroundColourId,
    juce::ListBox::outlineColourId,
    juce::ListBox::textColourId,
    juce::Slider::backgroundColourId,
    juce::Slider::thumbColourId,
    juce::Slider::trackColourId,
    juce::Slider::rotarySliderFillColourId,
    juce::Slider::rotarySliderOutlineColourId,
    juce::Slider::textBoxTextColourId,
    juce::Slider::textBoxBackgroundColourId,
    juce::Slider::textBoxHighlightColourId,
    juce::Slider::textBoxOutlineColourId,
    juce::ResizableWindow::backgroundColourId,
    juce::DocumentWindow::textColourId,
    juce::AlertWindow::backgroundColourId,
    juce::AlertWindow::textColourId,
    juce::AlertWindow::outlineColourId,
    juce::ProgressBar::backgroundColourId,
    juce::ProgressBar::foregroundColourId,
    juce::TooltipWindow::backgroundColourId,
    juce::TooltipWindow::textColourId,
    juce::TooltipWindow::outlineColourId,
    juce::TabbedComponent::backgroundColourId,
    juce::TabbedComponent::outlineColourId,
    juce::TabbedButtonBar::tabOutlineColourId,
    juce::TabbedButtonBar::frontOutlineColourId,
    juce::Toolbar::backgroundColourId,
    juce::Toolbar::separatorColourId,
    juce::Toolbar::buttonMouseOverBackgroundColourId,
    juce::Toolbar::buttonMouseDownBackgroundColourId,
    juce::Toolbar::labelTextColourId,
    juce::Toolbar::editingModeOutlineColourId,
    juce::DrawableButton::textColourId,
    juce::DrawableButton::textColourOnId,
    juce::DrawableButton::backgroundColourId,
    juce::DrawableButton::backgroundOnColourId,
    juce::HyperlinkButton::textColourId,
    juce::GroupComponent::outlineColourId,
    juce::GroupComponent::textColourId,
    juce::BubbleComponent::backgroundColourId,
    juce::BubbleComponent::outlineColourId,
    juce::DirectoryContentsDisplayComponent::highlightColourId,
    juce::DirectoryContentsDisplayComponent::textColourId,
    juce::DirectoryContentsDisplayComponent::highlightedTextColourId,
    juce::FileSearchPathListComponent::backgroundColourId,
    juce::FileChooserDialogBox::titleTextColourId,
    juce::SidePanel::backgroundColour,
    juce::SidePanel::titleTextColour,
    juce::SidePanel::shadowBaseColour,
    juce::SidePanel::dismissButtonNormalColour,
    juce::SidePanel::dismissButtonOverColour,
    juce::SidePanel::dismissButtonDownColour,
    juce::FileBrowserComponent::currentPathBoxBackgroundColourId,
    juce::FileBrowserComponent::currentPathBoxTextColourId,
    juce::FileBrowserComponent::currentPathBoxArrowColourId,
    juce::FileBrowserComponent::filenameBoxBackgroundColourId,
    juce::FileBrowserComponent::filenameBoxTextColourId,
};

}  // namespace

// The family is asked for on each call and nothing is cached here, so a font built later takes
// whatever fontname_default answers then. The null test keeps s_name from being read through a
// null symbol.
juce::String lookandfeel_defaultfamily()
{
    t_symbol *family = fontname_default();
    return juce::String::fromUTF8(family ? family->s_name : "");
}

// With the transparent fallback, a name the theme lacks paints nothing visible. Code that must
// stay readable without the theme entry, as takeMenuColours does, calls jcolor_themecolour itself
// with a visible default.
juce::Colour lookandfeel_themecolour(const char *name)
{
    return jcolor_themecolour(name, juce::Colour());
}

juce::Colour lookandfeel_lighten(juce::Colour c, double keep)
{
    auto channel = [keep](juce::uint8 v) { return (juce::uint8)(255.0 - (255.0 - v) * keep); };
    return juce::Colour(channel(c.getRed()), channel(c.getGreen()), channel(c.getBlue()),
                        c.getAlpha());
}

ZolLookAndFeel::ZolLookAndFeel()
{
    // This has to run first. It writes the whole list, which includes the popup menu's header,
    // background and text entries, so the three settings that follow would be overwritten by the
    // dark scheme if they came before it.
    keepInterfaceColours();
    setColour(juce::PopupMenu::headerTextColourId, juce::Colour(0xFF808080u));
    // The menu window's own fill stays clear: drawPopupMenuBackground paints the ground.
    setColour(juce::PopupMenu::backgroundColourId, juce::Colour(0x00000000u));
    takeMenuColours();
}

// The delegated constructor has filled the colour table before the watch exists, so a theme change
// only has to refresh the menu colours. The lambda captures this, which holds because the watch is
// a member and goes away with the look. A look made by the default constructor has no watch and
// keeps the menu colours it read at construction.
ZolLookAndFeel::ZolLookAndFeel(const juce::String &sansSerif) : ZolLookAndFeel()
{
    // The application's look lives on; a menu's own is made for each showing.
    themeWatch = std::make_unique<ThemeColourWatch>([this] { takeMenuColours(); });
    sansSerifName = sansSerif;
    // This is the face the toolkit puts in place of its default sans-serif placeholder name.
    // getTypefaceForFont relies on it when it redirects the family "Sans Serif" to that
    // placeholder.
    setDefaultSansSerifTypefaceName(sansSerif);
}

// Defined here because the header only forward declares ThemeColourWatch, and the deleter of
// unique_ptr needs the complete type. Defaulting it in the header would break files that include
// the header alone.
ZolLookAndFeel::~ZolLookAndFeel() = default;

void ZolLookAndFeel::keepInterfaceColours()
{
    // A default LookAndFeel_V4 carries the dark scheme. It is needed just long enough to copy its
    // entries into this look's own table. Each id in the list must be one V4 defines, because
    // findColour on a look asserts and answers black for an id it does not know.
    const juce::LookAndFeel_V4 dark;
    for (int id : interface_colour_ids) setColour(id, dark.findColour(id));
}

// Runs at construction and again from themeWatch. It overwrites both entries each time, so a
// colour set by hand on either id lasts only until the next theme change in a look that has a
// watch. Setting a look's colour repaints nothing by itself, so the new values show when a menu is
// next painted.
void ZolLookAndFeel::takeMenuColours()
{
    // Dark text on the light menu ground by default: the toolkit's own text colour is white,
    // which vanished on this ground.
    setColour(popupBackgroundColourId,
              jcolor_themecolour("popupmenu_background", juce::Colour(0xF3C6C6C6u)));
    setColour(juce::PopupMenu::textColourId,
              jcolor_themecolour("popupmenu_text", juce::Colour(0xFF1A1A1Au)));
}

// drawPopupMenuItem and getIdealPopupMenuItemSize both start from this font, so an override
// changes painting and measuring together. Either may shrink it to suit a low item.
juce::Font ZolLookAndFeel::getPopupMenuFont()
{
    return juce::Font(lookandfeel_defaultfamily(), 14.0f, juce::Font::bold);
}

// getTooltipBounds measures with this font and drawTooltip paints with it. An override must answer
// the same font to both, or the text will not suit the window sized for it.
juce::Font ZolLookAndFeel::getTooltipFont()
{
    return juce::Font(lookandfeel_defaultfamily(), 13.0f, juce::Font::plain);
}

juce::Typeface::Ptr ZolLookAndFeel::getTypefaceForFont(const juce::Font &font)
{
    // Documents name the system's sans-serif face by this family.
    if (font.getTypefaceName() == "Sans Serif") {
        // The placeholder name makes the base class resolve the family through the default set
        // with setDefaultSansSerifTypefaceName. Height and style flags are carried over, so bold
        // and italic survive. The clamp keeps the height positive and bounded: a height of 0
        // becomes 0.1.
        juce::Font sans(juce::Font::getDefaultSansSerifFontName(),
                        std::clamp(font.getHeight(), 0.1f, 10000.0f), font.getStyleFlags());
        return LookAndFeel_V1::getTypefaceForFont(sans);
    }
    return LookAndFeel_V1::getTypefaceForFont(font);
}

juce::CaretComponent *ZolLookAndFeel::createCaretComponent(juce::Component *keyFocusOwner)
{
    return new ZolCaretComponent(keyFocusOwner);  // the editor owns its caret
}

juce::Button *ZolLookAndFeel::createToolbarMissingItemsButton(juce::Toolbar &)
{
    return new DummyButton();  // the toolbar owns it
}
