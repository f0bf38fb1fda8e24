// SPDX-License-Identifier: GPL-3.0-or-later
/* The information files: made from the scanner's caches after a scan ends well (on the main
   thread, by name, with encoded names, kept when unchanged, stale ones deleted, the blacklist,
   the dead files), and made directly from the plug-in folders when the scanner is not used
   (the standard folders, the registry stand-in's folder, VST3 folders, removed plug-ins). */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "support/atoms.h"
#include "support/console_capture.h"
#include "tests/modules/pluginpaths/pluginpaths_fixture.h"
#include "zol_path.h"

namespace scan_files_test {

namespace {

using namespace pluginpaths_test;

// Checks which information files end up in the VSTs and VST3s folders under the test's home, which
// are filled by two routes. On the first, cache files written by the test are converted once a
// scan has ended well and the main queue runs. On the second, entries are built straight from the
// plug-in folders, through prepare() or a reset scan. Tests write their input first, run one
// route, then list the folders or read single files back.
class PluginFiles : public PluginPathsTest {
protected:
    void SetUp() override
    {
        PluginPathsTest::SetUp();
        // The link goes into the support folder that the base set-up has just made, and it must
        // exist before a scan looks for the scanner.
        use_scanner(ZOL_SCANNER_DOUBLE);
    }
    void write(const std::string &relative, const std::string &text)
    {
        // Parent folders are made on demand, so a deep path such as a bundle's inner binary needs
        // no preparation. Writing the same path again replaces the old text.
        std::filesystem::create_directories(std::filesystem::path(home.at(relative)).parent_path());
        std::ofstream(home.at(relative)) << text;
    }
    std::set<std::string> files(const char *folder)
    {
        std::set<std::string> names;
        std::error_code ignored;
        // With an error code the iterator starts at its end when the folder cannot be opened, so a
        // missing folder reads as an empty set instead of throwing.
        for (const auto &entry : std::filesystem::directory_iterator(home.at(folder), ignored))
            names.insert(entry.path().filename().string());
        return names;
    }
    // A scan that ends well, then the main thread's turn.
    void scan_and_convert()
    {
        request(nullptr);
        // finished() waits for both the complete message and the end of the scan thread.
        // Conversion is left to the main queue, so draining it any earlier could miss the work. A
        // failed assertion returns from this helper alone.
        ASSERT_TRUE(step_until([this] { return finished(); }));
        drain_main_queue();
    }
    // The information file as a dictionary; null when it cannot be read.
    t_dictionary *read_info(const std::string &folder, const std::string &name)
    {
        int16_t path = 0;
        if (path_frompathname(home.at(folder).c_str(), &path, nullptr) != 0) return nullptr;
        t_dictionary *d = nullptr;
        dictionary_read(name.c_str(), path, &d);
        return d;
    }
    std::string text_of(t_dictionary *d, const char *key)
    {
        const char *text = nullptr;
        // A missing dictionary, key or text gives the same marker, so a comparison fails with a
        // readable value instead of following a null pointer.
        if (!d || dictionary_getstring(d, gensym(key), &text) != ZOL_ERR_NONE || !text)
            return "<missing>";
        return text;
    }
    // Comparing the number before and after a pass shows whether a file was replaced by a new one.
    // A missing file gives 0.
    ino_t inode(const std::string &relative)
    {
        struct stat info {};
        return stat(home.at(relative).c_str(), &info) == 0 ? info.st_ino : 0;
    }
    void prepare()
    {
        // The entry is a function pointer kept in the symbol's s_thing, so it is cast back to its
        // real type before the call.
        reinterpret_cast<intptr_t (*)(void *)>(gensym("##pluginpaths##")->s_thing)(nullptr);
    }
};

// Each element exercises one rule: two plug-ins sharing a name, a name with a slash and a colon, a
// missing uid, an empty name, and a format that is not VST. BLACKFILE is a placeholder that
// with_blackfile replaces.
const char *const vst_cache = R"(<?xml version="1.0" encoding="UTF-8"?>
<KNOWNPLUGINS>
  <PLUGIN name="Reverb" category="Fx" file="/p/a.so" format="VST" manufacturer="M" uid="1a2b"/>
  <PLUGIN name="Reverb" category="Spatial" file="/p/b.so" format="VST" manufacturer="M" uid="zz"/>
  <PLUGIN name="A/B:C" category="Synth" file="/p/c.so" format="VST" manufacturer="N"
          uid="ffffffff"/>
  <PLUGIN name="Lone" category="Fx" file="/p/d.so" format="VST" manufacturer="N"/>
  <PLUGIN name="" category="Fx" file="/p/e.so" format="VST" manufacturer="N" uid="1"/>
  <PLUGIN name="Unit" category="Fx" file="/p/f" format="AU" manufacturer="N" uid="1"/>
  <BLACKLISTED id="BLACKFILE"/>
  <BLACKLISTED id=""/>
  <BLACKLISTED id="not/a/real/Thing.so"/>
</KNOWNPLUGINS>
)";

const char *const vst3_cache = R"(<KNOWNPLUGINS>
  <PLUGIN name="Single" category="Instrument" file="/p/s.vst3" format="VST3" manufacturer="S"
          uid="10"/>
</KNOWNPLUGINS>
)";

