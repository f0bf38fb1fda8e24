// SPDX-License-Identifier: GPL-3.0-or-later
/* Interface translations: a translations folder with a French table, the saved choice that
   picks it, lookups before and after the table exists, choosing for the next start, the
   start-up guard of the language preference and the restart it offers, the interfaces
   folder, and formats whose translation may not choose what they read. */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app/prefs/packages/packages_internal.h"
#include "app/prefs/preferences_internal.h"
#include "app/prefs/translation/translation_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "kernel/files/folder_fixtures.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/dialogs/dialogsettings_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "platform/locale_os.h"
#include "tests/app/shell/receiver/receiver_standin.h"
#include "tests/support/application_folder.h"
#include "tests/support/console_capture.h"
#include "tests/support/dialog_standin.h"
#include "tests/support/patcher_new.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_patcher.h"

namespace {
namespace translation_test {

namespace {

// Lays out a translations folder with French tables, interface files and, in some tests, content
// folders and packages, then checks what the program shows, finds and saves. A test writes the
// saved choice through choose, which also loads it as a start of the program would, and then looks
// up texts, formats, files or folders. Setting a language later only saves it, so lookups change
// after the next translation_initfrom. The choice, the tables and the search path are shared by
// the process: the fixture loads without a folder at the end, and tests that extend the search
// path take their folders out again.
const char *const french_table = "\"Open\",Ouvrir\r\n"
                                 "Save,\"Enregistrer, vite\"\n"
                                 "%s: no such file,%s : fichier absent\n"
                                 "%s has %d items,%d éléments dans %s\n"
                                 "Count %d,Compte %n\n"
                                 "Open,Ouvrir maintenant\n"  // a later pair replaces
                                 "%s: no such object,%s : objet inconnu\n";

// The folder offers two codes, fr and xx. Of the files in fr, the .csv and .txt ones are tables,
// while the .json ones must not be read as such. Tests add further folders before they call
// choose.
class Translation : public TempHomeTest {
protected:
    void SetUp() override
    {
        TempHomeTest::SetUp();
        translations.addFolder("fr/interfaces/menus");
        translations.addFile("fr/table.csv", french_table);
        // This table holds quoted pairs separated by spaces, text first and translation second,
        // with a backslash before a quote that belongs to the text.
        translations.addFile("fr/more.txt", "\"Close\" \"Fermer\" \"Quote \\\" in\" \"Guillemet\"");
        translations.addFile("fr/notes.json", "{\"Quit\": \"Quitter\"}");  // no table
        translations.addFile("fr/versioninfo.json", "{\"version\": 7}");
        translations.addFile("fr/interfaces/menus/translated.json", "{}");
        translations.addFolder("xx");  // a code without a known language
        // The tests hand this folder id, not the path, to translation_initfrom.
        ASSERT_EQ(0, path_frompathname(translations.path().c_str(), &folder, nullptr));
    }
    void TearDown() override
    {
        // This has to come before the base class tears down, because loading reads the saved
        // choice from the home folder.
        translation_initfrom(0);  // English, as start-up left it
        TempHomeTest::TearDown();
    }
    // The setting is written first, since loading reads it. A second call in the same test
    // replaces the file and loads afresh.
    void choose(const std::string &json)
    {
        home.addFile("translation2.zolpref", json);
        translation_initfrom(folder);
    }
    TempFolder translations;
    int16_t folder = 0;
};

TEST_F(Translation, WithoutATableTheGivenPointerComesBackElseTheInternedText)
{
    // A local array has an address that no interned text can share, so the pointer comparisons
    // below tell the two answers apart.
    char text[] = "A text no table has";
    // After a reset nothing has been loaded, and the caller's own pointer comes back. Once loading
    // has run, even without a folder, the answer is the interned copy, which does not depend on
    // the caller's buffer.
    translation_reset();
    EXPECT_EQ(text, str_tr(text));
    translation_initfrom(0);
    const char *answer = str_tr(text);
    EXPECT_NE(text, answer);
    EXPECT_EQ(gensym(text)->s_name, answer);
    EXPECT_EQ(nullptr, str_tr(nullptr));
    EXPECT_EQ(nullptr, symbol_tr(nullptr));
    EXPECT_EQ(0, translation_on());
}

// A box of a class that is not there says so in the chosen language.
TEST_F(Translation, AMissingClassIsSaidInTheChosenLanguage)
{
    choose("{\"current_translation\": \"Français (fr)\"}");
    ASSERT_EQ(1, translation_on());
    t_object *patcher = patcher_new_empty();
    ASSERT_NE(nullptr, patcher);
    ConsoleCapture console;
    t_object *box = newobject_strformat(patcher, "@zolclass zpnotranslatedclass "
                                                 "@patching_rect 10 10 50 20");
    // A box is made even though its class is not there; only the message tells of it.
    EXPECT_NE(nullptr, box);
    EXPECT_EQ(1u, console.count("zpnotranslatedclass : objet inconnu"));
    // The English wording must not appear beside the French one.
    EXPECT_EQ(0u, console.count("zpnotranslatedclass: no such object"));
    object_free(patcher);
}

TEST_F(Translation, TheFrenchTableTranslatesItsKeysOnly)
{
    // A table that cannot be read (a file the system refuses to read, even to its
    // administrator), listed first: skipped, and the tables after it are still read.
    std::error_code error;
    // The leading 0 puts this name ahead of more.txt and table.csv.
    std::filesystem::create_symlink("/proc/self/clear_refs", translations.at("fr/0dead.csv"),
                                    error);
    choose("{\"current_translation\": \"Français (fr)\"}");
    ASSERT_EQ(1, translation_on());
    EXPECT_EQ(2, translation_count());
    EXPECT_EQ(gensym("Français (fr)"), translation_selected());
    struct Case {
        const char *text;
        const char *want;
    };
    // "Open" stands twice in the table and the later pair counts. "Quit" has a pair only in
    // notes.json, so it comes back unchanged.
    const Case cases[] = {
        {"Open", "Ouvrir maintenant"}, {"Save", "Enregistrer, vite"}, {"Close", "Fermer"},
        {"Quote \" in", "Guillemet"},  {"Quit", "Quit"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_STREQ(c.want, str_tr(c.text));
        // The symbol form gives the interned symbol of the translated text, so it can be compared
        // by pointer.
        EXPECT_EQ(gensym(c.want), gensym_tr(c.text));
    }
}

TEST_F(Translation, TheSavedChoiceMatchesByLanguageCode)
{
    struct Case {
        const char *setting;
        int32_t chosen;
    };
    // What counts is the code, bare or in parentheses: "French (fr)" in extra quotes picks the
    // same folder as "Français (fr)". A code without a folder, such as de, an empty or missing
    // entry and unreadable text all end in English.
    const Case cases[] = {
        {"{\"current_translation\": \"Français (fr)\"}", 1},
        {"{\"current_translation\": \"fr\"}", 1},
        {"{\"current_translation\": \"\\\"French (fr)\\\"\"}", 1},
        {"{\"current_translation\": \"en\"}", 0},
        {"{\"current_translation\": \"English (en)\"}", 0},
        {"{\"current_translation\": \"\"}", 0},
        {"{\"current_translation\": \"Deutsch (de)\"}", 0},
        {"{\"other\": 1}", 0},
        {"not json", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.setting);
        ConsoleCapture console;
        choose(c.setting);
        EXPECT_EQ(c.chosen, translation_on());
        // The first three cases load French, so the English ones that follow also show that
        // loading drops the table used before.
        EXPECT_STREQ(c.chosen ? "Ouvrir maintenant" : "Open", str_tr("Open"));
        // A setting that is no JSON is named with the reader's reason.
        const bool json = c.setting[0] == '{';
        EXPECT_EQ(json ? 0u : 1u,
                  console.debugCount("dictionary_read error in translation2.zolpref:\n"));
        EXPECT_EQ(json ? 0u : 1u,
                  console.debugCount("parsing object, possible missing initial '{' character: "
                                     "line=1, char=2, text='...n'"));
    }
    // The fixture's end reads the saved choice again.
    std::filesystem::remove(home.at("translation2.zolpref"));
}

TEST_F(Translation, SettingAChoiceSavesItForTheNextStartOnly)
{
    choose("{\"current_translation\": \"en\"}");
    // The choice is written to the file at once, but the tables are left alone, as the lookup
    // below shows.
    translation_set(gensym("Français (fr)"));
    EXPECT_EQ(gensym("Français (fr)"), translation_selected());
    EXPECT_STREQ("Open", str_tr("Open"));  // the table in use stays
    EXPECT_NE(std::string::npos,
              file_contents(home.at("translation2.zolpref")).find("Français (fr)"));
    translation_initfrom(folder);  // the next start
    EXPECT_STREQ("Ouvrir maintenant", str_tr("Open"));

    struct Case {
        const char *name;
    };
    const Case english[] = {{""}, {"en"}, {"English (en)"}};
    for (const Case &c : english) {
        SCOPED_TRACE(c.name);
        // French is chosen first on every turn, so that each spelling of English is seen to change
        // something.
        translation_set(gensym("fr"));
        translation_set(gensym(c.name));
        EXPECT_EQ(gensym("English (en)"), translation_selected());
    }
    // Null is accepted too, and English is still the selection after it.
    translation_set(nullptr);
    EXPECT_EQ(gensym("English (en)"), translation_selected());
}

TEST_F(Translation, AnUnknownNameIsRefusedAndNothingSaved)
{
    choose("{\"current_translation\": \"en\"}");
    translation_set(gensym("fr"));
    // Taken after fr was saved, so the comparison below would show any write made for the refused
    // name.
    std::string saved = file_contents(home.at("translation2.zolpref"));
    ConsoleCapture console;
    // There is no de folder among the translations, so the name is reported and fr stays selected.
    translation_set(gensym("de"));
    EXPECT_EQ(1u, console.count("de: no such translation"));
    EXPECT_EQ(saved, file_contents(home.at("translation2.zolpref")));
    EXPECT_EQ(gensym("fr"), translation_selected());
}

TEST_F(Translation, ThePreferenceChangesNothingWhileTheFileIsReadAtStartUp)
{
    t_object *app = zol_receiver();
    ASSERT_NE(nullptr, app);
    choose("{\"current_translation\": \"en\"}");
    // While the guard is up, setting the attribute changes no selection, writes no file, prints
    // nothing and asks nothing.
    translation_setguard();  // as at start-up, until the preferences file is read
    {
        ConsoleCapture console;
        DialogStandIn person;
        object_attr_setsym(app, gensym("translation"), gensym("fr"));
        EXPECT_EQ(gensym("English (en)"), translation_selected());
        EXPECT_EQ(0u, console.lines().size());
        EXPECT_TRUE(person.asked.empty());
        EXPECT_EQ("{\"current_translation\": \"en\"}",
                  file_contents(home.at("translation2.zolpref")));
    }
    // This notice lowers the guard. The same attribute call that had no effect above now selects
    // fr and prints the restart message.
    prefwatchers_notify(1, 0);  // the file has been read
    ConsoleCapture console;
    object_attr_setsym(app, gensym("translation"), gensym("fr"));
    EXPECT_EQ(gensym("fr"), translation_selected());
    EXPECT_EQ(gensym("fr"), object_attr_getsym(app, gensym("translation")));
    EXPECT_EQ(1u, console.count("Restart Zol to change Zol Translation."));
}

// A plain counter outside the test, because the function that raises it is called through a method
// pointer and cannot carry state of its own. Tests set it to 0 before they use it.
int relaunches = 0;

void *count_relaunch(t_object *) noexcept
{
    ++relaunches;
    return nullptr;
}

TEST_F(Translation, AChangedLanguageOffersARestartThatRelaunchesOnOK)
{
    t_object *app = zol_receiver();
    ASSERT_NE(nullptr, app);
    choose("{\"current_translation\": \"en\"}");
    prefwatchers_notify(1, 0);  // start-up is over
    // The relaunch message goes to the counting function, so pressing OK can be tested without a
    // real restart.
    ReceiverStandIn relaunch("relaunchzol", as_method(count_relaunch), 0);
    struct Case {
        const char *why;
        int32_t button;
        int32_t suppressed;
        size_t asked;
        int relaunched;
    };
    // Buttons count from 1 in the order shown, so 1 is OK and 2 is Cancel. The suppressed case is
    // set to answer OK as well, yet it expects 0 relaunches, because a question that is not asked
    // cannot be agreed to.
    const Case cases[] = {
        {"cancel", 2, 0, 1, 0},
        {"ok", 1, 0, 1, 1},
        {"suppressed", 1, 1, 0, 0},  // not asked: no restart
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        relaunches = 0;
        DialogStandIn person;
        person.button = c.button;
        ConsoleCapture console;
        dialog_setsuppressed(c.suppressed);
        // From the second case on, fr is already selected; setting it again still prints the
        // message and offers the restart.
        object_attr_setsym(app, gensym("translation"), gensym("fr"));
        // Suppression ends before the checks, since a fatal one would leave the test and carry the
        // setting into later tests.
        dialog_setsuppressed(0);
        EXPECT_EQ(gensym("fr"), translation_selected());
        EXPECT_EQ(1u, console.count("Restart Zol to change Zol Translation."));
        EXPECT_EQ(c.relaunched, relaunches);
        // Fatal, because the lines below index the first question.
        ASSERT_EQ(c.asked, person.asked.size());
        if (c.asked == 0) continue;
        EXPECT_EQ("Restart Zol?", person.asked[0].message);
        EXPECT_EQ("Restart Zol to change Zol Translation", person.asked[0].explanation);
        EXPECT_EQ((std::vector<std::string>{"OK", "Cancel"}), person.asked[0].buttons);
    }
}

TEST_F(Translation, ARestartOfferedFromAnotherThreadIsAskedOnTheMainThread)
{
    t_object *app = zol_receiver();
    ASSERT_NE(nullptr, app);
    choose("{\"current_translation\": \"en\"}");
    prefwatchers_notify(1, 0);
    ReceiverStandIn relaunch("relaunchzol", as_method(count_relaunch), 0);
    relaunches = 0;
    DialogStandIn person;
    person.button = 1;
    // The attribute is set away from the main thread, where the question must not come up.
    std::thread other([app] { object_attr_setsym(app, gensym("translation"), gensym("fr")); });
    // Joining first means that the thread has done all it will do, so the checks for no question
    // and no relaunch are not made too early. It also orders its access to the plain counter.
    other.join();
    EXPECT_TRUE(person.asked.empty());
    EXPECT_EQ(0, relaunches);
    sched_dequeue();  // the main thread's next queue pass
    EXPECT_EQ(1u, person.asked.size());
    EXPECT_EQ(1, relaunches);
}

TEST_F(Translation, InterfaceFilesOfTheTranslationAreFoundThere)
{
    choose("{\"current_translation\": \"fr\"}");
    // Runs after choose, since the content folders depend on the language that was loaded.
    contentfolders_init();
    int16_t found = 0;
    ASSERT_EQ(0, translation_getinterfacepath("translated.json", &found));
    int16_t menus = 0;
    // Despite the variable's name, this is the id of fr/interfaces itself. The file lies one level
    // deeper, in menus, yet the answer is the top folder.
    ASSERT_EQ(0, path_frompathname(translations.at("fr/interfaces").c_str(), &menus, nullptr));
    EXPECT_EQ(menus, found);
    int16_t standard = interface_findfolder();
    found = 0;
    // The translation has no such file, so the standard interface folder is given. When that
    // folder cannot be found, the answer is -1 and found stays 0.
    EXPECT_EQ(standard ? 0 : -1, translation_getinterfacepath("standard.json", &found));
    EXPECT_EQ(standard, found);
    // The file exists, but without a place for the folder id the call fails.
    EXPECT_EQ(-1, translation_getinterfacepath("translated.json", nullptr));
}

TEST_F(Translation, ATranslatedFormatIsUsedOnlyWhenItReadsTheSameArguments)
{
    choose("{\"current_translation\": \"fr\"}");
    char out[256];
    struct Case {
        const char *format;
        const char *want;
    };
    // The result is the length of the translated text: "a.txt : fichier absent" has 22 characters.
    EXPECT_EQ(22, strformat_tr(out, "%s: no such file", "a.txt"));
    EXPECT_STREQ("a.txt : fichier absent", out);
    // The French format takes %d before %s, so it would read the string's pointer as a number. The
    // conversions have to match in order as well as in kind, or the original is used.
    EXPECT_EQ(15, strformat_tr(out, "%s has %d items", "box", 3));  // swapped: the original
    EXPECT_STREQ("box has 3 items", out);
    EXPECT_EQ(7, strformat_tr(out, "Count %d", 5));  // %n refused: the original
    EXPECT_STREQ("Count 5", out);
    // The size of 6 counts the closing zero, which leaves five characters. The answer is the 5
    // written, not the 22 the whole text would need.
    EXPECT_EQ(5, strnformat_tr(out, 6, "%s: no such file", "a.txt"));  // bounded
    EXPECT_STREQ("a.txt", out);

    std::string longer(5000, 'x');  // no bound here: the caller's buffer holds it all
    // The buffer must hold the 5002 characters and the closing zero, as the call is given no size.
    std::string big(6000, '\0');
    EXPECT_EQ(5002, strformat_tr(big.data(), "%s!!", longer.c_str()));
    EXPECT_TRUE(longer + "!!" == std::string(big.c_str()));  // not printed: too long
}

TEST_F(Translation, TheLanguageChoicesNameEveryTranslation)
{
    choose("{\"current_translation\": \"en\"}");
    // Comes after choose, because the list of choices is built from the translations folder that
    // was loaded.
    translation_definepreference();
    t_object *app = zol_receiver();
    ASSERT_NE(nullptr, app);
    t_object *attribute = class_attr_get(object_class(app), gensym("translation"));
    ASSERT_NE(nullptr, attribute);
    // A count of 0 and a null pointer ask the call to allocate the atoms, so they are freed at the
    // end.
    int32_t ac = 0;
    t_atom *av = nullptr;
    ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(attribute, gensym("enumvals"), &ac, &av));
    // Each entry is the native name of the code's first installed locale with the code, or the
    // bare code when no installed locale speaks it ("xx").
    const std::vector<std::string> locales = os_locale_installed(nullptr);
    // The expected name is worked out from the locales of the machine, because a system without a
    // French locale lists the bare "fr".
    auto entry = [&](const char *code) {
        std::string native = os_locale_languagename(code, locales, os_locale_language);
        return native.empty() ? std::string(code) : native + " (" + code + ")";
    };
    const std::vector<std::string> want = {entry("en"), entry("fr"), entry("xx")};
    // Fatal, since the loop below indexes both lists by this count.
    ASSERT_EQ(static_cast<int32_t>(want.size()), ac);
    for (int32_t i = 0; i < ac; ++i) EXPECT_EQ(want[i], atom_getsym(&av[i])->s_name) << i;
    EXPECT_EQ("xx", want[2]);
    sysmem_freeptr(av);
}

// Gives 0 when the path cannot be turned into an id, so a caller can test for a folder that was
// not made.
int16_t folder_id(const std::string &name)
{
    int16_t id = 0;
    return path_frompathname(name.c_str(), &id, nullptr) == 0 ? id : 0;
}

TEST_F(Translation, TranslatedHelpFoldersReplaceTheApplicationsOnTheSearchPath)
{
    char support[ZOL_PATH_MAX] = {};
    ASSERT_EQ(0, path_topotentialname(path_getsupportpath(), "", support, 0));
    std::string help = std::string(support) + "/help";
    std::error_code error;
    // Noted before the folders are made, so that the end of the test deletes the help folder only
    // if it was not there at first.
    bool had_help = std::filesystem::exists(help, error);
    std::filesystem::create_directories(help + "/p05topics", error);
    int16_t original = folder_id(help + "/p05topics");
    ASSERT_NE(0, original);
    path_build(pathlist_searchlist(), original, 1);
    // The folder has to be on the search path to begin with, or its absence later would prove
    // nothing.
    ASSERT_NE(nullptr, pathlist_find(pathlist_searchlist(), original));
    // p05topics shares its name with an application folder and must replace it. p05new and
    // p05pages have no namesake and are simply added.
    translations.addFolder("fr/help/p05topics");
    translations.addFolder("fr/help/p05new");
    translations.addFolder("fr/content/p05pages");

    choose("{\"current_translation\": \"fr\"}");
    // The folders are exchanged here; choosing the language beforehand only decides which ones are
    // used.
    contentfolders_init();
    int16_t translated = folder_id(translations.at("fr/help/p05topics"));
    int16_t added = folder_id(translations.at("fr/help/p05new"));
    int16_t pages = folder_id(translations.at("fr/content/p05pages"));
    EXPECT_EQ(nullptr, pathlist_find(pathlist_searchlist(), original));
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), translated));
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), added));
    EXPECT_NE(nullptr, pathlist_find(pathlist_searchlist(), pages));

    // The search path outlives the test, so the added folders are taken off it again.
    for (int16_t path : {translated, added, pages}) pathlist_removepath(path, 1);
    std::filesystem::remove_all(help + "/p05topics", error);
    if (!had_help) std::filesystem::remove_all(help, error);
}

