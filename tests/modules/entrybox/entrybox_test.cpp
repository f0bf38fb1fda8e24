// SPDX-License-Identifier: GPL-3.0-or-later
/* The "entrybox" box loaded from its module, in a real locked patcher view: text typed into its
   field and committed by Tab or Return as the modes say, "set", "bang" and the two bang modes,
   the separator's pieces, drops of several names, presses on characters and words, change
   reports, the focus leaving, the field's switches, registered dictionaries, the painted box,
   the value interfaces (never written past a caller's array), stores of more than one
   message's worth of atoms (also from another thread), and the attributes' bounds. */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "support/drag_items.h"
#include "support/test_class.h"
#include "kernel/sched/systhread_internal.h"
#include "tests/modules/interface_box_fixture.h"
#include "ui/patcherview/textedit/TextfieldComponent.h"
#include "ui/patcherview/textedit/TextfieldTextEditor.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_dictobj.h"
#include "zol_fontinfo.h"
#include "zol_patcheraccess.h"
#include "zol_sched.h"
#include "zol_sysmem.h"
#include "zol_textfield.h"

namespace entrybox_test {

using interface_box_fixture::lines;

// Hears how many atoms each "text" message of the left outlet carries, and their types.
struct AtomCounter {
    // The object header comes first, so a pointer to the struct also serves as the object pointer
    // that object_alloc returns and the outlet takes. The vector belongs to the test, which has to
    // unhook the counter before the vector goes.
    t_object ob;
    std::vector<std::string> *heard;
};

// Writes a line such as "text 3: num num sym". Anything that is not a symbol counts as "num",
// separator atoms included.
void *counter_anything(AtomCounter *x, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    std::string line = std::string(s->s_name) + " " + std::to_string(ac) + ":";
    for (int32_t i = 0; i < ac; ++i)
        line += atom_gettype(av + i) == atomtype_sym ? " sym" : " num";
    x->heard->push_back(line);
    return nullptr;
}

t_class *counter_class()
{
    // A function's static is set up once, at the first call, so later tests and loop passes use
    // the same class and don't register the name again.
    static t_class *c =
        test_class_new("entrybox_test_counter", sizeof(AtomCounter), [](t_class *made) {
            class_addmethod(made, as_method(counter_anything), "anything", ZOL_ARG_GIMME, 0);
        });
    return c;
}

// A test usually makes a box with entry(), opens its editor with startTyping(), sends keys through
// type() or key(), runs the queue with drain() and reads the outlets through texts() or heard().
// Without the drain, output that a commit has queued is not there yet.
class Entrybox : public interface_box_fixture::InterfaceBoxTest {
protected:
    // The messages are separated by semicolons. A box of some other class is returned as null, so
    // the test stops at its first ASSERT instead of checking the wrong object.
    t_object *entry(const std::string &messages = "")
    {
        t_object *b = uiBox("entrybox", 160, 60, messages);
        return b && object_classname(object(b)) == gensym("entrybox") ? b : nullptr;
    }
    // Null also when the field exists but isn't being edited; several tests use that to see
    // whether a key or a loss of focus ended the typing.
    TextfieldTextEditor *editor(t_object *b)
    {
        BoxComponent *c = comp(b);
        TextfieldComponent *f = c ? c->getTextfieldComponent() : nullptr;
        return f ? f->getEditor() : nullptr;
    }
    // A click on the box's text starts typing there.
    TextfieldTextEditor *startTyping(t_object *b)
    {
        // Press and release fall on the same point, so this is a click and not a drag. The editor
        // is looked up after the release, because it may not exist before.
        BoxComponent *c = comp(b);
        TextfieldComponent *f = c ? c->getTextfieldComponent() : nullptr;
        if (!f) return nullptr;
        const juce::Point<float> at(5, 5);
        f->mouseDown(gui_events::still_event(f, at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                             clock, 1));
        f->mouseUp(gui_events::still_event(f, at, {}, 0.0f, clock, 1));
        return editor(b);
    }
    void type(t_object *b, const std::string &chars)
    {
        for (char ch : chars) {
            // Looked up again for each character, since a key can end the editing and take the
            // editor with it; the characters left are then dropped.
            TextfieldTextEditor *e = editor(b);
            if (!e) return;
            // The key code is upper case while the text character stays as given: "a" is sent as
            // code 65 with character 97.
            e->keyPressed(juce::KeyPress(juce::CharacterFunctions::toUpperCase(juce::juce_wchar(ch)),
                                         {}, juce::juce_wchar(ch)));
        }
    }
    void key(t_object *b, int code, juce::ModifierKeys mods = {})
    {
        // The text character is 0 here, so this suits keys that act by their code. A test that
        // wants the key typed as text has to build its own KeyPress, as the tabmode test does.
        if (TextfieldTextEditor *e = editor(b)) e->keyPressed(juce::KeyPress(code, mods, 0));
    }
    static std::string fieldText(t_object *b)
    {
        // Reads what the field shows, which can differ from the atoms the box has stored and sends
        // on "bang".
        auto *text = static_cast<const char *>(
            object_method(jbox_get_textfield(b), gensym("getptr")));
        return text ? text : "";
    }
    // Lets queued main-thread work (the output element, deferred calls) run.
    static void drain() { sched_dequeue(); }
    // Only the left outlet's messages.
    lines texts(t_object *b)
    {
        lines out;
        // take() empties the record for all outlets, so lines from the others are lost here. Where
        // they matter, a test reads heard(b).take() itself.
        for (const std::string &line : heard(b).take())
            if (line.rfind("0: ", 0) == 0) out.push_back(line);
        return out;
    }
};

TEST_F(Entrybox, TypedTextIsSentWhenTabCommits)
{
    struct Case {
        const char *setup;
        lines out;
    };
    const Case cases[] = {
        {"", {"0: text 1 2 foo"}},
        {"outputmode 1", {"0: text 1 2 foo"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = entry(c.setup);
        ASSERT_NE(nullptr, b);
        ASSERT_NE(nullptr, startTyping(b));
        type(b, "1 2 foo");
        key(b, juce::KeyPress::tabKey);
        drain();
        EXPECT_EQ(c.out, texts(b));
        // A null array with a count of 0 asks the box to allocate the atoms; the caller then owns
        // them and frees them with sysmem_freeptr.
        t_atom *av = nullptr;
        int32_t ac = 0;
        object_method(object(b), gensym("getvalueof"), &ac, &av);
        // Both modes print the same line at the outlet, so the stored value tells them apart:
        // three atoms starting with a number, or the single symbol "1 2 foo".
        const bool one = std::string(c.setup) == "outputmode 1";
        ASSERT_EQ(one ? 1 : 3, ac);
        if (one) EXPECT_EQ(gensym("1 2 foo"), atom_getsym(av));
        else EXPECT_EQ(atomtype_long, atom_gettype(av));
        sysmem_freeptr(av);
    }
}

TEST_F(Entrybox, OutputModeSendsTheTypedTextAsOneSymbol)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        t_object *b = entry("outputmode " + std::to_string(mode));
        ASSERT_NE(nullptr, b);
        std::vector<std::string> heard;
        auto *counter = static_cast<AtomCounter *>(object_alloc(counter_class()));
        ASSERT_NE(nullptr, counter);
        // Set before the counter is connected, as its method writes through this pointer at the
        // first message.
        counter->heard = &heard;
        outlet_add(outlet_nth(object(b), 0), &counter->ob);
        ASSERT_NE(nullptr, startTyping(b));
        type(b, "1 2 foo");
        key(b, juce::KeyPress::tabKey);
        drain();
        // Disconnected before it is freed: the box lives on after this pass, and its outlet would
        // otherwise still point to the freed counter and, through it, to a vector that is gone.
        outlet_rm(outlet_nth(object(b), 0), &counter->ob);
        object_free(counter);
        EXPECT_EQ(std::vector<std::string>{mode ? "text 1: sym" : "text 3: num num sym"}, heard);
    }
}

TEST_F(Entrybox, KeymodeChoosesWhichReturnCommits)
{
    struct Case {
        const char *setup;
        juce::ModifierKeys mods;
        bool commits;
    };
    // Plain Return and shift-Return swap roles between the modes: with keymode 0 the shifted one
    // commits, with keymode 1 the plain one, and the other leaves the text unsent.
    const Case cases[] = {
        {"keymode 0", juce::ModifierKeys::shiftModifier, true},
        {"keymode 0", {}, false},
        {"keymode 1", {}, true},
        {"keymode 1", juce::ModifierKeys::shiftModifier, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setup) + (c.mods.isShiftDown() ? " shift" : ""));
        t_object *b = entry(c.setup);
        ASSERT_NE(nullptr, b);
        ASSERT_NE(nullptr, startTyping(b));
        type(b, "hi");
        key(b, juce::KeyPress::returnKey, c.mods);
        drain();
        EXPECT_EQ(c.commits ? lines{"0: text hi"} : lines{}, texts(b));
        // A commit also closes the editor, while a Return that doesn't commit leaves it open for
        // more typing.
        EXPECT_EQ(c.commits, editor(b) == nullptr);
    }
}

