// SPDX-License-Identifier: GPL-3.0-or-later
/* The plug-in host object over a test format of in-process plug-ins, made by a recording owner:
   construction and its errors, the scan cache, perform and the MIDI rings, parameters, buses,
   state as blobs, freeing during a perform, and the editor window on the screen. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "hosting/plugins/jpluginwrapper.h"
#include "kernel/object/classes/method_cast.h"
#include "support/console_capture.h"
#include "support/gui/wait_for.h"
#include "support/path_ids.h"
#include "support/temp_folder.h"
#include "support/test_class.h"
#include "support/toolkit_for_each_test.h"
#include "hosting/plugins/test_plugin_format.h"
#include "zol_attr.h"
#include "zol_hashtab.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_sysmem.h"

namespace jpluginwrapper_test {

// Defined for the effect of the call: it runs when the program starts, ahead of the tests, and
// nothing reads the value.
[[maybe_unused]] const bool installed = toolkit_for_each_test::install();

// Stands in for the object that hosts a plug-in. The wrapper asks it for the time and reports
// parameter changes to it, and the tests read the fields directly. The t_object must come first,
// since a pointer to the struct is used as an object pointer. The tests count on a new owner
// starting with zero changes.
struct Owner {
    t_object ob;
    // Read through the attribute that owner_class adds. With 0 the editor window gets the 0x8000
    // style bit, with 1 it does not.
    char viewwantslayer;
    t_plugin_timeinfo *record; /* what "timeupdate" answers */
    t_atom_long changedindex;
    float changedvalue;
    int changes;
};

// Hands out the pointer and not a copy, so a test can change its record between two questions. The
// record must live as long as the owner points to it; null means there is no time to tell.
void owner_timeupdate(Owner *x, t_plugin_timeinfo **out)
{
    *out = x->record;
}

// Keeps the last change and a count, so that a change reported twice can be told from one reported
// once.
void owner_parameterchanged(Owner *x, t_atom_long index, float value)
{
    x->changedindex = index;
    x->changedvalue = value;
    ++x->changes;
}

/* A client of the wrapper, counting the notices it gets by name. */
struct Client {
    t_object ob;
    int windowclosing;
};

// Messages are symbols, and gensym gives one pointer for each name, so comparing pointers is
// enough. Other notices are ignored.
void client_notify(Client *x, t_symbol *, t_symbol *message, void *, void *)
{
    if (message == gensym("windowclosing")) ++x->windowclosing;
}

// The static local registers the class on the first call only; later tests share it.
t_class *client_class()
{
    static t_class *c = test_class_new("jpluginwrapper_test_client", sizeof(Client), [](t_class *k) {
        class_addmethod(k, as_method(client_notify), "notify", ZOL_ARG_CANT, 0);
    });
    return c;
}

t_class *owner_class()
{
    // Registered once, on first use. The attribute points at the field's offset in Owner, so a
    // test sets it by writing the field, and the two methods are the messages the wrapper sends to
    // its owner.
    static t_class *c = test_class_new("jpluginwrapper_test_owner", sizeof(Owner), [](t_class *k) {
        if (t_object *a = attr_offset_new("viewwantslayer", gensym("char"), 0, nullptr, nullptr,
                                          int32_t(offsetof(Owner, viewwantslayer))))
            class_addattr(k, a);
        class_addmethod(k, as_method(owner_timeupdate), "timeupdate", ZOL_ARG_CANT, 0);
        class_addmethod(k, as_method(owner_parameterchanged), "parameterchanged", ZOL_ARG_CANT, 0);
    });
    return c;
}

// The format manager outlives a single test, so the format is added only when none of that name is
// there; adding it for each test would pile up duplicates. The manager owns the format it is
// given. After NamedFormats has put a new manager in place, the same check adds the format to that
// one.
void setup_formats()
{
    jpluginwrapper_initclass();
    auto *m = jpluginwrapper_formatmanager();
    ASSERT_NE(m, nullptr);
    for (int i = 0; i < m->getNumFormats(); ++i)
        if (m->getFormat(i)->getName() == "ZolTest") return;
    m->addFormat(new test_plugin::TestFormat());
}

// A plug-in here is a text file that lists its kinds, one on a line. A test writes the file, makes
// a wrapper over its path with the recording owner, and talks to the wrapper by messages. Wrappers
// that were made are kept in a list and freed at the end.
class PluginWrapper : public ::testing::Test {
protected:
    void SetUp() override
    {
        setup_formats();
        owner = static_cast<Owner *>(object_alloc(owner_class()));
        ASSERT_NE(owner, nullptr);
    }
    void TearDown() override
    {
        // The wrappers go before the owner, because they were made with a pointer to it.
        for (void *w : made) object_free(w);
        object_free(owner);
    }
    // The text decides the types the test format finds: "gain\nmidiecho\n" gives two and an empty
    // text gives none. Writing the same name again replaces the file.
    std::string plugin_file(const std::string &kinds, const std::string &name = "p")
    {
        std::string path = folder.path() + "/" + name + ".zoltestplugin";
        std::ofstream(path) << kinds;
        return path;
    }
    // The folder id is 0, so a file is found by its full path in the identifier. A plug-in id of 0
    // takes the first type. Integers are widened to pointer size because object_new takes untyped
    // arguments. A failed creation gives null, which is not put on the list.
    void *make(const char *format, const char *name, const char *identifier, t_atom_long id = 0)
    {
        void *w = object_new(gensym("nobox"), gensym("jpluginwrapper"), gensym(format), name,
                             reinterpret_cast<void *>(t_ptr_int(0)), owner, identifier,
                             reinterpret_cast<void *>(t_ptr_int(id)));
        if (w) made.push_back(w);
        return w;
    }
    // Names the file after the kind, so "gain" is written to gain.zoltestplugin and the instance
    // is called "gain_gain".
    void *make_kind(const std::string &kind)
    {
        std::string path = plugin_file(kind, kind);
        return make("ZolTest", (kind + ".zoltestplugin").c_str(), path.c_str());
    }
    // To be called before a test frees a wrapper itself, or TearDown would free it a second time.
    void forget(void *w) { std::erase(made, w); }

    TempFolder folder;
    Owner *owner = nullptr;
    std::vector<void *> made;
};

// The last argument asks for double precision; a plug-in that cannot do it stays with floats.
void prepare(void *w, t_atom_long rate, t_atom_long vector, t_atom_long dbl = 0)
{
    object_method(w, gensym("prepare"), reinterpret_cast<void *>(t_ptr_int(rate)),
                  reinterpret_cast<void *>(t_ptr_int(vector)), reinterpret_cast<void *>(t_ptr_int(dbl)));
}

// The sample type must fit the selector, float for "perform" and double for "perform64", since the
// channel pointers travel untyped and nothing checks them. Null queues mean no MIDI in that
// direction.
template <class S>
void perform(void *w, const char *selector, S **channels, t_atom_long count, t_atom_long samples,
             t_plugin_midiqueue *in, t_plugin_midiqueue *out)
{
    object_method(w, gensym(selector), channels, reinterpret_cast<void *>(t_ptr_int(count)),
                  reinterpret_cast<void *>(t_ptr_int(samples)), in, out);
}

// Owns the bytes that the queue points into, four for each element, so a Ring of 8 has 32. It must
// outlive the perform that uses it, and it is passed by the address of q: a copy would still point
// at the first one's bytes.
struct Ring {
    explicit Ring(int32_t capacity) : bytes(size_t(capacity) * 4)
    {
        q = {0, 0, capacity, capacity * 2, 4, bytes.data()};
    }
    std::vector<uint8_t> bytes;
    t_plugin_midiqueue q;
};

t_atom_long get_long(void *w, const char *name)
{
    return object_attr_getlong(w, gensym(name));
}

