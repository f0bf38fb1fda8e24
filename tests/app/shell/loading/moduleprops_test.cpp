// SPDX-License-Identifier: GPL-3.0-or-later
/* Module properties read from the modules' ELF files without running them, the reader's
   refusal of damaged files, and the version check of factory modules with its two lines. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/shell/system/elfsection_internal.h"
#include "app/shell/loading/loader.h"
#include "app/shell/loading/moduleprops_internal.h"
#include "app/shell/version_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/box_classes_freed.h"
#include "support/console_capture.h"
#include "zol_path.h"
#include "zol_post.h"

namespace {
namespace moduleprops_test {

// The build supplies this folder of prepared modules. Tests join a file name to it for direct
// reads, or turn it into a folder id through folder_id.
const std::string module_folder = ZOL_TEST_MODULE_DIR;

int16_t folder_id(const std::string &fullname)
{
    return path_folderid(fullname.c_str(), 0);
}

std::vector<char> file_bytes(const std::string &fullname)
{
    std::ifstream in(fullname, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Truncation matters because the damaged-file test rewrites one path for each case. Without it, a
// shorter image would keep the tail of the longer one written before.
void write_bytes(const std::string &fullname, const std::vector<char> &bytes)
{
    std::ofstream out(fullname, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string read_section(const std::string &fullname, size_t capacity = 4096,
                         int32_t *code = nullptr)
{
    // One byte more than the capacity told to the reader, so the buffer is never empty, even for a
    // capacity of 0.
    std::vector<char> out(capacity + 1, '\0');
    size_t size = 0;
    int32_t result = elf_readsection(fullname.c_str(), ".zolprops", out.data(), capacity, &size);
    if (code) *code = result;
    if (result != 0) return "<none>";
    return std::string(out.data(), size);
}

// A constructor can't end a test, so a failed creation shows only as an empty name, which the test
// must assert on before building paths from it. The folder and all it holds go when the object
// leaves scope.
class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zol-props-XXXXXX");
        // mkdtemp overwrites the six X's in the string's own storage, so after success pattern is
        // the real folder name.
        if (mkdtemp(pattern.data())) name = pattern;
    }
    ~TempFolder()
    {
        if (!name.empty()) std::filesystem::remove_all(name);
    }
    std::string name;
};

TEST(ElfSection, ReadsTheNamedSectionOfAModule)
{
    std::string text = read_section(module_folder + "/zol_props_same.zxt64");
    // The section holds the text and its terminating NUL.
    EXPECT_EQ(std::string("{\"q58factoryexternal\" : \"yes\", \"version\" : \"") +
                  zol_releaseversion() + "\"}" + std::string(1, '\0'),
              text);
    EXPECT_EQ("<none>", read_section(module_folder + "/zol_props_none.zxt64"));
    int32_t code = 0;
    // The section's text is longer than 8 bytes, and the expected result is an error, not a
    // shortened text.
    read_section(module_folder + "/zol_props_same.zxt64", 8, &code);  // too small a buffer
    EXPECT_EQ(-1, code);
}

TEST(ElfSection, RefusesDamagedAndForeignFiles)
{
    TempFolder folder;
    ASSERT_FALSE(folder.name.empty());
    const std::vector<char> good = file_bytes(module_folder + "/zol_props_same.zxt64");
    // An ELF64 header takes 64 bytes. The cases below patch bytes up to index 63 and cut the image
    // at 63, so a smaller file would make them meaningless or out of range.
    ASSERT_GT(good.size(), 64u);

    struct Case { const char *what; std::vector<char> bytes; };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not elf", std::vector<char>(good.size(), 'x')});
    // 4 bytes leave just the ELF magic, 40 stop right before the section table offset, and 63 lack
    // the header's last byte. The other two keep a whole header but lose half the file or its
    // final byte.
    for (size_t length : {size_t{4}, size_t{40}, size_t{63}, good.size() / 2, good.size() - 1})
        cases.push_back({"truncated", std::vector<char>(good.begin(), good.begin() +
                                                        static_cast<std::ptrdiff_t>(length))});
    std::vector<char> far_table = good;  // section table past the end of the file
    // Bytes 40 to 47 hold the section table offset. Filled with 0x7f they give a huge value that
    // is still positive when read as a signed 64-bit number.
    for (int i = 40; i < 48; ++i) far_table[static_cast<size_t>(i)] = '\x7f';
    cases.push_back({"table offset", far_table});
    std::vector<char> many = good;  // more sections than the table holds
    // The section count is little-endian at bytes 60 and 61, so these give 0x0fff, or 4095
    // sections. At 64 bytes an entry the table would need 262,080 bytes.
    many[60] = '\xff';
    many[61] = '\x0f';
    cases.push_back({"section count", many});
    std::vector<char> names = good;  // the names section index past the count
    // Bytes 62 and 63 hold the index of the section with the section names, here 65535.
    names[62] = '\xff';
    names[63] = '\xff';
    cases.push_back({"names index", names});
    std::vector<char> bad_class = good;
    // Byte 4 is the ELF class, 1 for 32-bit and 2 for 64-bit; 7 is neither.
    bad_class[4] = 7;
    cases.push_back({"class", bad_class});

    const std::string file = folder.name + "/damaged.zxt64";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The five truncated cases share one label, so the size tells them apart in a failure.
        SCOPED_TRACE(c.bytes.size());
        write_bytes(file, c.bytes);
        EXPECT_EQ("<none>", read_section(file));
    }
    EXPECT_EQ("<none>", read_section(folder.name + "/missing.zxt64"));

    // Another machine's module keeps readable properties: the reader does not care whose it is.
    std::vector<char> foreign = good;
    // The machine field is little-endian at bytes 18 and 19, so both are set to read 0x00b7, or
    // 183.
    foreign[18] = '\xb7';  // aarch64
    foreign[19] = 0;
    write_bytes(file, foreign);
    EXPECT_NE("<none>", read_section(file));
}

// Puts the module folder on the search path for the length of each test, so modules can be found
// both by folder id and by search.
class ModuleProperties : public testing::Test {
protected:
    void SetUp() override
    {
        module_path = folder_id(module_folder);
        // The tests use 0 to mean the search path, so a real folder must have a different id, here
        // a negative one. A failure skips the test body, but TearDown still runs.
        ASSERT_LT(module_path, 0);
        path_addpath(module_path, 0, 0);
    }
    void TearDown() override
    {
        path_removepath(module_path);
    }
    int16_t module_path = 0;
};

TEST_F(ModuleProperties, OnlySymbolValuesAreKept)
{
    struct Case { const char *file; const char *key; const char *want; };
    const Case cases[] = {
        {"zol_props_same.zxt64", "q58factoryexternal", "yes"},
        {"zol_props_same.zxt64", "version", zol_releaseversion()},
        {"zol_props_earlier.zxt64", "version", "8.1.10"},
        {"zol_props_noversion.zxt64", "maker", "us"},
        {"zol_props_number.zxt64", "q58factoryexternal", nullptr},  // a number
        {"zol_props_number.zxt64", "version", "9.0.0"},
        {"zol_props_malformed.zxt64", "q58factoryexternal", nullptr},
        {"zol_props_none.zxt64", "q58factoryexternal", nullptr},
        {"zol_props_nowhere.zxt64", "q58factoryexternal", nullptr},
    };
    ConsoleCapture console;
    // The explicit int16_t keeps both list elements of one type, which the loop's deduction
    // requires.
    for (int16_t path : {module_path, int16_t{0}}) {  // 0: found along the search path
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.file) + " " + c.key + " " + std::to_string(path));
            t_symbol *value = module_getproperty(gensym(c.file), path, gensym(c.key));
            if (c.want) {
                ASSERT_NE(nullptr, value);
                EXPECT_STREQ(c.want, value->s_name);
            } else {
                EXPECT_EQ(nullptr, value);
            }
        }
    }
    // One capture spans both passes over the table, so lookups of missing files and sections must
    // be silent too.
    EXPECT_TRUE(console.lines().empty()) << console.joined();  // malformed properties say nothing
}

TEST_F(ModuleProperties, ReadIntoATableLeavesOthersAlone)
{
    t_hashtab *table = hashtab_new(0);
    ASSERT_NE(nullptr, table);
    hashtab_storesym(table, gensym("kept"), gensym("before"));
    // The result is 0 here as well as for the good file below, so only the table's size shows that
    // nothing was added.
    EXPECT_EQ(0, module_readproperties("zol_props_malformed.zxt64", module_path, table));
    EXPECT_EQ(1, hashtab_getsize(table));
    EXPECT_EQ(0, module_readproperties("zol_props_thirdparty.zxt64", module_path, table));
    t_symbol *maker = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, hashtab_lookupsym(table, gensym("maker"), &maker));
    EXPECT_EQ(gensym("them"), maker);
    // The entry stored first plus two from the module: 1 + 2 = 3.
    EXPECT_EQ(3, hashtab_getsize(table));
    object_free(table);
}

// line with its "%s" replaced by the release's version text.
std::string with_release(std::string line)
{
    // Only the first "%s" is replaced, and a line without one comes back unchanged.
    const size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, zol_releaseversion());
    return line;
}

TEST_F(ModuleProperties, FactoryVersionIsComparedWithTheRuntimes)
{
    // want is 1 for a newer module, -1 for an older one, and 0 for a match or a module that isn't
    // checked. A missing version counts as 0.0.0, hence -1. A null line means nothing is posted
    // even with warnings on.
    struct Case { const char *file; int16_t path_kind; int32_t want; const char *line; };
    const char *const please = "Please verify your installation and your search paths.";
    const Case cases[] = {
        {"zol_props_same.zxt64", 1, 0, nullptr},
        {"zol_props_earlier.zxt64", 1, 0, nullptr},  // the release's earlier number
        {"zol_props_newer.zxt64", 1, 1,
         "You are using a newer version of 'cls' (8.2.0) than was shipped with Zol %s."},
        {"zol_props_older.zxt64", 1, -1,
         "You are using an older version of 'cls' (7.3.6) than was shipped with Zol %s."},
        {"zol_props_noversion.zxt64", 1, -1,
         "You are using an older version of 'cls' (0.0.0) than was shipped with Zol %s."},
        {"zol_props_number.zxt64", 1, 0, nullptr},      // "q58factoryexternal" not "yes"
        {"zol_props_thirdparty.zxt64", 1, 0, nullptr},  // no such property
        {"zol_props_malformed.zxt64", 1, 0, nullptr},
        {"zol_props_none.zxt64", 1, 0, nullptr},
        {"zol_props_newer.zxt64", 0, 0, nullptr},       // path 0 is never checked
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + std::to_string(c.path_kind));
        int16_t path = c.path_kind ? module_path : 0;
        // The result must be the same for both values; warn decides only whether the two lines are
        // posted.
        for (int32_t warn : {0, 1}) {
            ConsoleCapture console;
            EXPECT_EQ(c.want, module_checkfactoryversion(c.file, path, "cls", warn));
            auto lines = console.lines();
            if (!c.line || !warn) {
                EXPECT_TRUE(lines.empty());
                continue;
            }
            ASSERT_EQ(2u, lines.size());
            EXPECT_EQ(with_release(c.line), lines[0].text);
            EXPECT_EQ(please, lines[1].text);
            for (const CapturedLine &line : lines) {
                EXPECT_EQ(POST_KIND_BUG, line.kind);
                EXPECT_EQ(nullptr, line.source);
            }
        }
    }
}

// Looking up the box class is what loads the module. The class must come back despite the version
// mismatch, so the mismatch warns without blocking the load.
TEST_F(ModuleProperties, NewerModuleLoadsAndWarnsAfterItsClassesExist)
{
    BoxClassesFreed freed{"zol_props_newer", "zol_props_same"};
    ConsoleCapture console;
    t_class *c = class_findbyname(gensym("box"), gensym("zol_props_newer"));
    ASSERT_NE(nullptr, c);
    auto lines = console.lines();
    ASSERT_EQ(2u, lines.size());
    EXPECT_EQ(with_release("You are using a newer version of 'zol_props_newer' (8.2.0) than was "
                           "shipped with Zol %s."),
              lines[0].text);
    // Drops the two lines of the newer module, so the check below sees only what loading the
    // matching one posts.
    console.clear();
    ASSERT_NE(nullptr, class_findbyname(gensym("box"), gensym("zol_props_same")));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

}  // namespace moduleprops_test
}  // namespace
