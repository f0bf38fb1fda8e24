// SPDX-License-Identifier: GPL-3.0-or-later
/* The database facade over the SQL classes of the extensions folder: the cache filled from
   throw-away objects, the query length limit, one statement per call, values bound rather than
   spliced, key columns named from tables, results read by index, views, transactions, dates,
   and hostile database files refused with a message while their bytes stay as they were. */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "browser/database/sqlite_fixture.h"
#include "kernel/data/text/likepattern.h"
#include "kernel/object/objects/liveobject_check.h"
#include "support/console_capture.h"
#include "support/scoped_env.h"
#include "support/temp_folder.h"
#include "zol_attr.h"
#include "zol_post.h"
#include "zol_sysmem.h"

namespace {

using Facade = SqlDatabase;

TEST_F(Facade, EveryMethodIsCachedFromTheClasses)
{
    const char *const methods[] = {
        "execstring", "getlastinsertid", "starttransaction", "endtransaction", "flush",
        "createview", "removeview", "execbound", "getresult", "nextrecord", "reset", "clear",
        "numrecords", "numfields", "fieldnamebyindex", "valuebyindex"};
    for (const char *name : methods) {
        SCOPED_TRACE(name);
        method m = db_cachedmethod(gensym(name));
        // null and nullfn are both ruled out, since either would mean that the name led to no real
        // method.
        EXPECT_NE(nullptr, m);
        EXPECT_NE(reinterpret_cast<method>(nullfn), m);
    }
    EXPECT_EQ(nullptr, db_cachedmethod(gensym("dispose")));  // not one of the facade's
    EXPECT_EQ(nullptr, db_cachedmethod(nullptr));
}

TEST_F(Facade, QueriesUpToTheBufferRunAndLongerOnesAreRefused)
{
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE t (v TEXT)"));
    struct Case { size_t length; t_zol_err want; size_t rows; size_t overruns; };
    const Case cases[] = {{4095, 0, 1, 0}, {4096, -1, 0, 1}, {5000, -1, 0, 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.length);
        ASSERT_EQ(0, db_query(db, nullptr, "DELETE FROM t"));
        const std::string head = "INSERT INTO t VALUES ('";
        // The padding makes the whole statement exactly length characters: the head takes 23 and
        // the tail 2, so 4095 needs 4070 x's. That is the longest text that goes through; one more
        // character is refused.
        const std::string text = head + std::string(c.length - head.size() - 2, 'x') + "')";
        ASSERT_EQ(c.length, text.size());
        ConsoleCapture console;
        EXPECT_EQ(c.want, db_query(db, nullptr, "%s", text.c_str()));
        EXPECT_EQ(c.overruns, console.debugCount("DB: Query Overrun!\n"));
        EXPECT_EQ(c.want, db_query_silent(db, nullptr, "%s", text.c_str()));
        // db_query and db_query_silent each insert a row when the length fits, hence twice rows.
        // The count has to be read before the direct call, which adds a row at each of these
        // lengths.
        EXPECT_EQ(c.rows * 2, column("SELECT v FROM t").size());
        // The direct call takes any length.
        EXPECT_EQ(0, db_query_direct(db, nullptr, text.c_str()));
    }
}

TEST_F(Facade, ANullDatabaseFailsWithoutAWord)
{
    ConsoleCapture console;
    t_object *result = nullptr;
    EXPECT_EQ(-1, db_query(nullptr, &result, "SELECT 1"));
    EXPECT_EQ(-1, db_query_direct(nullptr, &result, "SELECT 1"));
    EXPECT_EQ(-1, db_query_silent(nullptr, &result, "SELECT 1"));
    EXPECT_EQ(-1, db_query_bound(nullptr, &result, "SELECT ?", 0, nullptr));
    EXPECT_EQ(-1, db_transaction_start(nullptr));
    EXPECT_EQ(-1, db_transaction_end(nullptr));
    EXPECT_EQ(-1, db_transaction_flush(nullptr));
    // Points somewhere that is not null, so the null found after the call must have been written
    // by db_view_create.
    t_object *view = reinterpret_cast<t_object *>(&result);
    EXPECT_EQ(-1, db_view_create(nullptr, "SELECT 1", &view));
    EXPECT_EQ(nullptr, view);
    EXPECT_EQ(nullptr, result);
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    EXPECT_TRUE(console.debugTexts().empty());
}

TEST_F(Facade, OneStatementAtATime)
{
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE _things (_name TEXT)"));
    ASSERT_EQ(0, db_query(db, nullptr, "INSERT INTO _things VALUES ('kept')"));
    struct Case { const char *sql; t_zol_err want; };
    const Case cases[] = {
        {"SELECT 1; DROP TABLE _things", -1},
        {"SELECT 1;DROP TABLE _things;", -1},
        {"SELECT 1; ", 0},          // a closing separator is no second statement
        {"SELECT 1 -- note", 0},
        {"DROP TABL _things", -1},  // not SQL at all
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sql);
        ConsoleCapture console;
        EXPECT_EQ(c.want, db_query_direct(db, nullptr, c.sql));
        // A refusal has to print something and a success nothing. The row read next shows that the
        // DROP after the separator did not run.
        EXPECT_EQ(c.want != 0, !console.lines().empty()) << console.joined();
        EXPECT_EQ(std::vector<std::string>{"kept"}, column("SELECT _name FROM _things"));
    }
}

