// SPDX-License-Identifier: GPL-3.0-or-later
/* The objects category owner on the fixture file database: package tabs and tag sub-menus from
   its base scan, the selection dictionaries, the statements they give (package, tag, search and
   operator clauses, every name a value), the math-operator option and the details text. */
#include <string>
#include <vector>

#include "browser/search/owners/categoryowner_internal.h"
#include "support/patcher_new.h"
#include "support/test_class.h"
#include "tests/browser/search/search_support.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_jcolor.h"
#include "zol_translation.h"
#include "zol_sysmem.h"

namespace {

// A stand-in check box: answers "getvalueof" with its value.
struct ObjtestBox {
    // Stays the first member: the tests pass the address of the whole struct where an object is
    // expected.
    t_object ob;
    t_atom_long value;
};
// Null out-parameters give -1. A caller that brings no atom gets one from sysmem_newptr, and a
// caller that brings its own has it filled in place.
t_zol_err objtest_getvalueof(ObjtestBox *x, int32_t *ac, t_atom **av)
{
    if (!ac || !av) return -1;
    if (!*ac || !*av) {
        *av = reinterpret_cast<t_atom *>(sysmem_newptr(sizeof(t_atom)));
        *ac = 1;
    }
    atom_setlong(*av, x->value);
    return 0;
}
struct ObjtestClient {
    t_object ob;
    // Counts the "sendquery" messages, which is how a test sees that the owner asked for a new
    // query. It is set to 0 by hand after object_alloc.
    int sendqueries;
};
void objtest_sendquery(ObjtestClient *x)
{
    ++x->sendqueries;
}

// Gives each test a model, the rows below and an owner that has not scanned yet, so its tabs are
// still missing and its "operators" option is off. A test that needs tabs or selections calls
// scan() first.
class ObjectsOwner : public SearchDatabase {
protected:
    void SetUp() override
    {
        SearchDatabase::SetUp();
        browsermodel_initclass();
        model = browsermodel_new();
        ASSERT_NE(nullptr, model);
        // One fresh owner per test: instances are kept for the process.
        static int serial = 0;
        space = gensym(("objects_test_" + std::to_string(++serial)).c_str());
        // The rows are chosen for the cases below. "Foo" has several tags, with and without its
        // name before them. "testpackage" and the rows with no package must give no tab. "cab"
        // holds "ab" only inside the name. The quotes in "it's" and "O'Neil" would end a quoted
        // text in a statement, and "a_b%" read as a LIKE pattern would also match "axbyc".
        add({object("abs", "Foo", "Foo Math"), object("filtergraph", "Foo", "Foo Filters, Foo Math, generators"),
             object("biquad", "Foo", "Foo Filters"), object("noise", "Foo", "generators"),
             object("secret", "testpackage", "Hidden"), object("loose", "", "Misc"),
             object("jit.abs", "", "Vyx"), object("cab", "", "Misc"),
             object("plus", "", "Operators"), object("sqrt", "", "Misc, Math"), object("it's", "O'Neil", "Quoted"),
             object("a_b%", "", "Misc"), object("axbyc", "", "Misc")});
        owner = categoryowner_lookup(gensym("browser_objects"), space);
        ASSERT_NE(nullptr, owner);
    }
    void TearDown() override
    {
        // Only the model is freed. The owner outlives the test, so a test that gives it a box must
        // send "close" or set option->box to null before that box goes.
        object_free(model);
        SearchDatabase::TearDown();
    }
    // Takes the package before the tags, while the row holds the tags before the package. The name
    // fills two of the row's fields.
    static SearchRow object(const char *name, const char *package, const char *tags)
    {
        SearchRow r{name, "object", name, tags, package};
        return r;
    }
    // Sends the base query for this owner's key and namespace; the owner builds its tabs from the
    // outcome.
    void scan() { object_method(model, gensym("basequery"), gensym("browser_objects"), space); }
    // The names the owner's statement finds for the text and the extra dictionary.
    std::vector<std::string> found(const char *text, t_dictionary *extra = nullptr)
    {
        // The owner fills both: a statement and the values that go with it. They must be passed on
        // together, as names from the user appear among the values and not in the statement's
        // text.
        const char *sql = nullptr;
        t_ownervalues values;
        object_method(owner, gensym("query"), gensym(text), extra, &sql, &values);
        std::vector<std::string> names;
        t_object *result = nullptr;
        // Reported as a failure because an empty list is also a right answer, as for "sqrt" with
        // the option off; a statement that could not run would otherwise pass there.
        if (!sql || search_run(sql, values, &result) != 0) {
            ADD_FAILURE() << (sql ? sql : "no statement");
            return names;
        }
        // Keeps the order of the records, so the expected lists check the sorting too.
        for (int32_t i = 0; i < db_result_numrecords(result); ++i)
            names.push_back(db_result_string(result, i, 0));
        object_free(result);
        return names;
    }
    std::vector<std::string> tabLabels()
    {
        std::vector<std::string> out;
        t_dictionary *tabs = nullptr;
        object_method(owner, gensym("filtertab"), &tabs);
        // No dictionary is the normal answer before a scan and gives an empty list. One that is
        // answered is not freed here, because the owner keeps it and gives the same one again.
        if (!tabs) return out;
        // Starts at -1, so a missing "defaultvalue" fails the check for 0.
        t_atom_long defaultvalue = -1;
        dictionary_getlong(tabs, gensym("defaultvalue"), &defaultvalue);
        EXPECT_EQ(0, defaultvalue);
        int32_t ac = 0;
        t_atom *av = nullptr;
        dictionary_getatoms(tabs, gensym("tabs"), &ac, &av);
        for (int32_t i = 0; i < ac; ++i) {
            t_symbol *label = nullptr;
            dictionary_getsym(static_cast<t_dictionary *>(atom_getobj(av + i)), gensym("label"),
                              &label);
            out.push_back(label->s_name);
        }
        return out;
    }
    // Answers a new dictionary that the caller frees, or null when either index is past the end.
    // Both indexes count from 0, and 0 stands for "All" in each.
    t_dictionary *selection(t_atom_long tab, t_atom_long sub)
    {
        t_dictionary *d = nullptr;
        object_method(owner, gensym("ouc_dictionary"), reinterpret_cast<void *>(tab),
                      reinterpret_cast<void *>(sub), &d);
        return d;
    }
    // A null dictionary and a missing key both give "(none)", so a check can name the absence of a
    // key.
    static std::string sym(t_dictionary *d, const char *key)
    {
        t_symbol *s = nullptr;
        return d && dictionary_getsym(d, gensym(key), &s) == 0 ? s->s_name : "(none)";
    }
    t_atom_long submenucount(t_atom_long tab)
    {
        // A message that nobody answers leaves -1, which no test takes for a count of 0.
        t_atom_long n = -1;
        object_method(owner, gensym("submenucount"), reinterpret_cast<void *>(tab), &n);
        return n;
    }

