// SPDX-License-Identifier: GPL-3.0-or-later
/* The support information: the dictionary bound at start-up with what the runtime and the
   system are, and the copy to the clipboard, which stores the settings in force at each call
   (each key once, in a fixed order) and puts the dictionary on the clipboard as JSON text.
   Most tests catch the text with a recorder in the clipboard hook's place; one puts it on the
   real clipboard, where a display exists. */
#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/supportinfo_internal.h"
#include "app/shell/system/clipboard_hooks.h"
#include "app/shell/version_internal.h"
#include "kernel/sched/scheduler_internal.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_hashtab.h"
#include "zol_json.h"
#include "zol_sysinfo.h"

namespace {
namespace supportinfo_test {

const std::vector<std::string> all_keys = {
    "version", "platform", "arch", "osversion", "eventinterval", "schedinterval", "overdrive",
    "pollthrottle", "queuethrottle", "sysqelemthrottle", "refreshrate", "schedslop",
    "eventprobing", "mixerparallel", "mixercrossfade", "mixerlatency", "mixerramptime",
    "videoengine", "glengine", "packages"};

t_dictionary *bound()
{
    return reinterpret_cast<t_dictionary *>(gensym("#zol:supportinfo")->s_thing);
}

std::vector<std::string> keys_of(t_dictionary *d)
{
    std::vector<std::string> names;
    int32_t count = 0;
    t_symbol **keys = nullptr;
    if (dictionary_getkeys_ordered(d, &count, &keys) != ZOL_ERR_NONE) return names;
    for (int32_t i = 0; i < count; ++i) names.push_back(keys[i]->s_name);
    dictionary_freekeys(d, count, keys);
    return names;
}

// The dictionary a JSON text holds; the caller frees it. Null when the text does not parse.
t_dictionary *parse(const std::string &text)
{
    void *reader = jsonreader_new();
    t_atom result {};
    void *error = object_method(reader, gensym("parse"), text.c_str(), &result);
    object_free(reader);
    if (error || atom_gettype(&result) != atomtype_obj) return nullptr;
    return reinterpret_cast<t_dictionary *>(atom_getobj(&result));
}

std::string text_of(t_dictionary *d, const char *key)
{
    t_symbol *value = nullptr;
    if (dictionary_getsym(d, gensym(key), &value) == ZOL_ERR_NONE && value) return value->s_name;
    const char *string = nullptr;
    t_object *object = nullptr;
    if (dictionary_getobject(d, gensym(key), &object) == ZOL_ERR_NONE && object)
        string = static_cast<const char *>(object_method(object, gensym("getptr")));
    return string ? string : "";
}

std::vector<std::string> copied;

int32_t record_copy(const char *text, t_ptr_size length)
{
    copied.emplace_back(text, length);
    return 0;
}

// The recorder in the clipboard hook's place while it lives.
class ClipboardRecorder {
public:
    ClipboardRecorder() : saved(clipboard_hooks.sysclipboard_setsystemtext)
    {
        copied.clear();
        clipboard_hooks.sysclipboard_setsystemtext = record_copy;
    }
    ~ClipboardRecorder()
    {
        clipboard_hooks.sysclipboard_setsystemtext = saved;
        copied.clear();
    }

private:
    int32_t (*saved)(const char *, t_ptr_size);
};

void copy_support_info()
{
    typedmess(zol_receiver(), gensym("copysupportinfotoclipboard"), 0, nullptr);
}

TEST(SupportInfo, BoundAtStartUpWithWhatRunsHere)
{
    t_dictionary *d = bound();
    ASSERT_NE(nullptr, d);
    char version[VERSION_STRING_MIN];
    zol_versionstring(version);
    t_symbol *system = sysinfo_gestalt_get_systemversion();
    struct Case {
        const char *key;
        std::string want;
    };
    const Case cases[] = {
        {"version", version},
        {"platform", "linux"},
        {"arch", zol_architecture()},  // its value is the getarch answer's, checked there
        {"osversion", system && system->s_name[0] ? system->s_name : "Unexpected version of Linux"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(c.want, text_of(d, c.key));
    }
    const std::vector<std::string> first(all_keys.begin(), all_keys.begin() + 4);
    const std::vector<std::string> now = keys_of(d);
    ASSERT_GE(now.size(), 4u);
    EXPECT_EQ(first, std::vector<std::string>(now.begin(), now.begin() + 4));

    zol_supportinfo_init();  // bound already: kept
    EXPECT_EQ(d, bound());
}

TEST(SupportInfo, EachCopyStoresTheSettingsInForce)
{
    ClipboardRecorder recorder;
    t_object *x = zol_receiver();
    const double slop = sched_getslop();
    const int32_t overdrive = sched_getoverdrive();
    struct Step {
        double slop;
        int32_t overdrive;
        const char *overdrive_text;
    };
    const Step steps[] = {{11.0, 0, "off"}, {17.5, 1, "on"}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.slop);
        sched_setslop(step.slop);
        sched_setoverdrive(step.overdrive);
        copied.clear();
        copy_support_info();
        ASSERT_EQ(1u, copied.size());
        EXPECT_EQ(all_keys, keys_of(bound()));
        t_dictionary *back = parse(copied[0]);
        ASSERT_NE(nullptr, back) << copied[0];
        EXPECT_EQ(all_keys, keys_of(back));
        double read_slop = 0.0;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getfloat(back, gensym("schedslop"), &read_slop));
        EXPECT_DOUBLE_EQ(step.slop, read_slop);
        EXPECT_EQ(step.overdrive_text, text_of(back, "overdrive"));
        EXPECT_EQ("linux", text_of(back, "platform"));
        EXPECT_EQ(object_attr_getsym(x, gensym("glengine"))->s_name, text_of(back, "glengine"));
        EXPECT_NE(0, dictionary_entryisdictionary(back, gensym("packages")));
        object_free(back);
    }
    sched_setslop(slop);
    sched_setoverdrive(overdrive);
}

// No user name, home folder, host name or environment goes into a problem report.
TEST(SupportInfo, HoldsNothingOfTheUsers)
{
    ClipboardRecorder recorder;
    copy_support_info();
    ASSERT_EQ(1u, copied.size());
    std::vector<std::string> private_texts;
    for (const char *variable : {"HOME", "USER", "ZOL_HOME"}) {
        const char *value = std::getenv(variable);
        if (value && std::string(value).size() > 1) private_texts.push_back(value);
    }
    t_symbol *host = sysinfo_gestalt_get_hostname();
    if (host && host->s_name[0]) private_texts.push_back(host->s_name);
    for (const std::string &text : private_texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(std::string::npos, copied[0].find(text));
    }
}

TEST(SupportInfo, NothingIsCopiedWithoutTheDictionary)
{
    ClipboardRecorder recorder;
    t_symbol *name = gensym("#zol:supportinfo");
    t_object *saved = name->s_thing;
    name->s_thing = nullptr;
    copy_support_info();
    EXPECT_TRUE(copied.empty());

    zol_supportinfo_init();  // unbound: made again, with the first four keys only
    t_dictionary *made = bound();
    ASSERT_NE(nullptr, made);
    EXPECT_NE(reinterpret_cast<t_object *>(made), saved);
    EXPECT_EQ(std::vector<std::string>(all_keys.begin(), all_keys.begin() + 4), keys_of(made));
    object_free(made);
    name->s_thing = saved;
}

// The "clipboard" class taken out of its namespace for the test's length, then put back.
TEST(SupportInfo, NothingIsCopiedWithoutTheClipboardClass)
{
    ClipboardRecorder recorder;
    t_hashtab *nobox = class_namespace_fromsym(gensym("nobox"));
    ASSERT_NE(nullptr, nobox);
    t_symbol *name = gensym("clipboard");
    t_object *entry = nullptr;
    int32_t flags = 0;
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_lookupflags(nobox, name, &entry, &flags));
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_chuckkey(nobox, name));
    copy_support_info();
    EXPECT_TRUE(copied.empty());
    ASSERT_EQ(ZOL_ERR_NONE, hashtab_storeflags(nobox, name, entry, flags));
    copy_support_info();
    EXPECT_EQ(1u, copied.size());
}

TEST(SupportInfo, TheRealClipboardHoldsTheDictionary)
{
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    juce::ScopedJuceInitialiser_GUI toolkit;
    juce::SystemClipboard::copyTextToClipboard("before");
    copy_support_info();
    const juce::String text = juce::SystemClipboard::getTextFromClipboard();
    t_dictionary *back = parse(text.toStdString());
    ASSERT_NE(nullptr, back) << text;
    EXPECT_EQ(all_keys, keys_of(back));
    object_free(back);
}

}  // namespace supportinfo_test
}  // namespace