TEST_F(PluginWrapper, UnknownFormatGivesNoObjectAndOneErrorLine)
{
    ConsoleCapture console;
    // "VST" has preset types by name, as a later test shows, but this manager has no format of
    // that name, so it is refused like a made-up one.
    EXPECT_EQ(make("VST", "x", ""), nullptr);
    EXPECT_EQ(make("NoSuchFormat", "x", ""), nullptr);
    EXPECT_EQ(console.count("VST: not a valid plug-in format"), 1u) << console.joined();
    EXPECT_EQ(console.count("NoSuchFormat: not a valid plug-in format"), 1u) << console.joined();
    // The total shows that nothing else was printed next to the two expected errors.
    EXPECT_EQ(console.lines().size(), 2u);
}

TEST_F(PluginWrapper, MissingFileAndFileWithoutTypesGiveNoObject)
{
    ConsoleCapture console;
    EXPECT_EQ(make("ZolTest", "absent.zoltestplugin", ""), nullptr);
    EXPECT_EQ(console.count("absent.zoltestplugin: plugin file not found"), 1u) << console.joined();
    // This file exists but lists no kinds, so the search succeeds and the scan finds nothing,
    // which gives a different message from a missing file.
    std::string empty = plugin_file("");
    EXPECT_EQ(make("ZolTest", "p.zoltestplugin", empty.c_str()), nullptr);
    EXPECT_EQ(console.count("p.zoltestplugin: no format ZolTest exists"), 1u) << console.joined();
}

TEST_F(PluginWrapper, SeveralTypesTakeTheFirstOrTheUniqueIdAndFillTheIdTable)
{
    // Two types in one file get the ids 100 and 101, in the order of the lines.
    std::string path = plugin_file("gain\nmidiecho\n");
    // No id is given, so the first type is taken: "gain", which accepts no MIDI.
    void *first = make("ZolTest", "p", path.c_str());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(get_long(first, "acceptsmidi"), 0);
    t_hashtab *ids = nullptr;
    object_method(first, gensym("getidtab"), &ids);
    ASSERT_NE(ids, nullptr);
    t_atom_long id = 0;
    // The keys are made of the file's name without its ending and the kind, as in "p_gain".
    EXPECT_EQ(hashtab_lookuplong(ids, gensym("p_gain"), &id), 0);
    EXPECT_EQ(id, 100);
    EXPECT_EQ(hashtab_lookuplong(ids, gensym("p_midiecho"), &id), 0);
    EXPECT_EQ(id, 101);
    // The id 101 picks the second type; "issynth" tells it from the first. The title is the path
    // given as identifier.
    void *second = make("ZolTest", "p", path.c_str(), 101);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(get_long(second, "issynth"), 1);
    EXPECT_EQ(object_attr_getsym(second, gensym("title")), gensym(path.c_str()));
}

TEST_F(PluginWrapper, PerformBeforePrepareTouchesNothing)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    std::vector<float> left(8, 1.0f), right(8, 1.0f);
    float *channels[] = {left.data(), right.data()};
    Ring in(8), out(8);
    uint8_t note[4] = {0x90, 0x3C, 0x64, 0};
    ASSERT_TRUE(plugin_midiqueue_push(&in.q, note));
    // Before "prepare" the samples stay at 1.0 and the note stays in the ring, as its read
    // position shows, so the event is not lost.
    perform(w, "perform", channels, 2, 8, &in.q, &out.q);
    EXPECT_EQ(left[0], 1.0f);
    EXPECT_EQ(in.q.read, 0);
    prepare(w, 48000, 8);
    // The same call now halves the samples, the gain being 0.5, and takes the waiting note out of
    // the ring.
    perform(w, "perform", channels, 2, 8, &in.q, &out.q);
    EXPECT_FLOAT_EQ(left[7], 0.5f);
    EXPECT_FLOAT_EQ(right[0], 0.5f);
    EXPECT_EQ(in.q.read, 2);
}

TEST_F(PluginWrapper, Perform64OnlyWithDoubleSupport)
{
    struct Case {
        const char *kind;
        double after;
        // Typed as a pointer because object_method returns one; null and 1 are the no and the yes.
        void *can;
    } cases[] = {{"gain", 1.0, nullptr}, {"double", 0.5, reinterpret_cast<void *>(1)}};
    for (const auto &c : cases) {
        void *w = make_kind(c.kind);
        ASSERT_NE(w, nullptr);
        prepare(w, 48000, 4, 1);
        EXPECT_EQ(object_method(w, gensym("canperform64")), c.can) << c.kind;
        EXPECT_EQ(object_method(w, gensym("usingperform64")), c.can) << c.kind;
        // A new rate and vector size keep the precision.
        object_method(w, gensym("setsamplerateandvectorsize"), reinterpret_cast<void *>(44100),
                      reinterpret_cast<void *>(4));
        EXPECT_EQ(object_method(w, gensym("usingperform64")), c.can) << c.kind;
        std::vector<double> one(4, 1.0);
        double *channels[] = {one.data()};
        perform(w, "perform64", channels, 1, 4, static_cast<t_plugin_midiqueue *>(nullptr),
                static_cast<t_plugin_midiqueue *>(nullptr));
        EXPECT_DOUBLE_EQ(one[3], c.after) << c.kind;
    }
}

TEST_F(PluginWrapper, MidiInIsParsedByStatusAndEchoedOutUntilTheRingIsFull)
{
    void *w = make_kind("midiecho");
    ASSERT_NE(w, nullptr);
    prepare(w, 48000, 4);
    Ring in(8), out(2);  // out holds two elements
    // The status byte decides the length. 0xC0 is a two-byte message, so its third byte 0x77 comes
    // back as 0. 0x40 is no status byte and is skipped. The first two valid events fill the output
    // ring, and the last two find no room.
    const uint8_t events[][4] = {{0xC0, 0x05, 0x77, 0}, {0x90, 0x3C, 0x64, 0}, {0x40, 1, 2, 0},
                                 {0x80, 0x3C, 0, 0}, {0xB0, 7, 100, 0}};
    for (const auto &e : events) ASSERT_TRUE(plugin_midiqueue_push(&in.q, e));
    std::vector<float> s(4, 0.0f);
    float *channels[] = {s.data()};
    perform(w, "perform", channels, 1, 4, &in.q, &out.q);
    std::vector<std::vector<int>> got;
    uint8_t e[4];
    while (plugin_midiqueue_pop(&out.q, e)) got.push_back({e[0], e[1], e[2], e[3]});
    std::vector<std::vector<int>> want = {{0xC0, 0x05, 0, 0}, {0x90, 0x3C, 0x64, 0}};
    EXPECT_EQ(got, want);
}

TEST_F(PluginWrapper, ParametersAndTheirMessages)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(get_long(w, "parametercount"), 1);
    double v = -1;
    object_method(w, gensym("getparameter"), reinterpret_cast<void *>(t_ptr_int(0)), &v);
    EXPECT_DOUBLE_EQ(v, 0.5);
    using Set = void (*)(void *, t_atom_long, double);
    // A double cannot be passed through the pointer arguments of object_method, so the method is
    // looked up and called by its true signature.
    as_function<Set>(object_getmethod(w, gensym("setparameter")))(w, 0, 0.25);
    object_method(w, gensym("getparameter"), reinterpret_cast<void *>(t_ptr_int(0)), &v);
    EXPECT_DOUBLE_EQ(v, 0.25);
    // The plug-in has one parameter, so 1 is just past the end. The value is set to -1 before each
    // call to show that the method writes 0.0 for an index out of range and does not leave the
    // variable alone.
    for (t_atom_long index : {1, 5, -1}) {
        v = -1;
        object_method(w, gensym("getparameter"), reinterpret_cast<void *>(t_ptr_int(index)), &v);
        EXPECT_EQ(v, 0.0) << index;
    }
    const char *name = nullptr;
    object_method(w, gensym("getparametername"), reinterpret_cast<void *>(t_ptr_int(0)), &name);
    EXPECT_STREQ(name, "Gain");
    // The match is exact in case. "Gain" is found at index 0, which comes back as a null pointer,
    // and "gain" gives -1.
    EXPECT_EQ(object_method(w, gensym("getparameterindex"), const_cast<char *>("Gain")), nullptr);
    EXPECT_EQ(object_method(w, gensym("getparameterindex"), const_cast<char *>("gain")),
              reinterpret_cast<void *>(t_ptr_int(-1)));
}