// The translated docs replace the application's docs subfolders of their names; tours and
// extras replace theirs and the application's folder itself, and the translated extras folder
// is the one the Extras menu lists.
TEST_F(Translation, TranslatedDocsToursAndExtrasReplaceTheApplications)
{
    char support[ZOL_PATH_MAX] = {};
    ASSERT_EQ(0, path_topotentialname(path_getsupportpath(), "", support, 0));
    struct Case {
        const char *kind;
        bool folder_replaced;  // the application's folder itself leaves the search path
    };
    const Case cases[] = {{"docs", false}, {"tours", true}, {"extras", true}};
    std::vector<std::string> made;  // folders of the support folder this test made
    std::error_code error;
    for (const Case &c : cases) {
        std::string own = std::string(support) + "/" + c.kind;
        // The check comes before create_directories, which would make the folder exist and hide
        // that the test made it.
        if (!std::filesystem::exists(own, error)) made.push_back(own);
        std::filesystem::create_directories(own + "/p05old", error);
        std::filesystem::create_directories(own + "/p05kept", error);
        int16_t top = folder_id(own);
        ASSERT_NE(0, top);
        // Adds the application's whole folder of this kind with its subfolders, which gives the
        // translation something to replace.
        path_build(pathlist_searchlist(), top, 1);
        translations.addFolder(std::string("fr/") + c.kind + "/p05old");
        translations.addFolder(std::string("fr/") + c.kind + "/p05new");
    }
    // No translation has been loaded in this test yet, so there is no translated extras folder.
    EXPECT_EQ(0, translation_getextrasfolder());

    choose("{\"current_translation\": \"fr\"}");
    contentfolders_init();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        std::string own = std::string(support) + "/" + c.kind;
        std::string translated = translations.at(std::string("fr/") + c.kind);
        t_pathlist_node **list = pathlist_searchlist();
        EXPECT_EQ(nullptr, pathlist_find(list, folder_id(own + "/p05old")));
        EXPECT_NE(nullptr, pathlist_find(list, folder_id(translated + "/p05old")));
        EXPECT_NE(nullptr, pathlist_find(list, folder_id(translated + "/p05new")));
        // p05kept has no translated counterpart, so it stays even where the folder above it is
        // replaced.
        EXPECT_NE(nullptr, pathlist_find(list, folder_id(own + "/p05kept")));  // not translated
        // For docs the application's folder stays and the translated one is not added. For tours
        // and extras it is the reverse.
        EXPECT_EQ(!c.folder_replaced, pathlist_find(list, folder_id(own)) != nullptr);
        EXPECT_EQ(c.folder_replaced, pathlist_find(list, folder_id(translated)) != nullptr);
    }
    EXPECT_EQ(folder_id(translations.at("fr/extras")), translation_getextrasfolder());

    for (const Case &c : cases) {
        std::string own = std::string(support) + "/" + c.kind;
        // The ids are looked up from paths, so the search path is cleared while the folders still
        // exist.
        pathlist_removepath(folder_id(own), 1);
        pathlist_removepath(folder_id(own + "/p05kept"), 1);
        pathlist_removepath(folder_id(translations.at(std::string("fr/") + c.kind)), 1);
        for (const char *sub : {"/p05old", "/p05new"})
            pathlist_removepath(folder_id(translations.at(std::string("fr/") + c.kind) + sub), 1);
        std::filesystem::remove_all(own + "/p05old", error);
        std::filesystem::remove_all(own + "/p05kept", error);
    }
    // The loop variable is a path and hides the fixture's folder id of the same name, which the
    // call after the loop uses again.
    for (const std::string &folder : made) std::filesystem::remove_all(folder, error);
    translation_initfrom(folder);  // English again: no translated extras
    EXPECT_EQ(0, translation_getextrasfolder());
}

