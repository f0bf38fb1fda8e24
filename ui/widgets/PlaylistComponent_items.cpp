// SPDX-License-Identifier: GPL-3.0-or-later
/* The drag list's rows and hidden root as the client sees them: a click the row takes, the
   client's context menu on the right button, selection, the tooltip, a drag out carrying the
   client in the process-wide drag object, and drops of internal drags and of files. A drop the
   client says changed its items rebuilds the rows on a later turn of the loop, since the row
   dropped on is among those rebuilt. Main thread. */
#include "ui/widgets/PlaylistComponent.h"

#include <vector>

#include "patcher/document/drag/jdrag.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_jdisplay.h"
#include "zol_jpopupmenu.h"

namespace {

// One symbol atom a path.
std::vector<t_atom> playlist_path_atoms(const juce::StringArray &files)
{
    std::vector<t_atom> atoms(size_t(files.size()));
    for (int i = 0; i < files.size(); ++i)
        atom_setsym(&atoms[size_t(i)], gensym(files[i].toRawUTF8()));
    return atoms;
}

void *playlist_word(t_ptr_int value)
{
    return reinterpret_cast<void *>(value);
}

t_object *playlist_drag_of(const juce::DragAndDropTarget::SourceDetails &details)
{
    return jdrag_frompointerstring(details.description.toString().toRawUTF8());
}

}  // namespace

PlaylistTreeItem::PlaylistTreeItem(PlaylistComponent &l, t_object *c, t_object *v, int i)
    : list(l), client(c), view(v), index(i)
{
}

void PlaylistTreeItem::itemClicked(const juce::MouseEvent &e)
{
    if (!client) return;
    if (e.mods.isRightButtonDown()) {
        showMenu(e);
        return;
    }
    double point[2] = {e.position.x, e.position.y};
    double width = paintedWidth;
    t_atom_long modifiers = jkeyboard_convert_modifiers(e.mods.getRawFlags(), 0);
    object_method(client, gensym("itemclicked"), playlist_word(index), point, &width, &modifiers);
}

void PlaylistTreeItem::showMenu(const juce::MouseEvent &e)
{
    int32_t count = 0;
    t_symbol **texts = nullptr;
    object_method(client, gensym("getcontextualmenu"), playlist_word(index), &count, &texts);
    if (count <= 0 || !texts || !view) return;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu) return;
    jpopupmenu_setstandardstyle(menu, 1, 0, 0);
    for (int32_t i = 0; i < count; ++i) {
        const juce::String text = juce::String::fromUTF8(texts[i] ? texts[i]->s_name : "")
                                      .removeCharacters("&");
        jpopupmenu_additem(menu, i + 1, text.toRawUTF8(), nullptr, 0, 0, nullptr);
    }
    const juce::Point<float> at = e.getScreenPosition().toFloat();
    // The row may be rebuilt while the menu is open: what the answer needs is copied first.
    t_object *const answered = client;
    const t_ptr_int row = index;
    const int32_t chosen = jpopupmenu_popup(menu, t_pt{at.x, at.y}, 0);
    jpopupmenu_destroy(menu);
    if (chosen > 0)
        object_method(answered, gensym("contextualmenuresult"), playlist_word(row),
                      playlist_word(chosen - 1));
}

void PlaylistTreeItem::itemDoubleClicked(const juce::MouseEvent &e)
{
    list.sendItemMessage(gensym("itemdoubleclicked"), *this, e, false);
}

void PlaylistTreeItem::itemSelectionChanged(bool selected)
{
    if (client) object_method(client, gensym("itemselected"), playlist_word(selected ? index : 0));
}

juce::String PlaylistTreeItem::getTooltip()
{
    char *text = nullptr;
    if (client) object_method(client, gensym("getitemhint"), playlist_word(index), &text);
    return text ? juce::String::fromUTF8(text) : juce::String();
}

juce::var PlaylistTreeItem::getDragSourceDescription()
{
    t_object *drag = jdrag_get();
    if (!drag || !client) return {};
    jdrag_reset(drag);
    t_symbol *name = nullptr, *role = nullptr;
    if (!object_method(client, gensym("getdragdescription"), playlist_word(index), &name, &role))
        return {};
    if (role) object_attr_setsym(client, gensym("dragrole"), role);
    object_method(client, gensym("setname"), name);
    jdrag_additem(drag, client, JDRAG_ITEM_KEPT);
    return juce::String::fromUTF8(jdrag_pointerstring(drag));
}

bool PlaylistTreeItem::isInterestedInFileDrag(const juce::StringArray &files)
{
    if (!client || files.isEmpty()) return false;
    std::vector<t_atom> atoms = playlist_path_atoms(files);
    return object_method(client, gensym("candropfiles"), playlist_word(index),
                         playlist_word(t_ptr_int(atoms.size())), atoms.data()) != nullptr;
}

void PlaylistTreeItem::filesDropped(const juce::StringArray &files, int insertIndex)
{
    typedef void *(*drop_method)(t_object *, t_ptr_int, t_ptr_int, t_ptr_int, t_atom *);
    auto dropfiles = client ? reinterpret_cast<drop_method>(zgetfn(client, gensym("dropfiles")))
                            : nullptr;
    if (!dropfiles) return;
    std::vector<t_atom> atoms = playlist_path_atoms(files);
    const bool row = index >= 0;
    if (dropfiles(client, row ? index : insertIndex, row ? 1 : 0, t_ptr_int(atoms.size()),
                  atoms.data()))
        list.refreshLater();
}

bool PlaylistTreeItem::isInterestedInDragSource(
    const juce::DragAndDropTarget::SourceDetails &details)
{
    t_object *drag = playlist_drag_of(details);
    if (!drag || !client) return false;
    dropClaimed = object_method(client, gensym("acceptsdrag"), drag, view) != nullptr;
    if (dropClaimed) return true;
    return object_method(client, gensym("item_acceptsdrag"), playlist_word(0), playlist_word(0),
                         drag) != nullptr;
}

void PlaylistTreeItem::itemDropped(const juce::DragAndDropTarget::SourceDetails &details,
                                   int insertIndex)
{
    t_object *drag = playlist_drag_of(details);
    if (!drag || !client) return;
    if (dropClaimed) {
        dropClaimed = false;
        // The toolkit gives the point in the tree view, the client wants it in the list.
        juce::TreeView *tree = list.getTree();
        const juce::Point<int> at =
            tree ? list.getLocalPoint(tree, details.localPosition) : details.localPosition;
        object_method(client, gensym("dragdrop"), drag, view, details.sourceComponent.get(),
                      playlist_word(at.x), playlist_word(at.y));
        return;
    }
    const bool row = index >= 0;
    if (object_method(client, gensym("item_dragdrop"), playlist_word(row ? 1 : 0),
                      playlist_word(row ? index : insertIndex), drag))
        list.refreshLater();
}