TEST_F(PluginWrapper, NumOutputsTriesDownwardsAndRefusesZero)
{
    void *w = make_kind("buses");
    ASSERT_NE(w, nullptr);
    ConsoleCapture console;
    // The "buses" kind has at most two outputs. Asking for 3 falls back to 2 and still reports
    // success, so a caller has to read the attribute to learn what it got.
    EXPECT_EQ(object_attr_setlong(w, gensym("numoutputs"), 3), 0);
    EXPECT_EQ(get_long(w, "numoutputs"), 2);
    EXPECT_EQ(object_attr_setlong(w, gensym("numoutputs"), 1), 0);
    EXPECT_EQ(get_long(w, "nummainoutputs"), 1);
    // There is nothing below 0 to try, so this is an error, and the one output set before stays.
    EXPECT_EQ(object_attr_setlong(w, gensym("numoutputs"), 0), -1);
    // The line may come on the console or on the debug output; the sum asks for exactly one of
    // them.
    EXPECT_EQ(console.debugCount("could not set 0 outputs\n") + console.count("could not set 0 outputs"), 1u)
        << console.joined();
    EXPECT_EQ(get_long(w, "numoutputs"), 1);
}

TEST_F(PluginWrapper, Base64StateRoundTripsAndGarbageChangesNothing)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    t_atom_long length = 0;
    char *text = nullptr;
    object_method(w, gensym("getpresetblobbase64"), nullptr, &length, &text);
    ASSERT_NE(text, nullptr);
    // The length counts the closing NUL.
    EXPECT_EQ(length, t_atom_long(std::strlen(text) + 1));
    // A preset of this format is the current program's state, which the plug-in gives as a double.
    EXPECT_EQ(std::string(text).substr(0, 2), "8.");
    using Set = void (*)(void *, t_atom_long, double);
    // Moves the parameter away from the saved 0.5; otherwise the load could do nothing and still
    // pass.
    as_function<Set>(object_getmethod(w, gensym("setparameter")))(w, 0, 0.75);
    object_method(w, gensym("setpresetblobbase64"), nullptr, text);
    double v = 0;
    object_method(w, gensym("getparameter"), nullptr, &v);
    EXPECT_DOUBLE_EQ(v, 0.5);
    // Text that is not a valid blob must leave the parameter as it was, not reset it.
    object_method(w, gensym("setpresetblobbase64"), nullptr, const_cast<char *>("garbage!!"));
    object_method(w, gensym("getparameter"), nullptr, &v);
    EXPECT_DOUBLE_EQ(v, 0.5);
    // The wrapper allocated the text and the caller frees it.
    sysmem_freeptr(text);
}

// The null argument is parameter index 0. Starting from -1, outside the parameter's range, shows a
// message that wrote nothing.
double gain_of(void *w)
{
    double v = -1;
    object_method(w, gensym("getparameter"), nullptr, &v);
    return v;
}

TEST_F(PluginWrapper, PresetFilesLoadTheirBytesAndOversizeOnesAreRefused)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    // The preset messages take the folder as a path id and the file as a bare name within it.
    int16_t id = id_of(folder.path());
    ASSERT_NE(id, 0);
    const double quarter = 0.25;  // a program's state, as the plug-in keeps it
    std::ofstream(folder.path() + "/state.bin", std::ios::binary)
        .write(reinterpret_cast<const char *>(&quarter), sizeof quarter);
    auto load = [&](const char *name) {
        object_method(w, gensym("loadpresetfile"), const_cast<char *>(name),
                      reinterpret_cast<void *>(t_ptr_int(id)), nullptr);
    };
    load("state.bin");
    EXPECT_DOUBLE_EQ(gain_of(w), 0.25);
    // A missing file changes nothing: the 0.25 loaded before stays.
    load("missing.bin");
    EXPECT_DOUBLE_EQ(gain_of(w), 0.25);
    std::string big = folder.path() + "/big.bin";
    std::ofstream(big).put('x');
    // 64 MiB is 67108864 bytes; one more is the smallest size that must be refused.
    std::filesystem::resize_file(big, (std::uintmax_t(64) << 20) + 1);  // sparse
    ConsoleCapture console;
    load("big.bin");
    EXPECT_DOUBLE_EQ(gain_of(w), 0.25);
    EXPECT_EQ(console.count("big.bin: preset file larger than 64 MiB refused"), 1u) << console.joined();
    // A format without preset types saves nothing.
    object_method(w, gensym("savepresetfile"), const_cast<char *>("saved"),
                  reinterpret_cast<void *>(t_ptr_int(id)), nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/saved"));
}

TEST_F(PluginWrapper, AnOversizeBlobIsRefused)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    // The number in front claims 67108865 bytes, one past the limit. At six bits a character, 90
    // MiB of text carries 67.5 MiB, enough for the claim, so the blob is refused for its size and
    // not for being cut short.
    std::string text = "67108865." + std::string(size_t(90) << 20, 'A');
    ConsoleCapture console;
    object_method(w, gensym("setpresetblobbase64"), nullptr, text.data());
    EXPECT_DOUBLE_EQ(gain_of(w), 0.5);
    EXPECT_EQ(console.count("jpluginwrapper: state larger than 64 MiB refused"), 1u) << console.joined();
}

TEST_F(PluginWrapper, PresetTypesOfTheFormats)
{
    // The types are looked up by the format's name alone; the manager of this test has neither
    // VST3 nor VST.
    const t_plugin_presettypes *vst3 = jpluginwrapper_presettypes(gensym("VST3"));
    ASSERT_NE(vst3, nullptr);
    EXPECT_EQ(vst3->hasbank, 0);
    EXPECT_EQ(vst3->presettype, 0x56337073u);
    EXPECT_EQ(vst3->presetextension, gensym("vst3preset"));
    const t_plugin_presettypes *vst = jpluginwrapper_presettypes(gensym("VST"));
    ASSERT_NE(vst, nullptr);
    EXPECT_EQ(vst->hasbank, 1);
    EXPECT_EQ(vst->banktype, 0x41467842u);
    // A format without preset types of its own has no entry, and callers have to expect null.
    EXPECT_EQ(jpluginwrapper_presettypes(gensym("ZolTest")), nullptr);
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    int16_t count = -1;
    // With no types to write, the two arrays may be null; the count is still set, from -1 to 0.
    object_method(w, gensym("presetfiletypes"), nullptr, nullptr, &count);
    EXPECT_EQ(count, 0);
}

TEST_F(PluginWrapper, WindowRectWithoutAWindow)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    t_atom *av = nullptr;
    int32_t ac = 0;
    // With a count of 0 and a null pointer the getter allocates the atoms, so the test frees them.
    // Before any window is open the answer is a default place and size.
    ASSERT_EQ(object_attr_getvalueof(w, gensym("windowrect"), &ac, &av), 0);
    ASSERT_EQ(ac, 4);
    EXPECT_EQ(std::vector<double>({atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2),
                                   atom_getfloat(av + 3)}),
              std::vector<double>({0, 0, 500, 200}));
    sysmem_freeptr(av);
}

TEST_F(PluginWrapper, WindowRectTakesFourNumbersOrRefuses)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    t_atom av[4];
    for (int i = 0; i < 4; ++i) atom_setfloat(av + i, 10.0 * (i + 1));
    // Fewer than four numbers are refused, none at all included. No window is open here, and the
    // full set of four is still accepted.
    for (int32_t ac : {0, 1, 3}) EXPECT_NE(object_attr_setvalueof(w, gensym("windowrect"), ac, av), 0) << ac;
    EXPECT_EQ(object_attr_setvalueof(w, gensym("windowrect"), 4, av), 0);
}

