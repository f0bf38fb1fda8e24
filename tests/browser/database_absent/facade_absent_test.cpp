// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade in a process where no extension registered the SQL classes: every
   method looked up is reported once as a bug, the cache holds the no-op, databases do not
   open and every other call answers nothing. A program of its own, since the classes, once
   loaded, stay for the process. */
#include <gtest/gtest.h>

#include <string>

#include "browser/database/database_internal.h"
#include "support/console_capture.h"
#include "zol_database.h"
#include "zol_post.h"

namespace {

TEST(DatabaseWithoutClasses, EachMethodIsReportedOnceAndNothingOpens)
{
    ASSERT_EQ(nullptr, class_findbyname(gensym("nobox"), gensym("sqlite")));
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
