// SPDX-License-Identifier: GPL-3.0-or-later
/* The audio owner on the fixture file database: the duration steps and slider labels, the
   slider's selection, the duration filter over the base scan's metadata (bad metadata left
   out), the details text, the six duration tabs, and the slider and check box changes. */
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "support/class_standin.h"
#include "support/patcher_new.h"
#include "tests/browser/search/owner_support.h"
#include "zol_attr.h"
#include "zol_binbuf.h"
#include "zol_dictobj.h"
#include "zol_jbox.h"
#include "zol_jcolor.h"
#include "zol_patcheraccess.h"
#include "zol_sysmem.h"

namespace {

// A stand-in range slider or check box: "getvalueof" answers its values.
struct AudioTestBox {
    // The object header comes first, so &box->ob and the AudioTestBox pointer name the same
    // address and either can be handed to the object calls.
    t_object ob;
    t_atom_long values[2];
    // How many of the two values "getvalueof" answers: 2 plays a range slider, 1 a check box. It
    // must not exceed 2, the size of both the array and the buffer made below.
    int32_t count;
};
t_class *audio_box_class()
{
    // The static local makes the class on the first call, and later calls get the same one, so its
    // method is added once.
    static t_class *c = test_class_new("audio_test_box", sizeof(AudioTestBox), [](t_class *k) {
        class_addmethod(
            k, reinterpret_cast<method>(+[](AudioTestBox *x, int32_t *ac, t_atom **av) -> t_zol_err {
                if (!ac || !av) return -1;
                // On entry *ac is the room in *av. With too little room or no buffer a new one for
                // two atoms is made; otherwise the caller's own is filled. On return *ac is the
                // number of values written.
                if (*ac < x->count || !*av) {
                    *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * 2));
                }
                *ac = x->count;
                for (int32_t i = 0; i < x->count; ++i) atom_setlong(*av + i, x->values[i]);
                return 0;
            }),
            "getvalueof", ZOL_ARG_CANT, 0);
    });
    return c;
}

// A recording range slider box: its colours, each "set" it is sent, and "getvalueof" answering
// the two ends a test puts in.
struct RSliderDouble {
    // The box header has to be first: the owner keeps a plain object pointer to this struct, and
    // the layout test compares that pointer with &slider->box.b_ob.
    t_jbox box;
    // Written through the attributes that rslider_class_new declares at these offsets, four
    // doubles each, and read directly by the test.
    double bgcolor[4], fgcolor[4], bordercolor[4];
    // A pointer and not a vector, because object_alloc hands out plain memory and runs no C++
    // constructor for members.
    std::vector<std::vector<t_atom_long>> *sets;
    // The test fills these before it sends "modified", since the owner reads them back through
    // "getvalueof" while it handles that notification.
    t_atom_long ends[2];
};
std::vector<std::vector<t_atom_long>> rslider_sets;  // every double's, in order
// The class that rslider_new allocates from. rslider_class_new sets it, so it has to run before a
// box of this class is made.
t_class *rslider_made = nullptr;

void *rslider_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    auto *x = static_cast<RSliderDouble *>(object_alloc(rslider_made));
    if (!x) return nullptr;
    x->sets = &rslider_sets;
    if (jbox_new(&x->box, 0, ac, av) != ZOL_ERR_NONE) return x;
    jbox_ready(&x->box);
    return x;
}

