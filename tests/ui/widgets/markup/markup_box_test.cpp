// SPDX-License-Identifier: GPL-3.0-or-later
/* The markup box in a real patcher view: its text messages (set, append, appendset, prepend,
   prepend2, the text attribute and its saved form), escaping, element definitions replaced
   and removed (their memory checked by the sanitiser), link clicks as toolkit mouse events
   through the window (out of the outlet, to the listener, as symbols, to a bound receiver,
   evaluated, to the application object only through the link allow-list), parse errors that
   post two lines and keep what came before, the view built with or without a viewport,
   rendering on the main thread for text changed on another, and the drawn text's pixels. A
   snapshot is kept for a person when ZOL_BOX_SHOTS names a folder. */
#include "tests/outside/boxes/uibox_fixture.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "support/gui/wait_for.h"
#include "support/test_class.h"
#include "ui/widgets/markup/MarkupComponent.h"
#include "ui/widgets/markup/markup.h"
#include "zol_string.h"

namespace {
namespace markup_box_test {

// Records what a listener or a bound receiver is sent.
struct Recorder {
    // Stays the first member: the recorder is passed around as a t_object pointer, and its methods
    // get the same address back as a Recorder.
    t_object ob;
};
// Shared by all recorders, since the methods below are plain functions. SetUp empties it, and so
// does each case of the link test.
std::vector<std::string> heard;

// Takes any selector with its atoms, which is how a message to a bound name arrives. It is stored
// without a prefix, unlike what the two listener methods store.
void *recorder_anything(Recorder *, t_symbol *s, int32_t ac, t_atom *av) noexcept
{
    heard.push_back(message_fixture::message_text(s, ac, av));
    return nullptr;
}

// The "text " prefix tells a link delivered as one C string from the same words delivered as atoms
// or as a message.
void *recorder_text(Recorder *, const char *text) noexcept
{
    heard.push_back(std::string("text ") + (text ? text : "(null)"));
    return nullptr;
}

// The count takes the selector's place in the text, so two atoms "go now" are recorded as "atoms 2
// go now". It has pointer width because the method is called with raw arguments.
void *recorder_atoms(Recorder *, t_ptr_int ac, t_atom *av) noexcept
{
    heard.push_back("atoms " + message_fixture::message_text(gensym(std::to_string(ac).c_str()),
                                                             int32_t(ac), av));
    return nullptr;
}

// The class is made on the first call and shared by every test after that. The two listener
// methods take raw C arguments, so they are registered as not callable by a typed message.
t_class *recorder_class()
{
    static t_class *c = test_class_new("tst_markup_recorder", sizeof(Recorder), [](t_class *k) {
        class_addmethod(k, as_method(recorder_anything), "anything", ZOL_ARG_GIMME, 0);
        class_addmethod(k, as_method(recorder_text), "astext", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(recorder_atoms), "asatoms", ZOL_ARG_CANT, 0);
    });
    return c;
}

// Each test makes a patcher with one markup box and drives it by messages. There are two things to
// read back: text() gives the stored text, and the component's getPlainText() gives what was last
// rendered. They may differ until the box renders, and several tests depend on that. Clicks enter
// through the window's peer, and the recorder stands in for a listener or a bound receiver.
class MarkupBox : public uibox_fixture::UIBoxViewTest {
protected:
    void SetUp() override
    {
        uibox_fixture::UIBoxViewTest::SetUp();
        // The base class may skip the test, and TearDown still runs then. The recorder is null in
        // that case, which is why TearDown checks for it.
        if (IsSkipped()) return;
        markup_initclass();
        heard.clear();
        recorder = static_cast<t_object *>(object_alloc(recorder_class()));
    }
    void TearDown() override
    {
        // Symbols outlive the test, so the name must let go of the recorder before it is freed; a
        // later message to that name would otherwise reach freed memory.
        if (bound) bound->s_thing = nullptr;
        closeView();
        uibox_fixture::UIBoxViewTest::TearDown();
        // Freed last, because a box may hold the recorder as its listener until the view and the
        // base fixture are gone.
        if (recorder) object_free(recorder);
    }
    // A patcher of one markup box of 300 by 120, shown in a view unless shown is false.
    t_object *made(const std::string &members = "", bool shown = true)
    {
        // members is JSON text added to the box's entry, so attributes given there are read with
        // the document, before a view exists. A later call puts its new patcher in doc.
        doc = from_text(uibox_fixture::document({{"obj-1", "markup", members}}));
        if (!doc) return nullptr;
        t_object *b = box(doc, "obj-1");
        if (!b) return nullptr;
        t_rect r = {20.0, 20.0, 300.0, 120.0};
        jbox_set_patching_rect(b, &r);
        if (shown) show(doc);
        return b;
    }
    // Also checks the reported length on every call. A null text is compared with -2, which the
    // starting value of -1 does not match, so a method that fills in nothing fails here as well.
    std::string text(t_object *b)
    {
        t_atom_long length = -1;
        const char *t = nullptr;
        object_method(b, gensym("getattrtext"), gensym("text"), &length, &t);
        EXPECT_EQ(t ? t_atom_long(std::strlen(t)) : -2, length);
        return t ? t : "<null>";
    }
    void send(t_object *b, const char *message) { message_fixture::send_text(b, message); }
    // Passes the atoms as they are, so a symbol with a blank in it stays one atom instead of being
    // split as message text.
    void sendAtoms(t_object *b, const char *selector, const std::vector<t_atom> &atoms)
    {
        object_method_typed(b, gensym(selector), int32_t(atoms.size()),
                            const_cast<t_atom *>(atoms.data()), nullptr);
    }
    MarkupComponent *markup(t_object *b) { return markup_component(b); }
    // The middle of the link whose text is given, as a point of the window; (-1, -1) when
    // there is no such link.
    juce::Point<float> onLink(t_object *b, const juce::String &linkText)
    {
        HypertextComponent &h = markup(b)->getText();
        juce::Rectangle<int> area;
        for (int y = 0; y < h.getHeight(); ++y)
            for (int x = 0; x < h.getWidth(); ++x)
                if (const HypertextComponent::Link *l = h.hitTest(juce::Point<int>(x, y));
                    l && l->text == linkText)
                    area = area.isEmpty() ? juce::Rectangle<int>(x, y, 1, 1)
                                          : area.getUnion({x, y, 1, 1});
        if (area.isEmpty()) return {-1.0f, -1.0f};
        return top->getLocalPoint(&h, area.getCentre().toFloat());
    }
    // Clicks the link through the window as a person does.
    void clickLink(t_object *b, const juce::String &linkText)
    {
        const juce::Point<float> at = onLink(b, linkText);
        // An ASSERT here only leaves this helper, so the caller wraps the call in
        // ASSERT_NO_FATAL_FAILURE to stop as well.
        ASSERT_GE(at.x, 0.0f) << "no link " << linkText;
        juce::ComponentPeer *peer = top->getPeer();
        ASSERT_NE(nullptr, peer);
        gui_events::send_click(*peer, at, juce::ModifierKeys::leftButtonModifier, now);
        // Each click gets a later time than the one before.
        now += 10;
    }
    // Messages sent to this name now reach the recorder. Only the last name bound is remembered
    // and released in TearDown, so a test binds one name.
    void bind(const char *name)
    {
        bound = gensym(name);
        bound->s_thing = recorder;
    }
    t_object *doc = nullptr;
    t_object *recorder = nullptr;
    t_symbol *bound = nullptr;
    juce::int64 now = juce::Time::currentTimeMillis();
};

// append puts a blank before its words even when the box is empty, so "hello" becomes " hello";
// prepend adds the blank only when text follows. Without words, append and appendset change
// nothing, while set clears the text. The steps of a case build on each other: "a b", then "a b c
// 1", then "z a b c 1".
TEST_F(MarkupBox, TextMessagesBuildTheText)
{
    struct Step {
        const char *message;  // as message text; "prepend2:" passes the rest as a C string
        const char *text;
    };
    struct Case {
        const char *name;
        std::vector<Step> steps;
    };
    const Case cases[] = {
        {"append on an empty box begins with a blank", {{"append hello", " hello"}}},
        {"prepend on an empty box has none", {{"prepend hello", "hello"}}},
        {"set, then append and prepend",
         {{"set a b", "a b"}, {"append c 1", "a b c 1"}, {"prepend z", "z a b c 1"}}},
        {"appendset changes the text", {{"set a", "a"}, {"appendset more", "a more"}}},
        {"append of nothing leaves the text",
         {{"set a", "a"}, {"append", "a"}, {"appendset", "a"}}},
        {"set of nothing empties it", {{"set a", "a"}, {"set", ""}}},
        {"numbers as text", {{"set 1 2.5 3.", "1 2.5 3."}}},
        {"prepend2 takes a C string", {{"set b", "b"}, {"prepend2:a <b>x</b>", "a <b>x</b> b"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new box for each case, without a view, since only the stored text is compared.
        t_object *b = made("", false);
        ASSERT_NE(nullptr, b);
        EXPECT_EQ("", text(b)) << "no text yet";
        for (const Step &s : c.steps) {
            const std::string m = s.message;
            // The 9 below is the length of "prepend2:". The rest is handed over as one C string,
            // so its tags and blanks are not parsed as a message.
            if (m.rfind("prepend2:", 0) == 0)
                object_method(b, gensym("prepend2"), m.substr(9).c_str());
            else
                send(b, s.message);
            EXPECT_EQ(s.text, text(b)) << s.message;
        }
    }
}

// set writes its atoms as message text, with quotes round a symbol that contains a blank, so that
// it still reads as one symbol. append and prepend write the bare words.
TEST_F(MarkupBox, SetQuotesASpacedSymbolAndAppendDoesNot)
{
    t_object *b = made("", false);
    ASSERT_NE(nullptr, b);
    t_atom spaced;
    atom_setsym(&spaced, gensym("two words"));
    sendAtoms(b, "set", {spaced});
    EXPECT_EQ("\"two words\"", text(b));
    sendAtoms(b, "append", {spaced});
    EXPECT_EQ("\"two words\" two words", text(b));
    sendAtoms(b, "prepend", {spaced});
    EXPECT_EQ("two words \"two words\" two words", text(b));
}

// set renders at once, but appendset only changes the stored text, so the component keeps showing
// "first" until a bang renders both words. Many appendsets can thus be followed by a single
// rendering.
TEST_F(MarkupBox, AppendsetChangesTheTextWithoutRendering)
{
    t_object *b = made();
    ASSERT_NE(nullptr, b);
    ASSERT_NE(nullptr, markup(b));
    send(b, "set first");
    EXPECT_EQ("first", markup(b)->getPlainText());
    send(b, "appendset second");
    EXPECT_EQ("first second", text(b));
    EXPECT_EQ("first", markup(b)->getPlainText());
    send(b, "bang");
    EXPECT_EQ("first second", markup(b)->getPlainText());
}

TEST_F(MarkupBox, TheTextAttributeTakesStringsSymbolsAndAtomsAndIsSaved)
{
    t_object *b = made(R"("text": "<b>saved</b> text")");
    ASSERT_NE(nullptr, b);
    EXPECT_EQ("<b>saved</b> text", text(b));
    ASSERT_NE(nullptr, markup(b));
    EXPECT_EQ("saved text", markup(b)->getPlainText()) << "rendered when the view was built";
    int32_t ac = 0;
    t_atom *av = nullptr;
    // The value comes back as one atom holding a string object. The caller owns both the string
    // and the atom array, and frees the string first because it is reached through the array.
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(b, gensym("text"), &ac, &av));
    ASSERT_EQ(1, ac);
    ASSERT_EQ(atomtype_obj, atom_gettype(av));
    auto *copy = static_cast<t_string *>(atom_getobj(av));
    EXPECT_STREQ("<b>saved</b> text", string_getptr(copy));
    object_free(copy);
    sysmem_freeptr(av);

    t_atom a[2];
    // A single symbol is taken as the whole text and gets no quotes. With two atoms, as in the
    // next step, the text is written like a message and "x y" is quoted.
    atom_setsym(&a[0], gensym("one symbol"));
    object_attr_setvalueof(b, gensym("text"), 1, a);
    EXPECT_EQ("one symbol", text(b));
    atom_setsym(&a[0], gensym("x y"));
    atom_setlong(&a[1], 3);
    object_attr_setvalueof(b, gensym("text"), 2, a);
    EXPECT_EQ("\"x y\" 3", text(b));
    t_string *given = string_new("from a string");
    atom_setobj(&a[0], given);
    object_attr_setvalueof(b, gensym("text"), 1, a);
    // The string is freed before the text is read back, so the box must not depend on the caller's
    // object after the call.
    object_free(given);
    EXPECT_EQ("from a string", text(b));

    // The document is saved and read again, so the text is checked both in the saved entry and in
    // a newly made box.
    t_object *again = saved_and_read(doc);
    ASSERT_NE(nullptr, again);
    EXPECT_EQ("from a string", saved_value("obj-1", "text"));
    EXPECT_EQ("from a string", text(box(again, "obj-1")));
}

// The three markup characters become decimal references of four digits, so "<" turns into
// "&#0060;". Empty input gives an empty string and not null, and the caller frees the result in
// each case.
TEST_F(MarkupBox, EscapedTextWritesCharacterReferences)
{
    t_object *b = made("", false);
    ASSERT_NE(nullptr, b);
    struct Case {
        const char *given, *escaped;
    };
    const Case cases[] = {
        {"a & b < c > d", "a &#0038; b &#0060; c &#0062; d"}, {"", ""}, {"plain", "plain"}};
    for (const Case &c : cases) {
        char *out = nullptr;
        object_method(b, gensym("escapedtext"), c.given, &out);
        ASSERT_NE(nullptr, out);
        EXPECT_STREQ(c.escaped, out);
        sysmem_freeptr(out);
    }
    char *escaped = markup_escapetext("1 < 2 & 3 > 2");
    ASSERT_NE(nullptr, escaped);
    // prepend2 stores its string unchanged, so the references are still in the text afterwards.
    // The bang comes while no view is open and must leave that text alone.
    object_method(b, gensym("prepend2"), escaped);
    sysmem_freeptr(escaped);
    send(b, "bang");
    EXPECT_EQ("1 &#0060; 2 &#0038; 3 &#0062; 2", text(b));
}

// A second definition of a name takes the place of the first, so the link's target is "say abc",
// with the element's content put where %s stands. Once the definition is removed, the same text
// renders as plain words without a link. Removing a name that was never defined does nothing.
TEST_F(MarkupBox, DefinitionsAreReplacedRemovedAndFreedWithTheBox)
{
    t_object *b = made();
    ASSERT_NE(nullptr, markup(b));
    send(b, "define_element tag \"print %s\" 1 0 0 0");
    send(b, "define_element tag \"say %s\" 1 0 0 0");  // replaces the first
    send(b, "define_element other x 0 1 0 0");
    send(b, "set <tag>abc</tag> <other>o</other>");
    const auto &links = markup(b)->getText().getLinks();
    ASSERT_EQ(1u, links.size());
    EXPECT_EQ("say abc", links[0]->target);
    send(b, "undefine_element tag");
    send(b, "undefine_element never_defined");
    send(b, "bang");
    // The list is fetched again because the bang has rendered the text anew.
    EXPECT_TRUE(markup(b)->getText().getLinks().empty());
    EXPECT_EQ("abc o", markup(b)->getPlainText().trimEnd());
    // The box goes with a definition still held: the sanitiser checks the table frees it once.
}

// The definition has two of the four numbers it needs. It is dropped as a whole with one console
// line, and the tag then renders as an unknown element, without a link.
TEST_F(MarkupBox, TooFewDefinitionArgumentsDefineNothing)
{
    t_object *b = made();
    ASSERT_NE(nullptr, b);
    ConsoleCapture console;
    send(b, "define_element tag \"print %s\" 1 0");
    EXPECT_EQ(1u, console.count("not enough arguments for define_element")) << console.joined();
    send(b, "set <tag>abc</tag>");
    EXPECT_TRUE(markup(b)->getText().getLinks().empty());
}

// The seventh argument is the element's colour. A symbol such as #00ff00 is read as hex; a number,
// or a symbol that is not hex, gives opaque black. The box's own text colour is red, so black
// shows that the element's colour was used and not the box's.
TEST_F(MarkupBox, ANumberAsTheSeventhArgumentGivesOpaqueBlack)
{
    t_object *b = made(R"("textcolor": [1.0, 0.0, 0.0, 1.0])");
    ASSERT_NE(nullptr, markup(b));
    struct Case {
        const char *definition;
        juce::uint32 argb;
    };
    const Case cases[] = {
        {"define_element tag x 0 0 0 0 7", 0xff000000},
        {"define_element tag x 0 0 0 0 #00ff00", 0xff00ff00},
        {"define_element tag x 0 0 0 0 nothex", 0xff000000},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.definition);
        send(b, c.definition);
        send(b, "set <tag>abc</tag>");
        const juce::AttributedString &s = markup(b)->getText().getAttributedText();
        ASSERT_GT(s.getNumAttributes(), 0);
        EXPECT_EQ(c.argb, s.getAttribute(0).colour.getARGB());
    }
}

// Each case clicks one link and compares two places: the outlet and the recorder. A target
// starting with a semicolon goes to the object bound to the name that follows. Otherwise a set
// listener gets it, and without a listener it leaves by the outlet. With preservehref the target
// stays one piece, "go now"; without it, it is split into atoms, so "1 2" comes out as a list and
// "7" as an int. With evaluatehref, the comma makes two messages, "bar 2" and "baz".
TEST_F(MarkupBox, ClickedLinksGoWhereTheSwitchesSay)
{
    bind("tst_markup_r");
    struct Case {
        const char *name;
        std::vector<std::string> setup;
        const char *markupText;
        std::vector<std::string> out;    // from the outlet
        std::vector<std::string> heard;  // by the recorder
        bool listener;
    };
    const Case cases[] = {
        {"a defined element's message out of the outlet",
         {"define_element tag \"print %s\" 1 0 0 0"},
         "see <tag>abc</tag>",
         {"print abc"},
         {},
         false},
        {"numbers out as they are", {}, "<a href=\"1 2\">nums</a>", {"list 1 2"}, {}, false},
        {"one number", {}, "<a href=\"7\">seven</a>", {"int 7"}, {}, false},
        {"as a symbol", {"preservehref 1"}, "<a href=\"go now\">sym</a>", {"go now"}, {}, false},
        {"to the listener as atoms",
         {},
         "<a href=\"go now\">lis</a>",
         {},
         {"atoms 2 go now"},
         true},
        {"to the listener as text",
         {"preservehref 1"},
         "<a href=\"go now\">txt</a>",
         {},
         {"text go now"},
         true},
        {"to a bound receiver",
         {},
         "<a href=\";tst_markup_r foo 1\">rcv</a>",
         {},
         {"foo 1"},
         false},
        {"to an unbound receiver: nothing",
         {},
         "<a href=\";tst_markup_nobody foo 1\">none</a>",
         {},
         {},
         false},
        {"evaluated",
         {"evaluatehref 1"},
         "<link message=\";tst_markup_r bar 2, baz\">ev</link>",
         {},
         {"bar 2", "baz"},
         false},
        {"evaluated with too few atoms: nothing",
         {"evaluatehref 1"},
         "<a href=\"one two\">few</a>",
         {},
         {},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        heard.clear();
        t_object *b = made();
        ASSERT_NE(nullptr, markup(b));
        message_fixture::Listener out;
        out.listen(b, 0, -1);
        // The setup comes before the text because definitions take effect when the text is
        // rendered, and prepend2 renders it.
        for (const std::string &s : c.setup) send(b, s.c_str());
        if (c.listener) {
            object_attr_setobj(b, gensym("listener"), recorder);
            // The listener's method is picked by the case's name: with "text" in it the recorder
            // is called with a string, otherwise with atoms. Renaming a case can therefore change
            // what it tests.
            object_attr_setsym(
                b, gensym("listenermessage"),
                gensym(std::string(c.name).find("text") != std::string::npos ? "astext"
                                                                             : "asatoms"));
        }
        object_method(b, gensym("prepend2"), c.markupText);
        // Each case has one link, so the last in the list is the one to click.
        ASSERT_NO_FATAL_FAILURE(clickLink(b, markup(b)->getText().getLinks().back()->text));
        EXPECT_EQ(c.out, out.take());
        EXPECT_EQ(c.heard, heard);
        // The next case opens a view of its own, so this one is closed first.
        closeView();
    }
}

// The action is called directly, without a click. The target names the application object, and
// "quit" has to be refused with a console line instead of being carried out.
TEST_F(MarkupBox, LinksToTheApplicationObjectFollowTheAllowList)
{
    t_object *b = made();
    ASSERT_NE(nullptr, markup(b));
    ConsoleCapture console;
    object_method(b, gensym("action"), ";zol quit");
    bool refused = false;
    for (const CapturedLine &l : console.lines())
        if (l.text.find("not allowed") != std::string::npos) refused = true;
    EXPECT_TRUE(refused) << console.joined();
}

// The text is parsed inside a <foo> element, which gives it a single root, and the second line
// shows it in that form. The first line has to carry a reason after its fixed start, but the test
// does not fix the parser's wording. Both lines are expected even though the view still shows the
// text before the bad tag.
TEST_F(MarkupBox, AParseErrorPostsTwoLinesAndKeepsWhatCameBefore)
{
    t_object *b = made();
    ASSERT_NE(nullptr, markup(b));
    ConsoleCapture console;
    send(b, "set kept <b>unclosed");
    const std::vector<CapturedLine> lines = console.lines();
    ASSERT_EQ(2u, lines.size()) << console.joined();
    EXPECT_EQ(0u, lines[0].text.find("parsing error at line 1: ")) << lines[0].text;
    EXPECT_GT(lines[0].text.size(), std::string("parsing error at line 1: ").size());
    EXPECT_EQ("text: <foo>kept <b>unclosed</foo>", lines[1].text);
    EXPECT_EQ(b, lines[0].source);
    EXPECT_EQ("kept", markup(b)->getPlainText().trimEnd());
}

TEST_F(MarkupBox, TheViewportIsChosenWhenTheViewIsBuilt)
{
    t_object *b = made();
    ASSERT_NE(nullptr, markup(b));
    EXPECT_NE(nullptr, markup(b)->getViewport());
    // The attribute is read when the view is built, so the open view keeps its viewport. The view
    // has to be closed and shown again before the change is seen, and the component is then
    // fetched anew.
    object_attr_setlong(b, gensym("noviewport"), 1);
    EXPECT_NE(nullptr, markup(b)->getViewport()) << "nothing changes in the view that exists";
    closeView();
    show(doc);
    ASSERT_NE(nullptr, markup(b));
    EXPECT_EQ(nullptr, markup(b)->getViewport());
    send(b, "set still <b>shown</b>");
    EXPECT_EQ("still shown", markup(b)->getPlainText());
}

// The stored text changes on the calling thread, but rendering is left to the main thread's queue.
// The join makes sure the message is finished, and as nothing has run the queue yet, the old text
// must still be showing.
TEST_F(MarkupBox, TextSetOnAnotherThreadChangesAtOnceAndRendersOnTheMainThread)
{
    t_object *b = made();
    ASSERT_NE(nullptr, markup(b));
    send(b, "set before");
    std::thread other([b] { message_fixture::send_text(b, "set <i>after</i>"); });
    other.join();
    EXPECT_EQ("<i>after</i>", text(b));
    EXPECT_EQ("before", markup(b)->getPlainText()) << "no toolkit call off the main thread";
    // The queue's passes as the main thread's pump runs them.
    EXPECT_TRUE(gui_wait::waitFor([&] {
        // The test has no scheduler of its own running, so each pass of the wait empties the queue
        // by hand before it looks.
        sched_dequeue();
        return markup(b)->getPlainText() == "after";
    }));
}

// Every appendset adds a blank and one letter, so 600 messages give 300 of each letter and 600
// blanks, in whatever order the threads ran. If two appends read the same old text, one would be
// lost and a count would fall short. No view is open, so nothing is rendered meanwhile.
TEST_F(MarkupBox, AppendsFromTwoThreadsKeepEveryWord)
{
    t_object *b = made("", false);
    ASSERT_NE(nullptr, b);
    auto appender = [b](const char *message) {
        for (int i = 0; i < 300; ++i) message_fixture::send_text(b, message);
    };
    std::thread first(appender, "appendset a"), second(appender, "appendset b");
    first.join();
    second.join();
    const std::string t = text(b);
    EXPECT_EQ(300, std::count(t.begin(), t.end(), 'a'));
    EXPECT_EQ(300, std::count(t.begin(), t.end(), 'b'));
    EXPECT_EQ(600, std::count(t.begin(), t.end(), ' '));
}

TEST_F(MarkupBox, DrawsBoldItalicColouredTextAndLinks)
{
    t_object *b = made(
        R"("fontsize": 16.0, "bgcolor": [1.0, 1.0, 1.0, 1.0], "linkcolor": [0.0, 0.0, 1.0, 1.0])");
    ASSERT_NE(nullptr, markup(b));
    send(b, "define_element obj \"print %s\" 1 0 0 0");
    object_method(b, gensym("prepend2"),
                  "<b>Bold</b> <i>italic</i> <font color=\"#ff0000\">red</font><br/>"
                  "<a href=\"one\">first link</a> and <obj>metro</obj>");
    MarkupComponent *m = markup(b);
    // One link is written as an anchor and the other comes from the defined element.
    ASSERT_EQ(2u, m->getText().getLinks().size());
    const juce::Image shot = m->createComponentSnapshot(m->getLocalBounds(), true, 1.0f);
    keep(shot, "markup");
    keep(top->createComponentSnapshot(top->getLocalBounds()), "markup_patcher");
    // The limits are loose and the counts low because smoothed glyph edges match none of the four
    // colours.
    int reds = 0, blues = 0, blacks = 0, whites = 0;
    for (int y = 0; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x) {
            const juce::Colour c = shot.getPixelAt(x, y);
            if (c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60) ++reds;
            if (c.getBlue() > 200 && c.getRed() < 60 && c.getGreen() < 60) ++blues;
            if (c.getBrightness() < 0.2f) ++blacks;
            if (c.getBrightness() > 0.95f && c.getSaturation() < 0.05f) ++whites;
        }
    EXPECT_GT(reds, 10);
    EXPECT_GT(blues, 20);
    EXPECT_GT(blacks, 20);
    EXPECT_GT(whites, shot.getWidth() * shot.getHeight() / 2) << "the background colour";
    // The second line holds the links: no red below the first line's bottom.
    const juce::TextLayout &layout = m->getText().getLayout();
    ASSERT_GE(layout.getNumLines(), 2);
    // The layout measures from the top of the text, so the border is added to get a row of the
    // snapshot. The extra pixel keeps the edge of the first line out of the area that must hold no
    // red.
    const int secondTop = int(layout.getLine(1).getLineBoundsY().getStart()) + m->getBorder() + 1;
    for (int y = secondTop; y < shot.getHeight(); ++y)
        for (int x = 0; x < shot.getWidth(); ++x) {
            const juce::Colour c = shot.getPixelAt(x, y);
            ASSERT_FALSE(c.getRed() > 200 && c.getGreen() < 60 && c.getBlue() < 60)
                << x << "," << y;
        }
}

TEST_F(MarkupBox, AssistAndTheTestMessage)
{
    t_object *b = made();
    ASSERT_NE(nullptr, markup(b));
    EXPECT_EQ("Messages to Set or Modify Text", message_fixture::assist(b, ZOL_ASSIST_INLET, 0));
    EXPECT_EQ("Output When Link Clicked", message_fixture::assist(b, ZOL_ASSIST_OUTLET, 0));
    send(b, "__test");
    EXPECT_EQ("foo bar bas", markup(b)->getPlainText());
    const juce::AttributedString &s = markup(b)->getText().getAttributedText();
    bool boldBar = false;
    // Attributes cover ranges of the text. The one whose range contains "bar" gives the font to
    // check.
    for (int i = 0; i < s.getNumAttributes(); ++i)
        if (s.getText()
                .substring(s.getAttribute(i).range.getStart(), s.getAttribute(i).range.getEnd())
                .contains("bar"))
            boldBar = s.getAttribute(i).font.isBold();
    EXPECT_TRUE(boldBar);
}

}  // namespace markup_box_test
}  // namespace