TEST_F(PluginWrapper, AFileInAFolderWithoutAnIdentifierIsTitledByItsName)
{
    plugin_file("gain", "named");
    ConsoleCapture console;
    // Goes round make() because the folder id is needed: with an empty identifier the file is
    // found by folder and name, and the title is then the name instead of a path.
    void *w = object_new(gensym("nobox"), gensym("jpluginwrapper"), gensym("ZolTest"),
                         "named.zoltestplugin",
                         reinterpret_cast<void *>(t_ptr_int(id_of(folder.path()))), owner, "",
                         reinterpret_cast<void *>(t_ptr_int(0)));
    ASSERT_NE(w, nullptr) << console.joined();
    // Added by hand, since make() was not used, so that TearDown frees it.
    made.push_back(w);
    EXPECT_EQ(object_attr_getsym(w, gensym("title")), gensym("named.zoltestplugin"));
    EXPECT_EQ(get_long(w, "parametercount"), 1);
    // Without the folder the name alone finds nothing.
    EXPECT_EQ(make("ZolTest", "named.zoltestplugin", ""), nullptr);
    EXPECT_EQ(console.count("named.zoltestplugin: plugin file not found"), 1u) << console.joined();
}

TEST_F(PluginWrapper, APlugInThatCannotBeMadeSaysWhy)
{
    ConsoleCapture console;
    // The file is found and its type is known; it is the making of the instance that fails. No
    // object is returned, and the plug-in's own reason ends the message.
    EXPECT_EQ(make_kind("broken"), nullptr);
    EXPECT_EQ(console.count("broken.zoltestplugin (format ZolTest): failed to instantiate, error: "
                            "the test plug-in refuses"),
              1u)
        << console.joined();
}

TEST_F(PluginWrapper, ParameterTextsProgramsLatencyAndAnswers)
{
    void *w = make_kind("programs");
    ASSERT_NE(w, nullptr);
    // The instance behind the wrapper, so that what the messages answer can be compared with the
    // plug-in itself.
    test_plugin::TestInstance *plugin = test_plugin::last_made();
    ASSERT_NE(plugin, nullptr);
    auto text = [w](const char *message, t_atom_long index) {
        // Starts as a pointer that is not null, so "<null>" can only come from a method that wrote
        // null.
        const char *out = reinterpret_cast<const char *>(1);
        object_method(w, gensym(message), reinterpret_cast<void *>(t_ptr_int(index)), &out);
        return out ? std::string(out) : std::string("<null>");
    };
    using Set = void (*)(void *, t_atom_long, double);
    as_function<Set>(object_getmethod(w, gensym("setparameter")))(w, 0, 0.25);
    EXPECT_EQ(text("getparametertext", 0), plugin->gain->getCurrentValueAsText().toStdString());
    EXPECT_NE(text("getparametertext", 0), "<null>");
    EXPECT_EQ(text("getparameterlabel", 0), "dB");
    // The kind has one parameter, so both indices are out of range; these methods answer null for
    // that.
    for (t_atom_long index : {1, -1}) {
        EXPECT_EQ(text("getparametertext", index), "<null>") << index;
        EXPECT_EQ(text("getparameterlabel", index), "<null>") << index;
    }
    EXPECT_EQ(get_long(w, "programcount"), 3);
    struct Row {
        t_atom_long index;
        // Index 3 is past the last program. The answer is an empty name here, not null as for the
        // parameter texts.
        const char *name;
    } programs[] = {{0, "First"}, {1, "Second"}, {2, "Third"}, {3, ""}};
    for (const Row &row : programs) EXPECT_EQ(text("getprogramname", row.index), row.name) << row.index;
    object_method(w, gensym("setprogram"), reinterpret_cast<void *>(t_ptr_int(2)));
    EXPECT_EQ(plugin->getCurrentProgram(), 2);
    // No index is passed: the name goes to the current program, which is 2 since the line before,
    // and program 0 keeps its own.
    object_method(w, gensym("setprogramname"), const_cast<char *>("Renamed"));
    EXPECT_EQ(text("getprogramname", 2), "Renamed");
    EXPECT_EQ(text("getprogramname", 0), "First");
    // The 0 between two other values shows that a latency can be taken back as well as raised.
    for (t_atom_long samples : {64, 0, 512}) {
        object_method(w, gensym("setlatency"), reinterpret_cast<void *>(t_ptr_int(samples)));
        EXPECT_EQ(get_long(w, "initialdelay"), samples);
        EXPECT_EQ(plugin->getLatencySamples(), samples);
    }
    object_method(w, gensym("refreshparameters"));
    EXPECT_EQ(get_long(w, "parametercount"), plugin->getParameters().size());
    EXPECT_EQ(object_method(w, gensym("setpower"), reinterpret_cast<void *>(1)), nullptr);
    EXPECT_EQ(object_method(w, gensym("canclose")), reinterpret_cast<void *>(1));
}

TEST_F(PluginWrapper, AttributesOfTheTypeAndTheReadOnlyOnesRefuseASet)
{
    struct Row {
        const char *kind;
        // The type's id is 100 or more in the id table, yet "uniqueid" reads 0 for wrappers made
        // without asking for an id.
        t_atom_long producesmidi, programcount, uniqueid;
    } rows[] = {{"gain", 0, 1, 0}, {"midiecho", 1, 1, 0}, {"programs", 0, 3, 0}};  // no id is kept
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        void *w = make_kind(row.kind);
        ASSERT_NE(w, nullptr);
        test_plugin::TestInstance *plugin = test_plugin::last_made();
        EXPECT_EQ(get_long(w, "producesmidi"), row.producesmidi);
        EXPECT_EQ(get_long(w, "programcount"), row.programcount);
        EXPECT_EQ(get_long(w, "uniqueid"), row.uniqueid);
        EXPECT_EQ(get_long(w, "haseditor"), plugin->hasEditor() ? 1 : 0);
        EXPECT_EQ(get_long(w, "initialdelay"), 0);
        EXPECT_EQ(get_long(w, "dirty"), 0);
        // Set and cleared again: "dirty" is the attribute here that does accept a set.
        for (t_atom_long dirty : {1, 0}) {
            EXPECT_EQ(object_attr_setlong(w, gensym("dirty"), dirty), 0);
            EXPECT_EQ(get_long(w, "dirty"), dirty);
        }
        for (const char *name : {"producesmidi", "programcount", "haseditor", "uniqueid",
                                 "initialdelay", "parametercount"}) {
            const t_atom_long before = get_long(w, name);
            // The value offered always differs from the present one, so a set that slipped through
            // would show in the read after it.
            EXPECT_NE(object_attr_setlong(w, gensym(name), before + 7), 0) << name;
            EXPECT_EQ(get_long(w, name), before) << name;
        }
    }
}

TEST_F(PluginWrapper, PerformTakesManyChannelsAndCutsLongEventsToTheirFirstBytes)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    prepare(w, 48000, 4);
    // Forty channels, far more than a stereo plug-in would be given. The first and the last sample
    // of each are checked, so a channel skipped or only partly processed shows.
    std::vector<std::vector<float>> data(40, std::vector<float>(4, 1.0f));
    std::vector<float *> channels;
    for (auto &c : data) channels.push_back(c.data());
    perform(w, "perform", channels.data(), t_atom_long(channels.size()), 4,
            static_cast<t_plugin_midiqueue *>(nullptr), static_cast<t_plugin_midiqueue *>(nullptr));
    for (size_t i = 0; i < data.size(); ++i) {
        EXPECT_FLOAT_EQ(data[i][0], 0.5f) << i;
        EXPECT_FLOAT_EQ(data[i][3], 0.5f) << i;
    }
    void *events = make_kind("sysexout");
    ASSERT_NE(events, nullptr);
    prepare(events, 48000, 4);
    Ring out(8);
    // Two of the buffers above are used again; only the MIDI output matters from here on.
    float *two[] = {data[0].data(), data[1].data()};
    perform(events, "perform", two, 2, 4, static_cast<t_plugin_midiqueue *>(nullptr), &out.q);
    std::vector<std::vector<int>> got;
    uint8_t e[4];
    while (plugin_midiqueue_pop(&out.q, e)) got.push_back({e[0], e[1], e[2], e[3]});
    // A ring element has four bytes and an event takes at most three, so longer events arrive as
    // their first three bytes with a 0 behind them.
    std::vector<std::vector<int>> want = {{0xF0, 0x7E, 0x7F, 0}, {0xFF, 0x2F, 0x00, 0}};
    EXPECT_EQ(got, want);
}