TEST_F(Facade, BoundValuesArriveAsTheyWere)
{
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE t (v TEXT)"));
    // Quotes, a backslash, bytes that are not UTF-8, SQL, format signs and the empty text. No two
    // are alike, so looking one up by its value must find exactly one row.
    const char *const texts[] = {
        "it's", "say \"hi\"", "back\\slash", "\xff\xfe not utf-8", "x'); DROP TABLE t; --",
        "100%", "%s%n", ""};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        t_atom value = text_atom(text);
        ASSERT_EQ(0, db_query_bound(db, nullptr, "INSERT INTO t VALUES (?)", 1, &value));
        EXPECT_EQ(std::vector<std::string>{text},
                  column("SELECT v FROM t WHERE v = ?", 1, &value));
    }
    EXPECT_EQ(std::size(texts), column("SELECT v FROM t").size());

    // User text in a pattern: escaped, then bound; its wildcards match only themselves.
    struct Like { const char *text; std::vector<std::string> want; };
    // The escaped text gets a live % on its end, so the match is by prefix. For "%" the pattern is
    // \%% and finds the one text that begins with a percent sign; unescaped it would be %% and
    // match all eight.
    const Like likes[] = {{"100%", {"100%"}}, {"back\\", {"back\\slash"}}, {"%", {"%s%n"}}};
    for (const Like &l : likes) {
        SCOPED_TRACE(l.text);
        // The escaped text is a buffer the caller has to free, so it is copied into pattern before
        // it is released.
        char *escaped = db_escape_like(l.text);
        ASSERT_NE(nullptr, escaped);
        const std::string pattern = std::string(escaped) + "%";
        sysmem_freeptr(escaped);
        t_atom value = text_atom(pattern.c_str());
        EXPECT_EQ(l.want, column("SELECT v FROM t WHERE v LIKE ? ESCAPE '\\'", 1, &value));
    }

    // Two values for one placeholder are an error; the spare one is not ignored. One message is
    // printed and the row count stays at eight.
    t_atom two[] = {text_atom("a"), text_atom("b")};
    ConsoleCapture console;
    EXPECT_EQ(-1, db_query_bound(db, nullptr, "INSERT INTO t VALUES (?)", 2, two));
    EXPECT_EQ(1u, console.lines().size()) << console.joined();
    EXPECT_EQ(std::size(texts), column("SELECT v FROM t").size());
}