// A fresh "rslider" box class for one test; a ClassStandIn files it and frees it.
t_class *rslider_class_new()
{
    // The record is shared by all doubles, so it is emptied here and a test sees just the "set"
    // messages of its own sliders.
    rslider_sets.clear();
    rslider_made = class_new("rslider", reinterpret_cast<method>(rslider_new),
                             reinterpret_cast<method>(+[](RSliderDouble *x) { jbox_free(&x->box); }),
                             sizeof(RSliderDouble), nullptr, ZOL_ARG_GIMME, 0);
    jbox_initclass(rslider_made, 0);
    // Each colour becomes an attribute of four float64 at the field's offset, so a colour set by
    // name on the object lands in the array the test compares.
    for (const auto &[name, offset] :
         {std::pair{"bgcolor", offsetof(RSliderDouble, bgcolor)},
          std::pair{"fgcolor", offsetof(RSliderDouble, fgcolor)},
          std::pair{"bordercolor", offsetof(RSliderDouble, bordercolor)}})
        class_addattr(rslider_made, attr_offset_array_new(name, gensym("float64"), 4, 0, nullptr,
                                                          nullptr, 0, static_cast<int32_t>(offset)));
    // One entry is stored per message, with all its arguments, so {{25, 75}} means a single "set"
    // with two values and the size of the record is the number of messages.
    class_addmethod(
        rslider_made,
        reinterpret_cast<method>(+[](RSliderDouble *x, t_symbol *, int32_t ac, t_atom *av) {
            std::vector<t_atom_long> values;
            for (int32_t i = 0; i < ac; ++i) values.push_back(atom_getlong(av + i));
            x->sets->push_back(values);
        }),
        "set", ZOL_ARG_GIMME, 0);
    class_addmethod(
        rslider_made,
        reinterpret_cast<method>(+[](RSliderDouble *x, int32_t *ac, t_atom **av) -> t_zol_err {
            if (!ac || !av) return -1;
            if (*ac < 2 || !*av) *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom) * 2));
            *ac = 2;
            atom_setlong(*av, x->ends[0]);
            atom_setlong(*av + 1, x->ends[1]);
            return 0;
        }),
        "getvalueof", ZOL_ARG_CANT, 0);
    return rslider_made;
}

// The boxes of p whose object has the class name.
std::vector<t_object *> boxes_of(t_object *p, const char *classname)
{
    std::vector<t_object *> out;
    for (t_object *box = jpatcher_get_firstobject(p); box; box = jbox_get_nextobject(box))
        if (object_classname(jbox_get_object(box)) == gensym(classname)) out.push_back(box);
    return out;
}

// Five audio files, of which three have metadata that can be read, and one scanned owner. The
// built-in content flag is an application preference that outlives the test, so it is read first,
// turned on, and put back in TearDown.
class AudioOwner : public OwnerTest {
protected:
    void SetUp() override
    {
        OwnerTest::SetUp();
        saved = categoryowner_factoryflag("audiobrowser_factorycontent");
        categoryowner_setfactoryflag("audiobrowser_factorycontent", 1);
        sound("kick.wav", "Kick", R"({"format":"WAVE","duration":600,"channels":1})");
        sound("loop.aif", "Loop", R"({"format":"AIFF","duration":8000,"channels":2})");
        // Neither format nor channels: the file still has a duration and so stays in the lists,
        // and its details fall back to "Unknown" and "0 Channels".
        sound("long.wav", "Long", R"({"duration":20000})");
        sound("bad.wav", "Bad", "not json {");
        sound("bare.wav", "Bare", nullptr);
        // The rows have to be in the database before the scan, because the duration filter works
        // from the metadata the scan collected. A row added later needs a new scan.
        o = owner("browser_audio");
        scan("browser_audio");
    }
    void TearDown() override
    {
        categoryowner_setfactoryflag("audiobrowser_factorycontent", saved);
        OwnerTest::TearDown();
    }
    void sound(const char *name, const char *shown, const char *meta)
    {
        row({{"_filename", name}, {"_name", shown}, {"_kind", "audiofile"}, {"_status", ""},
             {"_path", "/data/snd"}, {"_meta", meta}});
    }
    // The caller frees the dictionary. A maximum of 0 means no upper limit: the range 8000 to 0
    // finds the files of 8000 and 20000 ms.
    t_dictionary *range(double min, double max)
    {
        t_dictionary *d = dictionary_new();
        dictionary_appendfloat(d, gensym("minduration"), min);
        dictionary_appendfloat(d, gensym("maxduration"), max);
        return d;
    }
    char saved = 1;
    t_object *o = nullptr;
};

