// SPDX-License-Identifier: GPL-3.0-or-later
/* Toolbar item buttons: what they are made of, their sizes, states and captions. The mouse
   and painting live in PatcherToolbarItemComponent_mouse.cpp and
   PatcherToolbarItemComponent_paint.cpp. */
#include "ui/windows/toolbars/PatcherToolbarItemComponent.h"

#include "graphics/colors/themecolour.h"
#include "graphics/context/jgraphics_toolkit.h"
#include "ui/windows/keys/command_internal.h"
#include "ui/windows/menus/menu_internal.h"
#include "ui/windows/menus/menutext_internal.h"
#include "ui/windows/frames/PatcherFrameComponent.h"
#include "ui/windows/toolbars/PatcherToolbarComponent.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "zol_attr.h"
#include "zol_jpopupmenu.h"
#include "zol_path.h"

// Builds a toolbar button from its entry and supplies its size, check state, colours and caption.
// The entry's name is looked up as a command first, then as a menu, and only then is its control
// used; that choice also settles the icons and the caption text. A control whose class is
// registered under "nobox" gets an object that makes its own component, both owned by this item.
// Missing pieces leave null members, which the other methods test before use.
PatcherToolbarItemComponent::PatcherToolbarItemComponent(PatcherToolbarComponent *t, int itemId,
                                                         toolbaritem *e)
    : juce::ToolbarItemComponent(itemId, {}, true), entry(e), toolbar(t)
{
    t_symbol *iconName = nullptr, *downName = nullptr;
    command = e ? jcommand_lookup(e->name) : nullptr;
    t_jmenu *menu = e ? jmenu_lookup(e->name) : nullptr;
    if (command) {
        captionEnabled = (command->flags & 0x40) != 0;
        if (command->flags & 0x80) {
            glow = std::make_unique<juce::GlowEffect>();
            glow->setGlowProperties(2.0f, juce::Colours::white);
        }
        iconName = command->icon;
        downName = command->downicon;
    } else if (menu) {
        captionEnabled = true;
        iconName = menu->icon;
        downName = menu->downicon;
        t_jmenu *own = toolbaritem_menu(e);
        // Menu items trigger on the press instead of the release, unless the entry's own menu has
        // this flag.
        if (!own || !(own->flags & 0x4)) setTriggeredOnMouseDown(true);
    } else if (e && e->control) {
        control = e->control;
        // Without a registered class the item gets no component, but control stays set and still
        // determines its length and caption.
        if (control->classname && class_findbyname(gensym("nobox"), control->classname)) {
            controlObject = static_cast<t_object *>(
                object_new_imp(gensym("nobox"), control->classname, this, control, nullptr,
                               nullptr, nullptr, nullptr, nullptr, nullptr));
            juce::Component *made = nullptr;
            // The object writes the new component into made; it stays null if none was created,
            // and otherwise this item takes ownership.
            if (controlObject) object_method(controlObject, gensym("createcomponent"), &made);
            if (made) {
                controlComponent.reset(made);
                addAndMakeVisible(made, -1);  // in front of the item's other children
            }
        }
    }
    if (iconName && *iconName->s_name) icon = loadIcon(iconName);
    if (downName && *downName->s_name) downIcon = loadIcon(downName);
}

// The component goes before the object that created it, so it never outlives that object. The
// timer stops first so that no callback reaches a half destroyed item.
PatcherToolbarItemComponent::~PatcherToolbarItemComponent()
{
    stopTimer();
    clearCaption();
    controlComponent.reset();
    if (controlObject) object_free(controlObject);
}

