// SPDX-License-Identifier: GPL-3.0-or-later
/* A stand-in for the patcher view that creation edits ask about: its selection of boxes and
   cords (read and set), its visible part of the canvas, the conversion of a screen point (the
   identity), "presentation", "locked" and "gridsnap", and what it is told to scroll to and to
   select. */
#pragma once

#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_object.h"
#include "zol_sysmem.h"

namespace edit_view {

// Provides an object that answers a patcher view's attributes and messages out of plain test data.
// EditView owns the lists and View only points at them, so a test fills a list and the controller
// reads it as an attribute, or the controller sets the attribute and the test reads the list. The
// lists are held by pointer because object_alloc hands out memory by size and runs no C++
// constructors. The class is made once, when the first EditView asks for it.
struct View {
    t_object ob;
    char presentation;
    char locked;
    char gridsnap;
    t_rect visible;
    std::vector<t_object *> *boxes;
    std::vector<t_object *> *lines;
    std::vector<t_rect> *scrolled;
};

// Allocates the array for the caller to free. An empty list is not an error: the count is 0 and
// the array pointer stays as it came.
inline t_zol_err get_list(std::vector<t_object *> *list, int32_t *ac, t_atom **av)
{
    char alloc = 0;
    auto n = static_cast<int32_t>(list->size());
    *ac = 0;
    if (n == 0) return ZOL_ERR_NONE;
    if (atom_alloc_array(n, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < n; ++i) atom_setobj(*av + i, (*list)[static_cast<size_t>(i)]);
    return ZOL_ERR_NONE;
}

// Replaces the list rather than adding to it, so zero atoms clear the selection. Atoms that hold
// no object are skipped: object, number, object leaves two entries.
inline void set_list(std::vector<t_object *> *list, int32_t ac, t_atom *av)
{
    list->clear();
    for (int32_t i = 0; i < ac; ++i)
        if (atom_gettype(&av[i]) == atomtype_obj)
            list->push_back(static_cast<t_object *>(atom_getobj(&av[i])));
}

inline t_zol_err boxes_get(View *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return get_list(x->boxes, ac, av);
}
inline t_zol_err boxes_set(View *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_list(x->boxes, ac, av);
    return ZOL_ERR_NONE;
}
inline t_zol_err lines_get(View *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    return get_list(x->lines, ac, av);
}
inline t_zol_err lines_set(View *x, t_object *, int32_t ac, t_atom *av) noexcept
{
    set_list(x->lines, ac, av);
    return ZOL_ERR_NONE;
}
inline void *visible_rect(View *x, t_rect *out) noexcept
{
    if (out) *out = x->visible;
    return nullptr;
}
inline void *screen_to_canvas(View *, t_ptr_int x, t_ptr_int y, double *cx, double *cy) noexcept
{
    if (cx) *cx = static_cast<double>(x);
    if (cy) *cy = static_cast<double>(y);
    return nullptr;
}
// Keeps a copy of each rectangle in order of arrival; a null one leaves no entry.
inline void *scroll_to(View *x, t_rect *r, void *) noexcept
{
    if (r) x->scrolled->push_back(*r);
    return nullptr;
}
// Serves "selectbox" and "selectline". Neither changes the lists, so a selection made by these
// messages does not show there.
inline void *ignore(View *) noexcept
{
    return nullptr;
}

inline t_class *view_class()
{
    // The lambda runs on the first call only; later views share the registered class.
    static t_class *c = [] {
        t_class *made = class_new("zp_editview", nullptr, nullptr, sizeof(View), nullptr, 0);
        t_symbol *chr = gensym("char");
        // The three flags are read and written straight at their offsets as char, so the fields
        // have to keep that type.
        class_addattr(made, attr_offset_new("presentation", chr, 0, nullptr, nullptr,
                                            offsetof(View, presentation)));
        class_addattr(made,
                      attr_offset_new("locked", chr, 0, nullptr, nullptr, offsetof(View, locked)));
        class_addattr(
            made, attr_offset_new("gridsnap", chr, 0, nullptr, nullptr, offsetof(View, gridsnap)));
        // The selections live outside the struct, so they need accessors instead of an offset.
        class_addattr(made, attribute_new("selectedboxes", gensym("object"), 0,
                                          as_method(boxes_get), as_method(boxes_set)));
        class_addattr(made, attribute_new("selectedlines", gensym("object"), 0,
                                          as_method(lines_get), as_method(lines_set)));
        class_addcodemethod(made, as_method(visible_rect), "getvisiblecanvasrect");
        class_addcodemethod(made, as_method(screen_to_canvas), "screentocanvas");
        class_addcodemethod(made, as_method(scroll_to), "scrollviewtoshow");
        class_addcodemethod(made, as_method(ignore), "selectbox");
        class_addcodemethod(made, as_method(ignore), "selectline");
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// Owns the view object and its lists; the visible part is 0 0 400 300 until changed.
class EditView {
public:
    EditView()
    {
        view = static_cast<View *>(object_alloc(view_class()));
        view->boxes = &boxes;
        view->lines = &lines;
        view->scrolled = &scrolled;
        view->visible = {0, 0, 400, 300};
    }
    // The body runs before the members are destroyed, so the lists still exist while the view is
    // freed.
    ~EditView() { object_free(view); }
    // The view points into this very object, and a copy would free the same view twice.
    EditView(const EditView &) = delete;
    EditView &operator=(const EditView &) = delete;
    // Valid only as long as this EditView lives; detach it from a controller before that.
    t_object *object() const { return &view->ob; }
    void setVisible(double x, double y, double w, double h) { view->visible = {x, y, w, h}; }
    std::vector<t_object *> boxes, lines;
    std::vector<t_rect> scrolled;

private:
    View *view;
};

}  // namespace edit_view
