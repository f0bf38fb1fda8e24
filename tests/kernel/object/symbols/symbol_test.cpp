// SPDX-License-Identifier: GPL-3.0-or-later
/* The symbol table: one pointer per text from any number of threads, the static records, the
   hash and its buckets, name pools, long names kept whole, unique-context rewriting and the count. The
   table lives for the whole process, so every test makes names no other test uses. */
#include "kernel/object/symbols/symbol_internal.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <latch>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "kernel/object/symbols/symbol_index.h"
#include "support/console_capture.h"
#include "zol_post.h"

namespace {
namespace symbol_test {

namespace {

/* A prefix no earlier call has used, so names made with it are new even when tests repeat. */
std::string fresh(const char *what)
{
    static std::atomic<int> serial{0};
    return std::string(what) + "#" + std::to_string(serial.fetch_add(1)) + ":";
}

bool is_static(const t_symbol *s)
{
    return s >= symbol_static && s < symbol_static + symbol_static_count;
}

/* True when s is named text; a long text that differs is shown by its length and where it
   first differs, not printed whole. */
testing::AssertionResult names(const t_symbol *s, const std::string &text)
{
    if (!s) return testing::AssertionFailure() << "no symbol";
    const std::string name = s->s_name;
    if (name == text) return testing::AssertionSuccess();
    size_t at = 0;
    while (at < name.size() && at < text.size() && name[at] == text[at]) ++at;
    return testing::AssertionFailure() << "name of " << name.size() << " characters, text of "
                                       << text.size() << ", first different at " << at;
}

/* Restores the unique-context mode and number whatever a test did. */
class ContextGuard {
public:
    ContextGuard() : mode(utils_contextinuse()), number(utils_getcontextnumber()) {}
    ~ContextGuard()
    {
        utils_usecontext(static_cast<int16_t>(mode));
        utils_setcontext(nullptr, number);
    }

private:
    int32_t mode;
    t_atom_long number;
};

TEST(Symbol, ThreadsInterningTheSameNamesGetOnePointerEach)
{
    constexpr int thread_count = 8;
    constexpr int name_count = 100000;
    const std::string prefix = fresh("threads");
    std::vector<std::string> names;
    names.reserve(name_count);
    for (int i = 0; i < name_count; ++i) names.push_back(prefix + std::to_string(i));

    std::vector<std::vector<t_symbol *>> seen(thread_count,
                                              std::vector<t_symbol *>(name_count));
    std::latch start(thread_count);
    std::vector<std::thread> threads;
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();  // all at once, for the most contention
            // Each thread walks the names from its own starting point.
            for (int k = 0; k < name_count; ++k) {
                int i = (k + t * (name_count / thread_count)) % name_count;
                seen[t][i] = gensym(names[i].c_str());
            }
        });
    }
    for (std::thread &thread : threads) thread.join();

    std::set<t_symbol *> distinct;
    for (int i = 0; i < name_count; ++i) {
        t_symbol *first = seen[0][i];
        ASSERT_NE(nullptr, first) << names[i];
        for (int t = 1; t < thread_count; ++t) ASSERT_EQ(first, seen[t][i]) << names[i];
        ASSERT_STREQ(names[i].c_str(), first->s_name);
        distinct.insert(first);
    }
    EXPECT_EQ(static_cast<size_t>(name_count), distinct.size());
}

// The index grows while another thread reads: names made before are found all along, in
// whichever table the reader happens to probe.
TEST(Symbol, NamesMadeBeforeAreFoundWhileTheIndexGrows)
{
    const std::string prefix = fresh("known");
    std::vector<std::string> known;
    std::vector<t_symbol *> made;
    for (int i = 0; i < 64; ++i) {
        known.push_back(prefix + std::to_string(i));
        made.push_back(gensym(known.back().c_str()));
    }
    // More than the names there are now: the index must grow at least once on the way.
    const t_atom_long adding = symbol_countall() + 8192;
    std::atomic<bool> done{false};
    std::atomic<long> misses{0};
    std::latch reading(1);
    std::thread reader([&] {
        reading.count_down();
        for (size_t i = 0; !done.load(std::memory_order_acquire); i = (i + 1) % known.size()) {
            if (symtab_lookup(known[i].c_str(), nullptr) != made[i]) ++misses;
        }
    });
    reading.wait();
    const std::string more = fresh("growing");
    for (t_atom_long i = 0; i < adding; ++i) gensym((more + std::to_string(i)).c_str());
    done.store(true, std::memory_order_release);
    reader.join();
    EXPECT_EQ(0, misses.load());
    for (size_t i = 0; i < known.size(); ++i) EXPECT_EQ(made[i], symtab_lookup(known[i].c_str(), nullptr));
}