// Finds the file, then tries it as an image and last as SVG. Any failure returns nullptr, which
// leaves the button without that icon.
std::unique_ptr<juce::Drawable> PatcherToolbarItemComponent::loadIcon(t_symbol *name)
{
    if (!name) return nullptr;
    char file[ZOL_PATH_MAX];
    // The size argument limits the copy, so an overlong name is cut to fit the buffer.
    juce::String(juce::CharPointer_UTF8(name->s_name)).copyToUTF8(file, sizeof file);
    path_normalizename(file);
    int16_t path = 0;
    t_fourcc type = 0;
    // For this call and the two path conversions below, zero means success; anything else gives up
    // on the icon.
    if (locatefile_extended(file, &path, &type, nullptr, 0) != 0) return nullptr;
    char full[ZOL_PATH_MAX];
    if (path_toabsolutesystempath(path, file, full) != 0) return nullptr;
    char native[ZOL_PATH_MAX];
    if (path_nameconform(full, native, 1, 0) != 0) return nullptr;  // native style
    juce::MemoryBlock bytes;
    if (!juce::File(juce::CharPointer_UTF8(native)).loadFileAsData(bytes)) return nullptr;
    // Image files go through the bounded readers: the toolkit's own fail on damaged files.
    juce::Image image = jgraphics_image_decode(bytes.getData(), bytes.getSize());
    if (image.isValid()) {
        auto drawable = std::make_unique<juce::DrawableImage>();
        drawable->setImage(image);
        return drawable;
    }
    // Anything else may be an SVG drawing, which is text.
    const auto *text = static_cast<const char *>(bytes.getData());
    const int size = static_cast<int>(bytes.getSize());
    // The check for size <= 0 also catches a byte count that turns negative as an int. The text
    // must be valid UTF-8 before fromUTF8 may read it.
    if (size <= 0 || !juce::CharPointer_UTF8::isValidString(text, size)) return nullptr;
    if (std::unique_ptr<juce::XmlElement> svg =
            juce::parseXMLIfTagMatches(juce::String::fromUTF8(text, size), "svg"))
        return juce::Drawable::createFromSVG(*svg);
    return nullptr;
}

// Returning false makes juce leave the item out of the layout.
bool PatcherToolbarItemComponent::getToolbarItemSizes(int, bool, int &preferred, int &minimum,
                                                      int &maximum)
{
    bool visible = true;
    t_object *view = toolbar ? toolbar->getCurrentView() : nullptr;
    if (view && entry && zgetfn(view, gensym("toolbarcommandvisible")))
        visible = object_method(view, gensym("toolbarcommandvisible"), entry->name,
                                reinterpret_cast<void *>(static_cast<t_ptr_int>(1))) != nullptr;
    if (control) {
        preferred = maximum = control->length;
        // A control shorter than its minimum (the default one is 100) keeps its length: an
        // item is never made longer than it may grow.
        minimum = juce::jmin(control->minlength, control->length);
    } else {
        // Id 1 is the definition's first entry and gets 5 more than the others; both sizes lie
        // between the limits 27 and 37.
        preferred = getItemId() == 1 ? 34 : 29;
        minimum = 27;
        maximum = 37;
    }
    return visible;
}

// In draw mode 1 the state becomes juce's toggle state, where any nonzero value means on. Other
// modes keep the number itself, so a change from 1 to 2 also repaints. No notification is sent,
// because this state is read from the command and must not set off a click.
void PatcherToolbarItemComponent::setCheckState(int state)
{
    if (drawMode == 1) {
        setToggleState(state != 0, juce::dontSendNotification);
    } else if (state != checkState) {
        checkState = state;
        repaint();
    }
}

uint32_t PatcherToolbarItemComponent::getStateColour(bool on) const
{
    juce::Colour colour =
        jcolor_themecolour(on ? "toolbar_enabled_on" : "toolbar_enabled_off", juce::Colour());
    if (command && command->colorname && *command->colorname->s_name) {
        // A command's own colour counts where it is not transparent black; its off state is the
        // second colour, transparent black for a single colour.
        const juce::Colour first = jcolor_themecolour(command->colorname, juce::Colour());
        // The first colour decides for both states: if it is transparent black, the theme colours
        // stay even when off is asked for.
        if (first.getARGB())
            colour = on ? first : jcolor_themecolour_second(command->colorname, juce::Colour());
    }
    return colour.getARGB();
}