// A translated package stands in for the package of its name, whose own folders still serve
// what the translation lacks; one without a namesake is a package of its own. English keeps
// the packages as they are.
TEST_F(Translation, TranslatedPackagesStandInForTheirNamesakes)
{
    TempFolder application;
    application.addFolder("packages/alpha/help");
    application.addFolder("packages/alpha/media");
    application.addFolder("packages/beta/help");
    translations.addFolder("fr/packages/alpha/help");
    translations.addFolder("fr/packages/gamma/help");
    // Declared after the temporary folder, so it ends first and the application folder never
    // points to a deleted one.
    AsApplicationFolder as_application(folder_id(application.path()));
    std::string own = application.at("packages");
    std::string french = translations.at("fr/packages");
    struct Case {
        const char *setting;
        const char *subfolder;
        std::vector<std::string> want;
    };
    // The order matters: the French alpha takes the place of the application's alpha, beta
    // follows, and gamma, which exists only in French, comes last. French alpha has no media
    // folder, so the application's own is listed. In English gamma is gone.
    const Case cases[] = {
        {"fr", "help", {french + "/alpha/help", own + "/beta/help", french + "/gamma/help"}},
        {"fr", "media", {own + "/alpha/media"}},
        {"en", "help", {own + "/alpha/help", own + "/beta/help"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.subfolder);
        choose(std::string("{\"current_translation\": \"") + c.setting + "\"}");
        std::vector<int16_t> want;
        // The list under test holds folder ids, so the expected paths are turned into ids before
        // the two are compared.
        for (const std::string &name : c.want) want.push_back(folder_id(name));
        EXPECT_EQ(want, packages_createsubpathlist(c.subfolder));
    }

    choose("{\"current_translation\": \"fr\"}");
    EXPECT_EQ(folder_id(french + "/alpha"), packages_getpackagepath("alpha"));
    EXPECT_EQ(folder_id(french + "/gamma"), packages_getpackagepath("gamma"));
    EXPECT_EQ(folder_id(own + "/beta"), packages_getpackagepath("beta"));
    // The scan puts the package folders on the search path, where the same rule must hold: French
    // help for alpha, the application's media, and not both help folders.
    packages_scan();
    t_pathlist_node **list = pathlist_searchlist();
    EXPECT_NE(nullptr, pathlist_find(list, folder_id(french + "/alpha/help")));
    EXPECT_NE(nullptr, pathlist_find(list, folder_id(own + "/alpha/media")));
    EXPECT_EQ(nullptr, pathlist_find(list, folder_id(own + "/alpha/help")));
    EXPECT_NE(nullptr, pathlist_find(list, folder_id(french + "/gamma/help")));
    // The application's alpha is named by its media folder here, the part of it that was found on
    // the search path.
    for (const std::string &name :
         {french + "/alpha", french + "/gamma", own + "/alpha/media", own + "/beta"})
        pathlist_removepath(folder_id(name), 1);

    choose("{\"current_translation\": \"en\"}");
    // gamma has no folder among the application's packages, so in English its name leads to 0.
    EXPECT_EQ(0, packages_getpackagepath("gamma"));
    EXPECT_EQ(folder_id(own + "/alpha"), packages_getpackagepath("alpha"));
}

}  // namespace

}  // namespace translation_test
}  // namespace
