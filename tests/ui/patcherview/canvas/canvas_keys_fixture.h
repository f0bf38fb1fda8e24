// SPDX-License-Identifier: GPL-3.0-or-later
/* What the canvas key tests share: a stand-in view with the attributes the keys read
   ("locked", "presentation", "gridsnap", "ismappingenabled", "keydelegate") that records the
   messages the keys send it; a key delegate that records "key" and "keyup"; a stand-in
   application bound to "zol" for the time of a test that records its messages and answers
   "lookupcommand" from a small table; and a listener of the global event notifier. */
#pragma once

// The window-manager names of a test window need the X headers, before any toolkit include.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include <gtest/gtest.h>

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <juce_gui_basics/juce_gui_basics.h>

#include "app/prefs/userhistory_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/patcher_fixture.h"
#include "support/atoms.h"
#include "support/patchercomponent_seams.h"
#include "ui/patcherview/canvas/PatcherComponent.h"
#include "ui/patcherview/canvas/PatcherContentComponent.h"
#include "ui/patcherview/canvas/canvas_keys.h"
#include "zol_attr.h"
#include "zol_geometry.h"
#include "zol_patcheraccess.h"

namespace canvas_keys_fixture {

inline std::vector<std::string> &log()
{
    static std::vector<std::string> lines;
    return lines;
}

// The t_object header has to come first, because the object pointer and the KeysView pointer are
// cast into one another. The fields are read as attributes by byte offset, so a field's type must
// agree with the attribute type registered in keysview_class.
struct KeysView {
    t_object ob;
    char locked, presentation, gridsnap, ismappingenabled;
    t_object *keydelegate;
};

inline void *keysview_help(KeysView *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    log().push_back("view " + message_words(s, ac, av));
    return nullptr;
}

// Serves both "insertobj" and "zoomkey", and logs "view insertobj" for either. A zoomkey call with
// the single argument "in" and no position therefore gives "view insertobj 1 in". The position is
// written without its fraction, and only when one is passed.
inline void *keysview_insertobj(KeysView *, t_ptr_int ac, t_atom *av, const t_pt *where) noexcept
{
    std::string line = "view insertobj " + std::to_string(ac);
    if (ac > 0) line += " " + atom_words(int32_t(ac), av);
    if (where) line += " @" + std::to_string(int(where->x)) + "," + std::to_string(int(where->y));
    log().push_back(line);
    return nullptr;
}

// A message without arguments does not tell the method its own name, so the template index carries
// it. The order of names must match the instantiations in keysview_class: 0, 1 and 2.
template <int Which>
inline void *keysview_note(KeysView *) noexcept
{
    static const char *const names[] = {"finddoneclicked", "startmoveboxes", "endmoveboxes"};
    log().push_back(std::string("view ") + names[Which]);
    return nullptr;
}

// The object argument is dropped, so a test can see that a reveal was asked for but not of what.
inline void *keysview_reveal(KeysView *, t_object *) noexcept
{
    log().push_back("view reveal");
    return nullptr;
}

// The class is built and registered on the first call only, and later tests get the same pointer.
// Methods added with ZOL_ARG_CANT receive their arguments unchecked, so each signature has to fit
// what the sender passes.
inline t_class *keysview_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolkeystestview", nullptr, nullptr, sizeof(KeysView), nullptr, 0, 0);
        class_addmethod(made, as_method(keysview_help), "help", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(keysview_insertobj), "insertobj", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(keysview_insertobj), "zoomkey", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(keysview_note<0>), "finddoneclicked", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(keysview_note<1>), "startmoveboxes", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(keysview_note<2>), "endmoveboxes", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(keysview_reveal), "reveal", ZOL_ARG_CANT, 0);
        t_symbol *chr = gensym("char");
        for (auto [name, offset] :
             {std::pair<const char *, size_t>{"locked", offsetof(KeysView, locked)},
              {"presentation", offsetof(KeysView, presentation)},
              {"gridsnap", offsetof(KeysView, gridsnap)},
              {"ismappingenabled", offsetof(KeysView, ismappingenabled)}})
            class_addattr(made, attr_offset_new(name, chr, 0, nullptr, nullptr, long(offset)));
        // Kept out of the loop above because it holds an object pointer rather than a char.
        class_addattr(made, attr_offset_new("keydelegate", gensym("object"), 0, nullptr, nullptr,
                                            long(offsetof(KeysView, keydelegate))));
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// A key delegate: "key" and "keyup" with view, key value, modifiers and character; answers
// whether it used the key.
struct Delegate {
    t_object ob;
    // Returned for "key" and "keyup" alike; nonzero means the key was used.
    long answer;
};

// Release tells the two messages apart. The numbers travel inside pointer-sized arguments and are
// cast back, so 81, 0 and 113 log "delegate key 81 0 113". The prefix "delegate key" without a
// trailing space matches "delegate keyup" lines too.
template <int Release>
inline void *delegate_key(Delegate *x, t_object *, void *value, void *modifiers, void *character) noexcept
{
    log().push_back(std::string(Release ? "delegate keyup " : "delegate key ") +
                    std::to_string(reinterpret_cast<t_ptr_int>(value)) + " " +
                    std::to_string(reinterpret_cast<t_ptr_int>(modifiers)) + " " +
                    std::to_string(reinterpret_cast<t_ptr_int>(character)));
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(x->answer));
}