TEST(AudioDurations, StepsAndLabels)
{
    // Indexes below 0 count as 0. Those above 127 give 2 to the power 52 ms, which works as no
    // upper limit, while 127 itself is still a real step of 1200000 ms.
    const struct {
        t_atom_long index;
        double ms;
    } steps[] = {{-4, 0}, {0, 0}, {52, 600}, {102, 8500}, {127, 1200000},
                 {128, 4503599627370496.0}, {900, 4503599627370496.0}};
    for (const auto &s : steps) EXPECT_DOUBLE_EQ(s.ms, audio_duration(s.index)) << s.index;
    // The step at 15 is 600 samples at 44.1 samples per millisecond, about 13.6 ms, which is why
    // its label counts samples and not time.
    EXPECT_DOUBLE_EQ(600 / 44.1, audio_duration(15));
    // The five labelled steps lie 24 apart, from 15 to 111. The layout test expects the same five
    // texts beside the slider.
    const struct {
        t_atom_long index;
        const char *label;
    } labels[] = {{15, "600 samples"}, {39, "275 ms"}, {63, "1.1 seconds"},
                  {87, "3.5 seconds"}, {111, "16 seconds"}};
    for (const auto &l : labels) {
        char text[64];
        audio_durationlabel(l.index, text, sizeof text);
        EXPECT_STREQ(l.label, text) << l.index;
    }
}