TEST_F(Entrybox, EveryKeyIsReportedAndChangesAreAnnounced)
{
    t_object *b = entry();
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, startTyping(b));
    type(b, "ab");
    // Read without a drain, because both reports are made during the key press itself. All outlets
    // are compared in one list, which fixes the order too: the key's code (97 for "a") comes
    // before the change it caused.
    const lines out = heard(b).take();
    EXPECT_EQ((lines{"1: int 97", "3: textchanged", "1: int 98", "3: textchanged"}), out);
}

TEST_F(Entrybox, AnEditThatChangesNothingSendsNothing)
{
    t_object *b = entry("set keep");
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, startTyping(b));
    // The Tab commits with no key typed before it, so the text counts as unedited and is not sent,
    // though the field isn't empty.
    key(b, juce::KeyPress::tabKey);
    drain();
    EXPECT_EQ(lines{}, texts(b));
    EXPECT_EQ("keep", fieldText(b));
}

TEST_F(Entrybox, BangModeChoosesTypedOrEnteredText)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        t_object *b = entry("bangmode " + std::to_string(mode) + ";set hello");
        ASSERT_NE(nullptr, b);
        EXPECT_EQ("hello", fieldText(b));
        // Before any typing the two modes agree, as the field and the stored atoms both hold
        // "hello".
        tell(b, "bang");
        EXPECT_EQ(lines{"0: text hello"}, texts(b));
        ASSERT_NE(nullptr, startTyping(b));
        // Selecting everything makes the typed word replace "hello" rather than join it.
        editor(b)->selectAll();
        type(b, "world");
        // Sent while the editor is still open: mode 0 takes the uncommitted "world" from the
        // field, mode 1 the last text entered, "hello".
        tell(b, "bang");
        EXPECT_EQ(lines{mode == 0 ? "0: text world" : "0: text hello"}, texts(b));
    }
}