TEST_F(PluginWrapper, FreeDuringAPerformReturnsAfterIt)
{
    void *w = make_kind("slow");
    ASSERT_NE(w, nullptr);
    prepare(w, 48000, 4);
    // Both counters run on for the whole process, so they are read before the thread starts and
    // compared as differences.
    int entered = test_plugin::slow_entered().load();
    int finished = test_plugin::slow_finished().load();
    std::thread audio([&] {
        std::vector<float> s(4, 0.0f);
        float *channels[] = {s.data()};
        perform(w, "perform", channels, 1, 4, static_cast<t_plugin_midiqueue *>(nullptr),
                static_cast<t_plugin_midiqueue *>(nullptr));
    });
    // Blocks until the counter differs from the value read before, that is, until the plug-in is
    // inside its processing. Only then does the free overlap the perform.
    test_plugin::slow_entered().wait(entered);
    forget(w);
    object_free(w);
    // Checked before the join: the free itself must have waited for the perform to end, and
    // joining first would hide a free that returned early.
    EXPECT_EQ(test_plugin::slow_finished().load(), finished + 1);
    audio.join();
}

TEST_F(PluginWrapper, EditorOpensOnceAndClosesThroughItsButton)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    object_method(w, gensym("openeditor"), nullptr, nullptr, nullptr);
    // The second call must find the open window and not make another; the count below is the
    // proof.
    object_method(w, gensym("openeditor"), nullptr, nullptr, nullptr);
    int windows = 0;
    juce::DocumentWindow *shown = nullptr;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto *d = dynamic_cast<juce::DocumentWindow *>(juce::TopLevelWindow::getTopLevelWindow(i))) {
            ++windows;
            shown = d;
        }
    EXPECT_EQ(windows, 1);
    ASSERT_NE(shown, nullptr);
    juce::Component *editor = nullptr;
    object_method(w, gensym("getcomponent"), &editor);
    EXPECT_NE(dynamic_cast<juce::GenericAudioProcessorEditor *>(editor), nullptr);
    // The owner's layer flag is 0 here, so the style bit is expected.
    EXPECT_NE(shown->getDesktopWindowStyleFlags() & 0x8000, 0);
    // Does what a click on the close button does. The window is gone when the call returns, so the
    // component can be asked for at once.
    shown->closeButtonPressed();
    // Set to a pointer that is not null, so the check shows that the method wrote null.
    editor = reinterpret_cast<juce::Component *>(1);
    object_method(w, gensym("getcomponent"), &editor);
    EXPECT_EQ(editor, nullptr);
    // The window is already closed, and closing the editor again must do no harm.
    object_method(w, gensym("closeeditor"));
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 0);
}

TEST_F(PluginWrapper, TheEditorWindowIsTitledPlacedAndBroughtToTheFrontAndGoesWithTheObject)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    // The last two arguments are the window's left and top. The window itself must land there, as
    // getPosition confirms.
    object_method(w, gensym("openeditor"), nullptr, reinterpret_cast<void *>(t_ptr_int(250)),
                  reinterpret_cast<void *>(t_ptr_int(180)));
    ASSERT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 1);
    auto *shown = dynamic_cast<juce::DocumentWindow *>(juce::TopLevelWindow::getTopLevelWindow(0));
    ASSERT_NE(shown, nullptr);
    // The file's name without its ending, then the kind: the file gain.zoltestplugin with kind
    // "gain" gives "gain_gain".
    EXPECT_EQ(shown->getName(), juce::String("gain_gain"));
    EXPECT_EQ(shown->getName(), test_plugin::last_made()->getName());
    EXPECT_EQ(shown->getPosition(), juce::Point<int>(250, 180));
    juce::Component *editor = nullptr;
    object_method(w, gensym("getcomponent"), &editor);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(shown->getContentComponent(), editor);
    EXPECT_FALSE(editor->getBounds().isEmpty());
    EXPECT_EQ(shown->getContentComponent()->getWidth(), editor->getWidth());
    // Another window over it; a second "openeditor" brings the same one back to the front,
    // and where it was, when no place is asked for.
    juce::DocumentWindow other("other", juce::Colours::grey, 0, true);
    other.setBounds(240, 170, 300, 200);
    other.setVisible(true);
    other.toFront(false);
    auto &desktop = juce::Desktop::getInstance();
    // The desktop keeps its components from back to front, so the last one is on top. This makes
    // sure that the editor really is covered before it is called back.
    ASSERT_EQ(desktop.getComponent(desktop.getNumComponents() - 1), &other);
    object_method(w, gensym("openeditor"), nullptr, nullptr, nullptr);
    EXPECT_EQ(desktop.getComponent(desktop.getNumComponents() - 1), shown);
    EXPECT_EQ(shown->getPosition(), juce::Point<int>(250, 180));
    // Two windows, the editor and the other one: no second editor was made.
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 2);
    other.setVisible(false);
    other.removeFromDesktop();
    // Freeing the object closes its editor.
    forget(w);
    object_free(w);
    EXPECT_EQ(juce::TopLevelWindow::getNumTopLevelWindows(), 1);  // the other one, still made
}

// The scan cache of a format lies in the preferences folder, as in ZolTest_Scanned_64.xml. Answers
// an empty string when the folder cannot be found, which the tests assert against before they
// write there.
std::string cache_path(const char *format)
{
    int16_t folder = 0;
    char native[4096] = "";
    if (preferences_path("", 0, &folder) != 0 || path_toabsolutesystempath(folder, "", native) != 0)
        return {};
    return std::string(native) + "/" + format + "_Scanned_64.xml";
}

// A file that is not there reads as an empty string; NamedFormats uses that to tell whether there
// was a cache before it ran.
std::string file_text(const std::string &path)
{
    return juce::File(path).loadFileAsString().toStdString();
}

TEST_F(PluginWrapper, ScannedTypesGoToTheCacheAndAHitScansNothing)
{
    std::string path = plugin_file("gain", "cached");
    void *first = make("ZolTest", "cached.zoltestplugin", path.c_str());
    ASSERT_NE(first, nullptr);
    std::string cache = cache_path("ZolTest");
    ASSERT_FALSE(cache.empty());
    std::string written = file_text(cache);
    // Making the object scanned the file and wrote its path to the cache, which the next creations
    // then use.
    EXPECT_NE(written.find(path), std::string::npos) << written;
    int scans = test_plugin::TestFormat::scans.load();
    // Both ways to choose a type must hit the cache: 0 for the first one and 100, the id of this
    // file's only type.
    for (t_atom_long id : {t_atom_long(0), t_atom_long(100)}) {
        void *again = make("ZolTest", "cached.zoltestplugin", path.c_str(), id);
        ASSERT_NE(again, nullptr) << id;
    }
    EXPECT_EQ(test_plugin::TestFormat::scans.load(), scans);
    // A hit does not rewrite the cache either.
    EXPECT_EQ(file_text(cache), written);
}

TEST_F(PluginWrapper, ACorruptCacheIsIgnoredAndTheFileScanned)
{
    std::string cache = cache_path("ZolTest");
    ASSERT_FALSE(cache.empty());
    // XML cut off in the middle of a tag, so the cache cannot be parsed.
    std::ofstream(cache) << "<KNOWNPLUGINS><PLUGIN name=";
    std::string path = plugin_file("gain", "corrupt");
    int scans = test_plugin::TestFormat::scans.load();
    ASSERT_NE(make("ZolTest", "corrupt.zoltestplugin", path.c_str()), nullptr);
    EXPECT_GT(test_plugin::TestFormat::scans.load(), scans);
    // The damaged cache is replaced by a good one holding the new scan, so the next start does not
    // meet it again.
    EXPECT_NE(file_text(cache).find(path), std::string::npos);
}

