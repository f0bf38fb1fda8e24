// SPDX-License-Identifier: GPL-3.0-or-later
/* The receiver's Help messages against recording stand-ins: a "unibrowser" class that keeps
   the page, tab and new-window flag it is made with, a "singleinspector" that keeps what it
   inspects, a "jweb" box class that keeps its patcher and address, and stand-ins for the
   receiver's "launchbrowser" and "showtour". Documents are real files on the search path. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/shell/receiver/receiver_help_internal.h"
#include "app/shell/receiver/receiver_internal.h"
#include "app/shell/receiver/receiver_standin.h"
#include "app/shell/system/keystate_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "kernel/object/classes/method_cast.h"
#include "kernel/sched/queue_internal.h"
#include "support/console_capture.h"
#include "support/class_standin.h"
#include "zol_attr.h"
#include "zol_dictionary.h"
#include "zol_path.h"
#include "zol_prefs.h"
#include "zol_string.h"

namespace receiver_help_test {

// One request to open the browser, as its class received it. A newwindow of -1 marks a call with
// the wrong number of atoms, so it cannot pass for a real one.
struct Opened {
    std::string page;  // "(default)" for the default page
    std::string tab;
    t_ptr_int newwindow;
};
std::vector<Opened> opened;
std::vector<t_object *> inspected;
std::vector<std::string> launched;
std::vector<std::string> tours;
// The patcher pointer is a live object that the test has to free, which TearDown() does from this
// record. The address and rectangle are copies.
struct WebView {
    t_object *patcher;
    std::string url;
    std::vector<double> rect;
};
std::vector<WebView> webviews;

// Expects the page, the tab and the new-window flag, in that order. It records them and returns
// null, so no browser object comes into being.
void *browser_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    if (ac != 3) {
        opened.push_back({"(wrong atom count)", "", -1});
        return nullptr;
    }
    const char *page = atom_getsym(&av[0])->s_name;
    opened.push_back({page[0] ? page : "(default)", atom_getsym(&av[1])->s_name,
                      static_cast<t_ptr_int>(atom_getlong(&av[2]))});
    return nullptr;
}

void *inspector_new(t_object *target) noexcept
{
    inspected.push_back(target);
    return nullptr;
}

// Keeps what the web view was made with; the placeholder then stands in for the box.
void *webview_new(t_symbol *, int32_t ac, t_atom *av) noexcept
{
    // The first atom is the patcher and the second the dictionary describing the box, so fewer
    // than two leave nothing to record.
    if (ac < 2) return nullptr;
    auto *d = static_cast<t_dictionary *>(atom_getobj(&av[1]));
    // Stays null if the dictionary has no address, and the record then holds empty text.
    t_symbol *url = nullptr;
    dictionary_getsym(d, gensym("url"), &url);
    int32_t count = 0;
    t_atom *rect = nullptr;
    std::vector<double> r;
    if (dictionary_getatoms(d, gensym("patching_rect"), &count, &rect) == ZOL_ERR_NONE)
        for (int32_t i = 0; i < count; ++i) r.push_back(atom_getfloat(&rect[i]));
    webviews.push_back({static_cast<t_object *>(atom_getobj(&av[0])), url ? url->s_name : "", r});
    return nullptr;
}

void launch_recorder(t_object *, t_symbol *, int16_t ac, t_atom *av) noexcept
{
    // Something other than a symbol is recorded as fixed text, so a wrong argument shows up as a
    // mismatch instead of being dropped.
    launched.push_back(ac > 0 && atom_gettype(av) == atomtype_sym ? atom_getsym(av)->s_name
                                                                   : "(not a symbol)");
}

void tour_recorder(t_object *, t_symbol *name) noexcept
{
    tours.push_back(name ? name->s_name : "");
}

// mkdtemp() replaces the X characters in place, so the pattern becomes the name of the new folder.
// An empty result means it could not be made, and SetUp() stops on that.
std::string make_folder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zol-rhelp-XXXXXX");
    if (!mkdtemp(pattern.data())) return {};
    return pattern;
}

class ReceiverHelp : public testing::Test {
protected:
    void SetUp() override
    {
        opened.clear();
        inspected.clear();
        launched.clear();
        tours.clear();
        webviews.clear();
        folder = make_folder();
        ASSERT_FALSE(folder.empty());
        // The contents do not matter to these tests, but the two suffixes do: a .zolref.xml file
        // leads to a "#zolobject/" page, a .zolvig.xml file to a "#documentation/" page.
        for (const char *name : {"zrh_obj.zolref.xml", "zrh_page.zolvig.xml"})
            std::ofstream(folder + "/" + name) << "<doc/>\n";
        path = path_folderid(folder.c_str(), 0);
        ASSERT_NE(0, path);
        path_addpath(path, 0, 0);
        // Showing a documentation page depends on something being bound here; one test removes the
        // binding to see that the browser then stays shut.
        gensym("##tarvelle_docs##")->s_thing = &docs;
        // No modifier counts as held, so the results do not depend on the real keyboard. Cases
        // that need the Alt key set it themselves.
        keystate_settestmask(0);
    }
    void TearDown() override
    {
        keystate_settestmask(-1);
        gensym("##tarvelle_docs##")->s_thing = nullptr;
        for (const WebView &view : webviews) object_free(view.patcher);
        // The folder leaves the search path before it is deleted, so the path never lists a folder
        // that is gone.
        path_removepath(path);
        std::filesystem::remove_all(folder);
    }
    // Sends through the typed message call and reads the returned pointer as a number, which is
    // how 0, -1 and the window's own 42 reach the tests. The atoms are taken by value because the
    // call wants a pointer it may write through.
    static t_ptr_int send(const char *selector, std::vector<t_atom> atoms = {})
    {
        return reinterpret_cast<t_ptr_int>(typedmess(zol_receiver(), gensym(selector),
                                                     static_cast<int32_t>(atoms.size()),
                                                     atoms.data()));
    }
    static std::vector<t_atom> syms(std::initializer_list<const char *> names)
    {
        std::vector<t_atom> atoms;
        for (const char *name : names) {
            t_atom a;
            atom_setsym(&a, gensym(name));
            atoms.push_back(a);
        }
        return atoms;
    }
    ClassStandIn browser{"nobox", "unibrowser", as_method(browser_new), ZOL_ARG_GIMME};
    ClassStandIn inspector{"nobox", "singleinspector", as_method(inspector_new), 0};
    ClassStandIn webview{"box", "jweb", as_method(webview_new), ZOL_ARG_GIMME};
    ReceiverStandIn launch{"launchbrowser", as_method(launch_recorder), ZOL_ARG_GIMME};
    std::string folder;
    int16_t path = 0;
    // Zero-filled and never sent a message here; the tests need just its address as a non-null
    // binding.
    t_object docs{};  // what the documentation tab would bind
};

// A reference page loses its suffix while a documentation page keeps it. A third atom becomes an
// anchor, so zrh_obj.zolref.xml with "style" and "bar" gives "#zolobject/zrh_obj#bar", and the
// second atom leaves no trace in the page. Text with an address in it goes whole to launchbrowser,
// even when the address is not at its start.
TEST_F(ReceiverHelp, ShowdocOpensFoundFilesAndHandsAddressesOn)
{
    struct Case {
        const char *selector;
        std::vector<const char *> atoms;
        // The modifier mask for the case. With Alt held, "showdoc" asks for a new window, as
        // "opendoc" does without it.
        int alt;
        t_ptr_int result;
        const char *page;  // null: the browser is not opened
        t_ptr_int newwindow;
        const char *launched;  // null: nothing handed to launchbrowser
    };
    const Case cases[] = {
        {"showdoc", {"zrh_obj.zolref.xml"}, 0, 0, "#zolobject/zrh_obj", 0, nullptr},
        {"showdoc", {"zrh_obj.zolref.xml", "style", "bar"}, 0, 0, "#zolobject/zrh_obj#bar", 0,
         nullptr},
        {"showdoc", {"zrh_page.zolvig.xml"}, 0, 0, "#documentation/zrh_page.zolvig.xml", 0,
         nullptr},
        {"showdoc", {"zrh_page.zolvig.xml", "style", "part2"}, 0, 0,
         "#documentation/zrh_page.zolvig.xml#part2", 0, nullptr},
        {"opendoc", {"zrh_obj.zolref.xml"}, 0, 0, "#zolobject/zrh_obj", 1, nullptr},
        {"showdoc", {"zrh_obj.zolref.xml"}, KEYSTATE_ALT, 0, "#zolobject/zrh_obj", 1, nullptr},
        {"showdoc", {"https://example.org/x.html"}, 0, 0, nullptr, 0,
         "https://example.org/x.html"},
        {"showdoc", {"see ftp://example.org/f"}, 0, 0, nullptr, 0, "see ftp://example.org/f"},
        {"opendoc", {"zrh_missing.zolvig.xml"}, 0, -1, nullptr, 0, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + c.atoms[0]);
        // Both records are emptied for each case, so the counts of one below belong to this
        // message alone.
        opened.clear();
        launched.clear();
        keystate_settestmask(c.alt);
        std::vector<t_atom> atoms;
        for (const char *name : c.atoms) atoms.push_back(syms({name})[0]);
        ConsoleCapture console;
        EXPECT_EQ(c.result, send(c.selector, atoms));
        // Holds for the missing file too: it is reported by the result -1 and not on the console.
        EXPECT_TRUE(console.lines().empty()) << console.joined();
        if (c.page) {
            ASSERT_EQ(1u, opened.size());
            EXPECT_EQ(c.page, opened[0].page);
            EXPECT_EQ("", opened[0].tab);
            EXPECT_EQ(c.newwindow, opened[0].newwindow);
        } else {
            EXPECT_TRUE(opened.empty());
        }
        if (c.launched) {
            ASSERT_EQ(1u, launched.size());
            EXPECT_EQ(c.launched, launched[0]);
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

TEST_F(ReceiverHelp, ShowdocBadNamesAndAMissingDocumentationTab)
{
    {
        ConsoleCapture console;
        EXPECT_EQ(-1, send("showdoc"));
        EXPECT_EQ(1u, console.count("zol showdoc needs URL/filename and optional style arg"));
    }
    // A number and a null symbol are no names; a string object's text is one.
    t_atom number;
    atom_setlong(&number, 7);
    t_atom null_symbol;
    atom_setsym(&null_symbol, nullptr);
    EXPECT_EQ(-1, send("showdoc", {number}));
    EXPECT_EQ(-1, send("showdoc", {null_symbol}));
    t_string *text = string_new("zrh_obj.zolref.xml");
    ASSERT_NE(nullptr, text);
    t_atom string_atom;
    atom_setobj(&string_atom, text);
    EXPECT_EQ(0, send("showdoc", {string_atom}));
    // The atom only refers to the string object, so the test frees it, after the message has been
    // handled.
    object_free(text);
    // A count of one also shows that the number and the null symbol before it opened nothing.
    ASSERT_EQ(1u, opened.size());
    EXPECT_EQ("#zolobject/zrh_obj", opened[0].page);

    // A name beyond the buffer is cut, so it names no file.
    std::string long_name(3000, 'a');
    EXPECT_EQ(-1, send("showdoc", syms({(long_name + ".zolvig.xml").c_str()})));

    opened.clear();
    gensym("##tarvelle_docs##")->s_thing = nullptr;
    ConsoleCapture console;
    // The file is found, so the result is still 0, but with no documentation tab bound there is
    // nowhere to show it and the browser is not asked.
    EXPECT_EQ(0, send("showdoc", syms({"zrh_page.zolvig.xml"})));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

// "openunibrowser" asks for a new window without Alt; the other messages here ask for one only
// when Alt is held. The index pages have fixed addresses, so the argument given to "vekindex" does
// not appear in the page.
TEST_F(ReceiverHelp, PagesOfTheBrowser)
{
    struct Case {
        const char *selector;
        std::vector<const char *> atoms;
        int alt;
        const char *page;
        t_ptr_int newwindow;
    };
    const Case cases[] = {
        {"openunibrowser", {}, 0, "(default)", 1},
        {"openunibrowser", {"#documentation/a.zolvig.xml"}, 0, "#documentation/a.zolvig.xml", 1},
        {"showunibrowser", {"#zolobject/metro"}, 0, "#zolobject/metro", 0},
        {"showunibrowser", {}, KEYSTATE_ALT, "(default)", 1},
        {"zolindex", {}, 0, "#documentation/zolindex.zoltut.xml", 0},
        {"vekindex", {"ignored"}, 0, "#documentation/vekindex.zoltut.xml", 0},
        {"vyxindex", {}, KEYSTATE_ALT, "#documentation/vyxindex.zoltut.xml", 1},
        {"docnew", {}, 0, "#documentation/docnew.zolvig.xml", 0},
        {"doclive", {}, 0, "#documentation/doclive.zolvig.xml", 0},
        {"shortcuts", {}, 0, "#documentation/shortcuts.zolvig.xml", 0},
        {"keycommands", {}, KEYSTATE_ALT, "#documentation/keycommands.zolvig.xml", 1},
        {"docintro", {}, 0, "(default)", 0},
        {"docintro", {}, KEYSTATE_ALT, "(default)", 1},
        {"reference", {}, 0, "(default)", 0},
        {"reference", {}, KEYSTATE_ALT, "(default)", 1},
    };
    t_object *saved = static_cast<t_object *>(
        object_attr_getobj(zol_receiver(), gensym("activewindow")));
    // "reference" goes to the active window first, so a window left active by something else could
    // answer in place of the browser. Setting no atoms clears the attribute.
    object_attr_setvalueof(zol_receiver(), gensym("activewindow"), 0, nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        opened.clear();
        keystate_settestmask(c.alt);
        std::vector<t_atom> atoms;
        for (const char *name : c.atoms) atoms.push_back(syms({name})[0]);
        send(c.selector, atoms);
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(c.page, opened[0].page);
        EXPECT_EQ("", opened[0].tab);
        EXPECT_EQ(c.newwindow, opened[0].newwindow);
    }
    // With no window saved there is nothing to do, since the attribute is already clear.
    if (saved) object_attr_setobj(zol_receiver(), gensym("activewindow"), saved);
}

// The name is percent-encoded as one part of the address: a space becomes %20, # becomes %23 and :
// becomes %3A, so neither sign can be read as an anchor or a scheme. An empty or null name opens
// the default page, still on the "pman" tab.
TEST_F(ReceiverHelp, PackagePagesAreEncodedUnderTheStore)
{
    struct Case {
        const char *name;
        int alt;
        const char *page;
        t_ptr_int newwindow;
    };
    const Case cases[] = {
        {"CNMAT Externals", 0, "#/store/packages/CNMAT%20Externals", 0},
        {"a#b:c", KEYSTATE_ALT, "#/store/packages/a%23b%3Ac", 1},
        {"", 0, "(default)", 0},
        {nullptr, 0, "(default)", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "(null)");
        opened.clear();
        keystate_settestmask(c.alt);
        unibrowser_show_package(c.name);
        ASSERT_EQ(1u, opened.size());
        EXPECT_EQ(c.page, opened[0].page);
        EXPECT_EQ("pman", opened[0].tab);
        EXPECT_EQ(c.newwindow, opened[0].newwindow);
    }
    // A name beyond the buffer is cut before it is encoded.
    opened.clear();
    unibrowser_show_package(std::string(5000, 'p').c_str());
    ASSERT_EQ(1u, opened.size());
    // The two bounds together show that a long name is shortened and not dropped: much of it is
    // left, and the whole page text stays below the buffer size.
    EXPECT_GT(opened[0].page.size(), 1000u);
    EXPECT_LT(opened[0].page.size(), size_t{HELP_NAME_MAX});
}

TEST_F(ReceiverHelp, WithoutTheBrowserNothingOpens)
{
    // Takes the class away for the rest of this test. A missing browser is not an error to the
    // callers: "showdoc" still returns 0 and the console stays empty.
    browser.remove();
    ConsoleCapture console;
    for (const char *selector : {"openunibrowser", "zolindex", "docintro", "reference"})
        send(selector);
    EXPECT_EQ(0, send("showdoc", syms({"zrh_obj.zolref.xml"})));
    unibrowser_show_package("x");
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

TEST_F(ReceiverHelp, MakerPagesGoToLaunchbrowser)
{
    struct Case {
        const char *selector;
        const char *path;
    };
    const Case cases[] = {
        {"communitypage", "/community"},
        {"supportpage", "/support"},
        {"doctesting", "/support/version_8_1_10.html"},
    };
    // The release number is shared by the process, so it is kept here and set back after the loop.
    uint16_t version = zolversion();
    // The release is read from hexadecimal digits: 0x81A gives 8, 1 and 10, hence version_8_1_10
    // in the last case. The added high bit must not show up in that name.
    zolversion_set(static_cast<uint16_t>(0x81A | 0x4000));  // packaged: same release numbers
    for (const Case &c : cases) {
        SCOPED_TRACE(c.selector);
        launched.clear();
        send(c.selector);
        ASSERT_EQ(1u, launched.size());
        const std::string &address = launched[0];
        // Checked first because the subtraction below would wrap round for an address shorter than
        // the path, and substr() would then throw.
        ASSERT_GE(address.size(), std::strlen(c.path));
        EXPECT_EQ(c.path, address.substr(address.size() - std::strlen(c.path)));
        EXPECT_EQ(0u, address.find("http"));
    }
    zolversion_set(version);
}

TEST_F(ReceiverHelp, LaunchbrowserWithNothingBoundWarns)
{
    t_object *receiver = gensym("zol")->s_thing;
    // Removes the name binding that launchbrowser is looked up through. The test's own messages
    // still arrive, because send() gets the object from zol_receiver().
    gensym("zol")->s_thing = nullptr;
    ConsoleCapture console;
    send("supportpage");
    EXPECT_EQ(0, send("showdoc", syms({"http://example.org/"})));
    // Bound again before the checks, so a failed expectation cannot leave the receiver without its
    // name.
    gensym("zol")->s_thing = receiver;
    // One warning from each of the two messages. "showdoc" still returns 0, so handing the address
    // on counts as done even when nobody takes it.
    EXPECT_EQ(2u, console.count("method launchbrowser called on invalid object"))
        << console.joined();
    EXPECT_TRUE(launched.empty());
}

// The message only queues the work, whichever thread it comes from, and the search for the file
// happens when the queue is run. The text names the first atom, also when the second is empty.
TEST_F(ReceiverHelp, OpenhelpDefersAndNamesAMissingFile)
{
    struct Case {
        std::vector<const char *> atoms;
        bool from_worker;
        const char *posted;
    };
    const Case cases[] = {
        {{"zrh_class", "zrh_topic"}, false, "no help file found for zrh_class"},
        {{"zrh_class", "zrh_topic"}, true, "no help file found for zrh_class"},
        {{"zrh_other", ""}, false, "no help file found for zrh_other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.atoms[0]) + (c.from_worker ? " from a worker" : ""));
        sched_dequeue();  // nothing of an earlier test is left in the queue
        ConsoleCapture console;
        std::vector<t_atom> atoms;
        for (const char *name : c.atoms) atoms.push_back(syms({name})[0]);
        if (c.from_worker) {
            // The thread borrows the atoms by reference, which is sound because it is joined
            // before they go out of scope. After the join the request is known to be in the queue.
            std::thread worker([&] { send("openhelp", atoms); });
            worker.join();
        } else {
            send("openhelp", atoms);
        }
        EXPECT_EQ(0u, console.count(c.posted)) << "ran before the queue did";
        // Runs the queue on the test's own thread. The text must be absent before this call and
        // present exactly once after it.
        sched_dequeue();
        EXPECT_EQ(1u, console.count(c.posted)) << console.joined();
        EXPECT_TRUE(opened.empty());
    }
}

TEST_F(ReceiverHelp, OpenwebMakesALockedWebPageWindow)
{
    {
        ConsoleCapture console;
        send("openweb");
        EXPECT_EQ(1u, console.count("zol showweb needs URL/filename"));
        EXPECT_TRUE(webviews.empty());
    }
    struct Case {
        const char *address;
    };
    // An address with spaces and attribute words stays one address of one web view.
    const Case cases[] = {{"https://example.org/a.html"}, {"x @zolclass jpatcher @url y"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        // The record grows over the loop, since TearDown() needs every patcher in it, so the check
        // is for one more entry and not for a total.
        size_t before = webviews.size();
        send("openweb", syms({c.address}));
        ASSERT_EQ(before + 1, webviews.size());
        const WebView &view = webviews.back();
        EXPECT_EQ(c.address, view.url);
        // The web view starts at the corner and has the same 600 by 700 as the window's default
        // rectangle checked below, so it fills the window.
        EXPECT_EQ((std::vector<double>{0, 0, 600, 700}), view.rect);
        t_object *patcher = view.patcher;
        EXPECT_EQ(1, object_attr_getlong(patcher, gensym("locked")));
        EXPECT_EQ(gensym("Web Page"), object_attr_getsym(patcher, gensym("title")));
        int32_t ac = 0;
        t_atom *av = nullptr;
        // The getter allocates the atoms, and they are freed at the end of the case. Entries 2 and
        // 3 are the width and height; the position is not checked.
        ASSERT_EQ(ZOL_ERR_NONE, object_attr_getvalueof(patcher, gensym("defrect"), &ac, &av));
        ASSERT_EQ(4, ac);
        EXPECT_DOUBLE_EQ(600.0, atom_getfloat(&av[2]));
        EXPECT_DOUBLE_EQ(700.0, atom_getfloat(&av[3]));
        sysmem_freeptr(av);
    }
}

// "startuptour" runs the tour only when the preference is on, while "forcestartuptour" runs it in
// both states.
TEST_F(ReceiverHelp, ToursPreferencesAndIgnoredMessages)
{
    // Local to this test, so "showtour" goes back to its own handling when the test ends.
    ReceiverStandIn tour{"showtour", as_method(tour_recorder), ZOL_ARG_SYM};
    // The loop overwrites a real preference, so its value is kept and written back afterwards.
    int8_t saved = preferences_getchar("startuptour");
    struct Case {
        const char *selector;
        int preference;
        bool runs;
    };
    const Case cases[] = {
        {"startuptour", 1, true},
        {"startuptour", 0, false},
        {"forcestartuptour", 0, true},
        {"forcestartuptour", 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.selector) + " " + std::to_string(c.preference));
        tours.clear();
        preferences_setchar("startuptour", c.preference);
        send(c.selector);
        if (c.runs) {
            ASSERT_EQ(1u, tours.size());
            EXPECT_EQ("zol_startuptour.zoltour", tours[0]);
        } else {
            EXPECT_TRUE(tours.empty());
        }
    }
    preferences_setchar("startuptour", saved);

    send("preferences");
    // The count is 1 here and must still be 1 after the messages below, which shows that none of
    // them opens an inspector.
    ASSERT_EQ(1u, inspected.size());
    EXPECT_EQ(zol_receiver(), inspected[0]);

    ConsoleCapture console;
    tours.clear();
    for (const char *selector : {"checkforupdates", "showwelcomescreen", "debugpanel",
                                 "defaults", "filepreferences"})
        send(selector, syms({"x"}));
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(launched.empty());
    EXPECT_TRUE(tours.empty());
    EXPECT_EQ(1u, inspected.size());
    // The interface colours are the colour editor's attributes.
    send("editcolors", syms({"x"}));
    ASSERT_EQ(2u, inspected.size());
    EXPECT_EQ(gensym("__coloreditor__")->s_thing, inspected[1]);
    EXPECT_EQ(gensym("coloreditor"), object_classname(inspected[1]));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
}

// An active window with its own reference handling answers instead of the browser.
struct ReferenceWindow {
    t_object ob;
    t_symbol *asked;
};

// Returns 42 as a marker, so the test can tell that the window's own answer came back through the
// receiver.
void *window_reference(ReferenceWindow *x, t_symbol *s) noexcept
{
    x->asked = s;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(42));
}

// Answers 0, the opposite of what reference_isenabled() gives with no active window, so the two
// sources cannot be confused.
void *window_reference_enable(ReferenceWindow *x, t_symbol *s) noexcept
{
    x->asked = s;
    return reinterpret_cast<void *>(static_cast<t_ptr_int>(0));
}

TEST_F(ReceiverHelp, ReferenceAsksTheActiveWindowFirst)
{
    // Owns the class for the length of the test. The window made from it is freed before this goes
    // out of scope, so the class outlives its instance.
    OwnedClass window_class(class_new("zrh_window", nullptr, nullptr, sizeof(ReferenceWindow),
                                      nullptr, 0));
    class_addmethod(window_class.get(), as_method(window_reference), "reference", ZOL_ARG_CANT,
                    0);
    class_addmethod(window_class.get(), as_method(window_reference_enable), "reference_enable",
                    ZOL_ARG_CANT, 0);
    class_register(gensym("nobox"), window_class.get());
    auto *window = static_cast<ReferenceWindow *>(object_alloc(window_class.get()));
    ASSERT_NE(nullptr, window);
    t_object *zol = zol_receiver();
    t_object *saved = static_cast<t_object *>(object_attr_getobj(zol, gensym("activewindow")));
    object_attr_setvalueof(zol, gensym("activewindow"), 0, nullptr);
    // With no active window to ask, the command counts as enabled.
    EXPECT_EQ(1, reference_isenabled(gensym("reference")));

    object_attr_setobj(zol, gensym("activewindow"), &window->ob);
    EXPECT_EQ(42, send("reference"));
    EXPECT_EQ(gensym("reference"), window->asked);
    EXPECT_TRUE(opened.empty());
    // Cleared so that the next check proves a second call, this time with the selector handed to
    // reference_isenabled().
    window->asked = nullptr;
    EXPECT_EQ(0, reference_isenabled(gensym("zrh_selector")));
    EXPECT_EQ(gensym("zrh_selector"), window->asked);

    // The receiver must let go of the window before it is freed below, or the attribute would
    // still refer to a dead object.
    object_attr_setvalueof(zol, gensym("activewindow"), 0, nullptr);
    if (saved) object_attr_setobj(zol, gensym("activewindow"), saved);
    object_free(window);
}

}  // namespace receiver_help_test
