// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's device-file messages on real folders: the bytes "makeazod" writes for each
   form of its arguments, its output name, the dialog it asks when given no name, an empty or
   missing source, and a failed write that keeps the old file; "openazod" building the device's
   patcher (seen by a box class of the test while it loads); and the warning
   "checkpatcherversion" posts for a newer major version. */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/receiver_replies.h"
#include "app/shell/version_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "patcher/document/jpatcher_internal.h"
#include "support/atoms.h"
#include "support/console_capture.h"
#include "support/filedialog_standin.h"
#include "support/temp_folder.h"
#include "zol_object.h"
#include "zol_patcher.h"
#include "zol_patcheraccess.h"
#include "zol_path.h"

namespace {
namespace receiver_devicefiles_test {

using namespace receiver_replies;

std::string le32(uint32_t n)
{
    std::string out;
    // Shifting takes the lowest byte first whatever the byte order of the machine: 4 becomes 04 00
    // 00 00.
    for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((n >> shift) & 0xff);
    return out;
}

// Reads in binary, so that line ends arrive unchanged. A file that cannot be opened gives
// "(none)", which makes a missing output fail with a readable difference.
std::string read_file(const std::string &fullname)
{
    std::ifstream in(fullname, std::ios::binary);
    if (!in) return "(none)";
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The device file's bytes as the format lays them out.
std::string device(const std::string &kind, const std::string &patcher,
                   const char *annotation = nullptr)
{
    // Each part is a four-letter tag, a length of four bytes and that many bytes of content. For
    // kind "mmmm" and patcher "{}" this gives "ampf", 4, "mmmm" and then "ptch", 2, "{}": 12 + 10
    // = 22 bytes.
    std::string out = "ampf" + le32(4) + kind;
    // Null leaves the whole annotation part out, which differs from an empty annotation: that
    // would still write the tag, a length of 1 and a zero byte.
    if (annotation) {
        // The length counts the closing zero, so "hi" is stored with length 3. Appending a C
        // string stops before that zero, so it is added by itself.
        out += "anno" + le32(static_cast<uint32_t>(std::strlen(annotation) + 1)) + annotation;
        out += '\0';
    }
    return out + "ptch" + le32(static_cast<uint32_t>(patcher.size())) + patcher;
}

// One box whose text names the probe class, so building this patcher once makes one probe.
const std::string source_text = "{ \"patcher\" : { \"boxes\" : [ { \"box\" : { "
                                "\"zolclass\" : \"newobj\", \"text\" : \"zol_azodprobe\" } } ] } }\n";

int probes_made = 0;
t_object *probe_patcher = nullptr;  // the patcher the last probe was made in
// Outlives the fixture: the first test to run registers the class and later ones reuse it.
t_class *probe_class = nullptr;

// While a patcher loads, the symbol "#P" points to it, so the patcher has to be noted here, during
// construction.
void *probe_new(t_symbol *, int32_t, void *) noexcept
{
    ++probes_made;
    probe_patcher = gensym("#P")->s_thing;
    return object_alloc(probe_class);
}

class ReceiverDeviceFiles : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(nullptr, zol_receiver());
        if (!probe_class) {
            probe_class = class_new("zol_azodprobe", as_method(probe_new), nullptr,
                                    sizeof(t_object), nullptr, ZOL_ARG_GIMME, 0);
            // Registered among the box classes, so that the text of a box can name it.
            class_register(gensym("box"), probe_class);
        }
        probes_made = 0;
        path = path_folderid(folder.path().c_str(), 0);
        ASSERT_NE(0, path);
        folder.addFile("src.zolpat", source_text);
        // Two periods, no period and no bytes at all are the forms that the naming and
        // empty-source rows need.
        folder.addFile("a.b.json", "{}");
        folder.addFile("noext", "bytes");
        folder.addFile("empty.zolpat", "");
        saved_default = path_getdefault();
        // Messages without a folder id find their files through the default path, so it must be
        // this folder.
        path_setdefault_plain(path);
    }
    // Runs before the fixture's members are destroyed, so the default path is moved away while the
    // temporary folder still exists.
    void TearDown() override
    {
        path_setdefault_plain(saved_default);
        jpatcher_closedocuments();
    }
    TempFolder folder;
    int16_t path = 0;
    int16_t saved_default = 0;
    FileDialogStandIn dialogs;
};

TEST_F(ReceiverDeviceFiles, MakeWritesKindAnnotationAndTheSourceBytes)
{
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;  // the folder id is added as third atom when path is true
        bool with_path;
        const char *output;
        std::string bytes;  // empty: nothing written
    };
    // The kind is one letter four times, and "aaaa" when no kind word is given. Two atoms can be
    // read in two ways: "m", "noext" is a kind and a name, while "a.b.json", "bar" is a name and
    // an ignored word. The output name loses just the part after the last period, so "a.b.json"
    // gives "a.b.azod".
    const Case cases[] = {
        {"midi with a folder", {sym_atom("midi"), sym_atom("src.zolpat")}, true, "src.azod",
         device("mmmm", source_text)},
        {"instrument, annotated", {sym_atom("i"), sym_atom("src.zolpat")}, true, "src.azod",
         device("iiii", source_text, "hi")},
        {"audio, the last period cut", {sym_atom("audio"), sym_atom("a.b.json")}, true,
         "a.b.azod", device("aaaa", "{}")},
        {"no period: the suffix added", {sym_atom("m"), sym_atom("noext")}, true, "noext.azod",
         device("mmmm", "bytes")},
        {"a number first leaves the kind open", {long_atom(3), sym_atom("src.zolpat")}, true,
         "src.azod", device("aaaa", source_text)},
        {"another word first is no kind", {sym_atom("other"), sym_atom("src.zolpat")}, true,
         "src.azod", device("aaaa", source_text)},
        {"two atoms: the kind word and a name", {sym_atom("m"), sym_atom("noext")}, false,
         "noext.azod", device("mmmm", "bytes")},
        {"two atoms: the first is the name, the second ignored",
         {sym_atom("a.b.json"), sym_atom("bar")}, false, "a.b.azod", device("aaaa", "{}")},
        {"an empty source writes nothing", {sym_atom("a"), sym_atom("empty.zolpat")}, true,
         "empty.azod", ""},
        {"a missing source writes nothing", {sym_atom("a"), sym_atom("gone.zolpat")}, true,
         "gone.azod", ""},
        {"two atoms naming nothing found", {sym_atom("gone.zolpat"), sym_atom("bar")}, false,
         "gone.azod", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Several rows write the same output name, so a file left by an earlier row would pass for
        // this one's result.
        std::filesystem::remove(folder.at(c.output));
        std::vector<t_atom> atoms = c.atoms;
        if (c.with_path) {
            atoms.push_back(long_atom(path));
            // The annotation is the fourth atom, after the folder id. It is added by looking for
            // "annotated" in the row's label, so rewording that label changes what is sent.
            if (std::string(c.name).find("annotated") != std::string::npos)
                atoms.push_back(sym_atom("hi"));
        }
        ConsoleCapture console;
        dialogs.asked.clear();
        send("makeazod", atoms);
        // These rows all give a name, so no dialog may open. The console must stay empty too: a
        // missing or empty source is skipped without a message.
        EXPECT_TRUE(dialogs.asked.empty());
        EXPECT_TRUE(console.lines().empty()) << console.joined();
        if (c.bytes.empty()) {
            EXPECT_FALSE(std::filesystem::exists(folder.at(c.output)));
        } else {
            EXPECT_EQ(c.bytes, read_file(folder.at(c.output)));
        }
    }
}

// One atom, or none, asks the open dialog for a patcher; a cancelled dialog writes nothing.
TEST_F(ReceiverDeviceFiles, MakeWithoutANameAsksTheDialog)
{
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        const char *chosen;  // empty: cancel
        std::string bytes;
    };
    const Case cases[] = {
        {"midi alone, chosen", {sym_atom("midi")}, "src.zolpat", device("mmmm", source_text)},
        {"no atoms, chosen", {}, "noext", device("aaaa", "bytes")},
        {"cancelled", {sym_atom("i")}, "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both possible outputs go, so that neither the check for a file nor the one for its
        // absence sees an earlier row's result.
        std::filesystem::remove(folder.at("src.azod"));
        std::filesystem::remove(folder.at("noext.azod"));
        dialogs.asked.clear();
        dialogs.chosen = *c.chosen ? folder.at(c.chosen) : "";
        send("makeazod", c.atoms);
        // This has to stop the test on failure, as the next line reads the first request and there
        // might be none.
        ASSERT_EQ(1u, dialogs.asked.size());
        EXPECT_EQ((std::vector<std::string>{"JSON", "zolb", "TEXT"}), dialogs.asked[0].types);
        if (c.bytes.empty()) {
            EXPECT_FALSE(std::filesystem::exists(folder.at("src.azod")));
        } else {
            // The output takes its name from the file chosen in the dialog: "src.zolpat" gives
            // "src.azod", and "noext" gains the suffix.
            std::string output = std::string(c.chosen) == "noext" ? "noext.azod" : "src.azod";
            EXPECT_EQ(c.bytes, read_file(folder.at(output)));
        }
    }
}

// A device file that cannot be written is reported, and the file that was there stays whole.
TEST_F(ReceiverDeviceFiles, AFailedWriteIsReportedAndKeepsTheOldFile)
{
    struct Case {
        const char *name;
        // A plain function pointer is enough, since the lambdas below capture nothing and get the
        // folder as an argument.
        void (*prepare)(TempFolder &);
        std::string kept;  // the output's bytes afterwards; empty: not a file
    };
    // Folders stand where files would have to go, which blocks the write even for a user whom file
    // permissions do not stop. Each has a folder inside, so it cannot be replaced or removed as an
    // empty one could.
    const Case cases[] = {
        {"the output is a folder",
         [](TempFolder &f) { f.addFolder("src.azod/inner"); }, ""},
        {"the temporary file cannot be made",
         [](TempFolder &f) {
             f.addFile("src.azod", "old bytes");
             f.addFolder("src.azod.saving/inner");
         },
         "old bytes"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The first row leaves a folder under this name, so the removal has to take whole trees.
        std::filesystem::remove_all(folder.at("src.azod"));
        std::filesystem::remove_all(folder.at("src.azod.saving"));
        c.prepare(folder);
        ConsoleCapture console;
        send("makeazod", {sym_atom("a"), sym_atom("src.zolpat"), long_atom(path)});
        // Both obstacles give the same message, once, and it names the output and not the
        // temporary file.
        EXPECT_EQ(1u, console.count("Could not open src.azod for writing")) << console.joined();
        if (c.kept.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(folder.at("src.azod")));
        } else {
            EXPECT_EQ(c.kept, read_file(folder.at("src.azod")));
        }
    }
    std::filesystem::remove_all(folder.at("src.azod.saving"));
}

TEST_F(ReceiverDeviceFiles, OpenBuildsTheDevicesPatcher)
{
    // The rows below open this file, so without it their failures would say nothing about opening.
    send("makeazod", {sym_atom("m"), sym_atom("src.zolpat"), long_atom(path)});
    ASSERT_TRUE(std::filesystem::exists(folder.at("src.azod")));
    struct Case {
        const char *name;
        std::vector<t_atom> atoms;
        const char *chosen;  // the dialog's answer; empty: cancel
        size_t asked;
        int made;
    };
    // In the row with a name not found, the dialog has a valid answer waiting. A fallback to the
    // dialog would therefore show as one request and one probe, where none of either is expected.
    const Case cases[] = {
        {"by name", {sym_atom("src.azod")}, "", 0, 1},
        {"by name without suffix", {sym_atom("src")}, "", 0, 1},
        {"no name: the dialog", {}, "src.azod", 1, 1},
        {"no name, cancelled", {}, "", 1, 0},
        {"a name not found", {sym_atom("gone.azod")}, "src.azod", 0, 0},
        {"not a device file", {}, "src.zolpat", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Reset in each row, so that the count and the noted patcher belong to this message alone.
        probes_made = 0;
        probe_patcher = nullptr;
        dialogs.asked.clear();
        dialogs.chosen = *c.chosen ? folder.at(c.chosen) : "";
        send("openazod", c.atoms);
        EXPECT_EQ(c.asked, dialogs.asked.size());
        if (c.asked) {
            EXPECT_EQ(std::vector<std::string>{"azod"}, dialogs.asked[0].types);
        }
        // The device holds one probe box, so 1 means its patcher was built once and 0 that nothing
        // was loaded.
        EXPECT_EQ(c.made, probes_made);
        if (c.made) {
            ASSERT_NE(nullptr, probe_patcher);
            EXPECT_STREQ("testdevice", jpatcher_get_name(probe_patcher)->s_name);
            object_free(probe_patcher);  // no document: closing the documents leaves it
        }
        jpatcher_closedocuments();
    }
}

// Documents this program wrote before its numbering began again at 0.1.0 carry 8.1.10, older
// ones 5 to 7: none of them is newer than the release.
TEST_F(ReceiverDeviceFiles, CheckVersionWarnsOfANewerMajorVersionOnly)
{
    int32_t release = -1;
    zol_releasenumbers(&release, nullptr, nullptr);
    ASSERT_LT(release, 5);  // the rows below are written for the numbering before major 5
    struct Case {
        t_ptr_int major;
        bool warned;
    };
    // With release 0, majors 1, 4, 9 and 15 warn, while 0, 5, 7, 8 and -1 stay silent. The last
    // row has zeros in its low 32 bits: cut down to 32 bits it would read as 0 and lose its
    // warning.
    const Case cases[] = {{release, false},     {release + 1, true}, {4, release < 4},
                          {5, false},           {7, false},          {8, false},
                          {9, true},            {15, true},          {-1, false},
                          {t_ptr_int{1} << 40, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.major);
        // The first four lines of the message, which are compared whole; the number is printed as
        // it was sent, even the one beyond 32 bits.
        const std::vector<std::string> warning = {
            "You are opening a patcher or device created with Zol " + std::to_string(c.major) +
                " in an older",
            std::string("version of the software (") + zol_releaseversion() +
                "). It's possible that everything",
            "will work just fine, but please be aware that some functionality",
            "may not be backward-compatible. The newest version of the software",
        };
        ConsoleCapture console;
        // The three numbers travel as pointer-sized arguments. The first varies and the others
        // stay at 2 and 3, so the major number alone decides.
        void *answer = object_method(zol_receiver(), gensym("checkpatcherversion"),
                                     reinterpret_cast<void *>(c.major),
                                     reinterpret_cast<void *>(t_ptr_int{2}),
                                     reinterpret_cast<void *>(t_ptr_int{3}));
        EXPECT_EQ(nullptr, answer);
        std::vector<CapturedLine> lines = console.lines();
        if (!c.warned) {
            EXPECT_TRUE(lines.empty()) << console.joined();
            continue;
        }
        // Must stop on a wrong count, because the checks after it index five lines.
        ASSERT_EQ(5u, lines.size()) << console.joined();
        for (size_t i = 0; i < warning.size(); ++i) EXPECT_EQ(warning[i], lines[i].text);
        // A backward search from position 0 can match just at the start, so 0 means that the line
        // begins with these words; the rest of it is not compared.
        EXPECT_EQ(0u, lines[4].text.rfind("is available from ", 0));
    }
}

}  // namespace receiver_devicefiles_test
}  // namespace