TEST_F(PluginWrapper, ParameterChangesReachTheOwner)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    using Set = void (*)(void *, t_atom_long, double);
    as_function<Set>(object_getmethod(w, gensym("setparameter")))(w, 0, 0.125);
    // One set gives one report, even though the change came from the host's side. 0.125 is exact
    // in a float, so the narrowing on the way loses nothing.
    EXPECT_EQ(owner->changes, 1);
    EXPECT_EQ(owner->changedindex, 0);
    EXPECT_FLOAT_EQ(owner->changedvalue, 0.125f);
}

TEST_F(PluginWrapper, ThePlayHeadReadsTheOwnersRecord)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    // Taken from the plug-in, since this is the object it would ask while processing.
    juce::AudioPlayHead *head = test_plugin::last_made()->getPlayHead();
    ASSERT_NE(head, nullptr);
    // An owner without a record gives no position at all, which differs from a position with
    // nothing in it.
    owner->record = nullptr;
    EXPECT_FALSE(head->getPosition().hasValue());
    // The position is 8.5 quarter notes in 3/4 time and 2.5 into the bar, so the last bar began at
    // 8.5 - 2.5 = 6.0. The flags say which of the fields count.
    t_plugin_timeinfo record{8.5, 3, 4, 2.5,
                             PLUGIN_TIME_POSITION | PLUGIN_TIME_SIGNATURE | PLUGIN_TIME_TEMPO |
                                 PLUGIN_TIME_PLAYING,
                             96.0};
    owner->record = &record;
    auto p = head->getPosition();
    ASSERT_TRUE(p.hasValue());
    EXPECT_EQ(*p->getBpm(), 96.0);
    EXPECT_EQ(p->getTimeSignature()->numerator, 3);
    EXPECT_EQ(p->getTimeSignature()->denominator, 4);
    EXPECT_EQ(*p->getPpqPosition(), 8.5);
    EXPECT_EQ(*p->getPpqPositionOfLastBarStart(), 6.0);
    EXPECT_TRUE(p->getIsPlaying());
    EXPECT_FALSE(p->getIsRecording());
    // The same record with no flags: there is still a position, but tempo and place are absent
    // although their numbers have not changed. The owner holds a pointer to the record, so the
    // change is seen without setting it again.
    record.flags = 0;
    p = head->getPosition();
    ASSERT_TRUE(p.hasValue());
    EXPECT_FALSE(p->getBpm().hasValue());
    EXPECT_FALSE(p->getPpqPosition().hasValue());
    // The record is a local of this test, and the owner lives on into TearDown.
    owner->record = nullptr;
}

// Returns the last document window found, or null, and counts them all. The count tells whether it
// was the only one, so a caller that needs that has to check it.
juce::DocumentWindow *only_window(int *count)
{
    juce::DocumentWindow *shown = nullptr;
    *count = 0;
    for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
        if (auto *d = dynamic_cast<juce::DocumentWindow *>(juce::TopLevelWindow::getTopLevelWindow(i))) {
            ++*count;
            shown = d;
        }
    return shown;
}

TEST_F(PluginWrapper, TheCloseButtonTellsTheClientsOnce)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    // A second object attached to the wrapper; attaching is what makes the wrapper's notices reach
    // client_notify.
    auto *client = static_cast<Client *>(object_alloc(client_class()));
    ASSERT_NE(client, nullptr);
    ASSERT_EQ(object_attach_byptr(client, w), 0);
    object_method(w, gensym("openeditor"), nullptr, nullptr, nullptr);
    int count = 0;
    juce::DocumentWindow *shown = only_window(&count);
    ASSERT_NE(shown, nullptr);
    shown->closeButtonPressed();
    // Three ways to close follow one another: the button, "closeeditor" and "close". Only the
    // first finds a window, so the clients hear of it once.
    object_method(w, gensym("closeeditor"));
    object_method(w, gensym("close"));
    EXPECT_EQ(client->windowclosing, 1);
    only_window(&count);
    EXPECT_EQ(count, 0);
    // The client leaves the wrapper's list before it is freed, because the wrapper lives until
    // TearDown and may send further notices.
    object_detach_byptr(client, w);
    object_free(client);
}

TEST_F(PluginWrapper, AnActiveEditorWindowIsTheApplicationsActiveWindow)
{
    // The application object is reached through the symbol it is bound to.
    t_object *app = gensym("zol")->s_thing;
    ASSERT_NE(app, nullptr);
    // The application object is shared by the whole process, so both attributes are kept here and
    // put back at the end.
    void *saved = object_attr_getobj(app, gensym("activewindow"));
    void *savednonfloating = object_attr_getobj(app, gensym("activenonfloatingwindow"));
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    object_method(w, gensym("openeditor"), nullptr, nullptr, nullptr);
    int count = 0;
    juce::DocumentWindow *shown = only_window(&count);
    ASSERT_NE(shown, nullptr);
    shown->toFront(true);
    // Becoming active depends on the window system and may come some time after toFront, so the
    // test waits for it before it reads the attributes.
    ASSERT_TRUE(gui_wait::waitFor([&] { return shown->isActiveWindow(); }));
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), w);
    EXPECT_EQ(object_attr_getobj(app, gensym("activenonfloatingwindow")), w);
    object_method(w, gensym("close"));
    // Closing must clear the attribute, or the application would go on pointing at a window that
    // is gone.
    EXPECT_EQ(object_attr_getobj(app, gensym("activewindow")), nullptr);
    object_attr_setobj(app, gensym("activewindow"), saved);
    object_attr_setobj(app, gensym("activenonfloatingwindow"), savednonfloating);
}

TEST_F(PluginWrapper, TheLayerFlagDecidesTheStyleBit)
{
    for (char layer : {0, 1}) {
        // Set before the wrapper is made, so both the making of the object and the opening of its
        // window see the value.
        owner->viewwantslayer = layer;
        void *w = make_kind("gain");
        ASSERT_NE(w, nullptr);
        object_method(w, gensym("openeditor"), nullptr, reinterpret_cast<void *>(30),
                      reinterpret_cast<void *>(40));
        int count = 0;
        juce::DocumentWindow *shown = only_window(&count);
        ASSERT_EQ(count, 1);
        // The bit is the reverse of the flag: layer 0 sets it and layer 1 leaves it out.
        EXPECT_EQ((shown->getDesktopWindowStyleFlags() & 0x8000) != 0, layer == 0) << int(layer);
        EXPECT_EQ(shown->getPosition(), juce::Point<int>(30, 40));
        t_atom *av = nullptr;
        int32_t ac = 0;
        // With a window open the rectangle is the window's own, where a wrapper without one
        // answers the default.
        ASSERT_EQ(object_attr_getvalueof(w, gensym("windowrect"), &ac, &av), 0);
        ASSERT_EQ(ac, 4);
        EXPECT_EQ(atom_getfloat(av), 30.0);
        EXPECT_EQ(atom_getfloat(av + 2), double(shown->getWidth()));
        sysmem_freeptr(av);
        // The wrapper lives until TearDown, so its window is closed here; otherwise the next round
        // would count two.
        object_method(w, gensym("closeeditor"));
    }
}

// Searches depth first and returns the first slider, the component itself included, or null when
// there is none.
juce::Slider *find_slider(juce::Component *c)
{
    if (auto *s = dynamic_cast<juce::Slider *>(c)) return s;
    for (auto *child : c->getChildren())
        if (auto *s = find_slider(child)) return s;
    return nullptr;
}

// Allows a difference below 40 in each colour channel, since a drawn pixel is shaded and seldom
// has the exact colour.
bool near(juce::Colour a, juce::Colour b)
{
    return std::abs(a.getRed() - b.getRed()) < 40 && std::abs(a.getGreen() - b.getGreen()) < 40 &&
           std::abs(a.getBlue() - b.getBlue()) < 40;
}