TEST(Symbol, StaticNamesGiveTheirStaticRecords)
{
    for (const char *name : {"bang", "int", "zol", "f", "sm9", "poly~", "#Palette"}) {
        SCOPED_TRACE(name);
        std::string copy(name);  // the text, not the literal the array holds
        t_symbol *s = gensym(copy.c_str());
        EXPECT_TRUE(is_static(s));
        EXPECT_STREQ(name, s->s_name);
        EXPECT_EQ(nullptr, s->s_next);
    }
    // Every static name finds its own record, so the list holds no duplicate and every probe
    // sequence ends where it should.
    for (int32_t i = 0; i < symbol_static_count; ++i) {
        std::string copy(symbol_static[i].s_name);
        ASSERT_EQ(&symbol_static[i], gensym(copy.c_str())) << copy;
    }
    // Expanded ranges are there; the unexpanded forms are not.
    EXPECT_TRUE(is_static(gensym("in1")));
    EXPECT_TRUE(is_static(gensym("ft5")));
    EXPECT_FALSE(is_static(gensym("in10")));
    EXPECT_FALSE(is_static(gensym("Bang")));
}

TEST(Symbol, EmptyStringIsItsOwnSymbol)
{
    std::string empty;
    t_symbol *s = gensym(empty.c_str());
    ASSERT_NE(nullptr, s);
    EXPECT_STREQ("", s->s_name);
    EXPECT_FALSE(is_static(s));
    EXPECT_EQ(s, gensym(""));
    EXPECT_NE(s, gensym(" "));
    EXPECT_NE(s, gensym("-"));
    EXPECT_EQ(1u, symbol_hash(""));
}

TEST(Symbol, NullTextGivesNoSymbol)
{
    EXPECT_EQ(nullptr, gensym(nullptr));
    int32_t bucket = -7;
    EXPECT_EQ(nullptr, symtab_lookup(nullptr, &bucket));
    EXPECT_EQ(-7, bucket);
}

TEST(Symbol, HashOfKnownTexts)
{
    // Worked by hand from h = (h + c) * c, starting at 1, bytes signed.
    struct Case {
        const char *text;
        uint32_t want;
    };
    const Case cases[] = {
        {"", 1u},
        {"a", 9506u},        // (1 + 97) * 97
        {"ab", 941192u},     // (9506 + 98) * 98
        {"\x80", 16256u},    // (1 - 128) * -128: a byte above 127 counts as negative
        {"\xff", 0u},        // (1 - 1) * -1
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
        EXPECT_EQ(c.want, symbol_hash(c.text));
    }
}

TEST(Symbol, HashReadsSixteenCharactersFromTheRightEnd)
{
    struct Case {
        const char *label;
        std::string a;
        std::string b;
        bool same;
    };
    const Case cases[] = {
        {"tail beyond 16 is ignored", "abcdefghijklmnopX", "abcdefghijklmnopYYYY", true},
        {"the 16th character counts", "abcdefghijklmnoX", "abcdefghijklmnoY", false},
        {"obj: over 16 hashes its last 16", "obj:0123456789abc", "bj:0123456789abc", true},
        {"obj: long names by their tail", "obj:first-middle-0123456789abcdef",
         "obj:another-longer-middle-0123456789abcdef", true},
        {"obj: tail's last character counts", "obj:0123456789abc", "obj:0123456789abd", false},
        {"other prefixes hash the head", "obx:0123456789abc", "obx:0123456789abZ", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.same, symbol_hash(c.a.c_str()) == symbol_hash(c.b.c_str()));
    }
}

