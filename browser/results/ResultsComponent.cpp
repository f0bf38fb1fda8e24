// SPDX-License-Identifier: GPL-3.0-or-later
/* The results list: every row is asked of the controller each time it is painted, so the list
   holds nothing but the toolkit's selection. Texts the controller marks as allocated are freed
   once copied; the context menu's symbol array is freed once the menu is built (the controller
   hands it over and keeps no reference). Main thread. */
#include "browser/results/ResultsComponent.h"

#include <vector>

#include "browser/results/results_box.h"
#include "zol_geometry.h"
#include "zol_jbox.h"
#include "zol_sysmem.h"

namespace {
namespace results_list_local {

// Narrows the four double components to the floats the toolkit's colour takes.
juce::Colour colour_of(const t_jrgba &c)
{
    return juce::Colour::fromFloatRGBA(float(c.red), float(c.green), float(c.blue),
                                       float(c.alpha));
}

// The default behind ResultsComponent::chooser, with no entry preselected.
int32_t choose_with_menu(t_jpopupmenu *menu, t_pt screen)
{
    return jpopupmenu_popup(menu, screen, 0);
}

// The two small triangles of a row with a submenu, h the row height.
void paint_submenu_marks(juce::Graphics &g, int h)
{
    // The marks are centred on the row's middle: for h = 20, mid is 10, the upper triangle runs
    // from y 4 to 8 and the lower one from 12 to 16. They stay within x 7 to 13, left of the 15
    // pixels clickRow accepts.
    const float mid = float(h) / 2.0f;
    juce::Path marks;
    marks.addTriangle(10.0f, mid - 6.0f, 7.0f, mid - 2.0f, 13.0f, mid - 2.0f);
    marks.addTriangle(10.0f, mid + 6.0f, 7.0f, mid + 2.0f, 13.0f, mid + 2.0f);
    g.fillPath(marks);
}

}  // namespace results_list_local
}  // namespace

Results::Results(t_object *c, t_object *b, ResultsComponent *o) : controller(c), box(b), owner(o)
{
}

// Builds the message from the box's current prefix on each call, so a changed prefix takes effect
// at once. Without a valid box or a prefix, "results" is used.
t_symbol *Results::message(const char *suffix)
{
    t_results_box *x = results_box_check(box);
    return names.name(x && x->prefix ? x->prefix : gensym("results"), suffix);
}

int Results::getNumRows()
{
    if (!controller) return 0;
    int32_t count = 0;
    object_method(controller, message("count"), &count);
    // count starts at 0 and a negative answer is cut to 0, so the list never gets a negative
    // number of rows.
    return count > 0 ? int(count) : 0;
}

void Results::paintRow(juce::Graphics &g, int row, int width, int height, bool selected,
                       int indent)
{
    using namespace results_list_local;
    if (!controller) return;
    t_jrgba background{}, frame{}, text{};
    object_method(controller, message("itemcolors"), t_ptr_int(row), t_ptr_int(selected ? 1 : 0),
                  &background, &frame, &text);
    char *itemText = nullptr;
    char mustFree = 0;
    object_method(controller, message("getitem"), t_ptr_int(row), t_ptr_int(selected ? 1 : 0),
                  &itemText, nullptr, nullptr, &mustFree);
    const juce::String shown = juce::String::fromUTF8(itemText ? itemText : "");
    // Freed only after the juce::String above has copied the text, and only when the controller
    // set the flag.
    if (mustFree && itemText) sysmem_freeptr(itemText);

    g.setColour(colour_of(background));
    g.fillRect(0, 0, width, height);
    if (frame.alpha != 0.0) {
        g.setColour(colour_of(frame));
        g.drawRect(0, 0, width, height, 2);
    }
    g.setColour(colour_of(text));
    int32_t submenu = 0;
    object_method(controller, message("itemsubmenucount"), t_ptr_int(row), &submenu);
    // Text starts 5 pixels in, or 20 when the submenu marks need the room. With an indent of 18 in
    // a marked row 200 wide, it starts at 38 and has 162 pixels left.
    int start = 5;
    if (submenu != 0) {
        paint_submenu_marks(g, height);
        start = 20;
    }
    t_results_box *x = results_box_check(box);
    // An invalid box, a missing or empty font name, or a size of 0 or less falls back to Arial at
    // 12, so the row still shows its text.
    const char *fontName =
        x && x->box.b_fontname && x->box.b_fontname->s_name[0] ? x->box.b_fontname->s_name
                                                                : "Arial";
    const double fontSize = x && x->box.b_fontsize > 0.0 ? x->box.b_fontsize : 12.0;
    // Left at the top of the row (1 | 8), one line ending in an ellipsis (1 | 2).
    results_drawtext(g, shown, fontName, false, fontSize,
                     {start + indent, 0, width - start - indent, height}, 1 | 8, 1 | 2,
                     colour_of(text));
}