    t_object *model = nullptr;
    t_object *owner = nullptr;
    t_symbol *space = nullptr;
};

// Follows one owner from before its scan to after a second one, and checks the tabs, the counts
// and the names below a tab.
TEST_F(ObjectsOwner, PackagesBecomeTabsWithTheirTagsAsSortedSubcategories)
{
    EXPECT_TRUE(tabLabels().empty());  // none before the scan
    EXPECT_EQ(0, submenucount(1));
    scan();
    // "testpackage" has a row but no tab, and the rows without a package give none either.
    EXPECT_EQ((std::vector<std::string>{"All", "Foo", "O'Neil"}), tabLabels());
    // The count leaves out the "All" entry: 3 here, while the list read below has 4 names. The
    // "All" tab has no subcategories, and an index past the last tab gives 0.
    EXPECT_EQ(3, submenucount(1));
    EXPECT_EQ(0, submenucount(0));
    EXPECT_EQ(0, submenucount(9));
    t_dictionary *tabs = nullptr;
    object_method(owner, gensym("filtertab"), &tabs);
    int32_t ac = 0;
    t_atom *av = nullptr;
    dictionary_getatoms(tabs, gensym("tabs"), &ac, &av);
    ASSERT_EQ(3, ac);
    int32_t n = 0;
    t_atom *subs = nullptr;
    dictionary_getatoms(static_cast<t_dictionary *>(atom_getobj(av + 1)), gensym("subcategories"),
                        &n, &subs);
    std::vector<std::string> names;
    for (int32_t i = 0; i < n; ++i) names.push_back(atom_getsym(subs + i)->s_name);
    // "Foo Math" is shown as "Math", without the package name, and "generators" gets a capital.
    // "Foo Filters" stands in two rows but is listed once, and the names are sorted behind "All".
    EXPECT_EQ((std::vector<std::string>{"All", "Filters", "Generators", "Math"}), names);
    // The tabs are fixed: a second scan changes nothing and the same dictionary is answered.
    scan();
    t_dictionary *again = nullptr;
    object_method(owner, gensym("filtertab"), &again);
    EXPECT_EQ(tabs, again);
}

// What a tab shows is not what the rows hold, so each selection must lead back to the stored tag.
// The indexes used here follow from the sorted tabs and subcategories.
TEST_F(ObjectsOwner, ASelectionQueriesItsPackageAndFullTag)
{
    scan();
    t_dictionary *all = selection(0, 0);
    EXPECT_EQ("All", sym(all, "category"));
    // The "All" tab has no subcategory key at all, and not an empty one.
    EXPECT_EQ("(none)", sym(all, "subcategory"));
    t_dictionary *filters = selection(1, 1);
    EXPECT_EQ("Foo", sym(filters, "category"));
    EXPECT_EQ("Filters", sym(filters, "subcategory"));
    // The selection says "Filters" while the rows say "Foo Filters". "filtergraph" has that tag as
    // the first of three and must be found like "biquad", where it is the only one.
    EXPECT_EQ((std::vector<std::string>{"biquad", "filtergraph"}), found("", filters));
    t_dictionary *math = selection(1, 3);
    object_attr_setchar(owner, gensym("operators"), 1);
    EXPECT_EQ((std::vector<std::string>{"abs", "filtergraph"}), found("", math));
    t_dictionary *generators = selection(1, 2);
    // This tag is stored as "generators", with no package name before it and in small letters, and
    // must be found from the label "Generators".
    EXPECT_EQ((std::vector<std::string>{"filtergraph", "noise"}), found("", generators));
    t_dictionary *foo = selection(1, 0);
    // Subcategory 0 sets no tag, so all four rows of the package are found.
    EXPECT_EQ((std::vector<std::string>{"abs", "biquad", "filtergraph", "noise"}), found("", foo));
    // A package name with a quote is a value like any other.
    t_dictionary *quoted = selection(2, 0);
    EXPECT_EQ("O'Neil", sym(quoted, "category"));
    EXPECT_EQ((std::vector<std::string>{"it's"}), found("", quoted));
    // Tab 1 has the subcategories 0 to 3, and the tabs go from 0 to 2, so 4 and 3 are the first
    // indexes past the end.
    EXPECT_EQ(nullptr, selection(1, 4));
    EXPECT_EQ(nullptr, selection(3, 0));
    for (t_dictionary *d : {all, filters, math, generators, foo, quoted}) object_free(d);
}

TEST_F(ObjectsOwner, ShortTextsMatchNameStartsAndAfterADotLongerOnesAnywhere)
{
    // With the option on, the empty text can list "plus" and "sqrt" too, and so all 13 rows.
    object_attr_setchar(owner, gensym("operators"), 1);
    // "ab" finds "abs" and, after the dot, "jit.abs", but not "cab", which holds it in the middle.
    // "a_b%" finds only itself: with "_" and "%" as wildcards "axbyc" would match as well.
    const struct {
        const char *text;
        std::vector<std::string> names;
    } cases[] = {
        {"ab", {"abs", "jit.abs"}},
        {"a", {"a_b%", "abs", "axbyc", "jit.abs"}},
        {"abs", {"abs", "jit.abs"}},
        {"a_b%", {"a_b%"}},
        {"it's", {"it's"}},
        {"", {"a_b%", "abs", "axbyc", "biquad", "cab", "filtergraph", "it's", "jit.abs", "loose",
              "noise", "plus", "secret", "sqrt"}},
    };
    for (const auto &c : cases) EXPECT_EQ(c.names, found(c.text)) << c.text;
}

TEST_F(ObjectsOwner, MathOperatorsShowOnlyOnceTheBoxIsTicked)
{
    // "sqrt" has "Math" among its tags and "plus" has "Operators", so both are hidden as long as
    // the option is off, which is how a new owner starts.
    EXPECT_EQ((std::vector<std::string>{}), found("sqrt"));
    EXPECT_EQ((std::vector<std::string>{}), found("plus"));
    // "Foo Math" is no math tag.
    EXPECT_EQ((std::vector<std::string>{"abs", "jit.abs"}), found("abs"));
    // The class is static so that it is made once in the process, however often the test runs.
    static t_class *boxes = test_class_new("objects_test_checkbox", sizeof(ObjtestBox), [](t_class *c) {
        class_addmethod(c, reinterpret_cast<method>(objtest_getvalueof), "getvalueof",
                        ZOL_ARG_CANT, 0);
    });
    static t_class *clients = test_class_new("objects_test_client", sizeof(ObjtestClient), [](t_class *c) {
        class_addmethod(c, reinterpret_cast<method>(objtest_sendquery), "sendquery", 0);
    });
    auto *box = static_cast<ObjtestBox *>(object_alloc(boxes));
    auto *other = static_cast<ObjtestBox *>(object_alloc(boxes));
    auto *client = static_cast<ObjtestClient *>(object_alloc(clients));
    box->value = other->value = 1;
    client->sendqueries = 0;
    t_categoryowner_option *option = objects_categoryowner_option(owner);
    ASSERT_NE(nullptr, option);
    // Asked about an object that is not such an owner, the function gives null.
    EXPECT_EQ(nullptr, objects_categoryowner_option(model));
    // Set by hand in place of a layout, so the test decides what the box answers and who is told
    // to query.
    option->box = &box->ob;
    option->client = &client->ob;
    // Another sender, or another message, is ignored.
    object_method(owner, gensym("notify"), nullptr, gensym("modified"), other, nullptr);
    object_method(owner, gensym("notify"), nullptr, gensym("free"), box, nullptr);
    // Both boxes hold 1, so a message taken by mistake would have switched the option on and
    // raised the count.
    EXPECT_EQ(0, object_attr_getchar(owner, gensym("operators")));
    EXPECT_EQ(0, client->sendqueries);
    // The path of a click: the owner sees its own box as the sender, reads the value through
    // "getvalueof", stores it in "operators" and sends "sendquery" to the client.
    object_method(owner, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
    EXPECT_EQ(1, object_attr_getchar(owner, gensym("operators")));
    EXPECT_EQ(1, client->sendqueries);  // the client queries again
    EXPECT_EQ((std::vector<std::string>{"sqrt"}), found("sqrt"));
    EXPECT_EQ((std::vector<std::string>{"plus"}), found("plus"));
    // Unticking takes the same path back: the names are hidden again and the client has been asked
    // a second time.
    box->value = 0;
    object_method(owner, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
    EXPECT_EQ((std::vector<std::string>{}), found("sqrt"));
    EXPECT_EQ(2, client->sendqueries);
    object_method(owner, gensym("close"));  // frees the box
    EXPECT_EQ(nullptr, option->box);
    // Only these two are left to free, as "close" has already freed the box; freeing it here again
    // would be a double free.
    object_free(other);
    object_free(client);
}

TEST_F(ObjectsOwner, DetailsNameTheObjectEscapedAndFiltersKeepTheName)
{
    // The name is put between tags, so "<", ">" and "&" in it have to be escaped. The results hold
    // a filename and nothing more, so the text ends after the dash. Without a filename the text is
    // empty but not null.
    const struct {
        const char *filename;
        std::string details;
    } cases[] = {{"a<b", "<b>a&lt;b</b> - "}, {"x&y>z", "<b>x&amp;y&gt;z</b> - "}, {nullptr, ""}};
    for (const auto &c : cases) {
        t_dictionary *result = dictionary_new();
        if (c.filename) dictionary_appendsym(result, gensym("filename"), gensym(c.filename));
        const char *text = nullptr;
        // Starts at a value other than 0, so the check below shows that the owner wrote it.
        char flag = 5;
        object_method(owner, gensym("makedetails"), result, &text, &flag);
        ASSERT_NE(nullptr, text);
        EXPECT_EQ(c.details, text);
        EXPECT_EQ(0, flag);
        object_free(result);
    }
    char name[] = "cycle";
    // Only the first column is set; the initialiser leaves the others null, so the filter has to
    // manage with a name alone.
    char *row[CATEGORYOWNER_FIELDS_MAX] = {name};
    const char *display = nullptr;
    char skip = 0;
    t_dictionary *metadata = nullptr;
    t_symbol *kind = nullptr;
    object_method(owner, gensym("filter"), nullptr, reinterpret_cast<void *>(1), row, nullptr,
                  &display, &skip, &metadata, &kind);
    EXPECT_STREQ("cycle", display);
    EXPECT_EQ(0, skip);
    EXPECT_EQ(nullptr, metadata);
    EXPECT_EQ(gensym("object"), kind);
    // A row without a name cannot be shown, and the filter says so by setting skip to 1.
    row[0] = nullptr;
    object_method(owner, gensym("filter"), nullptr, reinterpret_cast<void *>(1), row, nullptr,
                  &display, &skip, &metadata, &kind);
    EXPECT_EQ(1, skip);
    // Starts as some address that is not null, so a null afterwards was written by the owner: this
    // owner has no preview component.
    void *component = &skip;
    object_method(owner, gensym("createpreviewcomponent"), nullptr, &component);
    EXPECT_EQ(nullptr, component);
}

std::vector<double> rect_of(t_object *box)
{
    // The -1 values remain when the attribute cannot be read, and match none of the expected
    // rectangles.
    double r[4] = {-1, -1, -1, -1};
    object_attr_getdouble_array(box, gensym("patching_rect"), 4, r);
    // Two pointers make this the range constructor: the vector gets the four values of r.
    return {r, r + 4};
}

// Goes through the life of the two boxes: made by the first layout, kept by the second, gone after
// "close", made again, and at last taken along by their patcher.
TEST_F(ObjectsOwner, TheOptionBoxAndItsLabelArePlacedOnceInTheClientsPatcher)
{
    t_object *p = patcher_new_empty();
    ASSERT_NE(nullptr, p);
    t_rect at{100, 200, 300, 30};
    // The same patcher is passed twice, once to hold the boxes and once as the client.
    object_method(owner, gensym("option_layout"), p, p, nullptr, &at);
    // This pointer is read again after "close" and after later layouts, so the option must stay at
    // its address while the boxes in it come and go.
    t_categoryowner_option *option = objects_categoryowner_option(owner);
    ASSERT_NE(nullptr, option->box);
    ASSERT_NE(nullptr, option->label);
    EXPECT_EQ(p, option->client);
    // From the rectangle at 100, 200 the box lies 5 to the right and 2 down: 105, 202. The label
    // starts 18 to the right of the box's left edge, at 123, with the same top and height.
    EXPECT_EQ((std::vector<double>{105, 202, 24, 24}), rect_of(option->box));
    EXPECT_EQ((std::vector<double>{123, 202, 115, 24}), rect_of(option->label));
    EXPECT_EQ(gensym("comment"), object_classname(option->label));
    EXPECT_EQ(gensym("Lato Regular"), object_attr_getsym(option->label, gensym("fontname")));
    EXPECT_EQ(11.0, object_attr_getfloat(option->label, gensym("fontsize")));
    t_object *box = option->box;
    object_method(owner, gensym("option_layout"), p, p, nullptr, &at);
    EXPECT_EQ(box, option->box);  // made once
    object_method(owner, gensym("close"));
    // Both pointers must be null after closing, as the next layout makes boxes only where there
    // are none.
    EXPECT_EQ(nullptr, option->box);
    EXPECT_EQ(nullptr, option->label);
    // A patcher that goes first takes the boxes; closing afterwards frees nothing twice.
    object_method(owner, gensym("option_layout"), p, p, nullptr, &at);
    ASSERT_NE(nullptr, option->box);
    // Frees the boxes inside it as well, so the "close" that follows must not free them again.
    object_free(p);
    object_method(owner, gensym("close"));
    EXPECT_EQ(nullptr, option->box);
}

// Matches package and tag names that contain "_" or "%", the wildcards of LIKE.
TEST_F(ObjectsOwner, WildcardsInPackageAndTagNamesAreLiteral)
{
    // Two pairs in which one name, read as a pattern, matches the other: "a_b" would match "axb",
    // and "p%" would match "pxyz". The rows are added before the scan, because the first scan
    // fixes the tabs.
    add({object("mixa", "a_b", "a_b Mix"), object("mixx", "axb", "axb Mix"),
         object("pcta", "p%", "p% Mix"), object("pctx", "pxyz", "pxyz Mix")});
    object_attr_setchar(owner, gensym("operators"), 1);
    scan();
    const std::vector<std::string> labels = tabLabels();
    const struct {
        const char *package;
        std::vector<std::string> names;
    } cases[] = {{"a_b", {"mixa"}}, {"axb", {"mixx"}}, {"p%", {"pcta"}}, {"pxyz", {"pctx"}}};
    for (const auto &c : cases) {
        t_atom_long tab = 0;
        // Finds the tab by its label, so the test does not depend on where these names are sorted
        // in.
        for (size_t i = 0; i < labels.size(); ++i)
            if (labels[i] == c.package) tab = static_cast<t_atom_long>(i);
        // 0 is the "All" tab and also what is left when no label matched, so neither can pass for
        // the package.
        ASSERT_NE(0, tab) << c.package;
        ASSERT_EQ(1, submenucount(tab)) << c.package;
        // 0 asks for the package alone and 1 for its one tag, so both clauses are checked against
        // the same expected name.
        for (t_atom_long sub : {0, 1}) {
            t_dictionary *d = selection(tab, sub);
            EXPECT_EQ(c.names, found("", d)) << c.package << " " << sub;
            object_free(d);
        }
    }
}

TEST_F(ObjectsOwner, AnUnreadableBoxValueChangesNothing)
{
    // A box without "getvalueof" cannot be read.
    static t_class *mute = test_class_new("objects_test_mutebox", sizeof(ObjtestBox), [](t_class *) {});
    auto *box = static_cast<ObjtestBox *>(object_alloc(mute));
    t_categoryowner_option *option = objects_categoryowner_option(owner);
    option->box = &box->ob;
    option->client = nullptr;
    // Starts at 1, so a failed read that was taken for 0 would show.
    object_attr_setchar(owner, gensym("operators"), 1);
    object_method(owner, gensym("notify"), nullptr, gensym("modified"), box, nullptr);
    EXPECT_EQ(1, object_attr_getchar(owner, gensym("operators")));
    // Taken out before the box is freed: the owner lives on and would keep a pointer to freed
    // memory.
    option->box = nullptr;
    object_free(box);
}

TEST_F(ObjectsOwner, HelpAndReferenceWithNothingShownDoNothing)
{
    // Nothing shown yet, then a result without a name: both stay without effect.
    object_method_typed(owner, gensym("help"), 0, nullptr, nullptr);
    object_method_typed(owner, gensym("ref"), 0, nullptr, nullptr);
    // An empty dictionary is a result, but one without a filename. "help" and "ref" are sent once
    // before it and once after it, so having no result and having a nameless one are both tried.
    t_dictionary *nameless = dictionary_new();
    const char *text = nullptr;
    char flag = 0;
    object_method(owner, gensym("makedetails"), nameless, &text, &flag);
    object_free(nameless);
    ASSERT_NE(nullptr, text);
    EXPECT_STREQ("", text);
    object_method_typed(owner, gensym("help"), 0, nullptr, nullptr);
    object_method_typed(owner, gensym("ref"), 0, nullptr, nullptr);
    // The owner must still be a good object after the four messages.
    EXPECT_TRUE(object_isnogood(owner) == 0);
}

TEST_F(ObjectsOwner, EachLayoutSetsTheBoxToTheOption)
{
    // Accepts exactly one integer atom. Any other form stores -1, which equals neither state of
    // the option and fails the check.
    static t_class *setboxes = test_class_new("objects_test_setbox", sizeof(ObjtestBox), [](t_class *c) {
        class_addmethod(c, reinterpret_cast<method>(+[](ObjtestBox *x, t_symbol *, int32_t ac, t_atom *av) {
                            x->value = ac == 1 && atom_gettype(av) == atomtype_long ? atom_getlong(av) : -1;
                        }),
                        "set", ZOL_ARG_GIMME, 0);
    });
    auto *box = static_cast<ObjtestBox *>(object_alloc(setboxes));
    t_categoryowner_option *option = objects_categoryowner_option(owner);
    option->box = &box->ob;
    t_rect at{0, 0, 300, 30};
    // The box is set to 7 before each round, so a value left from the round before cannot pass:
    // each layout has to send "set", and not only the one that makes the box.
    for (char operators : {1, 0, 1}) {
        box->value = 7;
        object_attr_setchar(owner, gensym("operators"), operators);
        // No patcher is given, which is enough here because the box is already there and needs no
        // place to be made in.
        object_method(owner, gensym("option_layout"), nullptr, nullptr, nullptr, &at);
        EXPECT_EQ(operators, box->value);
    }
    EXPECT_EQ(&box->ob, option->box);  // a box there already is kept
    option->box = nullptr;
    object_free(box);
}

// Colours are shared by the whole process, so the test notes the old value, sets its own and puts
// the old one back at the end.
TEST_F(ObjectsOwner, TheOptionLabelFollowsTheToolbarColour)
{
    t_symbol *colour = gensym("toolbar_enabled_off");
    double was[4] = {0, 0, 0, 0};
    // Tells a colour that was defined before from one this test adds; only the former has a value
    // to restore.
    const bool existed = jcolor_getcolor(colour, was, nullptr) == 0;
    const double first[4] = {0.25, 0.5, 0.75, 1};
    // Defined before the layout, so the label is made with a colour the test knows.
    jcolor_define(colour, first, nullptr, 0, nullptr, nullptr);
    t_object *p = patcher_new_empty();
    ASSERT_NE(nullptr, p);
    t_rect at{10, 20, 300, 30};
    object_method(owner, gensym("option_layout"), p, p, nullptr, &at);
    t_categoryowner_option *option = objects_categoryowner_option(owner);
    ASSERT_NE(nullptr, option->box);
    ASSERT_NE(nullptr, option->label);
    auto colour_of = [](t_object *x, const char *attribute) {
        double c[4] = {-1, -1, -1, -1};
        object_attr_getdouble_array(x, gensym(attribute), 4, c);
        return std::vector<double>(c, c + 4);
    };
    EXPECT_EQ(std::vector<double>(first, first + 4), colour_of(option->label, "textcolor"));
    const double second[4] = {1, 0, 0, 1};
    jcolor_setoncolor(colour, second);
    // There was no second layout: the label must follow the change by itself.
    EXPECT_EQ(std::vector<double>(second, second + 4), colour_of(option->label, "textcolor"));
    object_method(owner, gensym("close"));
    object_free(p);
    // Comes after the label and its patcher are gone. A colour that did not exist before stays
    // defined.
    if (existed) jcolor_setoncolor(colour, was);
}

TEST_F(ObjectsOwner, TheOptionsAttributeLabelIsTranslated)
{
    // Compares with the translation of the same text, so the check holds in whatever language is
    // set.
    EXPECT_EQ(gensym_tr("Show Math Operators"),
              object_attr_attr_getsym(owner, gensym("operators"), gensym("label")));
}

TEST_F(ObjectsOwner, TheFamilyAttributesHoldTheirValues)
{
    EXPECT_EQ(22, object_attr_getlong(owner, gensym("rowheight")));
    EXPECT_EQ(60, object_attr_getlong(owner, gensym("detailsheight")));
    EXPECT_EQ(gensym("Objects"), object_attr_getsym(owner, gensym("label")));
    EXPECT_EQ(gensym("objects"), object_attr_getsym(owner, gensym("description")));
    EXPECT_EQ(gensym("kind:object factory:true"), object_attr_getsym(owner, gensym("omnistring")));
    EXPECT_EQ(gensym("object"), object_attr_getsym(owner, gensym("kind")));
    EXPECT_EQ(gensym("object"), object_attr_getsym(owner, gensym("rolename")));
    // The tests of the option rely on this start value: math operators are hidden until somebody
    // asks for them.
    EXPECT_EQ(0, object_attr_getchar(owner, gensym("operators")));
    EXPECT_EQ(0, object_attr_getchar(owner, gensym("multiselect")));
}

}  // namespace
