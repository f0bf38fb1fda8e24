// SPDX-License-Identifier: GPL-3.0-or-later
/* The dictionary viewer box ("dict.view", alias "dictionaryview"): it holds a dictionary found
   by its registered name and shows it in every patcher view of the box, one component a view,
   owned by the view once handed over; the box only watches them. Naming a dictionary and its
   "modified" notifications may come from any thread: they swap the held dictionary and its
   name under the box's lock, move the box's attachment from the old dictionary to the new one
   and set the refresh element, so any number of changes before the main thread's next pass
   give one rebuild. The box leaves its dictionary's clients when it is freed, so a dictionary
   never notifies a freed box. */
#include "ui/dataview/dictview/dictview.h"

#include <map>
#include <memory>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/critical.h"
#include "ui/dataview/dictview/DictionaryViewComponent.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_dictobj.h"
#include "zol_jbox.h"
#include "zol_jgraphics.h"
#include "zol_post.h"
#include "zol_sched.h"
#include "zol_style.h"
#include "zol_translation.h"

namespace {
namespace dictview_box {

constexpr int32_t box_flags = 67;  // drawfirstin, growboth, no frame

// The components of the views showing the box, watched: each view owns its own.
using ViewMap = std::map<t_object *, juce::Component::SafePointer<DictionaryViewComponent>>;

struct t_dictview {
    t_jbox box;
    ViewMap *views;           /* patcher view -> its component; made in new, deleted in free */
    t_dictionary *held;       /* retained while held; under lock */
    t_symbol *name;           /* the name it was found under; under lock */
    t_qelem *refresh;         /* rebuilds every component on the main thread */
    t_critical lock;
    double bgcolor[4];        /* red, green, blue, alpha from 0 to 1 */
    double stripecolor[4];
    double textcolor[4];
};

t_class *dictview_class = nullptr;

void *refresh_task(t_dictview *x) noexcept
{
    // One copy serves every view; the rows keep nothing of it.
    t_dictionary *copy = DictionaryViewComponent::copyShown(&x->box.b_ob);
    for (auto &[view, component] : *x->views)
        if (component) component->rebuildFrom(copy);
    if (copy) object_free(copy);
    return nullptr;
}

void *dictview_dictionary(t_dictview *x, t_symbol *name) noexcept
{
    if (!name) name = gensym("");
    t_dictionary *found = dictobj_findregistered_retain(name);
    if (!found) {
        object_error(&x->box.b_ob, "no dictionary named %s", name->s_name);
        return nullptr;
    }
    t_dictionary *old = nullptr;
    {
        CriticalScope guard(x->lock);
        old = x->held;
        x->held = found;
        x->name = name;
    }
    if (old != found) {
        if (old) object_detach_byptr(x, old);
        object_attach_byptr(x, found);
    }
    if (old) dictobj_release(old);
    qelem_set(x->refresh);
    return nullptr;
}

void *dictview_setdictionary(t_dictview *x, t_dictionary *d) noexcept
{
    if (!d) return nullptr;
    t_symbol *name = dictobj_namefromptr(d);
    if (!name) {
        t_symbol *unique = symbol_unique();
        // Registering keeps one reference of its own for the name, given up with the box.
        if (dictobj_register(d, &unique) != d) return nullptr;
        name = unique;
    }
    return dictview_dictionary(x, name);
}

void *dictview_bang(t_dictview *x) noexcept
{
    return dictview_dictionary(x, dictview_getname(&x->box.b_ob));
}

void *dictview_notify(t_dictview *x, t_symbol *s, t_symbol *msg, void *sender,
                      void *data) noexcept
{
    t_dictionary *held = nullptr;
    {
        CriticalScope guard(x->lock);
        held = x->held;
    }
    if (held && sender == held && msg == gensym("modified")) return dictview_bang(x);
    return reinterpret_cast<void *>(
        t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

void *dictview_newpatcherview(t_dictview *x, t_object *view) noexcept
{
    try {
        auto component = std::make_unique<DictionaryViewComponent>(&x->box.b_ob);
        component->setVisible(true);
        DictionaryViewComponent *shown = component.get();
        // The view owns what it takes; any other answer leaves it ours, and it goes.
        if (view && object_method(view, gensym("setcontainedcomponent"), x, shown) == nullptr)
            component.release();
        else
            return nullptr;
        (*x->views)[view] = shown;
    } catch (...) {
    }
    return nullptr;
}

void *dictview_freepatcherview(t_dictview *x, t_object *view) noexcept
{
    x->views->erase(view);
    return nullptr;
}

void *dictview_nothing(t_dictview *) noexcept
{
    return nullptr;
}

void dictview_free(t_dictview *x) noexcept;

void *dictview_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 && av && atom_gettype(&av[0]) == atomtype_obj
                          ? object_dictionaryarg(ac, av)
                          : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_dictview *>(object_alloc(dictview_class));
    if (!x) return nullptr;
    try {
        x->views = new ViewMap();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    x->name = gensym("");
    critical_new(&x->lock);
    x->refresh = qelem_new(x, as_method(refresh_task));
    if (jbox_new(&x->box, box_flags, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);  // which also clears the attributes' set marks
    jbox_ready(&x->box);
    return x;
}

void dictview_free(t_dictview *x) noexcept
{
    delete x->views;  // the components are the views'
    x->views = nullptr;
    if (x->refresh) qelem_free(x->refresh);
    t_dictionary *held = x->held;
    x->held = nullptr;
    if (x->lock) critical_free(x->lock);
    jbox_free(&x->box);
    if (held) {
        object_detach_byptr(x, held);
        dictobj_release(held);
    }
}

struct Colour {
    const char *name, *label, *stylemap, *preview, *initial;
    size_t offset;
};
const Colour colours[] = {
    {"bgcolor", "Background Color", nullptr, "rect_fill", "1. 1. 1. 1.",
     offsetof(t_dictview, bgcolor)},
    {"stripecolor", "Background Color 2", "elementcolor", "rect_fill", "0.93 0.93 0.93 1.",
     offsetof(t_dictview, stripecolor)},
    {"textcolor", "Text Color", "textcolor_inverse", "text_letter", "0. 0. 0. 1.",
     offsetof(t_dictview, textcolor)},
};

void add_colour(t_class *c, const Colour &k)
{
    class_addattr(c, attr_offset_array_new(k.name, gensym("float64"), 4, 0, nullptr,
                                           as_method(jgraphics_attr_setrgba), 0,
                                           long(k.offset)));
    class_attr_addattr_parse(c, k.name, "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, k.name, "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, k.name, "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, k.name, "preview", gensym("symbol"), 0, k.preview);
    class_attr_addattr_parse(c, k.name, "default", gensym("atom"), 0, k.initial);
    class_attr_addattr_parse(c, k.name, "introduced", gensym("symbol"), 0, "7.0.0");
    class_attr_addattr_format(c, k.name, "label", gensym("symbol"), 0, "s", gensym(k.label));
    jbox_translatelook(c, gensym(k.name));
    if (k.stylemap) class_attr_stylemap(c, k.name, k.stylemap);
    else class_attr_setstyle(c, k.name);
}

}  // namespace dictview_box
}  // namespace

t_symbol *dictview_getname(t_object *box) noexcept
{
    using dictview_box::t_dictview;
    t_symbol *cls = box ? object_classname(box) : nullptr;
    if (cls != gensym("dict.view") && cls != gensym("dictionaryview")) return gensym("");
    auto *x = reinterpret_cast<t_dictview *>(box);
    CriticalScope guard(x->lock);
    return x->name ? x->name : gensym("");
}

void dictview_box_initclass() noexcept
{
    using namespace dictview_box;
    if (dictview_class) return;
    t_class *c = class_new("dict.view", as_method(dictview_new), as_method(dictview_free),
                           sizeof(t_dictview), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0);
    class_addmethod(c, as_method(dictview_dictionary), "dictionary", ZOL_ARG_SYM, 0);
    class_addmethod(c, as_method(dictview_setdictionary), "setdictionary", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(dictview_bang), "bang", 0);
    class_addmethod(c, as_method(dictview_notify), "notify", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(dictview_newpatcherview), "newpatcherview", ZOL_ARG_CANT, 0);
    class_addmethod(c, as_method(dictview_freepatcherview), "freepatcherview", ZOL_ARG_CANT, 0);
    for (const char *name : {"patcherview_vis", "patcherview_invis", "mousedown"})
        class_addmethod(c, as_method(dictview_nothing), name, ZOL_ARG_CANT, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 100 100");
    for (const Colour &k : colours) add_colour(c, k);
    class_attr_addattr_parse(c, "style", "introduced", gensym("symbol"), 0, "7.0.0");
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    class_alias(c, gensym("dictionaryview"));
    dictview_class = c;
}