TEST_F(Entrybox, TheSeparatorCutsTheOutput)
{
    struct Case {
        const char *text;
        lines out;
    };
    // An empty piece at the start or between two separators is sent as a bare "text", but a
    // separator at the end adds no piece: "a b |" gives one message, "| a" gives two.
    const Case cases[] = {
        {"set a b | c d", {"0: text a b", "0: text c d"}},
        {"set a | | b", {"0: text a", "0: text", "0: text b"}},
        {"set a b |", {"0: text a b"}},
        {"set | a", {"0: text", "0: text a"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        t_object *b = entry(std::string("separator |;") + c.text);
        ASSERT_NE(nullptr, b);
        tell(b, "bang");
        EXPECT_EQ(c.out, texts(b));
    }
    t_object *b = entry("separator |");
    ASSERT_NE(nullptr, b);
    // Cleared so that the count below covers this one message alone.
    console.clear();
    // A number is refused with an error and the old separator stays; the message without an
    // argument, further down, stores the symbol "nothing".
    tell(b, "separator 3");
    EXPECT_EQ(1u, console.count("wrong argument for attribute \"separator\"")) << console.joined();
    EXPECT_EQ(gensym("|"), object_attr_getsym(object(b), gensym("separator")));
    tell(b, "separator");
    EXPECT_EQ(gensym("nothing"), object_attr_getsym(object(b), gensym("separator")));
}

TEST_F(Entrybox, ClearAndTheEmptyValue)
{
    t_object *b = entry("set x y;clear");
    ASSERT_NE(nullptr, b);
    // An empty box still answers a bang, with "text" and no atoms.
    tell(b, "bang");
    EXPECT_EQ(lines{"0: text"}, texts(b));
    t_atom *av = nullptr;
    int32_t ac = 0;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    ASSERT_EQ(1, ac);
    // The value of an empty box is one atom, the symbol <empty>, and not a count of 0; the same
    // symbol given to setvalueof further down empties the box.
    EXPECT_EQ(gensym("<empty>"), atom_getsym(av));
    sysmem_freeptr(av);
    // Gives the box some text first, so that the <empty> below has something to remove.
    tell(b, "set q");
    t_atom empty;
    atom_setsym(&empty, gensym("<empty>"));
    // Unlike "set", setting the value also sends the result, here the bare "text".
    object_method(object(b), gensym("setvalueof"), 1, &empty);
    EXPECT_EQ(lines{"0: text"}, texts(b));
    EXPECT_EQ("", fieldText(b));
}

TEST_F(Entrybox, APresetSlotSetsTheTextBackWithoutSending)
{
    t_object *b = entry("set kept words");
    ASSERT_NE(nullptr, b);
    const auto slot = presetStore(b);
    ASSERT_EQ(1u, slot.size());
    tell(b, "set other");
    // Recall puts the stored words back in the field but stays silent at the left outlet, in
    // contrast to a direct setvalueof.
    presetRecall(slot);
    EXPECT_EQ(lines{}, texts(b));
    EXPECT_EQ("kept words", fieldText(b));
}

TEST_F(Entrybox, GetvalueofNeverWritesPastTheCallersArray)
{
    t_object *b = entry();
    ASSERT_NE(nullptr, b);
    // The comma and semicolon are atoms of their own types and the array goes in as one message;
    // written as text, a semicolon would end the message.
    t_atom five[5];
    atom_setsym(&five[0], gensym("a"));
    five[1].a_type = atomtype_comma;
    atom_setsym(&five[2], gensym("b"));
    five[3].a_type = atomtype_semi;
    atom_setsym(&five[4], gensym("c"));
    typedmess(object(b), gensym("set"), 5, five);
    // Room for three, but the box is told of two: the third atom is a marker that must still read
    // -7 afterwards.
    t_atom room[3];
    for (t_atom &a : room) atom_setlong(&a, -7);
    t_atom *av = room;
    int32_t ac = 2;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    // The box holds five atoms, yet the count stays at the caller's two instead of reporting how
    // many there are.
    EXPECT_EQ(2, ac);
    EXPECT_EQ(gensym(","), atom_getsym(&room[1])) << "separators come back as symbols";
    EXPECT_EQ(-7, atom_getlong(&room[2]));
    av = nullptr;
    ac = 0;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    EXPECT_EQ(5, ac);
    EXPECT_EQ(gensym(";"), atom_getsym(av + 3));
    sysmem_freeptr(av);
}

TEST_F(Entrybox, ThreeNamesDroppedAtOnce)
{
    t_object *b = entry("set old");
    ASSERT_NE(nullptr, b);
    drain();
    // All three arrive before the queue runs. The first replaces "old" and the others append to
    // it; the only line read afterwards is the bang's, so the drops themselves send nothing.
    tell(b, "drag_set first;drag_set second;drag_set third");
    drain();
    tell(b, "bang");
    EXPECT_EQ(lines{"0: text first second third"}, texts(b));
    EXPECT_EQ("first second third", fieldText(b));
}

TEST_F(Entrybox, ClicksSendTheCharacterOrTheWord)
{
    struct Case {
        const char *setup;
        t_atom_long index, character;
        lines out;
    };
    // With the default click mode the character passed in is what goes out: index 5 of "abc def"
    // is the "e", yet "d" gives 100. With clickmode 1 the index picks the word, a word of digits
    // leaves as an int, and the space at index 3 gives "nothing".
    const Case cases[] = {
        {"set abc def", 5, 'd', {"2: int 100"}},
        {"set abc def;clickmode 1", 5, 'd', {"2: def"}},
        {"set abc 12 def;clickmode 1", 5, '2', {"2: int 12"}},
        {"set abc def;clickmode 1", 3, ' ', {"2: nothing"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setup);
        t_object *b = entry(c.setup);
        ASSERT_NE(nullptr, b);
        // Throws away the reports made while the box was set up, so the comparison sees the click
        // alone.
        heard(b).take();
        object_method(object(b), gensym("mousedownonchar"), c.index, c.character);
        EXPECT_EQ(c.out, heard(b).take());
    }
}

TEST_F(Entrybox, APressOnTheFieldsTextSendsTheCharacterOrTheWord)
{
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        t_object *b = entry("set abc def;clickmode " + std::to_string(mode));
        ASSERT_NE(nullptr, b);
        // The first click only opens the editor; whatever it reports is dropped below, before the
        // press under test.
        TextfieldTextEditor *e = startTyping(b);
        ASSERT_NE(nullptr, e);
        heard(b).take();
        // Just right of the left edge of the "d": the press lands before it.
        const juce::Rectangle<int> d = e->getCaretRectangleForCharIndex(4);
        const juce::Point<float> at(float(d.getX() + 1), float(d.getCentreY()));
        e->mouseDown(gui_events::still_event(e, at, juce::ModifierKeys::leftButtonModifier, 1.0f,
                                             clock, 1));
        e->mouseUp(gui_events::still_event(e, at, {}, 0.0f, clock, 1));
        EXPECT_EQ(lines{mode == 0 ? "2: int 100" : "2: def"}, heard(b).take());
    }
}

TEST_F(Entrybox, ThreeNamesDroppedOnTheBox)
{
    t_object *b = entry("set old");
    ASSERT_NE(nullptr, b);
    drain();
    t_object *drag = drag_items::start_named("object", {"first", "second", "third"});
    BoxComponent *box = comp(b);
    // The drag object travels as a string that stands for its pointer, so it has to stay alive
    // until the drop has been handled.
    const juce::DragAndDropTarget::SourceDetails over{
        juce::var(juce::String(jdrag_pointerstring(drag))), nullptr,
        box->getLocalBounds().getCentre()};
    ASSERT_TRUE(box->isInterestedInDragSource(over));
    EXPECT_EQ((std::vector<std::string>{"Set the text with the dragged name(s)",
                                        "Append the dragged name(s) to the text"}),
              drag_items::descriptions(drag));
    // A plain drop takes the first action: the first name sets, the others append.
    box->itemDropped(over);
    drain();
    drag_items::finish();
    tell(b, "bang");
    // A single line shows that the drop changed the text without sending it; the output is the
    // bang's.
    EXPECT_EQ(lines{"0: text first second third"}, texts(b));
}

TEST_F(Entrybox, ChangesAreAnnouncedButOnlyTypingIsAnEdit)
{
    t_object *b = entry();
    ASSERT_NE(nullptr, b);
    heard(b).take();
    tell(b, "set hello");
    EXPECT_EQ(lines{"3: textchanged"}, heard(b).take());
    using SetText = void *(*)(t_object *, const char *, t_atom_long);
    // The method is called directly through its address, without the message system's argument
    // handling, so the cast has to match its real parameters.
    auto settext = reinterpret_cast<SetText>(zgetfn(object(b), gensym("settextptr")));
    ASSERT_NE(nullptr, settext);
    // Changes what the field shows and announces it, but leaves the stored atoms at "hello", which
    // is why the bang below doesn't send "shown".
    settext(object(b), "shown", 5);
    EXPECT_EQ(lines{"3: textchanged"}, heard(b).take());
    // Not typed: bang sends the stored atoms, and the focus leaving sends nothing.
    tell(b, "bang");
    EXPECT_EQ(lines{"0: text hello"}, heard(b).take());
    object_method(object(b), gensym("focuslost"));
    drain();
    EXPECT_EQ(lines{}, heard(b).take());
}

TEST_F(Entrybox, FocusLeavingAfterAnEditSendsTheText)
{
    t_object *b = entry("set old");
    ASSERT_NE(nullptr, b);
    TextfieldTextEditor *e = startTyping(b);
    ASSERT_NE(nullptr, e);
    e->selectAll();
    type(b, "new words");
    heard(b).take();
    // The text is queued by this call and goes out in the drain. Editing is over after that, so e
    // is not used any further.
    e->focusLost(juce::Component::focusChangedByMouseClick);
    drain();
    EXPECT_EQ(lines{"0: text new words"}, texts(b));
    EXPECT_EQ(nullptr, editor(b));
}

TEST_F(Entrybox, TabmodeZeroTypesTheTab)
{
    t_object *b = entry("tabmode 0");
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, startTyping(b));
    type(b, "a");
    // As the keyboard gives it: the key with its character.
    if (TextfieldTextEditor *e = editor(b))
        e->keyPressed(juce::KeyPress(juce::KeyPress::tabKey, {}, '\t'));
    type(b, "b");
    drain();
    EXPECT_EQ(lines{}, texts(b));
    ASSERT_NE(nullptr, editor(b)) << "still editing";
    // The tab has become part of the text between the two letters, and nothing was committed.
    EXPECT_EQ(juce::String("a\tb"), editor(b)->getText());
}

TEST_F(Entrybox, EditingSwitchesReachTheField)
{
    struct Case {
        const char *attr;
        int8_t (*get)(t_object *);
    };
    const Case cases[] = {
        {"readonly", textfield_get_readonly},
        {"wordwrap", textfield_get_wordwrap},
        {"autoscroll", textfield_get_autoscroll},
        {"keymode", textfield_get_wantsreturn},
        {"tabmode", textfield_get_wantstab},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.attr);
        // These two attributes say the opposite of the field's switches: keymode 1 means that
        // Return commits, so the field's wantsreturn is 0, and tabmode 1 likewise gives wantstab
        // 0.
        const bool inverted = std::string(c.attr) == "keymode" || std::string(c.attr) == "tabmode";
        // Both values are tried, on a new box each time, so a switch that merely keeps its default
        // can't pass.
        for (int v : {1, 0, 1}) {
            // At creation, then through the attribute's notification.
            t_object *made = entry(std::string(c.attr) + " " + std::to_string(v));
            ASSERT_NE(nullptr, made);
            EXPECT_EQ(inverted ? !v : v, c.get(jbox_get_textfield(made)));
        }
        t_object *b = entry();
        ASSERT_NE(nullptr, b);
        // The same values on one box: the steps to 0 and back to 1 must each reach the field as a
        // change.
        for (int v : {1, 0, 1}) {
            object_attr_setlong(object(b), gensym(c.attr), v);
            EXPECT_EQ(inverted ? !v : v, c.get(jbox_get_textfield(b))) << v;
        }
    }
}

