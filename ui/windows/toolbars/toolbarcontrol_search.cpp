// SPDX-License-Identifier: GPL-3.0-or-later
/* The search field control. Each change of its text searches live when the frame's own view
   has an owner that can search; Return always searches. Without such an owner a search opens
   the object browser on it. Escape and losing the focus do nothing. */
#include <vector>

#include <cstring>
#include <string>

#include "kernel/object/classes/method_cast.h"
#include "ui/windows/toolbars/toolbardefs_internal.h"
#include "ui/windows/toolbars/toolbarcontrol_kinds.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_charset.h"
#include "zol_jcolor.h"

namespace {

// Turns edits in a text field into search messages. The component listens to its editor and sends
// "wantslivesearch" and "performsearch" to its own object, whose handlers find the current owner
// and either pass it the text or open a browser object. The object reaches back to the component
// to insert text and to refresh colours. No search state is kept: owner and text are read afresh
// for each search, so a change of view needs no bookkeeping here.
t_class *search_class = nullptr;

// The owner's own "performsearch", not the kernel's always-false stand-in.
method realSearch(t_object *owner)
{
    // A plain null test is not enough here: an owner lacking the method would pass as searchable
    // and swallow the search.
    method m = owner ? zgetfn(owner, gensym("performsearch")) : nullptr;
    return m == as_method(method_false) ? nullptr : m;
}

namespace toolbarcontrol_search_local {
// Null when the frame has no view or the view has no owner. The result is not cached, since the
// frame can show another view later.
t_object *ownerOf(toolbarsearchbar *x)
{
    t_object *view = toolbarcontrol_frameview(x->base.item);
    return view ? static_cast<t_object *>(object_attr_getobj(view, gensym("owner"))) : nullptr;
}

// Null while no component is set, so callers must test it.
ToolbarSearchBarComponent *componentOf(toolbarsearchbar *x)
{
    return dynamic_cast<ToolbarSearchBarComponent *>(x->base.component);
}
}  // namespace toolbarcontrol_search_local

// The stored values are not what gets drawn; refreshColours reads the theme itself. Being called
// is what counts. With fewer than four atoms the remaining entries keep their values. The colour
// may be set before a component exists, hence the test.
t_zol_err search_setdummycolor(toolbarsearchbar *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    for (int i = 0; i < 4 && i < ac; ++i) x->dummycolor[i] = atom_getfloat(av + i);
    if (ToolbarSearchBarComponent *c = toolbarcontrol_search_local::componentOf(x))
        c->refreshColours();
    return ZOL_ERR_NONE;
}

void *search_new(PatcherToolbarItemComponent *item, jcontrol *control) noexcept
{
    auto *x = toolbarcontrol_alloc<toolbarsearchbar>(search_class, item, control);
    if (!x) return nullptr;
    // Depends on the "dummycolor" attribute that toolbarsearchbar_initclass adds to the class.
    jcolor_linkcolor(&x->base.ob, gensym("toolbar_enabled_off"), gensym("dummycolor"));
    return x;
}

void *search_createcomponent(toolbarsearchbar *x, juce::Component **out) noexcept
{
    try {
        toolbarcontrol_setcomponent(
            &x->base, new ToolbarSearchBarComponent(x->base.item, &x->base.ob, x->base.control), out);
    } catch (...) {
    }
    return nullptr;
}

// Takes UTF-8 text, with null treated as empty. An owner that can search gets the text unencoded,
// and the browser gets it inside a location. The result is null whether or not a search took
// place, so callers learn nothing from it.
void *search_perform(toolbarsearchbar *x, const char *text) noexcept
{
    if (!text) text = "";
    t_object *owner = toolbarcontrol_search_local::ownerOf(x);
    if (method m = realSearch(owner)) {
        as_function<void *(*)(t_object *, const char *)>(m)(owner, text);
        return nullptr;
    }
    static t_symbol *const nobox = gensym("nobox");
    static t_symbol *const unibrowser = gensym("unibrowser");
    // Without a registered browser class the search is silently dropped.
    if (!class_findbyname(nobox, unibrowser)) return nullptr;
    try {
        // Percent-encoding can turn one byte into three characters, and the extra one is for the
        // terminator. A two-byte "é" may become "%C3%A9", which needs 7. The allocations here can
        // throw, which the enclosing try must keep inside this noexcept function.
        std::vector<char> encoded(std::strlen(text) * 3 + 1);
        if (charset_urlencode(text, encoded.data()) != ZOL_ERR_NONE) return nullptr;
        const std::string location = std::string("#search/") + encoded.data();
        t_atom a;
        atom_setsym(&a, gensym(location.c_str()));
        object_new_typed(nobox, unibrowser, 1, &a);  // the browser owns itself
    } catch (...) {
    }
    return nullptr;
}

// Answers through two optional out pointers. The owner is reported even when it cannot search, so
// a caller must test the function as well as the object.
void *search_wantslivesearch(toolbarsearchbar *x, t_object **object, method *function) noexcept
{
    t_object *owner = toolbarcontrol_search_local::ownerOf(x);
    if (object) *object = owner;
    if (function) *function = realSearch(owner);
    return nullptr;
}

void *search_setsearchtext(toolbarsearchbar *x, const char *text) noexcept
{
    if (ToolbarSearchBarComponent *c = toolbarcontrol_search_local::componentOf(x))
        c->insertText(juce::String::fromUTF8(text ? text : ""));
    return nullptr;
}

}  // namespace

