// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade when no extension registered the SQL classes: every method looked up is
   reported once as a bug, the cache holds the no-op, databases do not open and every other
   call answers nothing. Start-up loaded the classes, so the test takes them out of the
   namespace while it runs and puts them back. */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "browser/database/database_internal.h"
#include "support/console_capture.h"
#include "zol_database.h"
#include "zol_hashtab.h"
#include "zol_post.h"

namespace {

// Takes the named classes out of "nobox" for its scope.
class HiddenClasses {
public:
    HiddenClasses(std::initializer_list<const char *> names)
        : table(class_namespace_fromsym(gensym("nobox")))
    {
        for (const char *name : names) {
            t_object *c = nullptr;
            if (hashtab_lookup(table, gensym(name), &c) != 0 || !c) continue;
            hashtab_chuckkey(table, gensym(name));
            hidden.emplace_back(gensym(name), c);
        }
    }
    ~HiddenClasses()
    {
        for (const auto &[name, c] : hidden) hashtab_store(table, name, c);
        db_forgetmethods();
        db_initmethods();
    }

private:
    t_hashtab *table;
    std::vector<std::pair<t_symbol *, t_object *>> hidden;
};

TEST(DatabaseWithoutClasses, EachMethodIsReportedOnceAndNothingOpens)
{
    HiddenClasses hidden({"sqlite", "sqlite_result"});
    ASSERT_EQ(nullptr, class_getifloaded(gensym("nobox"), gensym("sqlite")));
    ConsoleCapture console;
    db_forgetmethods();
    db_initmethods();
    const char *const methods[] = {
        "execstring", "getlastinsertid", "starttransaction", "endtransaction", "flush",
        "createview", "removeview", "execbound", "getresult", "nextrecord", "reset", "clear",
        "numrecords", "numfields", "fieldnamebyindex", "valuebyindex"};
    for (const char *name : methods) {
        SCOPED_TRACE(name);
        const std::string line = std::string("zgetfn (") + name + "): corrupt object";
        EXPECT_EQ(1u, console.count(line)) << console.joined();
        EXPECT_EQ(reinterpret_cast<method>(nullfn), db_cachedmethod(gensym(name)));
    }
    size_t reported = 0;
    for (const CapturedLine &line : console.lines()) {
        if (line.text.find("corrupt object") == std::string::npos) continue;
        EXPECT_EQ(POST_KIND_BUG, line.kind) << line.text;
        ++reported;
    }
    EXPECT_EQ(std::size(methods), reported);
    const size_t posted = console.lines().size();

    db_initmethods();  // filled once: nothing more is posted
    EXPECT_EQ(posted, console.lines().size());

    t_object *db = reinterpret_cast<t_object *>(1);
    EXPECT_EQ(-1, db_open(gensym("files"), nullptr, &db));
    EXPECT_EQ(nullptr, db);
    EXPECT_EQ(0, db_close(&db));
    EXPECT_EQ(-1, db_query(nullptr, nullptr, "SELECT 1"));
    EXPECT_EQ(-1, db_query_direct(nullptr, nullptr, "SELECT 1"));
    EXPECT_EQ(0, db_result_numrecords(nullptr));
    EXPECT_EQ(nullptr, db_result_nextrecord(nullptr));
    EXPECT_EQ(-1, db_transaction_start(nullptr));
}

}  // namespace