TEST(Symbol, ObjNamesWithTheSameTailShareABucketButNotASymbol)
{
    const std::string tail = "-same-last-16-ch";
    ASSERT_EQ(16u, tail.size());
    const std::string a = "obj:" + fresh("first middle") + tail;
    const std::string b = "obj:" + fresh("a different, longer middle") + tail;

    int32_t bucket_a = -1;
    int32_t bucket_b = -1;
    ASSERT_EQ(nullptr, symtab_lookup(a.c_str(), &bucket_a));
    ASSERT_EQ(nullptr, symtab_lookup(b.c_str(), &bucket_b));
    EXPECT_EQ(bucket_a, bucket_b);
    EXPECT_GE(bucket_a, 0);
    EXPECT_LT(bucket_a, SYMBOL_BUCKET_MODULUS);

    t_symbol *sa = gensym(a.c_str());
    // Now a's record heads the chain b's lookup walks; the text comparison still tells them
    // apart.
    int32_t again = -1;
    EXPECT_EQ(nullptr, symtab_lookup(b.c_str(), &again));
    EXPECT_EQ(bucket_b, again);
    t_symbol *sb = gensym(b.c_str());
    ASSERT_NE(nullptr, sa);
    ASSERT_NE(nullptr, sb);
    EXPECT_NE(sa, sb);
    EXPECT_EQ(a, sa->s_name);
    EXPECT_EQ(b, sb->s_name);
    EXPECT_EQ(sa, gensym(a.c_str()));
    EXPECT_EQ(sb, gensym(b.c_str()));
    EXPECT_EQ(sa, symtab_lookup(a.c_str(), nullptr));
}

TEST(Symbol, NamesAlikeInTheirHashedCharactersStayApart)
{
    // Every text shares its first 16 characters, so all land in one bucket; they differ past
    // that, by length alone, or in one byte at each side of 8-byte boundaries.
    const std::string head = fresh("alike") + std::string(16, 'h');
    std::vector<std::string> texts;
    for (size_t length = 1; length <= 26; ++length) texts.push_back(head + std::string(length, 'x'));
    for (size_t at = 0; at < 26; ++at) {
        std::string text = head + std::string(26, 'x');
        text[head.size() + at] = static_cast<char>('\xe9');  // a byte above 127
        texts.push_back(text);
    }
    texts.push_back(head);

    gensym(fresh("count alike").c_str());
    ConsoleCapture capture;  // symbol_countall posts
    const t_atom_long before = symbol_countall();
    int32_t first_bucket = -1;
    std::set<t_symbol *> distinct;
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        int32_t bucket = -1;
        ASSERT_EQ(nullptr, symtab_lookup(text.c_str(), &bucket));
        if (first_bucket < 0) first_bucket = bucket;
        EXPECT_EQ(first_bucket, bucket);
        t_symbol *s = gensym(text.c_str());
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(text, s->s_name);
        distinct.insert(s);
    }
    EXPECT_EQ(texts.size(), distinct.size());
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        t_symbol *s = gensym(text.c_str());
        EXPECT_EQ(text, s->s_name);
        EXPECT_EQ(s, symtab_lookup(text.c_str(), nullptr));
    }
    // The bucket chains still hold every new symbol: the count walks them.
    EXPECT_EQ(before + static_cast<t_atom_long>(texts.size()), symbol_countall());
}

TEST(Symbol, ShortNamesStayApartAtEveryLength)
{
    // Short names, which other tests may have made too: every length up to two words, and for
    // each one byte changed at every place, so names differ in each part the lookup reads.
    std::vector<std::string> texts;
    for (size_t length = 1; length <= 17; ++length) {
        const std::string plain(length, 'q');
        texts.push_back(plain);
        for (size_t at = 0; at < length; ++at) {
            std::string changed = plain;
            changed[at] = 'Q';
            texts.push_back(changed);
        }
    }
    std::set<t_symbol *> distinct;
    for (const std::string &text : texts) {
        SCOPED_TRACE(text);
        t_symbol *s = gensym(text.c_str());
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(text, s->s_name);
        distinct.insert(s);
        const std::string copy = text;  // the same name at another address
        EXPECT_EQ(s, symtab_lookup(copy.c_str(), nullptr));
    }
    EXPECT_EQ(texts.size(), distinct.size());
    // Asked with another name's hash, the index reaches that name's slot, and the names'
    // bytes alone must tell them apart.
    for (const std::string &text : texts) {
        size_t length = 0;
        const uint64_t hash = symbolindex_hash(text.c_str(), &length);
        for (const std::string &other : texts) {
            if (other.size() != length || other == text) continue;
            SCOPED_TRACE(text + " / " + other);
            t_symbol *found = symbolindex_find(other.c_str(), length, hash);
            if (found) {
                EXPECT_EQ(other, found->s_name);
            }
        }
    }
}