TEST_F(PluginWrapper, TheGenericEditorDrawsTheParameter)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    object_method(w, gensym("openeditor"), nullptr, nullptr, nullptr);
    juce::Component *editor = nullptr;
    object_method(w, gensym("getcomponent"), &editor);
    ASSERT_NE(editor, nullptr);
    juce::Slider *slider = find_slider(editor);
    ASSERT_NE(slider, nullptr);
    EXPECT_DOUBLE_EQ(slider->getValue(), 0.5);
    // Draws the editor into an image of its own, so windows lying over it do not matter.
    juce::Image shot = editor->createComponentSnapshot(editor->getLocalBounds());
    // The thumb at the value's place on the slider's middle row; the background at a corner.
    juce::Point<int> centre = editor->getLocalPoint(slider, juce::Point<int>(
        int(slider->getPositionOfValue(0.5)), slider->getHeight() / 2));
    juce::Colour thumb = slider->findColour(juce::Slider::thumbColourId);
    EXPECT_TRUE(near(shot.getPixelAt(centre.x, centre.y), thumb))
        << shot.getPixelAt(centre.x, centre.y).toDisplayString(false);
    EXPECT_FALSE(near(shot.getPixelAt(1, 1), thumb));
    // The same row at the value 0.05, away from the thumb. It must differ in colour, or the match
    // at 0.5 would prove only that the whole row has the thumb's colour.
    juce::Point<int> low = editor->getLocalPoint(slider, juce::Point<int>(
        int(slider->getPositionOfValue(0.05)), slider->getHeight() / 2));
    EXPECT_FALSE(near(shot.getPixelAt(low.x, low.y), thumb));
    object_method(w, gensym("closeeditor"));
}

TEST_F(PluginWrapper, TheEditorViewHoldsAGenericEditorThatItsOffsetMoves)
{
    void *w = make_kind("gain");
    ASSERT_NE(w, nullptr);
    // A view separate from the editor window: no "openeditor" came before it, and the test frees
    // it itself.
    void *view = object_method(w, gensym("geteditor"));
    ASSERT_NE(view, nullptr);
    juce::Component *viewport = nullptr;
    object_method(view, gensym("patchercomponent"), &viewport);
    auto *v = dynamic_cast<juce::Viewport *>(viewport);
    ASSERT_NE(v, nullptr);
    juce::Component *editor = v->getViewedComponent();
    EXPECT_NE(dynamic_cast<juce::GenericAudioProcessorEditor *>(editor), nullptr);
    object_attr_setlong(view, gensym("enablevscroll"), 1);
    EXPECT_EQ(object_attr_getlong(view, gensym("enablevscroll")), 1);
    // "updateoffset" moves the editor to the point, cut to whole pixels, keeping its size (the
    // viewport keeps it within its scrolling range: the point is a scrolled offset).
    ASSERT_NE(editor, nullptr);
    const juce::Rectangle<int> before = editor->getBounds();
    using Offset = void (*)(void *, double, double);
    // The method takes two doubles, so it too is called by its own signature and not through
    // object_method.
    auto offset = as_function<Offset>(object_getmethod(view, gensym("updateoffset")));
    ASSERT_NE(offset, nullptr);
    struct Case {
        double x, y;
        juce::Point<int> at;
    } cases[] = {{-12.9, -7.2, {-12, -7}}, {-30.7, -0.5, {-30, 0}}, {0, 0, {0, 0}}};
    for (const Case &c : cases) {
        offset(view, c.x, c.y);
        EXPECT_EQ(editor->getBounds(), before.withPosition(c.at)) << c.x << " " << c.y;
    }
    // Without a viewed component there is nothing to move.
    v->setViewedComponent(nullptr, true);
    // The point is not zero, so a move of the absent editor would be tried if the method did not
    // check for one.
    offset(view, 5, 5);
    EXPECT_EQ(v->getViewedComponent(), nullptr);
    object_free(view);
}

TEST_F(PluginWrapper, NumInputsTriesDownwardsAndABusLessSideIsLeftAlone)
{
    // The two counts are read after the set, so the refused rows list what the kind starts with.
    // "buses" begins with 2 inputs and goes from 3 down to 2. "outonly" has no input bus: setting
    // 2 answers success, changes nothing and prints nothing.
    struct Case {
        const char *kind;
        t_atom_long set;
        t_zol_err result;
        t_atom_long inputs, maininputs;
        const char *line; // on the debug output, or null
    } cases[] = {
        {"buses", 3, 0, 2, 2, nullptr},
        {"buses", 1, 0, 1, 1, nullptr},
        {"buses", 0, -1, 2, 2, "could not set 0 inputs\n"},
        {"buses", -4, -1, 2, 2, "could not set -4 inputs\n"},
        {"outonly", 2, 0, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + std::to_string(c.set));
        // A new wrapper for each row, so that each starts from the kind's own layout and not from
        // the row before.
        void *w = make_kind(c.kind);
        ASSERT_NE(w, nullptr);
        ConsoleCapture console;
        EXPECT_EQ(object_attr_setlong(w, gensym("numinputs"), c.set), c.result);
        EXPECT_EQ(get_long(w, "numinputs"), c.inputs);
        EXPECT_EQ(get_long(w, "nummaininputs"), c.maininputs);
        EXPECT_EQ(get_long(w, "numoutputs"), 2);  // the other side stays as it was
        const std::vector<std::string> said = console.debugTexts();
        // Compares all debug lines at once: a successful set must print nothing, and a refused one
        // only its own line.
        EXPECT_EQ(said, c.line ? std::vector<std::string>({c.line}) : std::vector<std::string>())
            << console.joined();
    }
}

TEST_F(PluginWrapper, AFailedInputChangeKeepsTheLastLayout)
{
    void *w = make_kind("buses");
    ASSERT_NE(w, nullptr);
    // Moves away from the 2 inputs the kind starts with, so the check below can tell the last
    // layout from the first one.
    ASSERT_EQ(object_attr_setlong(w, gensym("numinputs"), 1), 0);
    ConsoleCapture console;
    EXPECT_EQ(object_attr_setlong(w, gensym("numinputs"), 0), -1);
    EXPECT_EQ(get_long(w, "numinputs"), 1);
}

/* The formats of the process named as the bundle and the older plug-in formats, made by the
   tests' own format, in a manager of their own: the default formats are not there. */
class NamedFormats : public PluginWrapper {
protected:
    void SetUp() override
    {
        jpluginwrapper_initclass();
        // The old manager goes before the new one is made, and the assertion confirms that the
        // wrapper code now finds the new one. The replacement stays in place after the test.
        delete jpluginwrapper_formatmanager();
        auto *m = new Q58AudioPluginFormatManager();
        ASSERT_EQ(jpluginwrapper_formatmanager(), m);
        for (const char *name : {"VST3", "VST"}) {
            auto *f = new test_plugin::TestFormat(name);
            m->addFormat(f);
            formats.push_back(f);
            // The real cache files of these two formats are about to be used, so their present
            // text is kept before anything is scanned.
            caches.emplace_back(cache_path(name), file_text(cache_path(name)));
        }
        // Runs last, so that the ZolTest format is added to the new manager too.
        PluginWrapper::SetUp();
    }
    void TearDown() override
    {
        // The wrappers are freed first, then the caches go back to what they were. An empty text
        // stands for a file that was not there, so it is removed rather than written empty.
        PluginWrapper::TearDown();
        for (const auto &[path, text] : caches)
            if (text.empty()) std::filesystem::remove(path);
            else std::ofstream(path) << text;
    }
    test_plugin::TestFormat *format(const char *name)
    {
        for (auto *f : formats)
            if (f->getName() == name) return f;
        return nullptr;
    }
    // make_kind for a format of a given name; the file keeps the test ending whatever the format
    // is called.
    void *make_in(const char *format, const std::string &kind)
    {
        std::string path = plugin_file(kind, kind);
        return make(format, (kind + ".zoltestplugin").c_str(), path.c_str());
    }
    // The last argument chooses what is saved: 0 for a preset, 1 for a bank.
    void save(void *w, const char *name, t_atom_long bank)
    {
        object_method(w, gensym("savepresetfile"), const_cast<char *>(name),
                      reinterpret_cast<void *>(t_ptr_int(id_of(folder.path()))),
                      reinterpret_cast<void *>(t_ptr_int(bank)));
    }
    void load(void *w, const char *name, t_atom_long bank)
    {
        object_method(w, gensym("loadpresetfile"), const_cast<char *>(name),
                      reinterpret_cast<void *>(t_ptr_int(id_of(folder.path()))),
                      reinterpret_cast<void *>(t_ptr_int(bank)));
    }
    // Borrowed pointers: the manager owns the formats, and they are kept here to ask what was
    // searched for.
    std::vector<test_plugin::TestFormat *> formats;
    std::vector<std::pair<std::string, std::string>> caches;
};