void Results::paintListBoxItem(int row, juce::Graphics &g, int width, int height, bool selected)
{
    paintRow(g, row, width, height, selected, 0);
}

// The list hands over its old component and takes back the one to use. A row component is rebound
// instead of rebuilt, which keeps its preview; with none, a new one is made around the
// controller's preview, if there is one.
juce::Component *Results::refreshComponentForRow(int row, bool selected,
                                                 juce::Component *existing)
{
    if (existing) {
        auto *rowComponent = dynamic_cast<ResultsRowComponent *>(existing);
        if (!rowComponent) {
            delete existing;  // the list hands us what it no longer wants
            return nullptr;
        }
        rowComponent->bind(row, selected);
        return rowComponent;
    }
    juce::Component *preview = nullptr;
    if (controller) object_method(controller, message("previewcomponent"), t_ptr_int(row), &preview);
    auto *made = new ResultsRowComponent(controller, box, owner, this, preview);
    // A new component starts at row -1 and must be bound before the list shows it.
    made->bind(row, selected);
    return made;
}

bool Results::clickRow(int row, const juce::MouseEvent &e)
{
    // Only the leftmost 15 pixels, where the marks are painted, open the submenu. A click further
    // right returns false before the controller is asked anything.
    if (!controller || e.x >= 15) return false;
    int32_t submenu = 0;
    object_method(controller, message("itemsubmenucount"), t_ptr_int(row), &submenu);
    if (submenu == 0) return false;
    results_box_popup(box, message("itemsubmenupopup"), int32_t(row));
    return true;
}

void Results::listBoxItemClicked(int row, const juce::MouseEvent &e)
{
    clickRow(row, e);
}

void Results::listBoxItemDoubleClicked(int row, const juce::MouseEvent &)
{
    if (controller) object_method(controller, message("itemdblclick"), t_ptr_int(row));
}

void Results::selectedRowsChanged(int lastRow)
{
    // A last row of -1 means that nothing is selected, which is not reported. The suppress flag
    // covers the selection that follows a submenu click.
    if (lastRow == -1 || suppress || !controller) return;
    object_method(controller, message("itemselected"), t_ptr_int(lastRow));
}

juce::var Results::getDragSourceDescription(const juce::SparseSet<int> &rows)
{
    // Without a controller the description is an empty string, which mouseDrag takes as nothing to
    // drag.
    if (!controller) return juce::String();
    std::vector<t_object *> objects;
    for (int i = 0; i < rows.size(); ++i) {
        t_object *item = nullptr;
        object_method(controller, message("getdrag"), t_ptr_int(rows[i]), &item);
        // An item the controller did not fill in is added as null, so the vector keeps one entry
        // per selected row.
        objects.push_back(item);
    }
    return results_dragdescription(objects);
}

// Returns a reference to one shared function pointer, so assigning to the result replaces the menu
// for every results list.
ResultsComponent::ChooseFn &ResultsComponent::chooser()
{
    static ChooseFn choose = results_list_local::choose_with_menu;
    return choose;
}

ResultsComponent::ResultsComponent(t_object *c, t_object *b) : controller(c), box(b)
{
    // The model must exist before the list, which keeps a plain pointer to it.
    model = std::make_unique<Results>(controller, box, this);
    list = std::make_unique<juce::ListBox>(juce::String(), model.get());
    list->setColour(juce::ListBox::backgroundColourId, juce::Colours::transparentBlack);
    t_results_box *x = results_box_check(box);
    // Read once when the component is built; a box that fails its check gives single selection.
    list->setMultipleSelectionEnabled(x && x->multiselect);
    addAndMakeVisible(*list);
}

ResultsComponent::~ResultsComponent()
{
    list.reset();  // its rows call the model while they go
}

void ResultsComponent::resized()
{
    list->setBounds(getLocalBounds());
}

// Takes ownership of the preview, which may be null, and shows it as a child.
ResultsRowComponent::ResultsRowComponent(t_object *c, t_object *b, ResultsComponent *l,
                                         Results *m, juce::Component *p)
    : controller(c), box(b), list(l), model(m), preview(p)
{
    if (preview) addAndMakeVisible(*preview);
}

