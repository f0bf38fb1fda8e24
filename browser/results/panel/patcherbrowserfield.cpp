// SPDX-License-Identifier: GPL-3.0-or-later
/* "patcherbrowserfield": the panel's search field, a box showing a clearable text field. Each
   change of its text, typed or cleared, tells its clients "searchtext" with the text as a
   symbol, so the search runs as the user types; "set" puts text in without telling. The view
   owns the field component; the box keeps a safe pointer to the latest and the text, which a
   new view's field starts with. Main thread. */
#include <cstddef>
#include <memory>

#include "browser/results/panel/patcherbrowser_internal.h"
#include "browser/results/results_protocol.h"
#include "browser/widgets/ClearableTextEditor.h"
#include "graphics/colors/themecolour.h"
#include "kernel/object/classes/method_cast.h"
#include "zol_attr.h"
#include "zol_classflags.h"
#include "zol_jbox.h"

namespace {
namespace patcherbrowserfield_local {

// Ties a box record to the editor shown in a view, with the record's text as the state both sides
// write. An edit runs from the editor's listener call into the record, then out through
// object_notify; a "set" message goes the other way, into the record first and then into the
// editor if one is alive. The record must hold a text before a view is opened, since the component
// reads it while being built. Each accepted view moves the pointer to its own component.
class FieldComponent;

typedef struct patcherbrowserfield {
    t_jbox box;
    t_symbol *text;
    // object_alloc gives plain memory and runs no C++ constructor, so the safe pointer lives in
    // its own heap object.
    juce::Component::SafePointer<FieldComponent> *component; /* made in new, deleted in free */
} t_patcherbrowserfield;

t_class *field_class = nullptr;

class FieldComponent final : public ClearableTextEditor, private ClearableTextEditorListener {
public:
    explicit FieldComponent(t_patcherbrowserfield *owner) : ClearableTextEditor(false), box(owner)
    {
        setBackgroundColour(jcolor_themecolour("toolbar_searchbar_background", juce::Colours::white));
        const juce::Colour empty =
            jcolor_themecolour("toolbar_searchbar_emptytext", juce::Colour(0xff929292u));
        setTextColour(jcolor_themecolour("toolbar_searchbar_text", juce::Colours::black));
        setEmptyTextColour(empty);
        setIconColour(empty);
        setShowSearchIcon(true);
        // Loaded without a change message and before the listener is added, so opening a view does
        // not report the starting text as a search. The clear button is brought up to date by hand
        // for the same reason.
        getTextEditor().setText(juce::String::fromUTF8(owner->text->s_name), false);
        updateClearButton();
        addClearableListener(this);
    }
    ~FieldComponent() override { removeClearableListener(this); }

    void setQuietly(const juce::String &text)
    {
        quiet = true;
        getTextEditor().setText(text, true);
        quiet = false;
    }

private:
    void clearableTextChanged(ClearableTextEditor &) override
    {
        const juce::String text = getTextEditor().getText();
        // Stored whatever the flag says, so the record follows the editor; only the notification
        // below depends on quiet.
        box->text = gensym(text.toRawUTF8());
        if (!quiet) object_notify(box, gensym("searchtext"), box->text);
    }

    // Not owned and used without a null test: the record has to outlive the component.
    t_patcherbrowserfield *box;
    bool quiet = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(FieldComponent)
};

void *field_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    t_dictionary *d = ac >= 1 ? object_dictionaryarg(ac, av) : nullptr;
    if (!d) return nullptr;
    auto *x = static_cast<t_patcherbrowserfield *>(object_alloc(field_class));
    if (!x) return nullptr;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) {
        object_free(x);
        return nullptr;
    }
    x->box.b_firstin = &x->box.b_ob;
    // Set before a view can ask for a component, because FieldComponent's constructor reads s_name
    // through it unchecked.
    x->text = gensym("");
    try {
        x->component = new juce::Component::SafePointer<FieldComponent>();
    } catch (...) {
        object_free(x);
        return nullptr;
    }
    attr_dictionary_process(x, d);
    jbox_ready(&x->box);
    return x;
}

void field_free(t_patcherbrowserfield *x) noexcept
{
    jbox_free(&x->box);
    delete x->component;
    x->component = nullptr;
}

// Answers null in every case: the component reaches the view through results_handtoview, not as
// the return value.
void *field_newpatcherview(t_patcherbrowserfield *x, t_object *view) noexcept
{
    if (!view || !x->component) return nullptr;
    try {
        auto made = std::make_unique<FieldComponent>(x);
        // Taken before the move, which leaves made empty. A refused component leaves the earlier
        // pointer in place.
        FieldComponent *field = made.get();
        if (results_handtoview(view, &x->box.b_ob, std::move(made))) *x->component = field;
    } catch (...) {
    }
    return nullptr;
}

void *field_set(t_patcherbrowserfield *x, t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // A bare "set" gives the empty text; with several atoms the first one is handed on.
    t_symbol *text = ac > 0 && av ? patcherbrowser_atomtext(av) : gensym("");
    // Stored before the editor is looked for, so "set" also works with no view open and the next
    // view shows the text.
    x->text = text;
    if (FieldComponent *c = x->component ? x->component->getComponent() : nullptr)
        c->setQuietly(juce::String::fromUTF8(text->s_name));
    return nullptr;
}

void *field_notify(t_patcherbrowserfield *x, t_symbol *s, t_symbol *msg, void *sender,
                   void *data) noexcept
{
    return reinterpret_cast<void *>(t_ptr_int(jbox_notify(&x->box, s, msg, sender, data)));
}

// The view deletes the component itself and the safe pointer then clears on its own, so closing,
// showing or hiding a view needs no work here.
void *field_nothing(t_patcherbrowserfield *, t_object *) noexcept
{
    return nullptr;
}

}  // namespace patcherbrowserfield_local
}  // namespace

void patcherbrowserfield_initclass(void) noexcept
{
    using namespace patcherbrowserfield_local;
    if (field_class) return;
    t_class *c = class_new("patcherbrowserfield", as_method(field_new), as_method(field_free),
                           sizeof(t_patcherbrowserfield), nullptr, ZOL_ARG_GIMME, 0);
    if (!c) return;
    class_addflags(c, ZOL_CLASS_FLAG_NEWDICTIONARY);
    jbox_initclass(c, 0);
    class_addcodemethod(c, as_method(field_newpatcherview), "newpatcherview");
    class_addcodemethod(c, as_method(field_nothing), "freepatcherview");
    class_addcodemethod(c, as_method(field_nothing), "patcherview_vis");
    class_addcodemethod(c, as_method(field_nothing), "patcherview_invis");
    class_addcodemethod(c, as_method(field_notify), "notify");
    class_addmethod(c, as_method(field_set), "set", ZOL_ARG_GIMME, 0);
    class_attr_addattr_parse(c, "patching_rect", "default", gensym("atom"), 0, "0 0 160 22");
    if (class_register(gensym("box"), c) != ZOL_ERR_NONE) return;
    // Set last: a failed registration leaves it null, and a later call tries again.
    field_class = c;
}
