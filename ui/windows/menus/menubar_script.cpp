// SPDX-License-Identifier: GPL-3.0-or-later
/* The menu bar box's script editor. The editor opens over the box's component in the canvas of
   the patcher's first view, so it follows the box when that window moves. */
#include "ui/windows/menus/menubar_script.h"

#include <cstring>
#include <memory>

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/widgets/modaleditorcomponent.h"
#include "ui/windows/dialogs/ModalEditorWindow.h"
#include "zol_jbox.h"
#include "zol_patcheraccess.h"

namespace {

namespace menubar_script_local {
bool can_draw()
{
    auto *messages = juce::MessageManager::getInstanceWithoutCreating();
    return messages && messages->isThisTheMessageThread() &&
           juce::Desktop::getInstance().getDisplays().displays.size() > 0;
}
}  // namespace menubar_script_local

// The box's component in the canvas of its patcher's first view, or null.
juce::Component *box_component(t_object *box)
{
    t_object *patcher = box ? jbox_get_patcher(box) : nullptr;
    t_object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    // Only a patcher view's canvas is known to be a PatcherComponent.
    if (!view || object_classname(view) != gensym("patcherview")) return nullptr;
    auto *canvas = static_cast<PatcherComponent *>(object_method(view, gensym("patchercomponent")));
    return canvas ? canvas->findBoxComponent(box) : nullptr;
}

}  // namespace

int32_t menubar_editscript(t_object *box, const char *text, t_handle *out) noexcept
{
    juce::Component *anchor = box_component(box);
    if (!anchor || !menubar_script_local::can_draw()) return -1;
    try {
        auto window = std::make_unique<ModalEditorWindow>(
            anchor, juce::String::fromUTF8(text ? text : ""), "menubar script", 0);
        window->setVisible(true);
        if (window->runModalLoop() != 1) return -1;
        const juce::String edited = window->getEditor()->getText();
        const char *utf8 = edited.toRawUTF8();
        const size_t length = std::strlen(utf8);
        t_handle block = sysmem_newhandleclear(static_cast<t_ptr_size>(length + 2));
        if (!block) return -1;
        std::memcpy(*block, utf8, length + 1);
        if (out) *out = block;
        else sysmem_freehandle(block);
        return 0;
    } catch (...) {
        return -1;
    }
}