std::string with_blackfile(const std::string &cache, const std::string &file)
{
    std::string text = cache;
    // The 9 is the length of BLACKFILE. The cache must contain that word, since replacing at npos
    // throws std::out_of_range.
    text.replace(text.find("BLACKFILE"), 9, file);
    return text;
}

TEST_F(PluginFiles, ACacheBecomesOneFilePerPluginOnTheMainThread)
{
    write("plugs/Bad.so", "");
    write("VST_Scanned_64.xml", with_blackfile(vst_cache, home.at("plugs/Bad.so")));
    write("VST3_Scanned_64.xml", vst3_cache);
    // No plug-in in the cache matches this file, so it is the stale one: still there when the scan
    // ends, gone after the queue has run.
    write("VSTs/Gone.vstinfo", "{}");
    request(nullptr);
    ASSERT_TRUE(step_until([this] { return finished(); }));
    EXPECT_TRUE(files("VSTs").count("Gone.vstinfo"));  // nothing before the main thread's turn
    drain_main_queue();

    // The two Reverbs are told apart by category, while Lone needs no suffix. Slash and colon
    // become their decimal character codes, 47 and 58, so A/B:C cannot turn into a folder path.
    // The nameless and the AU plug-ins give no file.
    EXPECT_EQ((std::set<std::string>{"Reverb_Fx.vstinfo", "Reverb_Spatial.vstinfo",
                                     "A&#47;B&#58;C.vstinfo", "Lone.vstinfo", "_Blacklisted.json"}),
              files("VSTs"));
    EXPECT_EQ(std::set<std::string>{"Single.vst3info"}, files("VST3s"));
    struct Case {
        const char *file;
        const char *plug_name, *manu_name, *juce_id, *category;
        t_atom_long plug_id;
    };
    // The uid is read as hexadecimal into a signed 32-bit number: 1a2b is 4096 + 2560 + 32 + 11 =
    // 6699, and ffffffff is -1. Text that is no number, like zz, and a missing uid both give 0.
    const Case cases[] = {
        {"Reverb_Fx.vstinfo", "Reverb", "M", "/p/a.so", "Fx", 6699},
        {"Reverb_Spatial.vstinfo", "Reverb", "M", "/p/b.so", "Spatial", 0},
        {"A&#47;B&#58;C.vstinfo", "A/B:C", "N", "/p/c.so", "Synth", -1},
        {"Lone.vstinfo", "Lone", "N", "/p/d.so", "Fx", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        t_dictionary *d = read_info("VSTs", c.file);
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.plug_name, text_of(d, "plug_name"));
        EXPECT_EQ(c.manu_name, text_of(d, "manu_name"));
        EXPECT_EQ(c.juce_id, text_of(d, "juce_id"));
        EXPECT_EQ(c.category, text_of(d, "category"));
        // Starts at a value no row expects, so a lookup that leaves it alone cannot pass for an id
        // of 0.
        t_atom_long id = 12345;
        EXPECT_EQ(ZOL_ERR_NONE, dictionary_getlong(d, gensym("plug_id"), &id));
        EXPECT_EQ(c.plug_id, id);
        object_free(d);
    }
    t_dictionary *blacklist = read_info("VSTs", "_Blacklisted.json");
    ASSERT_NE(nullptr, blacklist);
    int32_t count = 0;
    t_atom *atoms = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, dictionary_getatoms(blacklist, gensym("blacklist"), &count, &atoms));
    std::vector<std::string> names;
    for (int32_t i = 0; i < count; ++i) names.push_back(atom_getsym(atoms + i)->s_name);
    // Order follows the cache. The path of the existing file is shortened to its name, the one
    // that leads nowhere is kept whole, and the empty id adds nothing.
    EXPECT_EQ((std::vector<std::string>{"Bad.so", "not/a/real/Thing.so"}), names);
    object_free(blacklist);
}

