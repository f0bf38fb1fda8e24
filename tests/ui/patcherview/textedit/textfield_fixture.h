// SPDX-License-Identifier: GPL-3.0-or-later
/* What the in-box text editing tests share: a real patcher view (no window) whose canvas is on
   screen, object boxes of "zptest", and user-interface boxes with a text field of two classes,
   "message" (a text box that commits on Return) and "zptextbox" (any other class), whose
   object records "keyfilter", "enter" and "entertext" and may refuse keys. */
#pragma once

#include "tests/ui/patcherview/canvas/canvas_fixture.h"

#include <string>
#include <vector>

#include "app/prefs/userhistory_internal.h"
#include "patcher/document/editing/undo_internal.h"
#include "patcher/document/jpatcher_services.h"
#include "support/class_standin.h"
#include "ui/patcherview/textedit/MouseHider.h"
#include "ui/patcherview/view/patcherview_object.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "zol_attr.h"
#include "zol_eventcontext.h"
#include "zol_jbox.h"
#include "zol_prefs.h"

namespace textfield_fixture {

using patcher_fixture::make_box;

struct TextBox {
    t_jbox box;
};

struct Heard {
    std::vector<std::string> events;
    std::vector<std::string> *also = nullptr;  // "enter" goes here too when set
    std::vector<long> keys;   // key values the filter saw
    long refuse = 0;          // a key value the filter refuses
};

inline Heard &heard()
{
    static Heard h;
    return h;
}

inline void *textbox_keyfilter(TextBox *, t_object *, t_atom_long *key, t_atom_long *,
                               t_atom_long *) noexcept
{
    heard().keys.push_back(long(*key));
    return reinterpret_cast<void *>(t_ptr_int(*key != heard().refuse));
}

inline void *textbox_enter(TextBox *) noexcept
{
    heard().events.push_back("enter");
    if (heard().also) heard().also->push_back("enter");
    return nullptr;
}

inline void *textbox_entertext(TextBox *) noexcept
{
    heard().events.push_back("entertext");
    return nullptr;
}

inline void textbox_free(TextBox *x) noexcept
{
    jbox_free(&x->box);
}

template <int Which>
inline t_class *textbox_class();

template <int Which>
inline void *textbox_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<TextBox *>(object_alloc(textbox_class<Which>()));
    if (!x) return nullptr;
    if (jbox_new(&x->box, ZOL_JBOX_TEXTFIELD, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

// 0: "message", 1: "zptextbox".
template <int Which>
inline t_class *textbox_class()
{
    static t_class *c = [] {
        const char *name = Which == 0 ? "message" : "zptextbox";
        t_class *made = class_new(name, as_method(textbox_new<Which>), as_method(textbox_free),
                                  sizeof(TextBox), nullptr, ZOL_ARG_GIMME, 0);
        jbox_initclass(made, ZOL_JBOX_TEXTFIELD);
        class_addmethod(made, as_method(textbox_keyfilter), "keyfilter", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(textbox_enter), "enter", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(textbox_entertext), "entertext", ZOL_ARG_CANT, 0);
        class_register_over("box", made);
        return made;
    }();
    return c;
}

// Holds a preference for a test and puts it back.
struct HeldPreference {
    HeldPreference(const char *n, t_atom_long v) : name(n), saved(preferences_getlong(n))
    {
        preferences_setlong(n, v);
    }
    ~HeldPreference() { preferences_setlong(name, saved); }
    const char *name;
    t_atom_long saved;
};

class TextfieldTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        textbox_class<0>();
        textbox_class<1>();
        heard() = {};
        p = patcher();
        t_atom a[2];
        atom_setobj(&a[0], p);
        atom_setsym(&a[1], gensym(""));
        view = static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("patcherview"), 2, a));
        ASSERT_NE(nullptr, view);
        canvas = reinterpret_cast<PatcherView *>(view)->canvas;
        top = canvas->getTopLevelComponent();
        if (!top->isOnDesktop()) {
            top->addToDesktop(0);
            ownsWindow = true;
        }
        top->setBounds(100, 100, 500, 400);
        if (top != canvas) canvas->setBounds(top->getLocalBounds());
        top->setVisible(true);
        canvas->setVisible(true);
        object_attr_setlong(view, gensym("locked"), 0);
    }
    void TearDown() override
    {
        MouseHider::instance()->show();  // typing hid the pointer
        if (ownsWindow && top) top->removeFromDesktop();
        if (view) object_free(view);
        userhistory_forget();  // committed object boxes add their words to it
        PatcherTest::TearDown();
    }
    // A box of zolclass at (x, y), 100 by 20, with its component.
    t_object *boxOf(const char *zolclass, const char *text, double x = 20, double y = 20)
    {
        t_object *b = make_box(p, text, x, y, nullptr, zolclass);
        if (!b) return nullptr;
        double r[4] = {x, y, 100, 20};
        object_attr_setdouble_array(b, gensym("patching_rect"), 4, r);
        if (!canvas->findBoxComponent(b)) canvas->addBoxComponent(b);
        if (BoxComponent *c = canvas->findBoxComponent(b)) c->updateBounds();
        return b;
    }
    // Boxes other than object boxes edit their text in a locked view.
    void lock(bool on) { object_attr_setlong(view, gensym("locked"), on ? 1 : 0); }
    BoxComponent *comp(t_object *b) const { return canvas->findBoxComponent(b); }
    TextfieldComponent *field(t_object *b) const
    {
        BoxComponent *c = comp(b);
        return c ? c->getTextfieldComponent() : nullptr;
    }
    TextfieldTextEditor *editorOf(t_object *b) const
    {
        TextfieldComponent *f = field(b);
        return f ? f->getEditor() : nullptr;
    }
    std::string textOf(t_object *b) const
    {
        auto *text = static_cast<const char *>(object_method(jbox_get_textfield(b), gensym("getptr")));
        return text ? text : "";
    }
    // Types characters as key presses, each its own toolkit key.
    void type(t_object *b, const std::string &chars)
    {
        for (char ch : chars) {
            TextfieldTextEditor *e = editorOf(b);
            if (!e) return;
            e->keyPressed(juce::KeyPress(juce::CharacterFunctions::toUpperCase(juce::juce_wchar(ch)),
                                         juce::ModifierKeys(), juce::juce_wchar(ch)));
        }
    }
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    t_object *view = nullptr;
    PatcherComponent *canvas = nullptr;
    juce::Component *top = nullptr;
    bool ownsWindow = false;
};

