// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/patcherview/textedit/AutoCompletionComponent.h"

#include <algorithm>

#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "ui/patcherview/box/BoxComponent.h"
#include "ui/widgets/MarkupComponent.h"
#include "zol_fontinfo.h"
#include "zol_geometry.h"
#include "zol_sysmem.h"

namespace {

constexpr int rowHeight = 16;
constexpr int mostRows = 8;
constexpr int descriptionHeight = 60;

t_jrgba rgbaOf(juce::Colour c)
{
    return {c.getFloatRed(), c.getFloatGreen(), c.getFloatBlue(), c.getFloatAlpha()};
}

struct t_actant {
    t_object ob;
};

// What a link of the description opens belongs to the reference windows; the target takes it.
void *actant_object(t_actant *, t_symbol *, int32_t, t_atom *) noexcept
{
    return nullptr;
}

t_object *theActant = nullptr;

// The class names of the box namespace that start with the first word typed.
juce::StringArray classNamesStartingWith(const juce::String &typed)
{
    juce::StringArray out;
    const juce::String word = typed.trimStart();
    if (word.isEmpty() || word.containsAnyOf(" \t\r\n")) return out;
    int32_t count = 0;
    t_symbol **names = nullptr;
    if (class_namespace_getclassnames(gensym("box"), &count, &names) != ZOL_ERR_NONE || !names) return out;
    for (int32_t i = 0; i < count; ++i)
        if (names[i] && juce::String::fromUTF8(names[i]->s_name).startsWith(word))
            out.add(juce::String::fromUTF8(names[i]->s_name));
    sysmem_freeptr(names);
    out.sort(false);
    return out;
}

}  // namespace

