// SPDX-License-Identifier: GPL-3.0-or-later
/* The recording view: a small kernel class whose three methods append to the notes of the
   RecordingView that owns the object. */
#include "support/recording_view.h"

#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"
#include "zol_attr.h"
#include "zol_geometry.h"

#include <cstddef>
#include <cstdio>
#include <string>

namespace {

// Stands in for a patcher's view, so that a test can read back what the view was told and choose
// what it answers. The kernel finds the handlers by the names view_class() registers; most of them
// append a ViewNote to a vector, the others answer from fields. Both vectors belong to the
// RecordingView, which the object reaches through plain pointers: they have to be set before the
// first message, and the RecordingView must stay at one address while the object lives. Its
// setters write the fields directly, and the attributes read the same fields. The t_object must
// stay first, as the casts between the two types rely on it.
struct ViewObject {
    t_object ob;
    std::vector<ViewNote> *notes;  /* owned by the RecordingView */
    t_object *patcher;
    char visible;
    char inwindow;
    char locked;
    char presentation;
    std::vector<t_object *> *selection; /* owned by the RecordingView */
    t_jgraphics *graphics;              /* not owned */
    double rect[4];                     /* x, y, width, height */
    t_object *focus;                    /* the learning focus box; not owned */
};

// Drops: "dragactive" noted with its switch, the box opened for typing with its text.
void *record_dragactive(ViewObject *x, t_ptr_int on) noexcept
{
    x->notes->push_back({"dragactive", std::to_string(on), nullptr, 0});
    return nullptr;
}

void *record_insertboxtext(ViewObject *x, t_object *box, const char *text) noexcept
{
    // A std::string must not be built from a null pointer, so a missing text is noted as an empty
    // one.
    x->notes->push_back({"insertboxtext", text ? text : "", box, 0});
    return nullptr;
}

void *record_begineditbox(ViewObject *x, t_object *box) noexcept
{
    x->notes->push_back({"begineditbox", "", box, 0});
    return nullptr;
}

// Mapping: "mappingenabled" noted with its switch and mode, and its colour (four values) as a
// "mappingcolor" note when given; the learning focus kept and answered, each
// "setlearningfocusbox" and "repaintlearningfocusbox" noted.
void *record_mappingenabled(ViewObject *x, t_ptr_int on, t_symbol *mode,
                            const double *rgba) noexcept
{
    // The space is added even when there is no mode: on = 1 with a null mode is noted as "1 ",
    // with the space at the end.
    x->notes->push_back(
        {"mappingenabled", std::to_string(on) + " " + (mode ? mode->s_name : ""), nullptr, 0});
    if (rgba) {
        char text[128];
        // %g keeps six significant digits, so 0.5 reads "0.5" and a third reads "0.333333"; a test
        // compares with the rounded text.
        std::snprintf(text, sizeof text, "%g %g %g %g", rgba[0], rgba[1], rgba[2], rgba[3]);
        x->notes->push_back({"mappingcolor", text, nullptr, 0});
    }
    return nullptr;
}

void *record_setlearningfocusbox(ViewObject *x, t_object *box) noexcept
{
    // A null box is stored and noted like any other, which leaves no focus.
    x->focus = box;
    x->notes->push_back({"setlearningfocusbox", "", box, 0});
    return nullptr;
}

void *answer_learningfocusbox(ViewObject *x) noexcept
{
    return x->focus;
}

void *record_repaintlearningfocusbox(ViewObject *x) noexcept
{
    // The message names no box, so the note takes the focus held at this moment; a later change of
    // focus does not alter it.
    x->notes->push_back({"repaintlearningfocusbox", "", x->focus, 0});
    return nullptr;
}

void *answer_graphics(ViewObject *x) noexcept
{
    return x->graphics;
}

// As a view's "tinge": per-box data (one atom per box, read as a view reads it, noted as
// symbols), scroll, animate and keep flags; a kept tinge is answered.
void *record_tinge(ViewObject *x, t_ptr_int ac, t_atom *refs, t_atom *data, t_ptr_int,
                   t_ptr_int, t_ptr_int keep) noexcept
{
    std::string kind = std::to_string(ac);
    // Names are added only when both arrays are given: two boxes with the symbols a and b read "2
    // a b", without data just "2".
    for (t_ptr_int i = 0; data && refs && i < ac; ++i)
        kind += std::string(" ") + atom_getsym(data + i)->s_name;
    x->notes->push_back({"tinge", kind, nullptr, 0});
    // The kept answer is a number in a pointer's place. It can be compared with null or handed
    // back, but never followed.
    return keep ? reinterpret_cast<void *>(static_cast<t_ptr_int>(7)) : nullptr;
}

void *record_fadetinge(ViewObject *x, t_ptr_int value) noexcept
{
    x->notes->push_back({"fadetinge", std::to_string(value), nullptr, 0});
    return nullptr;
}

// Noted as its atoms' text and the point: "newobj @text receive foo at 125 65".
void *record_insertobj(ViewObject *x, t_ptr_int ac, t_atom *av, t_pt *where) noexcept
{
    std::string text;
    for (t_ptr_int i = 0; i < ac; ++i) {
        if (i) text += " ";
        // Only symbols are spelled out; a number or an object becomes "?", so newobj with the atom
        // 5 reads "newobj ?".
        if (atom_gettype(&av[i]) == atomtype_sym) text += atom_getsym(&av[i])->s_name;
        else text += "?";
    }
    if (where) {
        char point[64];
        std::snprintf(point, sizeof point, " at %g %g", where->x, where->y);
        text += point;
    }
    x->notes->push_back({"insertobj", text, nullptr, 0});
    return nullptr;
}

void *record_vis(ViewObject *x) noexcept
{
    x->notes->push_back({"vis", "", nullptr, 0});
    return nullptr;
}

void *answer_frame(ViewObject *x) noexcept
{
    // The view object itself serves as the non-null answer, so a caller can learn that there is a
    // frame but cannot use the result as a component. This is the one reader of inwindow, which
    // has no attribute.
    return x->inwindow ? x : nullptr;
}

t_zol_err selectedboxes_get(ViewObject *x, t_object *, int32_t *ac, t_atom **av) noexcept
{
    char alloc = 0;
    auto n = static_cast<int32_t>(x->selection->size());
    // With nothing selected only the count is written and *av is left as it came, so a caller has
    // to look at the count first.
    if (n == 0) {
        *ac = 0;
        return ZOL_ERR_NONE;
    }
    if (atom_alloc_array(n, ac, av, &alloc) != ZOL_ERR_NONE) return ZOL_ERR_OUT_OF_MEMORY;
    for (int32_t i = 0; i < n; ++i) atom_setobj(*av + i, (*x->selection)[static_cast<size_t>(i)]);
    return ZOL_ERR_NONE;
}

// Setting either selection attribute to no values clears the selection; "selectedboxes" to
// boxes selects them.
t_zol_err selection_set(ViewObject *x, t_object *, int32_t ac, t_atom *) noexcept
{
    // Values are accepted without an error and without effect. "selectedlines" uses this setter
    // directly, so it keeps no cords, in step with its getter, which answers none.
    if (ac == 0) x->selection->clear();
    return ZOL_ERR_NONE;
}

t_zol_err selectedboxes_set(ViewObject *x, t_object *attr, int32_t ac, t_atom *av) noexcept
{
    // A count without atoms also goes this way, and then the selection stays as it was.
    if (ac == 0 || !av) return selection_set(x, attr, ac, av);
    try {
        // The new boxes replace the old ones. Atoms that hold no object are skipped, so two boxes
        // and a symbol select two boxes.
        x->selection->clear();
        for (int32_t i = 0; i < ac; ++i)
            if (atom_gettype(av + i) == atomtype_obj)
                x->selection->push_back(static_cast<t_object *>(atom_getobj(av + i)));
    } catch (...) {
        // An exception that left a noexcept function would end the program, so it becomes an error
        // code here.
        return ZOL_ERR_OUT_OF_MEMORY;
    }
    return ZOL_ERR_NONE;
}

t_zol_err selectedlines_get(ViewObject *, t_object *, int32_t *ac, t_atom **) noexcept
{
    *ac = 0;
    return ZOL_ERR_NONE;
}

// What the edit controller selects while undo or redo runs.
void *record_select(ViewObject *x, t_object *thing) noexcept
{
    x->notes->push_back({"selectbox", "", thing, 0});
    return nullptr;
}

void *record_selectline(ViewObject *x, t_object *thing) noexcept
{
    x->notes->push_back({"selectline", "", thing, 0});
    return nullptr;
}

// One handler serves the three notifications, and s tells which one came. The cords are counted as
// the message arrives, so a test can tell whether it was sent before or after a cord was added or
// removed: "boxnotify" with a symbol x and a box b, while the patcher has 3 cords, gives
// {"boxnotify", "x", b, 3}. Atoms of another type leave the kind empty or the item null.
void record(ViewObject *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    t_linklist *cords = jpatcher_cordlist(x->patcher);
    ViewNote note{s->s_name, "", nullptr, cords ? static_cast<long>(linklist_getsize(cords)) : 0};
    if (ac > 0 && atom_gettype(&av[0]) == atomtype_sym) note.kind = atom_getsym(&av[0])->s_name;
    if (ac > 1 && atom_gettype(&av[1]) == atomtype_obj)
        note.item = static_cast<t_object *>(atom_getobj(&av[1]));
    x->notes->push_back(note);
}

t_class *view_class()
{
    // Built at the first call and shared by every RecordingView of the process, so the class is
    // registered once.
    static t_class *c = [] {
        t_class *made = class_new("zol_recordingview", nullptr, nullptr, sizeof(ViewObject),
                                  nullptr, 0);
        for (const char *name : {"boxnotify", "linenotify", "patchernotify"})
            class_addmethod(made, as_method(record), name, ZOL_ARG_GIMME, 0);
        // as_method hides a handler's signature from the compiler, so its parameters have to match
        // what the senders pass. Switches and counts are taken as t_ptr_int, the width of a
        // pointer.
        class_addcodemethod(made, as_method(record_tinge), "tinge");
        class_addcodemethod(made, as_method(record_fadetinge), "fadetinge");
        class_addcodemethod(made, as_method(record_vis), "vis");
        class_addcodemethod(made, as_method(record_insertobj), "insertobj");
        class_addcodemethod(made, as_method(answer_frame), "getframecomponent_nosearch");
        class_addcodemethod(made, as_method(answer_graphics), "getjgraphics");
        t_symbol *chr = gensym("char");
        // These attributes have no getter or setter of their own and work on the field at the
        // given offset, so the type named here must agree with the field's.
        class_addattr(made, attr_offset_new("visible", chr, 0, nullptr, nullptr,
                                            offsetof(ViewObject, visible)));
        class_addattr(made, attr_offset_new("locked", chr, 0, nullptr, nullptr,
                                            offsetof(ViewObject, locked)));
        class_addattr(made, attr_offset_new("presentation", chr, 0, nullptr, nullptr,
                                            offsetof(ViewObject, presentation)));
        class_addattr(made, attribute_new("selectedboxes", gensym("object"), 0,
                                          as_method(selectedboxes_get), as_method(selectedboxes_set)));
        class_addattr(made, attribute_new("selectedlines", gensym("object"), 0,
                                          as_method(selectedlines_get), as_method(selection_set)));
        class_addcodemethod(made, as_method(record_select), "selectbox");
        class_addcodemethod(made, as_method(record_selectline), "selectline");
        class_addcodemethod(made, as_method(record_dragactive), "dragactive");
        class_addcodemethod(made, as_method(record_insertboxtext), "insertboxtext");
        class_addcodemethod(made, as_method(record_begineditbox), "begineditbox");
        class_addcodemethod(made, as_method(record_mappingenabled), "mappingenabled");
        class_addcodemethod(made, as_method(record_setlearningfocusbox), "setlearningfocusbox");
        class_addcodemethod(made, as_method(answer_learningfocusbox), "getlearningfocusbox");
        class_addcodemethod(made, as_method(record_repaintlearningfocusbox),
                            "repaintlearningfocusbox");
        class_addattr(made, attr_offset_new("patcher", gensym("object"), ZOL_ATTR_USER_NOT_WRITABLE,
                                            nullptr, nullptr, offsetof(ViewObject, patcher)));
        // The 4 is the length of the rect array in ViewObject; the two must change together.
        class_addattr(made, attr_offset_array_new("rect", gensym("float64"), 4, 0, nullptr,
                                                  nullptr, 0, offsetof(ViewObject, rect)));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

}  // namespace

// The class has no constructor function, so the pointers are filled in here, before
// jpatcher_addview makes the object known to the patcher: the handlers follow them without a
// check.
RecordingView::RecordingView(t_object *p)
    : patcher(p), view(static_cast<t_object *>(object_alloc(view_class())))
{
    reinterpret_cast<ViewObject *>(view)->notes = &recorded;
    reinterpret_cast<ViewObject *>(view)->patcher = patcher;
    reinterpret_cast<ViewObject *>(view)->selection = &selection;
    jpatcher_addview(patcher, view);
}

void RecordingView::setShown(bool visible, bool inWindow)
{
    reinterpret_cast<ViewObject *>(view)->visible = visible ? 1 : 0;
    reinterpret_cast<ViewObject *>(view)->inwindow = inWindow ? 1 : 0;
}

void RecordingView::setLocked(bool locked)
{
    reinterpret_cast<ViewObject *>(view)->locked = locked ? 1 : 0;
}

void RecordingView::setPresentation(bool presentation)
{
    reinterpret_cast<ViewObject *>(view)->presentation = presentation ? 1 : 0;
}

void RecordingView::setRect(double width, double height)
{
    // Only the size changes; x and y at the front of rect are left alone.
    auto *x = reinterpret_cast<ViewObject *>(view);
    x->rect[2] = width;
    x->rect[3] = height;
}

void RecordingView::setGraphics(t_jgraphics *g)
{
    // The graphics stay the caller's and must outlive their use through "getjgraphics"; null makes
    // that message answer null.
    reinterpret_cast<ViewObject *>(view)->graphics = g;
}

void RecordingView::select(const std::vector<t_object *> &boxes)
{
    // The contents are copied into the same vector, so the pointer the object holds stays good. No
    // note is made.
    selection = boxes;
}

RecordingView::~RecordingView()
{
    // The view leaves the patcher before it is freed, so that the patcher does not keep a pointer
    // to it. Members are destroyed after this body, so a message sent during the removal still
    // finds its vectors.
    if (jpatcher_is(patcher)) jpatcher_removeview(patcher, view);
    object_free(view);
}

const std::vector<ViewNote> &RecordingView::notes() const
{
    // This is the live list, not a copy: it grows with later messages, and a reference to one note
    // may not outlast the next one.
    return recorded;
}

std::vector<std::string> RecordingView::kinds(const std::string &selector) const
{
    std::vector<std::string> out;
    // Empty kinds are kept, so the size counts the messages: two "vis" give {"", ""}. After
    // "dragactive" 1, "vis" and "dragactive" 0, kinds("dragactive") is {"1", "0"}.
    for (const ViewNote &n : notes())
        if (n.selector == selector) out.push_back(n.kind);
    return out;
}

void RecordingView::clear()
{
    // Drops the notes alone; selection, focus and flags stay, so a test can clear between two
    // steps.
    recorded.clear();
}