TEST_F(PluginFiles, AnUnchangedCacheRewritesNothing)
{
    write("VST_Scanned_64.xml", with_blackfile(vst_cache, "x"));
    scan_and_convert();
    ino_t first = inode("VSTs/Lone.vstinfo");
    // Without this check a file that was never made would give 0 both times and compare as
    // unchanged.
    ASSERT_NE(0u, first);
    scan_and_convert();
    EXPECT_EQ(first, inode("VSTs/Lone.vstinfo"));

    // A changed manufacturer is written again.
    std::string changed = with_blackfile(vst_cache, "x");
    // The search text includes the file path because manufacturer N occurs on several plug-ins,
    // and just this one should change.
    const std::string lone = "file=\"/p/d.so\" format=\"VST\" manufacturer=\"N\"";
    changed.replace(changed.find(lone), lone.size(),
                    "file=\"/p/d.so\" format=\"VST\" manufacturer=\"Q\"");
    write("VST_Scanned_64.xml", changed);
    scan_and_convert();
    t_dictionary *d = read_info("VSTs", "Lone.vstinfo");
    EXPECT_EQ("Q", text_of(d, "manu_name"));
    if (d) object_free(d);
}

TEST_F(PluginFiles, ADeadFileEmptiesItsKindAndTheOtherGoesOn)
{
    write("VST_Scanned_64.xml", with_blackfile(vst_cache, "x"));
    write("VST3_Scanned_64.xml", vst3_cache);
    // The dead file names one plug-in, yet the whole VST kind is emptied: the other plug-ins, the
    // blacklist and the older file go too. The VST3 cache is converted as usual.
    write("VST_Dead_64.txt", "Reverb");
    write("VSTs/Old.vstinfo", "{}");
    scan_and_convert();
    EXPECT_EQ(std::set<std::string>{}, files("VSTs"));
    EXPECT_EQ(std::set<std::string>{"Single.vst3info"}, files("VST3s"));
}