TEST(Symbol, KernelRoutinesCanInternUnderTheLock)
{
    const std::string text = fresh("four-char code");
    ASSERT_NE(0, symtab_lock());
    int32_t bucket = -1;
    t_symbol *made = nullptr;
    if (!symtab_lookup(text.c_str(), &bucket)) made = symtab_insert(text.c_str(), bucket);
    symtab_unlock();
    ASSERT_NE(nullptr, made);
    EXPECT_EQ(text, made->s_name);
    EXPECT_EQ(nullptr, made->s_thing);
    EXPECT_EQ(made, gensym(text.c_str()));

    // Bad bucket indexes make nothing.
    for (int32_t bad : {-1, int32_t{SYMBOL_BUCKET_MODULUS}, int32_t{SYMBOL_BUCKET_HEADS}}) {
        SCOPED_TRACE(bad);
        ASSERT_NE(0, symtab_lock());
        EXPECT_EQ(nullptr, symtab_insert(fresh("bad bucket").c_str(), bad));
        symtab_unlock();
    }
}

TEST(Symbol, PoolRollOverKeepsEarlierTexts)
{
    // 1001 bytes each: a pool of 32768 takes 32, so 100 names start at least three new pools.
    constexpr int name_count = 100;
    const std::string prefix = fresh("pool");
    std::vector<std::string> names;
    std::vector<t_symbol *> symbols;
    for (int i = 0; i < name_count; ++i) {
        std::string name = prefix + std::to_string(i);
        name.resize(1000, static_cast<char>('a' + i % 26));
        names.push_back(name);
        symbols.push_back(gensym(name.c_str()));
        ASSERT_NE(nullptr, symbols.back());
    }
    int new_pools = 0;
    for (int i = 0; i + 1 < name_count; ++i) {
        // Texts are laid one after another until one does not fit.
        if (symbols[i + 1]->s_name != symbols[i]->s_name + 1001) ++new_pools;
    }
    EXPECT_GE(new_pools, 3);
    for (int i = 0; i < name_count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(names[i], symbols[i]->s_name);
        EXPECT_EQ(symbols[i], gensym(names[i].c_str()));
    }
}

TEST(Symbol, LongNamesAreKeptWholeAndFoundAgain)
{
    const std::string before_text = fresh("before long");
    t_symbol *before = gensym(before_text.c_str());

    std::string long_text = fresh("long");
    long_text.resize(40000, 'q');
    t_symbol *whole = gensym(long_text.c_str());
    ASSERT_NE(nullptr, whole);
    EXPECT_TRUE(names(whole, long_text));

    // Texts that share the first 32767 characters are still different texts.
    std::string other_tail = long_text;
    other_tail.replace(35000, 5, "tail!");
    std::string longer = long_text + "r";
    struct Case {
        const char *label;
        std::string text;
        bool same;
    };
    const Case cases[] = {
        {"the same long text", long_text, true},
        {"its first 32767 characters", long_text.substr(0, SYMBOL_NAME_MAX), false},
        {"the same 32767 then another tail", other_tail, false},
        {"one character longer", longer, false},
        {"one character shorter than the limit", long_text.substr(0, SYMBOL_NAME_MAX - 1),
         false},
    };
    std::set<t_symbol *> distinct{whole};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        t_symbol *s = gensym(c.text.c_str());
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.same, s == whole);
        EXPECT_TRUE(names(s, c.text));
        EXPECT_EQ(s, gensym(c.text.c_str()));  // found again, not made again
        if (!c.same) {
            EXPECT_TRUE(distinct.insert(s).second);
        }
    }

    // Long "obj:" names hash their last 16 characters: two that end alike share a bucket and
    // are told apart by their whole texts.
    std::string obj_text = "obj:" + fresh("long object");
    obj_text.resize(40000, 'o');
    obj_text.replace(39990, 10, "0123456789");
    std::string obj_other = obj_text;
    obj_other.replace(33000, 1, "p");
    t_symbol *obj = gensym(obj_text.c_str());
    t_symbol *obj2 = gensym(obj_other.c_str());
    ASSERT_NE(nullptr, obj);
    ASSERT_NE(nullptr, obj2);
    EXPECT_NE(obj, obj2);
    EXPECT_EQ(obj, gensym(obj_text.c_str()));
    EXPECT_EQ(obj2, gensym(obj_other.c_str()));
    EXPECT_TRUE(names(obj, obj_text));
    EXPECT_TRUE(names(obj2, obj_other));

    // A name of exactly the limit fills a pool; the names after it are fine.
    std::string exact = fresh("exact");
    exact.resize(SYMBOL_NAME_MAX, 'x');
    t_symbol *at_limit = gensym(exact.c_str());
    EXPECT_TRUE(names(at_limit, exact));

    const std::string after_text = fresh("after long");
    t_symbol *after = gensym(after_text.c_str());
    EXPECT_TRUE(names(before, before_text));
    EXPECT_TRUE(names(after, after_text));
    EXPECT_EQ(before, gensym(before_text.c_str()));
    EXPECT_EQ(after, gensym(after_text.c_str()));
    EXPECT_TRUE(names(whole, long_text));
}