TEST_F(Entrybox, ARegisteredDictionarySetsOrAppendsTheText)
{
    struct Case {
        const char *mode;
        std::string want;
    };
    // Appending adds no space, hence "oldfrom dict", and a mode the box doesn't know leaves the
    // text alone.
    const Case cases[] = {{"set", "from dict"}, {"append", "oldfrom dict"}, {"other", "old"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        t_object *b = entry("set old");
        ASSERT_NE(nullptr, b);
        drain();
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("mode"), gensym(c.mode));
        dictionary_appendstring(d, gensym("text"), "from dict");
        t_symbol *name = gensym("entrybox_test_text");
        // The name goes in by pointer and may come back different, so the message below uses it as
        // it stands after registering.
        ASSERT_NE(nullptr, dictobj_register(d, &name));
        tell(b, std::string("dictionary ") + name->s_name);
        drain();
        EXPECT_EQ(c.want, fieldText(b));
        // The box let its hold go: ours is the last, and the name goes with it.
        object_free(d);
        EXPECT_EQ(nullptr, dictobj_findregistered_retain(name));
    }
}

TEST_F(Entrybox, TheBoxIsARoundedRectangleInItsColours)
{
    t_object *b = entry("bgcolor 0 1 0 1;bordercolor 0 0 1 1;border 4;rounded 20");
    ASSERT_NE(nullptr, b);
    const juce::Image image = snapshot(b);
    ASSERT_TRUE(image.isValid());
    struct Probe {
        double x, y;
        juce::Colour want;
        bool is;
    };
    // The box is 160 by 60 with a border of 4: x = 3 still lies in the border, 5.5 is past it, and
    // 158.5 is 1.5 from the right edge. The corner points lie outside the rounding, so they are
    // checked as being neither colour.
    const juce::Colour green = juce::Colours::lime, blue = juce::Colours::blue;
    const Probe probes[] = {
        {80, 45, green, true},   {1, 30, blue, true},   {3, 30, blue, true},
        {5.5, 30, green, true},  {158.5, 30, blue, true}, {80, 1, blue, true},
        {80, 58.5, blue, true},  {1, 1, blue, false},   {1, 1, green, false},
        {158.5, 58.5, green, false},
    };
    for (const Probe &p : probes) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        const juce::Colour got = pixel(image, b, p.x, p.y);
        // Compares the closeness with the wanted answer, so a row with false fails when the colour
        // is there.
        EXPECT_EQ(p.is, signal_view_fixture::near(p.want, got, 40))
            << signal_view_fixture::describe(got);
    }
}