TEST_F(PluginFiles, BadCachesGiveNoFilesButStaleOnesStillGo)
{
    struct Case {
        const char *label;
        const char *cache;
    };
    const Case cases[] = {
        {"not XML", "<KNOWNPLUGINS><PLUGIN name=\"Half\""},
        {"no KNOWNPLUGINS", "<OTHER><PLUGIN name=\"X\" format=\"VST\"/></OTHER>"},
        {"empty", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        write("VST_Scanned_64.xml", c.cache);
        // Written again for each row, because the row before has deleted it. An empty folder then
        // proves a deletion and not merely that nothing was created.
        write("VSTs/Stale.vstinfo", "{}");
        scan_and_convert();
        EXPECT_EQ(std::set<std::string>{}, files("VSTs"));
    }
}

TEST_F(PluginFiles, DirectEntriesComeFromThePluginFolders)
{
    write("user/.vst/Acme/Foo.so", "");
    write("user/.vst/VST/Bar.so", "");
    write("user/.vst/Acme/readme.txt", "");
    // This plug-in is a folder: it gives one entry for Baz.vst3, and the Baz.so inside gives none.
    // Qux.vst3 below is a plain file and counts as well.
    write("user/.vst3/Acme/Baz.vst3/Contents/x86_64-linux/Baz.so", "");
    write("user/.vst3/VST3/Qux.vst3", "");
    write("registered/Reg.so", "");
    // The raw string keeps both backslashes, which JSON reads as one, so the key becomes
    // Software\VST.
    write("registry.json", R"({"HKEY_LOCAL_MACHINE": {"Software\\VST": {"VstPluginsPath": ")" +
                               home.at("registered") + "\"}}}");
    prepare();
    EXPECT_EQ((std::set<std::string>{"Foo.vstinfo", "Bar.vstinfo", "Reg.vstinfo"}), files("VSTs"));
    EXPECT_EQ((std::set<std::string>{"Baz.vst3info", "Qux.vst3info"}), files("VST3s"));
    struct Case {
        const char *folder, *file, *plug_name, *manu_name, *plugin;
    };
    // The manufacturer is the name of the folder holding the plug-in, so Acme/Foo.so gives Acme.
    // Folders called VST or VST3 give an empty one.
    const Case cases[] = {
        {"VSTs", "Foo.vstinfo", "Foo", "Acme", "user/.vst/Acme/Foo.so"},
        {"VSTs", "Bar.vstinfo", "Bar", "", "user/.vst/VST/Bar.so"},
        {"VSTs", "Reg.vstinfo", "Reg", "registered", "registered/Reg.so"},
        {"VST3s", "Baz.vst3info", "Baz", "Acme", "user/.vst3/Acme/Baz.vst3"},
        {"VST3s", "Qux.vst3info", "Qux", "", "user/.vst3/VST3/Qux.vst3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        t_dictionary *d = read_info(c.folder, c.file);
        ASSERT_NE(nullptr, d);
        EXPECT_EQ(c.plug_name, text_of(d, "plug_name"));
        EXPECT_EQ(c.manu_name, text_of(d, "manu_name"));
        EXPECT_EQ(home.at(c.plugin), text_of(d, "juce_id"));
        object_free(d);
    }
    int16_t found = 0;
    // Preparation must also make both folders findable by their bare names.
    EXPECT_EQ(0, nameinpath("VSTs", &found));
    EXPECT_EQ(0, nameinpath("VST3s", &found));
}

TEST_F(PluginFiles, ARemovedPluginLosesItsFileAtTheNextPreparation)
{
    write("user/.vst/Acme/Foo.so", "");
    write("user/.vst/Acme/Keep.so", "");
    prepare();
    ASSERT_EQ((std::set<std::string>{"Foo.vstinfo", "Keep.vstinfo"}), files("VSTs"));
    ino_t kept = inode("VSTs/Keep.vstinfo");
    std::filesystem::remove(home.at("user/.vst/Acme/Foo.so"));
    prepare();  // once per run: nothing changes
    EXPECT_EQ((std::set<std::string>{"Foo.vstinfo", "Keep.vstinfo"}), files("VSTs"));
    // Begins a new run as far as the module is concerned; without it the next prepare() would
    // again change nothing and Foo.vstinfo would stay.
    module().restart();
    prepare();
    EXPECT_EQ(std::set<std::string>{"Keep.vstinfo"}, files("VSTs"));
    EXPECT_EQ(kept, inode("VSTs/Keep.vstinfo"));  // complete: left as it was
}

TEST_F(PluginFiles, AResetScanRebuildsTheFoldersDirectly)
{
    write("user/.vst/Acme/Foo.so", "");
    write("VSTs/Stale.vstinfo", "{}");
    t_atom reset = sym_atom("reset");
    request(&reset);
    ASSERT_TRUE(step_until([this] { return finished(); }));
    // The scan thread is gone but the folder is untouched: deleting and rebuilding both wait for
    // the main queue.
    EXPECT_EQ(std::set<std::string>{"Stale.vstinfo"}, files("VSTs"));
    drain_main_queue();
    EXPECT_EQ(std::set<std::string>{"Foo.vstinfo"}, files("VSTs"));
}

TEST_F(PluginFiles, WithTheScannerChosenPreparationAsksForADefaultScan)
{
    object_attr_setlong(application, gensym("vstscanmode"), 1);
    write("user/.vst/Acme/Foo.so", "");
    // Preparation starts this scan itself, so the count that request() would raise is raised here.
    // Otherwise step() would see no scan under way and never let the scan thread's clock move.
    ++scans_started;
    prepare();
    ASSERT_TRUE(step_until([this] { return finished(); }));
    EXPECT_EQ(std::vector<std::string>{home.path()}, scanner_runs());
    EXPECT_EQ(std::set<std::string>{}, files("VSTs"));  // no direct entries
}

TEST_F(PluginFiles, AFileThatCannotBeWrittenIsSkipped)
{
    write("user/.vst/Acme/Foo.so", "");
    write("user/.vst/Acme/Next.so", "");
    // A folder with something in it stands where the file should go, so no file can be put there.
    // Next.so shows that the remaining plug-ins are still handled.
    std::filesystem::create_directories(home.at("VSTs/Foo.vstinfo/in the way"));
    ConsoleCapture console;
    prepare();
    EXPECT_EQ(1u, console.debugCount("could not write scanned VST plugin: Foo.so\n"));
    EXPECT_TRUE(std::filesystem::is_directory(home.at("VSTs/Foo.vstinfo")));
    EXPECT_TRUE(std::filesystem::is_regular_file(home.at("VSTs/Next.vstinfo")));
}

TEST_F(PluginFiles, AKindWhoseFolderCannotBeMadeIsSkipped)
{
    // A plain file takes the folder's name, so the VST kind has nowhere to write while the VST3
    // kind must still be made.
    write("VSTs", "a file where the folder should be");
    write("user/.vst3/Acme/Baz.vst3", "");
    write("user/.vst/Acme/Foo.so", "");
    prepare();
    EXPECT_EQ(std::set<std::string>{"Baz.vst3info"}, files("VST3s"));
}

}  // namespace

}  // namespace scan_files_test