TEST_F(Facade, NewTablesGetAKeyNamedFromTheTable)
{
    struct Case { const char *table; const char *key; };
    // One closing s is dropped and _id added: address loses just one of its two, data has none to
    // lose, and s leaves nothing in front of _id.
    const Case cases[] = {{"things", "thing_id"}, {"address", "addres_id"}, {"data", "data_id"},
                          {"s", "_id"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        ASSERT_EQ(0, db_query_table_new(db, c.table));
        EXPECT_EQ(0, db_query_table_new(db, c.table));  // already there
        t_atom name = text_atom(c.table);
        EXPECT_EQ(std::vector<std::string>{c.key},
                  column("SELECT name FROM pragma_table_info(?)", 1, &name));
    }
    ASSERT_EQ(0, db_query_table_addcolumn(db, "things", "label", "TEXT", nullptr));
    ASSERT_EQ(0, db_query_table_addcolumn(db, "things", "size", "INTEGER", "DEFAULT 0"));
    t_atom things = text_atom("things");
    EXPECT_EQ((std::vector<std::string>{"thing_id", "label", "size"}),
              column("SELECT name FROM pragma_table_info(?)", 1, &things));
    // Adding it again fails without a message: the silent query.
    ConsoleCapture console;
    EXPECT_EQ(-1, db_query_table_addcolumn(db, "things", "label", "TEXT", nullptr));
    EXPECT_TRUE(console.lines().empty()) << console.joined();
    // Read after a failure on purpose: a silent query that failed must leave logging on as well,
    // or later errors would go unreported.
    EXPECT_EQ(1, object_attr_getlong(db, gensym("log")));  // put back
}

TEST_F(Facade, NamesThatAreNotPlainAreRefusedWhole)
{
    ASSERT_EQ(0, db_query_table_new(db, "_things"));
    struct Case { const char *table; const char *column; const char *type; const char *flags; };
    // Each row spoils one argument: the table, the column, the type, the flags, then a leading
    // digit, an empty table name and a missing column. DEFAULT 'x' is refused here, while DEFAULT
    // 0 passes in the test above.
    const Case cases[] = {
        {"x; DROP TABLE _things", "c", "TEXT", nullptr},
        {"_things", "c TEXT; DROP TABLE _things", "TEXT", nullptr},
        {"_things", "c", "TEXT; DROP TABLE _things", nullptr},
        {"_things", "c", "TEXT", "DEFAULT 'x'"},
        {"1things", "c", "TEXT", nullptr},
        {"", "c", "TEXT", nullptr},
        {"_things", nullptr, "TEXT", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(-1, db_query_table_addcolumn(db, c.table, c.column, c.type, c.flags));
    }
    EXPECT_EQ(-1, db_query_table_new(db, "x; DROP TABLE _things"));
    EXPECT_EQ(-1, db_query_table_new(db, nullptr));
    t_atom things = text_atom("_things");
    // _things still has just its key column, so no refused call got part of its change in.
    EXPECT_EQ(std::vector<std::string>{"_thing_id"},
              column("SELECT name FROM pragma_table_info(?)", 1, &things));
}

TEST_F(Facade, ResultsAreReadByRecordAndField)
{
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE t (a TEXT, b TEXT)"));
    ASSERT_EQ(0, db_query(db, nullptr, "INSERT INTO t VALUES ('12abc', '2.5'), (NULL, 'x')"));
    t_object *result = nullptr;
    ASSERT_EQ(0, db_query(db, &result, "SELECT a, b FROM t ORDER BY rowid"));
    ASSERT_NE(nullptr, result);
    EXPECT_EQ(2, db_result_numrecords(result));
    EXPECT_EQ(2, db_result_numfields(result));
    EXPECT_STREQ("a", db_result_fieldname(result, 0));
    EXPECT_STREQ("b", db_result_fieldname(result, 1));
    struct Case { long record, field; int32_t as_long; float as_float; const char *text; };
    // Numbers are read from the front of the text: '12abc' gives 12, and '2.5' as a long gives 2.
    // NULL, text without digits and a record past the end read as 0, so the string has to tell
    // them apart: it is "x" for the text and null for the other two.
    const Case cases[] = {
        {0, 0, 12, 12.0f, "12abc"}, {0, 1, 2, 2.5f, "2.5"}, {1, 0, 0, 0.0f, nullptr},
        {1, 1, 0, 0.0f, "x"},       {2, 0, 0, 0.0f, nullptr},  // past the end
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << "," << c.field);
        const char *text = db_result_string(result, c.record, c.field);
        EXPECT_EQ(c.text == nullptr, text == nullptr);
        if (c.text && text) {
            EXPECT_STREQ(c.text, text);
        }
        EXPECT_EQ(c.as_long, db_result_long(result, c.record, c.field));
        EXPECT_FLOAT_EQ(c.as_float, db_result_float(result, c.record, c.field));
    }
    // The reads by index above did not move this cursor: the first call still gives the first
    // record.
    char **record = db_result_nextrecord(result);
    ASSERT_NE(nullptr, record);
    EXPECT_STREQ("12abc", record[0]);
    record = db_result_nextrecord(result);
    ASSERT_NE(nullptr, record);
    // A record is an array of field texts in which NULL is a null entry. The end of the result is
    // a null record instead, so a caller has to test the record before its fields.
    EXPECT_EQ(nullptr, record[0]);
    EXPECT_EQ(nullptr, db_result_nextrecord(result));
    db_result_reset(result);
    ASSERT_NE(nullptr, db_result_nextrecord(result));
    db_result_clear(result);
    EXPECT_EQ(0, db_result_numrecords(result));
    object_free(result);

    // A statement without rows still hands back an empty result; nothing for a failed one.
    result = nullptr;
    ASSERT_EQ(0, db_query(db, &result, "SELECT a FROM t WHERE a = 'none'"));
    EXPECT_EQ(0, db_result_numrecords(result));
    EXPECT_EQ(1, db_result_numfields(result));
    object_free(result);
    // Set to null again because it still holds the freed result's address; the failed query must
    // leave it null.
    result = nullptr;
    EXPECT_EQ(-1, db_query_silent(db, &result, "SELECT nothing FROM nowhere"));
    EXPECT_EQ(nullptr, result);
}

TEST_F(Facade, ViewsRunTheirQueryEachTime)
{
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE t (v INTEGER)"));
    t_object *view = nullptr;
    ASSERT_EQ(0, db_view_create(db, "", &view));
    // Not null beforehand, so the null read below was written by db_view_getresult: an empty query
    // succeeds but yields no result.
    t_object *result = reinterpret_cast<t_object *>(&view);
    EXPECT_EQ(0, db_view_getresult(view, &result));
    EXPECT_EQ(nullptr, result);
    EXPECT_EQ(-1, db_view_getresult(view, nullptr));

    EXPECT_EQ(0, db_view_setquery(view, "SELECT v FROM t"));
    EXPECT_EQ(0, db_view_getresult(view, &result));
    EXPECT_EQ(0, db_result_numrecords(result));
    ASSERT_EQ(0, db_query(db, nullptr, "INSERT INTO t VALUES (1), (2)"));
    // The query is not set again: asking for the result runs it afresh, and the count goes from 0
    // to 2. Unlike the results of db_query, these are not freed by the caller here.
    EXPECT_EQ(0, db_view_getresult(view, &result));
    EXPECT_EQ(2, db_result_numrecords(result));
    EXPECT_EQ(-1, db_view_setquery(nullptr, "SELECT 1"));

    EXPECT_EQ(0, db_view_remove(db, &view));
    EXPECT_EQ(nullptr, view);
    EXPECT_EQ(0, db_view_remove(db, &view));  // nothing left to remove
}

TEST_F(Facade, TransactionsGroupStatementsAndKeepTheRowId)
{
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE t (v INTEGER)"));
    EXPECT_EQ(-1, db_transaction_end(db));  // none open
    ASSERT_EQ(0, db_transaction_start(db));
    // Transactions do not nest. The refused second start leaves the first one open, as the end
    // further down still succeeds.
    EXPECT_EQ(-1, db_transaction_start(db));  // already open
    ASSERT_EQ(0, db_query(db, nullptr, "INSERT INTO t VALUES (7)"));
    ASSERT_EQ(0, db_query(db, nullptr, "INSERT INTO t VALUES (8)"));
    int32_t id = 0;
    EXPECT_EQ(0, db_query_getlastinsertid(db, &id));
    // The table is new, so its row ids start at 1 and the second insert gets 2. The id can be read
    // while the transaction is open.
    EXPECT_EQ(2, id);
    // Flushing leaves a transaction open: the end after it returns 0, where the end with none open
    // returned -1.
    EXPECT_EQ(0, db_transaction_flush(db));
    EXPECT_EQ(0, db_transaction_end(db));
    EXPECT_EQ((std::vector<std::string>{"7", "8"}), column("SELECT v FROM t ORDER BY v"));
}

TEST_F(Facade, AFailedStatementLeavesTheRowsAsTheyWere)
{
    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE _singletons (_path TEXT UNIQUE)"));
    ASSERT_EQ(0, db_query(db, nullptr, "INSERT INTO _singletons VALUES ('c')"));
    ConsoleCapture console;
    // 'a' and 'b' are new, but 'c' breaks the UNIQUE rule. SQLite then undoes the whole statement,
    // so neither of the first two stays.
    EXPECT_EQ(-1, db_query(db, nullptr, "INSERT INTO _singletons VALUES ('a'), ('b'), ('c')"));
    EXPECT_FALSE(console.lines().empty());
    EXPECT_EQ(std::vector<std::string>{"c"}, column("SELECT _path FROM _singletons"));
}

TEST_F(Facade, OpeningAgainFreesTheFirstDatabase)
{
    t_object *handle = nullptr;
    ASSERT_EQ(0, db_open(gensym("one"), nullptr, &handle));
    t_object *first = handle;
    // The handle still holds the first database here and db_open frees it, so a caller that wants
    // both open needs two handles.
    ASSERT_EQ(0, db_open(gensym("two"), nullptr, &handle));
    ASSERT_NE(nullptr, handle);
    // The new one may take the first one's freed slot; a live first one it cannot.
    EXPECT_TRUE(handle == first || !liveobject_check(first));
    EXPECT_EQ(0, db_close(&handle));
    EXPECT_EQ(nullptr, handle);
    // Holds either way: if the slot was reused, first is the address of the database just closed;
    // if not, first was already gone.
    EXPECT_FALSE(liveobject_check(first));
}

TEST_F(Facade, ADatabaseFileKeepsItsRows)
{
    TempFolder folder;
    // A space and both kinds of quote in the name: the path has to reach the file system
    // unchanged.
    const std::string file = folder.at("it's \"here\".db");
    t_object *disk = nullptr;
    ASSERT_EQ(0, db_open(gensym("disk"), file.c_str(), &disk));
    ASSERT_EQ(0, db_query(disk, nullptr, "CREATE TABLE t (v TEXT)"));
    ASSERT_EQ(0, db_query(disk, nullptr, "INSERT INTO t VALUES ('kept')"));
    db_close(&disk);
    // db_close has set disk to null, so this open has nothing to free and reads the file written
    // before.
    ASSERT_EQ(0, db_open(gensym("disk"), file.c_str(), &disk));
    t_object *result = nullptr;
    ASSERT_EQ(0, db_query(disk, &result, "SELECT v FROM t"));
    EXPECT_STREQ("kept", db_result_string(result, 0, 0));
    object_free(result);
    db_close(&disk);
}

TEST_F(Facade, FilesThatAreNoDatabaseAreRefusedAndKept)
{
    struct Case { const char *what; std::string bytes; };
    // In the last case the explicit 16 keeps the zero byte that ends the SQLite header text; with
    // 4080 more bytes the file is 4096 long.
    const Case cases[] = {
        {"text", "just some words\n"},
        {"zeros", std::string(4096, '\0')},
        {"a database header over garbage", std::string("SQLite format 3\0", 16) +
                                               std::string(4080, '\x5a')},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder folder;
        folder.addFile("files.db", c.bytes);
        ConsoleCapture console;
        // Starts as an address that is no database, so the null found after the call must come
        // from db_open.
        t_object *handle = reinterpret_cast<t_object *>(&console);
        EXPECT_EQ(-1, db_open(gensym("files"), folder.at("files.db").c_str(), &handle));
        EXPECT_EQ(nullptr, handle);
        bool told = false;
        for (const CapturedLine &line : console.lines())
            told = told || line.text.find("files.db") != std::string::npos;
        EXPECT_TRUE(told) << console.joined();
        // An open that failed must not have begun to turn the file into a database.
        EXPECT_EQ(c.bytes, file_contents(folder.at("files.db")));
    }
}

TEST_F(Facade, AFolderThatCannotHoldTheFileIsReported)
{
    TempFolder folder;
    folder.addFile("plain", "not a folder");
    const std::string file = folder.at("plain/files.db");  // below a file: never made
    ConsoleCapture console;
    t_object *handle = nullptr;
    EXPECT_EQ(-1, db_open(gensym("files"), file.c_str(), &handle));
    EXPECT_EQ(nullptr, handle);
    EXPECT_NE(std::string::npos, console.joined().find("files.db")) << console.joined();
    // The file in the way must not give place to a folder of the same name.
    EXPECT_EQ("not a folder", file_contents(folder.at("plain")));
}

TEST_F(Facade, DatesAreWallClockTextsInEveryZone)
{
    struct Case { const char *zone; t_ptr_uint date; const char *text; };
    // The first row ties 2082844800 to the start of 1970. The third adds 181 days, January to
    // June, which leads to 1 July, and 3723 seconds, which is 01:02:03. The zone changes between
    // rows, but the text must not shift with it.
    const Case cases[] = {
        {"UTC", 2082844800u, "1970-01-01 00:00:00"},
        {"Europe/Berlin", 2082844800u, "1970-01-01 00:00:00"},
        {"Europe/Berlin", 2082844800u + 86400u * 181 + 3723, "1970-07-01 01:02:03"},
        {"America/New_York", 3786912000u, "2024-01-01 00:00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.zone);
        ScopedEnv tz("TZ", c.zone);
        // The C library takes up a changed TZ when tzset is called; the call after the loop makes
        // it read the variable again.
        tzset();
        char text[20] = "";
        db_util_datetostring(c.date, text);
        EXPECT_STREQ(c.text, text);
        t_ptr_uint back = 0;
        EXPECT_EQ(0, db_util_stringtodate(c.text, &back));
        EXPECT_EQ(c.date, back);
    }
    tzset();
    t_ptr_uint date = 0;
    // Failure is 1 here, not the -1 of the queries. A time before 1970 is refused, and so is an
    // empty text.
    EXPECT_EQ(1, db_util_stringtodate("1969-12-31 23:59:59", &date));
    EXPECT_EQ(1, db_util_stringtodate("", &date));

    ASSERT_EQ(0, db_query(db, nullptr, "CREATE TABLE t (d TEXT)"));
    ASSERT_EQ(0, db_query(db, nullptr, "INSERT INTO t VALUES ('2024-01-01 00:00:00'), (NULL)"));
    t_object *result = nullptr;
    ASSERT_EQ(0, db_query(db, &result, "SELECT d FROM t ORDER BY rowid"));
    EXPECT_EQ(3786912000u, db_result_datetimeinseconds(result, 0, 0));
    // A NULL field gives 0 seconds, which no text accepted above stands for.
    EXPECT_EQ(0u, db_result_datetimeinseconds(result, 1, 0));
    object_free(result);
}

}  // namespace