TEST_F(Entrybox, MoreThanOneMessageOfAtomsIsStoredWhole)
{
    t_object *b = entry();
    ASSERT_NE(nullptr, b);
    std::vector<t_atom> many(5000);
    // Each atom's value is its index, so the printed numbers show where the output was cut: 2047
    // is the last to be sent and 2048 must be missing.
    for (size_t i = 0; i < many.size(); ++i) atom_setlong(&many[i], t_atom_long(i));
    typedmess(object(b), gensym("list"), int32_t(many.size()), many.data());
    tell(b, "bang");
    const lines out = texts(b);
    ASSERT_EQ(1u, out.size());
    EXPECT_EQ(std::string::npos, out[0].find(" 2048")) << "one message carries 2048 atoms";
    EXPECT_NE(std::string::npos, out[0].find(" 2047"));
    t_atom *av = nullptr;
    int32_t ac = 0;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    // The limit applies to the message sent out; the store keeps all 5000.
    EXPECT_EQ(5000, ac);
    sysmem_freeptr(av);
    // From another thread a large store waits for the main thread, then is whole.
    std::vector<t_atom> more(3000);
    for (size_t i = 0; i < more.size(); ++i) atom_setlong(&more[i], 1);
    std::thread scheduler([&] {
        // Marks the thread as a scheduler thread before it sends anything, so the box sees the
        // call as coming from there.
        systhread_markastimerthread();
        typedmess(object(b), gensym("set"), int32_t(more.size()), more.data());
    });
    // Joined before the value is read, so the call has surely returned and the old count can't be
    // a matter of timing.
    scheduler.join();
    // Set back to null before each request; otherwise the pointer just freed would be taken for an
    // array of the caller's.
    av = nullptr;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    EXPECT_EQ(5000, ac) << "not yet: the store waits for the main thread";
    sysmem_freeptr(av);
    drain();
    av = nullptr;
    object_method(object(b), gensym("getvalueof"), &ac, &av);
    EXPECT_EQ(3000, ac);
    sysmem_freeptr(av);
}