inline t_class *delegate_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolkeystestdelegate", nullptr, nullptr, sizeof(Delegate), nullptr, 0, 0);
        class_addmethod(made, as_method(delegate_key<0>), "key", ZOL_ARG_CANT, 0);
        class_addmethod(made, as_method(delegate_key<1>), "keyup", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// The application stand-in: records "docintro" and "showunibrowser"; answers "lookupcommand"
// from its table of (key -> block).
struct App {
    t_object ob;
};

// Keys are case-sensitive, so "h" and "H" are separate commands. Lookups hand out a pointer into
// the stored vector, so an entry must not be replaced or cleared while a caller still reads its
// block.
inline std::map<std::string, std::vector<t_atom>> &commands()
{
    static std::map<std::string, std::vector<t_atom>> table;
    return table;
}

// One function can serve several messages because ZOL_ARG_GIMME passes the selector along, and the
// selector ends up in the log line.
inline void app_anything(App *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    log().push_back("app " + message_words(s, ac, av));
}

// Expects the context first and the key second; a missing argument counts as an empty string. The
// request is logged before the search, so unknown keys leave a line as well.
inline t_zol_err app_lookupcommand(App *, t_symbol *, int32_t ac, t_atom *av, t_atom *rv) noexcept
{
    std::string key = ac > 1 ? atom_getsym(av + 1)->s_name : "";
    std::string context = ac > 0 ? atom_getsym(av)->s_name : "";
    log().push_back("app lookupcommand " + context + " " + key);
    auto found = commands().find(key);
    if (found == commands().end()) {
        // An unknown key is no error: the reply is then a symbol instead of an object, and the
        // caller has to tell them apart by the atom's type.
        atom_setsym(rv, gensym(""));
    } else {
        // The block is lent, not copied; the table keeps ownership.
        atom_setobj(rv, found->second.data());
    }
    return ZOL_ERR_NONE;
}

inline t_class *app_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolkeystestapp", nullptr, nullptr, sizeof(App), nullptr, 0, 0);
        class_addmethod(made, as_method(app_anything), "docintro", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(app_anything), "showunibrowser", ZOL_ARG_GIMME, 0);
        class_addmethod(made, as_method(app_lookupcommand), "lookupcommand", ZOL_ARG_GIMMEBACK, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// "selector arg..." stored for key, in the block layout (argument count, 0, selector, args).
inline void defineCommand(const std::string &key, const char *selector,
                          std::vector<const char *> args = {})
{
    // Three header atoms precede the arguments. For "zoomkey" with {"in"} the block has four
    // atoms: 1, 0, zoomkey, in.
    std::vector<t_atom> block(3 + args.size());
    atom_setlong(&block[0], t_atom_long(args.size()));
    atom_setlong(&block[1], 0);
    atom_setsym(&block[2], gensym(selector));
    for (size_t i = 0; i < args.size(); ++i) atom_setsym(&block[3 + i], gensym(args[i]));
    // Defining a key a second time replaces its earlier block.
    commands()[key] = std::move(block);
}

// Hears what the global event notifier announces ("key" and "keyup" with four values).
struct Listener {
    t_object ob;
};

inline t_zol_err listener_notify(Listener *, t_symbol *, t_symbol *msg, void *, void *data) noexcept
{
    // Other notifications must leave here, since their data need not be the four integers read
    // below.
    if (msg != gensym("key") && msg != gensym("keyup")) return ZOL_ERR_NONE;
    auto *v = static_cast<const int32_t *>(data);
    std::string line = std::string("notify ") + msg->s_name;
    // With null data the line ends after the message name. Otherwise a space follows it, so the
    // prefix "notify key " selects presses and leaves out "notify keyup".
    for (int i = 0; i < 4 && v; ++i) line += " " + std::to_string(v[i]);
    log().push_back(line);
    return ZOL_ERR_NONE;
}

inline t_class *listener_class()
{
    static t_class *c = [] {
        t_class *made = class_new("zolkeystestlistener", nullptr, nullptr, sizeof(Listener), nullptr, 0, 0);
        class_addmethod(made, as_method(listener_notify), "notify", ZOL_ARG_CANT, 0);
        class_register(gensym("nobox"), made);
        return made;
    }();
    return c;
}

// For letters the tests pass the capital as code and the typed character as text, such as 'H' with
// 'h' or, with shift, 'H' with 'H'. The native code simply repeats the key code.
inline PatcherComponent::KeyEvent key(int code, int modifiers = 0, juce::juce_wchar text = 0,
                                      bool repeat = false)
{
    PatcherComponent::KeyEvent e;
    e.keyCode = code;
    e.modifiers = modifiers;
    e.textCharacter = text;
    e.repeat = repeat;
    e.nativeKeyCode = code;
    return e;
}

constexpr int shiftKey = juce::ModifierKeys::shiftModifier;
constexpr int ctrlKey = juce::ModifierKeys::ctrlModifier;
constexpr int altKey = juce::ModifierKeys::altModifier;

// A patcher, the stand-in view, application and listener, and a canvas; the held-key list
// and the log start empty and no key is held.
class KeysTest : public patcher_fixture::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        log().clear();
        commands().clear();
        canvas_keys::heldKeys().clear();
        // Must precede the two assignments below, so that TearDown can put back the values they
        // overwrite.
        seamsKept.keep();
        PatcherComponent::seams().keyHeld = [](int) { return false; };
        PatcherComponent::seams().debuggerHalted = nullptr;
        p = patcher();
        view = static_cast<KeysView *>(object_alloc(keysview_class()));
        app = static_cast<App *>(object_alloc(app_class()));
        savedApp = gensym("zol")->s_thing;
        gensym("zol")->s_thing = &app->ob;
        listener = static_cast<Listener *>(object_alloc(listener_class()));
        object_attach_byptr(listener, gensym("##eventnotifier##")->s_thing);
        // Built last, when the view, the application binding and the listener it may reach are in
        // place.
        canvas = std::make_unique<PatcherComponent>(p, &view->ob);
        canvas->setSize(400, 300);
    }
    void TearDown() override
    {
        // The canvas goes first because it was given the patcher and the view, which must outlive
        // it.
        canvas.reset();
        userhistory_forget();  // text edits that a key started add their words to it
        // Detaching before the free keeps the notifier from holding a pointer to a dead listener.
        object_detach_byptr(listener, gensym("##eventnotifier##")->s_thing);
        object_free(listener);
        gensym("zol")->s_thing = savedApp;
        object_free(app);
        // Null unless the test called setDelegate.
        if (delegate) object_free(delegate);
        object_free(view);
        canvas_keys::heldKeys().clear();
        commands().clear();
        seamsKept.restore();
        PatcherTest::TearDown();
    }
    t_object *box(const char *name, double x, double y)
    {
        // Making the box in the patcher is not enough here: the next line gives it a canvas
        // component, which select later looks up.
        t_object *b = patcher_fixture::make_box(p, std::string("zptest ") + name, x, y);
        canvas->addBoxComponent(b);
        return b;
    }
    t_object *connect(t_object *from, long outlet, t_object *to, long inlet)
    {
        t_object *cord = jpatcher_connectboxes(p, from, outlet, to, inlet);
        // A refused connection yields null, which is returned without adding a component.
        if (cord) canvas->addCordComponent(cord);
        return cord;
    }
    void select(std::vector<t_object *> boxes)
    {
        // Replaces the box selection, so an empty list clears it. Selected cords are left alone.
        canvas->getSelectedBoxes().deselectAll();
        for (t_object *b : boxes) canvas->getSelectedBoxes().addToSelection(canvas->findBoxComponent(b));
    }
    void selectCord(t_object *cord)
    {
        canvas->getSelectedCords().deselectAll();
        canvas->getSelectedCords().addToSelection(canvas->findCordComponent(cord));
    }
    std::vector<t_object *> selectedBoxes()
    {
        // Keeps the order of the selection, which matters when comparing with a list of several
        // boxes.
        std::vector<t_object *> out;
        for (SelectableComponent *c : canvas->getSelectedBoxes().getItemArray()) out.push_back(c->getObject());
        return out;
    }
    std::vector<t_object *> selectedCords()
    {
        std::vector<t_object *> out;
        for (SelectableComponent *c : canvas->getSelectedCords().getItemArray()) out.push_back(c->getObject());
        return out;
    }
    void setDelegate(long answer)
    {
        // Overwrites the pointer without freeing the old delegate, so a test that calls this again
        // frees the earlier one first.
        delegate = static_cast<Delegate *>(object_alloc(delegate_class()));
        delegate->answer = answer;
        view->keydelegate = &delegate->ob;
    }
    // The log lines that start with prefix.
    static std::vector<std::string> linesOf(const std::string &prefix)
    {
        // Only matches at the very start of a line count, in the order they were logged.
        std::vector<std::string> out;
        for (const std::string &line : log())
            if (line.rfind(prefix, 0) == 0) out.push_back(line);
        return out;
    }
    // Declared before the canvas so that the toolkit is running before any component exists and is
    // shut down after the canvas member is destroyed.
    juce::ScopedJuceInitialiser_GUI toolkit;
    t_object *p = nullptr;
    KeysView *view = nullptr;
    App *app = nullptr;
    Listener *listener = nullptr;
    Delegate *delegate = nullptr;
    t_object *savedApp = nullptr;
    PatcherComponentSeams::Scoped seamsKept;
    std::unique_ptr<PatcherComponent> canvas;
};

}  // namespace canvas_keys_fixture