// "Save" with the shortcut "S" gives the label, two spaces and the shortcut in brackets. An empty
// label gives an empty text, even if there is a shortcut.
static juce::String withShortcut(t_symbol *label, const std::string &shortcut)
{
    if (!label || !*label->s_name) return {};
    juce::String text(juce::CharPointer_UTF8(label->s_name));
    if (shortcut.empty()) return text;
    const juce::String thin(juce::CharPointer_UTF8("\xe2\x80\x89"));
    return text + "  (" + thin + juce::String(juce::CharPointer_UTF8(shortcut.c_str())) + thin + ")";
}

static std::string shortcutOf(const t_jcommand *command)
{
    if (!command) return {};
    // The shortcut text can begin with tabs, which have no place inside a caption.
    std::string text = jmenu_shortcuttext(command->key);
    while (!text.empty() && text.front() == '\t') text.erase(text.begin());
    return text;
}

static t_symbol *pick(t_symbol *first, t_symbol *fallback)
{
    return first && *first->s_name ? first : fallback;
}

// Uses the constructor's order of command, menu, control. The toggle state picks the down caption,
// and an empty caption falls back to the label.
juce::String PatcherToolbarItemComponent::getCaptionText() const
{
    const bool on = getToggleState();
    if (command)
        return withShortcut(pick(on ? command->downcaption : command->caption, command->label),
                            shortcutOf(command));
    if (t_jmenu *menu = entry ? jmenu_lookup(entry->name) : nullptr) {
        // A menu has no key of its own here; it shows the shortcut of its default command, if it
        // names one that exists.
        t_jcommand *def = menu->defaultcommand && *menu->defaultcommand->s_name
                              ? jcommand_lookup(menu->defaultcommand)
                              : nullptr;
        return withShortcut(pick(on ? menu->downcaption : menu->caption, menu->label),
                            shortcutOf(def));
    }
    if (control && control->label) return withShortcut(control->label, {});
    return {};
}

// The view's caption owner is asked first, but only for commands. Its answer wins even as an empty
// string; only a null answer leads to getCaptionText.
void PatcherToolbarItemComponent::updateCaption(toolbaritem *, t_object *view)
{
    // The text only goes to a caption that is there.
    ToolbarCaptionComponent *caption = getCaption();
    if (!caption) return;
    juce::String text;
    bool filled = false;
    t_object *owner = view ? static_cast<t_object *>(object_attr_getobj(view, gensym("captionowner")))
                           : nullptr;
    if (owner && command) {
        const char *answer = nullptr;
        object_method(owner, gensym("caption"), command->name,
                      reinterpret_cast<void *>(static_cast<t_ptr_int>(getToggleState() ? 1 : 0)),
                      &answer);
        if (answer) {
            text = juce::String(juce::CharPointer_UTF8(answer));
            filled = true;
        }
    }
    if (!filled) text = getCaptionText();
    caption->setText(text);
}

// A width or height of 0 stands for the item's own. An icon of 24 in 34 by 30 starts at (5, 3).
juce::Rectangle<int> PatcherToolbarItemComponent::getIconBounds(int width, int height) const
{
    if (width == 0) width = getWidth();
    if (height == 0) height = getHeight();
    const int size = static_cast<int>(iconSize);
    return {(width - size) / 2, (height - size) / 2, size, size};
}

// A non-empty drag role replaces the entry's name, so entries with different names can be dragged
// as the same thing. Without an entry the description is empty.
juce::String PatcherToolbarItemComponent::createDragDescription() const
{
    if (!entry || !entry->name) return {};
    t_symbol *role = entry->dragrole && *entry->dragrole->s_name ? entry->dragrole : entry->name;
    return juce::String(juce::CharPointer_UTF8(role->s_name));
}

// An item that has no parent yet is judged by its own state alone.
bool PatcherToolbarItemComponent::enabledWithParent() const
{
    return isEnabled() && (!getParentComponent() || getParentComponent()->isEnabled());
}