TEST_F(Entrybox, BangFromAnotherThreadIsSentFromTheMainThread)
{
    t_object *b = entry("set from elsewhere");
    ASSERT_NE(nullptr, b);
    std::thread other([&] { object_method(object(b), gensym("bang")); });
    other.join();
    // The calling thread has ended, yet nothing is out: the bang only queued the work, and the
    // drain on the main thread sends it.
    EXPECT_EQ(lines{}, texts(b));
    drain();
    EXPECT_EQ(lines{"0: text from elsewhere"}, texts(b));
}

TEST_F(Entrybox, RoundnessAndBorderKeepToTheirBounds)
{
    t_object *b = entry("rounded 80;border -3");
    ASSERT_NE(nullptr, b);
    // Values outside the range are moved to the nearest bound, 80 to 50 and -3 to 0, and not
    // refused.
    EXPECT_EQ(50, object_attr_getfloat(object(b), gensym("rounded")));
    EXPECT_EQ(0, object_attr_getfloat(object(b), gensym("border")));
    double left = 0, top = 0, right = 0, bottom = 0;
    textfield_get_textmargins(jbox_get_textfield(b), &left, &top, &right, &bottom);
    // The side margin is a third of the roundness less 2 plus the border: 16.665 - 2 + 0 = 14.665
    // here, and 18.665 once the border is 4. Top and bottom are the border plus 1.
    EXPECT_NEAR(50 * 0.3333 - 2, left, 1e-9);
    EXPECT_NEAR(1, top, 1e-9);
    // A word is no number, so the roundness stays at 50 while the border in the same line is still
    // taken.
    tell(b, "rounded foo;border 4");
    EXPECT_EQ(50, object_attr_getfloat(object(b), gensym("rounded")));
    textfield_get_textmargins(jbox_get_textfield(b), &left, &top, &right, &bottom);
    EXPECT_NEAR(50 * 0.3333 + 2, right, 1e-9);
    EXPECT_NEAR(5, bottom, 1e-9);
    tell(b, "dictionary no_such_dictionary_here");
    drain();
    // Covers the whole life of the box: neither the attributes nor the unknown dictionary name
    // sent anything from any outlet.
    EXPECT_EQ(lines{}, heard(b).take());
}

