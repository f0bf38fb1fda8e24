// SPDX-License-Identifier: GPL-3.0-or-later
/* The recording view: a small kernel class whose three methods append to the notes of the
   RecordingView that owns the object. */
#include "support/recording_view.h"

#include "kernel/object/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "zol_atom.h"

namespace {

struct ViewObject {
    t_object ob;
    std::vector<ViewNote> *notes;  /* owned by the RecordingView */
    t_object *patcher;
};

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
    static t_class *c = [] {
        t_class *made = class_new("zol_recordingview", nullptr, nullptr, sizeof(ViewObject),
                                  nullptr, 0);
        for (const char *name : {"boxnotify", "linenotify", "patchernotify"})
            class_addmethod(made, as_method(record), name, ZOL_ARG_GIMME, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

}  // namespace

RecordingView::RecordingView(t_object *p)
    : patcher(p), view(static_cast<t_object *>(object_alloc(view_class())))
{
    reinterpret_cast<ViewObject *>(view)->notes = &recorded;
    reinterpret_cast<ViewObject *>(view)->patcher = patcher;
    jpatcher_addview(patcher, view);
}

RecordingView::~RecordingView()
{
    if (jpatcher_is(patcher)) jpatcher_removeview(patcher, view);
    object_free(view);
}

const std::vector<ViewNote> &RecordingView::notes() const
{
    return recorded;
}

std::vector<std::string> RecordingView::kinds(const std::string &selector) const
{
    std::vector<std::string> out;
    for (const ViewNote &n : notes())
        if (n.selector == selector) out.push_back(n.kind);
    return out;
}

void RecordingView::clear()
{
    recorded.clear();
}