TEST_F(AudioOwner, TheSliderEndsSelectDurationsUpsideDown)
{
    // Each end is mirrored on the 127 steps: the minimum comes from 127 - high and the maximum
    // from 127 - low. For 25 and 75 that is step 52, 600 ms, and step 102, 8500 ms. With both ends
    // at 0 the two durations are step 127, 1200000 ms.
    const struct {
        t_atom_long low, high;
        double min, max;
    } cases[] = {{25, 75, 600, 8500}, {0, 127, 0, 1200000}, {0, 0, 1200000, 1200000}};
    // This is the address of the owner's slider pointer, so the test can put its own box there
    // without running a layout.
    t_object **slider = audio_categoryowner_slider(o);
    ASSERT_NE(nullptr, slider);
    auto *box = static_cast<AudioTestBox *>(object_alloc(audio_box_class()));
    box->count = 2;
    *slider = &box->ob;
    t_categoryowner_option *option = audio_categoryowner_option(o);
    option->client = &client->ob;
    for (const auto &c : cases) {
        box->values[0] = c.low;
        box->values[1] = c.high;
        // The notification is sent straight to the owner with the box as sender, so no attachment
        // is needed. The owner then asks the box for its ends.
        object_method(o, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
        t_dictionary *d = selection(o, 3);  // any tab: the slider decides
        // -1 is no duration the owner could give, so an entry missing from the selection fails the
        // comparison.
        double min = -1, max = -1;
        dictionary_getfloat(d, gensym("minduration"), &min);
        dictionary_getfloat(d, gensym("maxduration"), &max);
        object_free(d);
        EXPECT_DOUBLE_EQ(c.min, min) << c.low << "/" << c.high;
        EXPECT_DOUBLE_EQ(c.max, max) << c.low << "/" << c.high;
    }
    // A new owner starts from the last values.
    t_object *fresh = owner("browser_audio", gensym((std::string(space->s_name) + "_b").c_str()));
    // The last case left both ends at 0, hence the maximum of 1200000 in an owner that never had a
    // slider. The ends are kept outside the single owner.
    t_dictionary *d = selection(fresh, 0);
    double max = -1;
    dictionary_getfloat(d, gensym("maxduration"), &max);
    object_free(d);
    EXPECT_DOUBLE_EQ(1200000, max);
    // A slider that answers one value changes nothing.
    box->count = 1;
    object_method(o, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
    *slider = nullptr;
    // The owner's pointers to the box and the client are cleared before the box is freed, so
    // nothing is left pointing at freed memory.
    option->client = nullptr;
    object_free(box);
    // Put back the values a fresh process starts from.
    box = static_cast<AudioTestBox *>(object_alloc(audio_box_class()));
    box->count = 2;
    // 25 and 75 are the ends the layout test expects a new slider to be set to. Without this step
    // the outcome of that test would depend on the order in which the tests run.
    box->values[0] = 25;
    box->values[1] = 75;
    *slider = &box->ob;
    object_method(o, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
    *slider = nullptr;
    object_free(box);
}

TEST_F(AudioOwner, DurationsFilterTheFilesWithMetadata)
{
    // The minimum is included and the maximum is not: 600 to 8500 keeps Kick at exactly 600, and 0
    // to 8000 drops Loop at exactly 8000. The lists come in the order of the shown names, so Long
    // stands before Loop although it lasts longer.
    const struct {
        double min, max;
        std::vector<std::string> shown;
    } cases[] = {
        {0, 0, {"Kick", "Long", "Loop"}},  // bad and missing metadata: never listed
        {0, 8000, {"Kick"}},               // 8000 is not below the maximum
        {8000, 0, {"Long", "Loop"}},       // the minimum itself is kept
        {600, 8500, {"Kick", "Loop"}},
        {30000, 0, {}},
    };
    for (const auto &c : cases) {
        t_dictionary *extra = range(c.min, c.max);
        EXPECT_EQ(c.shown, shown(run("browser_audio", "", extra))) << c.min << "-" << c.max;
        object_free(extra);
    }
    const std::vector<OwnerResult> r = run("browser_audio", "kic");
    ASSERT_EQ(1u, r.size());
    EXPECT_EQ("kick.wav", r[0].filename);
    EXPECT_EQ("audiofile", r[0].kind);
    EXPECT_EQ("WAVE", r[0].meta("format"));
}

TEST_F(AudioOwner, DetailsTellFormatLengthAndChannels)
{
    t_dictionary *extra = range(0, 0);
    run("browser_audio", "", extra);
    object_free(extra);
    // The length is milliseconds divided by 1000 with one decimal, so 600 gives 0.6. One channel
    // reads Mono, two Stereo, and other counts are written as numbers. six.wav has no row in the
    // database: the text is made from the dictionary passed in.
    const struct {
        const char *name;
        const char *meta;
        const char *expected;
    } cases[] = {
        {"kick.wav", R"({"format":"WAVE","duration":600,"channels":1})",
         "Name: kick.wav<br/><br/>Format: WAVE<br/>Length: 0.6 seconds<br/>Mono"},
        {"loop.aif", R"({"format":"AIFF","duration":8000,"channels":2})",
         "Name: loop.aif<br/><br/>Format: AIFF<br/>Length: 8.0 seconds<br/>Stereo"},
        {"six.wav", R"({"format":"WAVE","duration":1000,"channels":6})",
         "Name: six.wav<br/><br/>Format: WAVE<br/>Length: 1.0 seconds<br/>6 Channels"},
        {"long.wav", R"({"duration":20000})",
         "Name: long.wav<br/><br/>Format: Unknown<br/>Length: 20.0 seconds<br/>0 Channels"},
    };
    for (const auto &c : cases) {
        t_dictionary *d = dictionary_new();
        dictionary_appendsym(d, gensym("filename"), gensym(c.name));
        t_dictionary *m = nullptr;
        ASSERT_EQ(0, dictobj_dictionaryfromstring(&m, c.meta, 1, nullptr));
        // The parsed metadata goes into d as a dictionary, not as JSON text, and just d is freed
        // at the end of the round.
        dictionary_appenddictionary(d, gensym("metadata"), reinterpret_cast<t_object *>(m));
        EXPECT_EQ(c.expected, details(o, d));
        object_free(d);
    }
}

TEST_F(AudioOwner, SixDurationTabsAndTheBuiltInOption)
{
    EXPECT_EQ((std::vector<std::string>{"All", "Impulses", "Hits", "Samples", "Loops",
                                        "Recordings"}),
              tabs(o));
    // The path makes this file built-in content. It comes after the scan in SetUp, so the test
    // makes an owner in another namespace and scans for that one.
    row({{"_filename", "factory.wav"}, {"_name", "Factory"}, {"_kind", "audiofile"},
         {"_status", ""}, {"_path", "Q58:/media"}, {"_meta", R"({"duration":100})"}});
    t_symbol *other = gensym((std::string(space->s_name) + "_f").c_str());
    t_object *fresh = owner("browser_audio", other);
    scan("browser_audio", other);
    t_dictionary *all = range(0, 0);
    EXPECT_EQ((std::vector<std::string>{"Factory", "Kick", "Long", "Loop"}),
              shown(run("browser_audio", "", all, other)));
    auto *box = static_cast<AudioTestBox *>(object_alloc(audio_box_class()));
    box->count = 1;
    box->values[0] = 0;
    // This time the box goes into the option and not into the slider's place, and its single value
    // 0 means unticked.
    t_categoryowner_option *option = audio_categoryowner_option(fresh);
    option->box = &box->ob;
    option->client = &client->ob;
    object_method(fresh, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
    // The check box asks the client with "sendquery", while a slider change is counted in
    // initqueries.
    EXPECT_EQ(1, client->sendqueries);
    EXPECT_EQ(0, categoryowner_factoryflag("audiobrowser_factorycontent"));
    // The factory file is gone without another scan, so the flag is applied when a query runs and
    // not when the metadata is collected.
    EXPECT_EQ((std::vector<std::string>{"Kick", "Long", "Loop"}),
              shown(run("browser_audio", "", all, other)));
    object_free(all);
    option->box = nullptr;
    option->client = nullptr;
    object_free(box);
}

TEST_F(AudioOwner, TheLayoutPlacesFiveDurationLabels)
{
    t_object *p = patcher_new_empty();
    ASSERT_NE(nullptr, p);
    // Left, top, width and height. A height of 254 is twice 127, so each slider step is exactly 2
    // high and the label positions come out as whole numbers.
    t_rect at{10, 20, 120, 254};
    object_method(o, gensym("filtertab_layout"), p, p, nullptr, &at);
    std::vector<std::pair<double, std::string>> labels;  // top, text
    for (t_object *box = jpatcher_get_firstobject(p); box; box = jbox_get_nextobject(box)) {
        if (object_classname(jbox_get_object(box)) != gensym("comment")) continue;
        t_handle h = sysmem_newhandle(0);
        t_ptr_size size = 0;
        std::string text;
        auto *atoms = reinterpret_cast<t_jbox *>(box)->b_binbuf;
        // A box without text, or one whose text can't be converted, leaves the string empty and so
        // fails the comparison below instead of being passed over.
        if (atoms && atombuf_totext(atoms, h, &size) == 0) text.assign(*h, size);
        sysmem_freehandle(h);
        double r[4] = {};
        object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
        labels.emplace_back(r[1], text);
        // The labels start 32 to the right of the area's left edge at 10, and 42 + 88 = 130 is the
        // area's right edge.
        EXPECT_EQ(42, r[0]);
        EXPECT_EQ(88, r[2]);
    }
    // Sorting by top edge makes the comparison independent of the order in which the patcher hands
    // out its boxes.
    std::sort(labels.begin(), labels.end());
    // Each label is placed at its step's height, less 10. Step 15 gives 20 + 30 - 10 = 40 and step
    // 111 gives 20 + 222 - 10 = 232. The doubles can be compared exactly, since the divisions
    // leave no remainder.
    const std::vector<std::pair<double, std::string>> expected{
        {20 + 254.0 * 15 / 127 - 10, "600 samples"}, {20 + 254.0 * 39 / 127 - 10, "275 ms"},
        {20 + 254.0 * 63 / 127 - 10, "1.1 seconds"}, {20 + 254.0 * 87 / 127 - 10, "3.5 seconds"},
        {20 + 254.0 * 111 / 127 - 10, "16 seconds"}};
    EXPECT_EQ(expected, labels);
    // "close" goes first, while the boxes the layout made in p still exist.
    object_method(o, gensym("close"));
    object_free(p);
}

TEST_F(AudioOwner, TheLayoutMakesTheDurationSliderOnceAndItsChangeAsksAgain)
{
    ClassStandIn standin("box", rslider_class_new());  // before the boxes: freed after them
    double off[4] = {};
    // The colour is looked up by name, so the border check holds whatever colours are set.
    ASSERT_EQ(0, jcolor_getcolor(gensym("toolbar_enabled_off"), off, nullptr));
    t_object *p = patcher_new_empty();
    ASSERT_NE(nullptr, p);
    t_rect at{10, 20, 120, 254};
    object_method(o, gensym("filtertab_layout"), &client->ob, p, nullptr, &at);
    std::vector<t_object *> sliders = boxes_of(p, "rslider");
    ASSERT_EQ(1u, sliders.size());
    auto *slider = reinterpret_cast<RSliderDouble *>(jbox_get_object(sliders[0]));
    // The owner keeps the object inside the box, not the box found in the patcher.
    EXPECT_EQ(&slider->box.b_ob, *audio_categoryowner_slider(o));
    double r[4] = {};
    object_attr_getdouble_array(sliders[0], gensym("patching_rect"), 4, r);
    // Left, top and height are those of the area, but the width is 30 and not 120, which leaves
    // the rest to the labels starting at 42.
    EXPECT_EQ((std::vector<double>{10, 20, 30, 254}), std::vector<double>(r, r + 4));
    EXPECT_EQ(std::vector<double>(off, off + 4),
              std::vector<double>(slider->bordercolor, slider->bordercolor + 4));
    // The ends it starts from: the last ones (a fresh process's, which the tests put back).
    EXPECT_EQ((std::vector<std::vector<t_atom_long>>{{25, 75}}), rslider_sets);

    // A second layout only moves it: no second slider, no more labels.
    t_rect moved{50, 60, 140, 300};
    object_method(o, gensym("filtertab_layout"), &client->ob, p, nullptr, &moved);
    sliders = boxes_of(p, "rslider");
    ASSERT_EQ(1u, sliders.size());
    object_attr_getdouble_array(sliders[0], gensym("patching_rect"), 4, r);
    EXPECT_EQ((std::vector<double>{50, 60, 30, 300}), std::vector<double>(r, r + 4));
    EXPECT_EQ(5u, boxes_of(p, "comment").size());
    // Moving the slider sends it no second "set", so ends the user has chosen are not overwritten
    // by a new layout.
    EXPECT_EQ(1u, rslider_sets.size());

    // Its "modified" reaches the owner (attached) and the client is asked to start again.
    const struct {
        t_atom_long low, high;
        double max;
    } cases[] = {{0, 127, 1200000}, {25, 75, 8500}};  // the second puts the start back
    for (const auto &c : cases) {
        slider->ends[0] = c.low;
        slider->ends[1] = c.high;
        const int before = client->initqueries;
        // Unlike the tests that call "notify" themselves, this one goes out from the slider, so it
        // arrives only if the layout attached the owner to it.
        object_notify(slider, gensym("modified"), nullptr);
        // The count is compared with the one just before, so each change must ask the client
        // exactly once.
        EXPECT_EQ(before + 1, client->initqueries) << c.low;
        t_dictionary *d = selection(o, 0);
        double max = -1;
        dictionary_getfloat(d, gensym("maxduration"), &max);
        object_free(d);
        EXPECT_DOUBLE_EQ(c.max, max) << c.low;
    }
    object_method(o, gensym("close"));
    EXPECT_TRUE(boxes_of(p, "rslider").empty());  // "close" takes the slider away
    EXPECT_EQ(nullptr, *audio_categoryowner_slider(o));
    object_free(p);
}

}  // namespace