// Makes the folders on the way, so a bundle can be written from its relative file names.
void write_file(const std::string &path, const std::string &text)
{
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path) << text;
}

TEST_F(NamedFormats, ABundleFolderIsSearchedDownAndTheFirstFileWithTypesWins)
{
    struct Case {
        const char *format;
        std::vector<std::pair<const char *, const char *>> files; // under the folder
        const char *plugin; // the instance's name, or null for no object
    } cases[] = {
        {"VST3", {{"a/empty.zoltestplugin", ""}, {"b/deep/y.zoltestplugin", "gain\n"},
                  {"c/z.zoltestplugin", "midiecho\n"}}, "y_gain"},
        {"VST3", {{"c/z.zoltestplugin", "midiecho\n"}, {"c/a/w.zoltestplugin", "pass\n"}}, "w_pass"},
        {"VST3", {{"a/empty.zoltestplugin", ""}, {"other.txt", "gain\n"}}, nullptr},
        {"VST", {{"b/deep/y.zoltestplugin", "gain\n"}}, nullptr},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " case " + std::to_string(n));
        // Each case has a folder of its own, so the files of one cannot be found by the next.
        const std::string bundle = folder.path() + "/bundle" + std::to_string(n++);
        for (const auto &[name, text] : c.files) write_file(bundle + "/" + name, text);
        ConsoleCapture console;
        void *w = make(c.format, "bundle", bundle.c_str());
        if (!c.plugin) {
            EXPECT_EQ(w, nullptr);
            EXPECT_EQ(console.count(std::string("bundle: no format ") + c.format + " exists"), 1u)
                << console.joined();
            continue;
        }
        ASSERT_NE(w, nullptr) << console.joined();
        const char *name = nullptr;
        object_method(w, gensym("getpluginname"), &name);
        EXPECT_STREQ(name, c.plugin);
        // The format notes how it was last searched: down through subfolders, and not allowing
        // plug-ins that can only be made asynchronously.
        EXPECT_TRUE(format(c.format)->searchedRecursively);
        EXPECT_FALSE(format(c.format)->searchedAllowingAsync);
    }
}

TEST_F(NamedFormats, PresetFileNamesTakeTheirFormatsEnding)
{
    struct Case {
        const char *format;
        const char *name;
        t_atom_long bank;
        const char *file;
    } cases[] = {
        {"VST", "mine", 0, "mine.fxp"},        {"VST", "dots...", 0, "dots.fxp"},
        {"VST", "kept.fxp", 0, "kept.fxp"},    {"VST", "bank", 1, "bank.fxb"},
        {"VST", "bank.fxp", 1, "bank.fxp.fxb"}, {"VST3", "three", 0, "three.vst3preset"},
        {"VST3", "three.", 0, "three.vst3preset"}, {"VST3", "kept.vst3preset", 0, "kept.vst3preset"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.name);
        void *w = make_in(c.format, "gain");
        ASSERT_NE(w, nullptr);
        const std::string expected = folder.path() + "/" + c.file;
        // Removed beforehand, so that its existence afterwards can only come from this save.
        std::filesystem::remove(expected);
        save(w, c.name, c.bank);
        EXPECT_TRUE(std::filesystem::exists(expected));
        std::filesystem::remove(expected);
    }
    // An empty name saves nothing.
    void *w = make_in("VST", "gain");
    ASSERT_NE(w, nullptr);
    save(w, "", 0);
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/.fxp"));
}

TEST_F(NamedFormats, APresetHoldsTheWholeStateOrTheProgramsByFormatAndBank)
{
    // The test plug-in's whole state is its gain as a float, a program's as a double.
    struct Case {
        const char *format;
        t_atom_long bank;
        const char *file;
        std::uintmax_t bytes;
    } cases[] = {
        {"VST3", 0, "s.vst3preset", sizeof(float)},
        {"VST", 0, "s.fxp", sizeof(double)},
        {"VST", 1, "s.fxb", sizeof(float)},
    };
    using Set = void (*)(void *, t_atom_long, double);
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.format) + " bank " + std::to_string(c.bank));
        void *w = make_in(c.format, "gain");
        ASSERT_NE(w, nullptr);
        auto set = as_function<Set>(object_getmethod(w, gensym("setparameter")));
        set(w, 0, 0.25);
        save(w, "s", c.bank);
        const std::string path = folder.path() + "/" + c.file;
        ASSERT_TRUE(std::filesystem::exists(path));
        EXPECT_EQ(std::filesystem::file_size(path), c.bytes);
        set(w, 0, 0.75);
        load(w, c.file, c.bank);
        EXPECT_DOUBLE_EQ(gain_of(w), 0.25);
        // The other kind of state does not load: the plug-in refuses its size.
        set(w, 0, 0.75);
        // Loads the file with the other bank flag after moving the gain to 0.75. For VST the size
        // then does not fit and 0.75 stays. VST3 has no banks, so the flag makes no difference and
        // 0.25 is loaded.
        load(w, c.file, c.bank ? 0 : 1);
        EXPECT_DOUBLE_EQ(gain_of(w), c.format == std::string("VST3") && !c.bank ? 0.25 : 0.75);
        // The same state travels as base-64 text.
        t_atom_long length = 0;
        char *text = nullptr;
        set(w, 0, 0.5);
        object_method(w, gensym("getpresetblobbase64"), reinterpret_cast<void *>(t_ptr_int(c.bank)),
                      &length, &text);
        ASSERT_NE(text, nullptr);
        // The text begins with the byte count and a dot, "4." or "8.", which shows that the blob
        // follows the same choice as the file.
        EXPECT_EQ(std::string(text).substr(0, 2), std::to_string(c.bytes) + ".");
        set(w, 0, 0.125);
        // The same bank flag as in the get, or the blob would be taken for the other kind of
        // state. The gain was moved to 0.125 in between, so 0.5 can only come from the text.
        object_method(w, gensym("setpresetblobbase64"), reinterpret_cast<void *>(t_ptr_int(c.bank)),
                      text);
        EXPECT_DOUBLE_EQ(gain_of(w), 0.5);
        sysmem_freeptr(text);
        std::filesystem::remove(path);
    }
}

TEST_F(NamedFormats, PresetFileTypesOfTheFormats)
{
    struct Case {
        const char *format;
        int16_t count;
        std::vector<uint32_t> types;
        std::vector<std::string> extensions;
    } cases[] = {
        {"VST", 2, {0x41467850u, 0x41467842u}, {"fxp", "fxb"}},
        {"VST3", 1, {0x56337073u}, {"vst3preset"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format);
        void *w = make_in(c.format, "gain");
        ASSERT_NE(w, nullptr);
        // Room for two entries, the most that a row here expects. The method fills as many as it
        // counts, and only those are compared.
        uint32_t types[2] = {};
        t_symbol *extensions[2] = {};
        int16_t count = -1;
        object_method(w, gensym("presetfiletypes"), types, extensions, &count);
        ASSERT_EQ(count, c.count);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(types[i], c.types[size_t(i)]);
            ASSERT_NE(extensions[i], nullptr);
            EXPECT_EQ(extensions[i]->s_name, c.extensions[size_t(i)]);
        }
    }
}

}  // namespace jpluginwrapper_test