TEST(Symbol, UniqueContextRewritesThreeHyphens)
{
    ContextGuard guard;
    const std::string tag = fresh("ctx");  // keeps the rewritten names new
    utils_setcontext(nullptr, 42);

    struct Case {
        std::string text;
        bool mode;
        std::string want;
    };
    const Case cases[] = {
        {"---abc" + tag, true, "042abc" + tag},
        {"----abc" + tag, true, "----abc" + tag},
        {"--abc" + tag, true, "--abc" + tag},
        {"abc---" + tag, true, "abc---" + tag},
        {"---", true, "042"},
        {"---abc" + tag, false, "---abc" + tag},
        {"---", false, "---"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text + (c.mode ? " (mode on)" : " (mode off)"));
        utils_usecontext(c.mode ? 1 : 0);
        t_symbol *s = gensym(c.text.c_str());
        ASSERT_NE(nullptr, s);
        EXPECT_EQ(c.want, s->s_name);
        utils_usecontext(0);
        EXPECT_EQ(s, gensym(c.want.c_str()));  // the rewritten name is an ordinary symbol
    }
}

/* A text in a buffer that holds other texts in turn (a token, a document's string) gets the
   symbol gensym gives, whatever the buffer held before and whichever call came first. */
TEST(Symbol, TextsOfAReusedBufferGetGensymsSymbols)
{
    ContextGuard guard;
    utils_setcontext(nullptr, 7);
    const std::string tag = fresh("buffer");
    struct Case {
        std::string text;
        bool context;
        bool from_text_first;
    };
    const Case cases[] = {
        {"new" + tag, false, true},
        {"new" + tag, false, false},    // the same text again, gensym first
        {"other" + tag, false, false},  // gensym's recent answer for the buffer goes stale
        {"other" + tag, false, true},
        {"list", false, true},          // a static name
        {"", false, true},
        {"---ctx" + tag, true, true},   // rewritten as gensym rewrites it
        {"---ctx" + tag, false, true},
        {std::string(40000, 'b') + tag, false, true},  // long, kept whole as gensym keeps it
        // Alike in their first eight bytes and length, unlike after them or shorter.
        {"sameHead" + tag + "x", false, true},
        {"sameHead" + tag + "y", false, true},
        {"sameHead" + tag + "x", false, true},
        {"sameHead", false, true},
        {"sameHea", false, true},
        {std::string(40000, 'b') + tag + "z", false, true},  // alike but for its end
    };
    std::vector<char> buffer(40100);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        std::memcpy(buffer.data(), c.text.c_str(), c.text.size() + 1);
        utils_usecontext(c.context ? 1 : 0);
        t_symbol *first = c.from_text_first ? symbol_fromtext(buffer.data()) : gensym(buffer.data());
        t_symbol *second = c.from_text_first ? gensym(buffer.data()) : symbol_fromtext(buffer.data());
        ASSERT_NE(nullptr, first);
        EXPECT_EQ(first, second);
        EXPECT_EQ(first, gensym(std::string(c.text).c_str()));
    }
    EXPECT_EQ(nullptr, symbol_fromtext(nullptr));
}

