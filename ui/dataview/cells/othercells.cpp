// SPDX-License-Identifier: GPL-3.0-or-later
/* The check box, menu and colour cells. Each reads its value through the data view component
   and sends a change as one begin, value and end. Main thread. */
#include "ui/dataview/cells/othercells.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphics/popups/popupmenu_show.h"
#include "ui/colors/JColourSelector.h"
#include "ui/dataview/DataViewComponent.h"
#include "zol_atom.h"
#include "zol_sysmem.h"

CheckBoxCustomComponent::CheckBoxCustomComponent(DataViewComponent *view, int32_t options,
                                                 t_symbol *argument)
    : DataTableComponent(view, options, argument)
{
    button.onClick = [this] {
        DataViewComponent *v = getView();
        if (!v) return;
        t_atom a;
        atom_setlong(&a, button.getToggleState() ? 1 : 0);
        v->sendValue(getColumnName(), getRowId(), 1, &a);
    };
    addAndMakeVisible(button);
}

void CheckBoxCustomComponent::updateFromClient()
{
    DataViewComponent *v = getView();
    if (v)
        button.setToggleState(v->cellGetInt(getSection(), getRow(), getColumnId()) != 0,
                              juce::dontSendNotification);
}

void CheckBoxCustomComponent::resized()
{
    button.setBounds(getLocalBounds());
}

MenuCustomComponent::MenuCustomComponent(DataViewComponent *view, int32_t options,
                                         t_symbol *argument)
    : DataTableComponent(view, options, argument)
{
}

void MenuCustomComponent::paint(juce::Graphics &g)
{
    if (DataViewComponent *v = getView()) {
        g.setColour(v->cellColour(getColumnName(), getRowId())
                        .withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
        g.setFont(v->cellFont(getColumnName(), getRowId()));
        g.drawText(v->cellText(getColumnName(), getRowId()), getLocalBounds().reduced(2, 0),
                   juce::Justification::centredLeft, true);
    }
    DataTableComponent::paint(g);
}

void MenuCustomComponent::mouseDown(const juce::MouseEvent &)
{
    juce::Component::SafePointer<MenuCustomComponent> alive(this);
    popupmenu_show(menu(), juce::PopupMenu::Options().withTargetComponent(this), nullptr,
                   [alive](int result) {
                       if (alive && result > 0) alive->choose(result - 1);
                   });
}

/* The client writes up to 512 items into the asker's buffer, and may give enabled flags (which
   the asker frees) and the ticked item. */
juce::PopupMenu MenuCustomComponent::menu() const
{
    juce::PopupMenu m;
    DataViewComponent *v = getView();
    t_object *client = v && v->getTable() ? jdataview_getclient(v->getTable()) : nullptr;
    static t_symbol *const getcellmenu = gensym("getcellmenu");
    if (!client || !zgetfn(client, getcellmenu)) return m;
    constexpr t_atom_long room = 512;
    std::vector<t_atom> items(static_cast<size_t>(room));
    t_atom_long count = room, ticked = -1;
    char *flags = nullptr;
    object_method(client, getcellmenu, getColumnName(), getRowId(), &count, items.data(), &flags,
                  &ticked);
    count = std::clamp<t_atom_long>(count, 0, room);
    for (t_atom_long i = 0; i < count; ++i) {
        char *text = nullptr;
        t_atom_long size = 0;
        atom_gettext(1, &items[size_t(i)], &size, &text, 0);
        m.addItem(static_cast<int>(i + 1), juce::String::fromUTF8(text ? text : ""),
                  !flags || flags[i] != 0, i == ticked);
        sysmem_freeptr(text);
    }
    sysmem_freeptr(flags);
    return m;
}

void MenuCustomComponent::choose(int index)
{
    DataViewComponent *v = getView();
    if (!v) return;
    t_atom a;
    atom_setlong(&a, index);
    v->sendValue(getColumnName(), getRowId(), 1, &a);
}

ColorCustomComponent::ColorCustomComponent(DataViewComponent *view, int32_t options,
                                           t_symbol *argument)
    : DataTableComponent(view, options, argument)
{
}

ColorCustomComponent::~ColorCustomComponent()
{
    DataViewComponent *v = getView();
    if (v && v->getPopupCell() == this) v->setPopupCell(nullptr);
    closePopup();
}

void ColorCustomComponent::updateFromClient()
{
    DataViewComponent *v = getView();
    if (!v) return;
    t_atom av[DataViewComponent::cellValueCapacity];
    const t_atom_long n = v->cellValues(getColumnName(), getRowId(), av);
    auto channel = [&](int i, double otherwise) {
        const double c = i < n ? atom_getfloat(&av[i]) : otherwise;
        return static_cast<float>(std::isfinite(c) ? std::clamp(c, 0.0, 1.0) : otherwise);
    };
    colour = juce::Colour::fromFloatRGBA(channel(0, 0), channel(1, 0), channel(2, 0),
                                         channel(3, 1));
    repaint();
}

void ColorCustomComponent::paint(juce::Graphics &g)
{
    const auto swatch = getLocalBounds().reduced(2).toFloat();
    g.setColour(colour.withMultipliedAlpha(isEnabled() ? 1.0f : 0.5f));
    g.fillRect(swatch);
    g.setColour(juce::Colours::black.withAlpha(0.5f));
    g.drawRect(swatch, 1.0f);
    DataTableComponent::paint(g);
}

/* One popup at a time: the view knows the open one, so hiding the view closes it. */
void ColorCustomComponent::mouseDown(const juce::MouseEvent &)
{
    DataViewComponent *v = getView();
    if (!isEnabled() || popup || !v) return;
    v->endModalEditing();
    auto chooser = std::make_unique<JColourSelector>();
    chooser->setSize(260, 320);
    chooser->setCurrentColour(colour, true);
    chooser->addChangeListener(this);
    selector = chooser.get();
    popup = &juce::CallOutBox::launchAsynchronously(std::move(chooser), getScreenBounds(), nullptr);
    v->setPopupCell(this);
}

void ColorCustomComponent::closePopup()
{
    if (selector) selector->removeChangeListener(this);
    selector = nullptr;
    if (popup) popup->dismiss();
    popup = nullptr;
}

void ColorCustomComponent::changeListenerCallback(juce::ChangeBroadcaster *)
{
    DataViewComponent *v = getView();
    if (!selector || !v) return;
    colour = selector->getCurrentColour();
    repaint();
    t_atom av[4];
    atom_setfloat(&av[0], colour.getFloatRed());
    atom_setfloat(&av[1], colour.getFloatGreen());
    atom_setfloat(&av[2], colour.getFloatBlue());
    atom_setfloat(&av[3], colour.getFloatAlpha());
    v->sendValue(getColumnName(), getRowId(), 4, av);
}