ToolbarSearchBarComponent::ToolbarSearchBarComponent(PatcherToolbarItemComponent *i, t_object *o,
                                                     jcontrol *c)
    : ToolbarControlComponent(i, o, c)
{
    // The editor must exist before refreshColours, which uses it without a test.
    editor = std::make_unique<ClearableTextEditor>(true);
    refreshColours();
    editor->updateClearButton();
    editor->setShowSearchIcon(true);
    addAndMakeVisible(editor.get());
    editor->getEditor().addListener(this);
    // With true, mouse events of the editor's nested children reach this component too, which
    // would otherwise see none over the field.
    editor->addMouseListener(this, true);
    // The control's extra symbol, when present and not empty, becomes the placeholder text.
    if (control && control->extra && *control->extra->s_name)
        editor->setTextToShowWhenEmpty(juce::String::fromUTF8(control->extra->s_name));
}

// Both registrations are undone while the editor is still alive; the unique_ptr destroys it after
// this body has run.
ToolbarSearchBarComponent::~ToolbarSearchBarComponent()
{
    editor->removeMouseListener(this);
    editor->getEditor().removeListener(this);
}

void ToolbarSearchBarComponent::resized()
{
    // A fixed 22-pixel field centred vertically: a height of 40 puts it from 9 to 31.
    editor->setBounds(0, getHeight() / 2 - 11, getWidth(), 22);
}

void ToolbarSearchBarComponent::enablementChanged()
{
    refreshColours();
}

// Runs at construction, on enablement changes and from the "dummycolor" setter. It reads each
// colour anew, so nothing cached can go stale when the theme changes.
void ToolbarSearchBarComponent::refreshColours()
{
    const juce::Colour text(toolbarcontrol_colour("toolbar_searchbar_text"));
    const juce::Colour hilite(toolbarcontrol_colour("toolbar_searchbar_hilite"));
    editor->setBackgroundColour(juce::Colour(toolbarcontrol_colour("toolbar_searchbar_background")));
    editor->setTextColour(text);
    editor->setHighlightColour(hilite);
    const juce::Colour empty(toolbarcontrol_colour("toolbar_searchbar_emptytext"));
    editor->setEmptyTextColour(empty);
    editor->setIconColour(empty);
    repaint();
}

void ToolbarSearchBarComponent::insertText(const juce::String &text)
{
    // JUCE reports this insertion to the listener as a text change, so text set from outside also
    // leads to a live search.
    editor->getEditor().insertTextAtCaret(text);
}

// Goes through messages to the item's object, so the choice of target stays in its handlers. An
// empty field is sent as well, which tells a live owner that the search was cleared.
void ToolbarSearchBarComponent::search(bool live)
{
    if (!itemObject) return;
    if (live) {
        t_object *owner = nullptr;
        method function = nullptr;
        object_method(itemObject, gensym("wantslivesearch"), &owner, &function);
        // Live searches need an owner that can search: without one, a search opens the
        // browser, which is for Return only.
        if (!owner || !function) return;
    }
    // The named String keeps the raw UTF-8 pointer valid for the whole call.
    const juce::String text = editor->getEditor().getText();
    object_method(itemObject, gensym("performsearch"), text.toRawUTF8());
}

void ToolbarSearchBarComponent::textEditorTextChanged(juce::TextEditor &)
{
    // Updated before the search and regardless of it, as search returns early when the owner
    // cannot search live.
    editor->updateClearButton();
    search(true);
}

void ToolbarSearchBarComponent::textEditorReturnKeyPressed(juce::TextEditor &)
{
    search(false);
}

void toolbarsearchbar_initclass(void) noexcept
{
    if (search_class) return;
    // No free method is given, as the struct adds nothing to its base but the colour array.
    t_class *c = class_new("toolbarsearchbar", as_method(search_new), nullptr,
                           sizeof(toolbarsearchbar), nullptr, ZOL_ARG_CANT, 0);
    class_addcodemethod(c, as_method(search_createcomponent), "createcomponent");
    class_addcodemethod(c, as_method(search_perform), "performsearch");
    class_addcodemethod(c, as_method(search_wantslivesearch), "wantslivesearch");
    class_addcodemethod(c, as_method(search_setsearchtext), "setsearchtext");
    // The custom setter is what lets a theme change reach the component, and it fills the array
    // itself.
    t_object *colour = attr_offset_array_new("dummycolor", gensym("float64"), 4, 0, nullptr,
                                             as_method(search_setdummycolor), 0,
                                             offsetof(toolbarsearchbar, dummycolor));
    class_addattr(c, colour);
    class_attr_addattr_parse(c, "dummycolor", "paint", gensym("long"), 0, "1");
    if (class_register(gensym("nobox"), c) == ZOL_ERR_NONE) search_class = c;
}