TEST_F(Entrybox, OldArgumentsBecomeAttributes)
{
    t_object *b = entry();
    ASSERT_NE(nullptr, b);
    const Stdargs stdargs = stdargsOf(b);
    ASSERT_NE(nullptr, stdargs);
    // Corners (10, 20) and (110, 70); flags: 3 lines, read-only, word click mode, keymode,
    // no autoscroll, tab mode taken from bit 7 (off) as bit 15 is set; font number 9999 at
    // 14; then the text.
    const t_atom_long flags = (3 << 16) | 1 | 2 | 4 | 16 | (1 << 15);
    t_atom av[10];
    const t_atom_long numbers[] = {10, 20, 110, 70, flags, 9999, 14};
    for (int i = 0; i < 7; ++i) atom_setlong(&av[i], numbers[i]);
    atom_setsym(&av[7], gensym("old"));
    atom_setsym(&av[8], gensym("text"));
    t_dictionary *d = dictionary_new();
    // Nine atoms are passed: the seven numbers and the two words of text, which are joined with a
    // space below.
    stdargs(d, gensym("entrybox"), 9, av);
    struct Want {
        const char *key;
        t_atom_long value;
    };
    const Want wants[] = {{"lines", 3},   {"readonly", 1},   {"clickmode", 1},
                          {"keymode", 1}, {"outputmode", 0}, {"autoscroll", 0},
                          {"wordwrap", 1}, {"tabmode", 0}};
    for (const Want &w : wants) {
        SCOPED_TRACE(w.key);
        // Starts at -1, a value no row wants, so a key that was not written can't pass as 0.
        t_atom_long got = -1;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym(w.key), &got));
        EXPECT_EQ(w.value, got);
    }
    t_symbol *font = nullptr;
    dictionary_getsym(d, gensym("fontname"), &font);
    // Which font the number stands for depends on the machine's table, so the test asks the same
    // table and expects Courier when it has no name there.
    t_symbol *named = fontinfo_getname(9999);
    EXPECT_EQ(named && *named->s_name ? named : gensym("Courier"), font);
    const char *text = nullptr;
    dictionary_getstring(d, gensym("text"), &text);
    EXPECT_STREQ("old text", text);
    // The text is compared before this, as the pointer refers to the dictionary's own string.
    object_free(d);
    t_dictionary *few = dictionary_new();
    // Three atoms are too few for the old form: the call returns 0 and writes no rectangle.
    EXPECT_EQ(0, stdargs(few, gensym("entrybox"), 3, av));
    EXPECT_FALSE(dictionary_hasentry(few, gensym("patching_rect")));
    object_free(few);
}