ResultsRowComponent::~ResultsRowComponent() = default;

// Runs again whenever the list reuses this component for another row, so the preview's ID has to
// follow the new row's file name. A null name gives an empty ID.
void ResultsRowComponent::bind(int r, bool s)
{
    row = r;
    selected = s;
    if (!controller) return;
    char *name = nullptr;
    object_method(controller, model->message("rowfilename"), t_ptr_int(row), &name);
    if (preview) preview->setComponentID(juce::String::fromUTF8(name ? name : ""));
    repaint();
}

void ResultsRowComponent::resized()
{
    const int h = getHeight();
    // The preview is a square with a one-pixel margin: a row 40 high gives it 38 by 38 pixels at
    // (1, 1).
    if (preview) preview->setBounds(1, 1, h - 2, h - 2);
}

void ResultsRowComponent::paint(juce::Graphics &g)
{
    // The preview's width becomes the text's indent, so the text starts to the right of the
    // picture.
    model->paintRow(g, row, getWidth(), getHeight(), selected, preview ? preview->getWidth() : 0);
}

void ResultsRowComponent::mouseEnter(const juce::MouseEvent &)
{
    if (controller) object_method(controller, model->message("displayinfo"), t_ptr_int(row));
}

void ResultsRowComponent::mouseExit(const juce::MouseEvent &) {}

// Handles double-click, context menu and plain press in that order. The first two return early, so
// neither changes the selection here.
void ResultsRowComponent::mouseDown(const juce::MouseEvent &e)
{
    if (e.getNumberOfClicks() > 1) {
        model->listBoxItemDoubleClicked(row, e);
        return;
    }
    if (e.mods.isPopupMenu()) {
        showContextMenu(e);
        return;
    }
    const bool submenu = model->clickRow(row, e);
    // The submenu has already been shown, so selecting its row must not also send "itemselected".
    // The list calls selectedRowsChanged during the selection call, which is why the flag can be
    // cleared right after it.
    if (submenu) model->setSuppressSelection(true);
    juce::ListBox &rows = list->getList();
    if (row == -1)
        rows.deselectAllRows();
    else
        rows.selectRowsBasedOnModifierKeys(row, e.mods, false);
    model->setSuppressSelection(false);
}

void ResultsRowComponent::mouseDrag(const juce::MouseEvent &e)
{
    // The flag lets one press start at most one drag; mouseUp clears it for the next.
    if (dragging || !e.mouseWasDraggedSinceMouseDown()) return;
    juce::ListBox &rows = list->getList();
    const juce::SparseSet<int> selection = rows.getSelectedRows();
    if (selection.isEmpty()) return;
    const juce::var description = model->getDragSourceDescription(selection);
    if (description.toString().isEmpty()) return;
    dragging = 1;
    // The list's drag needs a container above it. Without one nothing starts, but the flag stays
    // set until the button is released.
    if (juce::DragAndDropContainer::findParentDragContainerFor(&rows))
        rows.startDragAndDrop(e.getEventRelativeTo(&rows), selection, description, true);
}

void ResultsRowComponent::mouseUp(const juce::MouseEvent &)
{
    dragging = 0;
}

void ResultsRowComponent::showContextMenu(const juce::MouseEvent &e)
{
    if (!controller) return;
    int32_t count = 0;
    t_symbol **items = nullptr;
    object_method(controller, model->message("getcontextmenu"), t_ptr_int(row), &count, &items);
    if (count <= 0 || !items) {
        // The array was handed over, so it is freed even when the count says it is empty.
        if (items) sysmem_freeptr(items);
        return;
    }
    t_jpopupmenu *menu = jpopupmenu_create();
    if (menu) {
        // Entries get the IDs 1 to count, because a popup result of 0 means it was dismissed.
        for (int32_t i = 0; i < count; ++i)
            jpopupmenu_additem(menu, i + 1, items[i] ? items[i]->s_name : "", nullptr, 0, 0,
                               nullptr);
    }
    // Freed before the menu check, so the array is released even when no menu could be made.
    sysmem_freeptr(items);
    if (!menu) return;
    const juce::Point<int> at = e.getScreenPosition();
    const int32_t chosen = ResultsComponent::chooser()(menu, t_pt{double(at.x), double(at.y)});
    jpopupmenu_destroy(menu);
    // The menu may have run a loop: the row may be another one's now, the controller the same.
    if (chosen > 0 && chosen <= count)
        object_method(controller, model->message("contextmenu"), t_ptr_int(row),
                      t_ptr_int(chosen));
}