t_object *autocompletion_actant_initclass() noexcept
{
    if (theActant) return theActant;
    static t_class *c = [] {
        t_class *made = class_new("autocompletion_actant", nullptr, nullptr, sizeof(t_actant), nullptr, 0, 0);
        class_addmethod(made, as_method(actant_object), "object", ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    theActant = static_cast<t_object *>(object_alloc(c));
    return theActant;
}

AutoCompletionContentComp::AutoCompletionContentComp(juce::Component *l, AutoCompletionComponent *o)
    : list(l), owner(o)
{
    t_object *actant = autocompletion_actant_initclass();
    setWantsKeyboardFocus(false);
    setMouseClickGrabsKeyboardFocus(false);
    if (list) {
        list->setVisible(true);
        addAndMakeVisible(list);
    }
    description = std::make_unique<MarkupComponent>(actant);
    addChildComponent(description.get());
    description->setLayoutFlag(1);
    description->setViewMargins(5, 5);
    description->setMargin(5);
    description->relayout();
    description->repaint();
    description->setBackground(
        jcolor_themecolour("toolbar_background_active", juce::Colours::darkgrey));
    elements = hashtab_new(0);
    if (elements)
        if (t_markup_element *o = markup_element_new(gensym("o"), "object %s", 1, 0, 0, 1))
            hashtab_store(elements, gensym("o"), &o->ob);
}

AutoCompletionContentComp::~AutoCompletionContentComp()
{
    if (elements) object_free(elements);
    description.reset();
}

void AutoCompletionContentComp::showDescription(bool shown)
{
    descriptionShown = shown;
    description->setVisible(shown);
    resized();
}

void AutoCompletionContentComp::setDescription(const juce::String &text)
{
    if (!descriptionShown) return;
    layout_initclass();
    auto *layout = static_cast<t_object *>(object_new(gensym("nobox"), gensym("layout")));
    if (!layout) return;
    const t_jrgba text_colour =
        rgbaOf(jcolor_themecolour("toolbar_enabled_off", juce::Colours::white));
    const t_jrgba link_colour = rgbaOf(jcolor_themecolour("iceice", juce::Colours::lightblue));
    const double size = 11.0;
    object_method(layout, gensym("setcomponent"), description.get());
    object_method(layout, gensym("setjustification"), nullptr);
    object_method(layout, gensym("setinitialfont"), fontname_default(), &size, &text_colour);
    object_method(layout, gensym("setlinkstyle"), reinterpret_cast<void *>(t_ptr_int{1}), &link_colour);
    object_method(layout, gensym("initparsing"), text.toRawUTF8(), elements);
    object_method(layout, gensym("parse"));
    description->relayout();
    description->repaint();
    object_free(layout);
}

void AutoCompletionContentComp::resized()
{
    const int w = getWidth(), h = getHeight();
    if (list) list->setBounds(list->getX(), list->getY(), w, descriptionShown ? std::max(0, h - descriptionHeight) : h);
    description->setBounds(descriptionShown ? juce::Rectangle<int>(0, h - 59, w, 59)
                                            : juce::Rectangle<int>(0, h + 10, 10, 10));
}

void AutoCompletionContentComp::paint(juce::Graphics &g)
{
    if (!descriptionShown) return;
    g.setColour(jcolor_themecolour("toolbar_background_active", juce::Colours::darkgrey));
    const int w = getWidth(), h = getHeight();
    if (h < descriptionHeight)
        g.fillAll();
    else
        g.fillRect(0, h - descriptionHeight, w, descriptionHeight);
}

AutoCompletionComponent::AutoCompletionComponent(BoxComponent *b, juce::TextEditor *e, Source s, int margin)
    : box(b), editor(e), source(std::move(s)), bottomMargin(margin)
{
    juce::ListBoxModel *model = this;
    list = std::make_unique<juce::ListBox>("completions", model);
    list->setRowHeight(rowHeight);
    list->setWantsKeyboardFocus(false);
    list->setMouseClickGrabsKeyboardFocus(false);
    content = std::make_unique<AutoCompletionContentComp>(list.get(), this);
    content->setVisible(false);
}

AutoCompletionComponent::~AutoCompletionComponent()
{
    content.reset();
    list.reset();
}

void AutoCompletionComponent::updateCompletions()
{
    const juce::String typed = editor ? editor->getText() : juce::String();
    items = source ? source(typed) : classNamesStartingWith(typed);
    selected = items.isEmpty() ? -1 : 0;
    active = !items.isEmpty();
    completed = active ? items[0] : juce::String();
    list->updateContent();
    if (selected >= 0) list->selectRow(selected);
    if (items.isEmpty())
        hide();
    else
        show();
}

bool AutoCompletionComponent::keyPressed(const juce::KeyPress &key)
{
    if (!isShowing()) return false;
    if (key.isKeyCode(juce::KeyPress::upKey) ||
        (key.isKeyCode(juce::KeyPress::tabKey) && key.getModifiers().isShiftDown())) {
        selectPrevious();
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::downKey) || key.isKeyCode(juce::KeyPress::tabKey)) {
        selectNext();
        return true;
    }
    return false;
}

void AutoCompletionComponent::collapseSelection()
{
    accept();
}

void AutoCompletionComponent::place()
{
    const int rows = std::min(items.size(), mostRows);
    const int h = std::max(1, rows) * rowHeight + (content->isDescriptionShown() ? 60 : 0);
    if (box && box->getParentComponent()) {
        juce::Component *parent = box->getParentComponent();
        if (content->getParentComponent() != parent) parent->addChildComponent(content.get());
        content->setBounds(box->getX(), box->getBottom() + bottomMargin, std::max(box->getWidth(), 160), h);
        content->toFront(false);
    } else {
        content->setSize(std::max(content->getWidth(), 160), h);
    }
}

void AutoCompletionComponent::show()
{
    place();
    content->setVisible(true);
}

void AutoCompletionComponent::hide()
{
    content->setVisible(false);
}

bool AutoCompletionComponent::isShowing() const
{
    return content->isVisible() && !items.isEmpty();
}

void AutoCompletionComponent::selectRow(int row)
{
    if (items.isEmpty()) return;
    selected = juce::jlimit(0, items.size() - 1, row);
    completed = items[selected];
    list->selectRow(selected);
    list->scrollToEnsureRowIsOnscreen(selected);
}

void AutoCompletionComponent::selectNext()
{
    if (!items.isEmpty()) selectRow((selected + 1) % items.size());
}

void AutoCompletionComponent::selectPrevious()
{
    if (!items.isEmpty()) selectRow((selected + items.size() - 1) % items.size());
}

bool AutoCompletionComponent::accept()
{
    if (selected < 0 || selected >= items.size()) return false;
    completed = items[selected];
    active = true;
    hide();
    return true;
}

void AutoCompletionComponent::dismiss()
{
    active = false;
    completed.clear();
    hide();
}

void AutoCompletionComponent::paintListBoxItem(int row, juce::Graphics &g, int w, int h, bool selectedRow)
{
    g.fillAll(selectedRow ? jcolor_themecolour("patcher_box_selection", juce::Colour(0xff3f7fbfu))
                          : jcolor_themecolour("autocompletion_background", juce::Colours::white));
    g.setColour(selectedRow
                    ? jcolor_themecolour("autocompletion_selectedtext", juce::Colours::white)
                    : jcolor_themecolour("autocompletion_text", juce::Colours::black));
    g.setFont(juce::Font(juce::String::fromUTF8(fontname_default()->s_name), 12.0f, juce::Font::plain));
    g.drawText(items[row], 4, 0, w - 8, h, juce::Justification::centredLeft, true);
}