TEST(Symbol, ContextNumberAndMode)
{
    ContextGuard guard;
    utils_usecontext(0);
    EXPECT_EQ(0, utils_usecontext(1));
    EXPECT_EQ(1, utils_contextinuse());
    EXPECT_EQ(1, utils_usecontext(0x100));  // any nonzero 16-bit flag means on
    EXPECT_EQ(1, utils_usecontext(0));
    EXPECT_EQ(0, utils_contextinuse());

    utils_usecontext(1);
    const std::string tag = fresh("number");
    struct Case {
        t_atom_long n;
        t_atom_long number;
        const char *digits;
    };
    const Case cases[] = {
        {5, 5, "005"}, {42, 42, "042"}, {999, 999, "999"}, {0, 0, "000"},
        {1005, 5, "005"},  // three digits hold n modulo 1000
        {-1, 999, "999"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.n);
        utils_setcontext(nullptr, c.n);
        gensym(("---rewrite" + tag).c_str());  // rewriting does not change the number
        EXPECT_EQ(c.number, utils_getcontextnumber());
        EXPECT_EQ(std::string(c.digits) + "rewrite" + tag,
                  gensym(("---rewrite" + tag).c_str())->s_name);
    }
}

TEST(Symbol, ContextRewriteIsWholeAndPerThread)
{
    ContextGuard guard;
    utils_setcontext(nullptr, 42);
    utils_usecontext(1);

    // A long rewritten name is kept whole too: two that differ past the limit stay apart.
    std::string huge = "---" + fresh("huge");
    huge.resize(40000, 'z');
    std::string huge_other = huge;
    huge_other.back() = 'y';
    t_symbol *rewritten = gensym(huge.c_str());
    t_symbol *rewritten_other = gensym(huge_other.c_str());
    ASSERT_NE(nullptr, rewritten);
    ASSERT_NE(nullptr, rewritten_other);
    EXPECT_TRUE(names(rewritten, "042" + huge.substr(3)));
    EXPECT_TRUE(names(rewritten_other, "042" + huge_other.substr(3)));
    EXPECT_NE(rewritten, rewritten_other);
    EXPECT_EQ(rewritten, gensym(huge.c_str()));

    // Threads rewriting long and short names at once each get their own text back.
    constexpr int thread_count = 8;
    constexpr int rounds = 200;
    const std::string tag = fresh("rewrite threads");
    std::latch start(thread_count);
    std::vector<std::thread> threads;
    std::vector<int> wrong(thread_count, 0);
    for (int t = 0; t < thread_count; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            for (int r = 0; r < rounds; ++r) {
                std::string rest = tag + std::to_string(t) + "/" + std::to_string(r) + "/";
                rest.resize(r % 2 ? 600 : 20, static_cast<char>('a' + t));
                t_symbol *s = gensym(("---" + rest).c_str());
                if (!s || "042" + rest != s->s_name) ++wrong[t];
            }
        });
    }
    for (std::thread &thread : threads) thread.join();
    for (int t = 0; t < thread_count; ++t) EXPECT_EQ(0, wrong[t]) << "thread " << t;
}

TEST(Symbol, CountAllPostsStaticCountAndCountsEverySymbol)
{
    gensym(fresh("count first").c_str());  // at least one run-time symbol, even run alone
    ConsoleCapture capture;
    t_atom_long first = symbol_countall();
    ASSERT_EQ(1u, capture.lines().size());
    EXPECT_EQ("536 static symbols", capture.lines()[0].text);
    EXPECT_EQ(POST_KIND_POST, capture.lines()[0].kind);
    EXPECT_GT(first, 536);

    const std::string prefix = fresh("count");
    for (int i = 0; i < 3; ++i) gensym((prefix + std::to_string(i)).c_str());
    EXPECT_EQ(first + 3, symbol_countall());

    // Existing and static names add nothing.
    gensym((prefix + "0").c_str());
    gensym("bang");
    EXPECT_EQ(first + 3, symbol_countall());
    EXPECT_EQ(3u, capture.count("536 static symbols"));
}

TEST(Symbol, InitAgainChangesNothing)
{
    const std::string text = fresh("init again");
    t_symbol *made = gensym(text.c_str());
    t_symbol *bang = gensym("bang");
    symtab_init();
    EXPECT_EQ(made, gensym(text.c_str()));
    EXPECT_EQ(bang, gensym("bang"));
}

}  // namespace

}  // namespace symbol_test
}  // namespace