TEST_F(Entrybox, OldColourMessagesAndTheTextPointerCalls)
{
    t_object *b = entry("frgb 255 0 0;setrgb 0 255 0 0 0 255;frgb 1 2");
    ASSERT_NE(nullptr, b);
    // The first three numbers of setrgb are the text's colour and replace the red from frgb, the
    // last three are the background's. The frgb with two numbers changes nothing, or the text
    // would no longer be lime.
    EXPECT_EQ(juce::Colours::lime, interface_box_fixture::attribute_colour(b, "textcolor"));
    EXPECT_EQ(juce::Colours::blue, interface_box_fixture::attribute_colour(b, "bgcolor"));
    EXPECT_EQ(juce::Colours::black, interface_box_fixture::attribute_colour(b, "bordercolor"));
    tell(b, "setrgb 1 2 3 4 5");  // five: ignored
    EXPECT_EQ(juce::Colours::blue, interface_box_fixture::attribute_colour(b, "bgcolor"));
    using SetText = void *(*)(t_object *, const char *, t_atom_long);
    using Append = void *(*)(t_object *, const char *);
    using GetText = void *(*)(t_object *, char **, t_ptr_size *, char *);
    auto settext = reinterpret_cast<SetText>(zgetfn(object(b), gensym("settextptr")));
    auto append = reinterpret_cast<Append>(zgetfn(object(b), gensym("appendtextptr")));
    auto gettext = reinterpret_cast<GetText>(zgetfn(object(b), gensym("gettextptr")));
    ASSERT_TRUE(settext && append && gettext);
    // The length decides, not the terminator: 3 takes "abc" from "abcdef", and the append then
    // makes it five bytes.
    settext(object(b), "abcdef", 3);
    append(object(b), "XY");
    char *text = nullptr;
    t_ptr_size size = 0;
    char dirty = 0;
    gettext(object(b), &text, &size, &dirty);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("abcXY", text);
    EXPECT_EQ(5u, size);
    EXPECT_EQ(1, dirty);
    settext(object(b), "again", 5);
    gettext(object(b), &text, &size, &dirty);
    // Text set through the pointer call counts as unmodified, whereas the append before it had
    // left the flag at 1.
    EXPECT_EQ(0, dirty);
}

TEST_F(Entrybox, AppendedAtomsWaitForTheMainThreadsQueue)
{
    t_object *b = entry("set a;int 5;append b c");
    ASSERT_NE(nullptr, b);
    // The int replaces "a" at once, but the append waits in the queue; a bang before this drain
    // would come ahead of "b c".
    drain();
    tell(b, "bang");
    EXPECT_EQ(lines{"0: text 5 b c"}, texts(b));
    EXPECT_EQ("5 b c", fieldText(b));
}

}  // namespace entrybox_test