// "updatefind" heard by the canvas tests' stand-in view, among its other messages.
inline void *view_updatefind(canvas_fixture::TestView *x) noexcept
{
    x->messages->push_back("updatefind");
    return nullptr;
}

// A canvas on the stand-in view, which records "commandupdate", "keymessage_begin",
// "keymessage_end" and "updatefind".
class TextfieldViewTest : public canvas_fixture::CanvasTest {
protected:
    void SetUp() override
    {
        CanvasTest::SetUp();
        static const bool added = [] {
            class_addmethod(canvas_fixture::view_class(), as_method(view_updatefind),
                            "updatefind", ZOL_ARG_CANT, 0);
            return true;
        }();
        (void)added;
        textbox_class<1>();
        textfield_fixture::heard() = {};
        textfield_fixture::heard().also = view->messages;
        view->locked = 1;
        canvas->refreshMode();
    }
    void TearDown() override
    {
        textfield_fixture::heard() = {};
        MouseHider::instance()->show();
        CanvasTest::TearDown();
    }
    t_object *textBox(double x, double y)
    {
        t_object *b = make_box(p, "", x, y, nullptr, "zptextbox");
        canvas->addBoxComponent(b);
        return b;
    }
    TextfieldTextEditor *editorOf(t_object *b) const
    {
        BoxComponent *c = canvas->findBoxComponent(b);
        return c && c->getTextfieldComponent() ? c->getTextfieldComponent()->getEditor() : nullptr;
    }
};

inline juce::KeyPress returnKey()
{
    return juce::KeyPress(juce::KeyPress::returnKey);
}
inline juce::KeyPress shiftReturn()
{
    return juce::KeyPress(juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0);
}
inline juce::KeyPress tabKey()
{
    return juce::KeyPress(juce::KeyPress::tabKey);
}

}  // namespace textfield_fixture
