// SPDX-License-Identifier: GPL-3.0-or-later
/* Mouse cursors over boxes and patcher views. The views own the components, so the cursor is
   handed to whatever component a view answers for a box ("boxcomponent") or for its content
   ("patchercontentcomponent"); a box without a view reaches every view of its patcher. The
   cursor object made here is a temporary: components keep copies of their own. Main thread. */
#include "graphics/desktop/jdisplay_toolkit.h"
#include "graphics/desktop/jmouse_cursor_images_internal.h"
#include "graphics/surfaces/jsurface_internal.h"
#include "zol_jbox.h"
#include "zol_jdisplay.h"
#include "zol_patcheraccess.h"

namespace {

using Cursor = juce::MouseCursor;

// Kinds 0 to 18 in the order of the runtime's table; the arrow (1) is the toolkit's default
// cursor object rather than its standard arrow. Copying (5) and the dragging hand (7) are drawn
// here: the toolkit decodes its own for those from GIF data, reading outside the buffer.
constexpr Cursor::StandardCursorType standard_kinds[] = {
    Cursor::NoCursor,
    Cursor::NormalCursor,
    Cursor::WaitCursor,
    Cursor::IBeamCursor,
    Cursor::CrosshairCursor,
    Cursor::CopyingCursor,
    Cursor::PointingHandCursor,
    Cursor::DraggingHandCursor,
    Cursor::LeftRightResizeCursor,
    Cursor::UpDownResizeCursor,
    Cursor::UpDownLeftRightResizeCursor,
    Cursor::TopEdgeResizeCursor,
    Cursor::BottomEdgeResizeCursor,
    Cursor::LeftEdgeResizeCursor,
    Cursor::RightEdgeResizeCursor,
    Cursor::TopLeftCornerResizeCursor,
    Cursor::TopRightCornerResizeCursor,
    Cursor::BottomLeftCornerResizeCursor,
    Cursor::BottomRightCornerResizeCursor,
};

Cursor drawn_cursor(const DrawnCursor &drawn)
{
    return Cursor(juce::ScaledImage(drawn.image, 1.0), drawn.hotspot);
}

Cursor cursor_of_kind(int32_t kind)
{
    if (kind < 0 || kind >= int32_t(std::size(standard_kinds)) || kind == 1) return Cursor();
    if (kind == 5) return drawn_cursor(jmouse_cursor_copying());
    if (kind == 7) return drawn_cursor(jmouse_cursor_draggingHand());
    return Cursor(standard_kinds[kind]);
}

void give_box_cursor(t_object *view, t_object *box, const Cursor &cursor)
{
    juce::Component *component = nullptr;
    object_method(view, gensym("boxcomponent"), box, &component);
    if (component) component->setMouseCursor(cursor);
}

// Applies cursor as the runtime's cursor calls do: to the box in one view or in every view of
// its patcher, or to a view's content, shown at once.
void jmouse_setcursor_component(t_object *view, t_object *box, const Cursor &cursor)
{
    if (box && view) {
        give_box_cursor(view, box, cursor);
    } else if (box) {
        t_object *patcher = jbox_get_patcher(box);
        for (t_object *v = patcher ? jpatcher_get_firstview(patcher) : nullptr; v;
             v = patcherview_get_nextview(v))
            give_box_cursor(v, box, cursor);
    } else if (view) {
        juce::Component *content = nullptr;
        object_method(view, gensym("patchercontentcomponent"), &content);
        if (!content) return;
        content->setMouseCursor(cursor);
        if (jdisplay_available())
            juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
    }
}

}  // namespace

juce::MouseCursor jmouse_cursor_of_kind(int32_t kind) noexcept
{
    return cursor_of_kind(kind);
}


void jmouse_setcursor(t_object *patcherview, t_object *box, int32_t kind) noexcept
{
    if (!patcherview && !box) return;
    try {
        jmouse_setcursor_component(patcherview, box, cursor_of_kind(kind));
    } catch (...) {
    }
}

void jmouse_setcursor_surface(t_object *patcherview, t_object *box, t_jsurface *surface,
                              int32_t hotx, int32_t hoty) noexcept
{
    if ((!patcherview && !box) || !surface || !surface->image.isValid()) return;
    try {
        Cursor cursor(juce::ScaledImage(surface->image, 1.0), {int(hotx), int(hoty)});
        jmouse_setcursor_component(patcherview, box, cursor);
    } catch (...) {
    }
}
