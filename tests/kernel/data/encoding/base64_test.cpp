// SPDX-License-Identifier: GPL-3.0-or-later
/* Base64 through the crypto library's filter: exact texts for known data, one line however long,
   round trips, multi-line reading, and short results (never a write past the block) for text
   that is not Base64. */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "app/shell/system/crypto_internal.h"
#include "kernel/data/encoding/base64_internal.h"
#include "zol_sysmem.h"
#include "support/false_restrict.h"

namespace {
namespace base64_test {

namespace {

struct FreeBlock {
    void operator()(void *block) const { sysmem_freeptr(block); }
};
using Block = std::unique_ptr<char, FreeBlock>;

std::string encoded(const std::string &data)
{
    char *text = nullptr;
    t_atom_long length = 0;
    EXPECT_EQ(ZOL_ERR_NONE, base64_encode(data.data(), data.size(), &text, &length));
    Block owner(text);
    EXPECT_EQ(static_cast<t_atom_long>(std::strlen(text)) + 1, length);
    return text;
}

// The decoded bytes, or "<n>" when the filter delivered n <= 0 bytes.
std::string decoded(const std::string &text, int32_t multiline)
{
    char *data = nullptr;
    t_atom_long length = -2;
    EXPECT_EQ(ZOL_ERR_NONE, base64_decode(text.data(), text.size(), &data, &length, multiline));
    Block owner(data);
    EXPECT_NE(nullptr, data);
    EXPECT_LE(length, static_cast<t_atom_long>(text.size()));
    ZOL_FALSE_RESTRICT_BEGIN
    if (length <= 0) return "<" + std::to_string(length) + ">";
    ZOL_FALSE_RESTRICT_END
    return std::string(data, static_cast<size_t>(length));
}

TEST(Base64, EncodesKnownTexts)
{
    struct Case { std::string data; const char *text; };
    const Case cases[] = {
        {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\0\xff\xfe", 3), "AP/+"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.text, encoded(c.data));
    }
    char *text = nullptr;
    t_atom_long length = 0;
    ASSERT_EQ(ZOL_ERR_NONE, base64_encode("abc", 3, &text, &length));
    EXPECT_EQ(5, length);  // four characters and the terminator
    EXPECT_EQ(5u, sysmem_ptrsize(text));
    sysmem_freeptr(text);
}

TEST(Base64, LongDataIsOneLine)
{
    std::string data(100, '\x5a');
    std::string text = encoded(data);
    EXPECT_EQ(136u, text.size());
    EXPECT_EQ(std::string::npos, text.find('\n'));
    std::string big(100000, '\x01');
    EXPECT_EQ(std::string::npos, encoded(big).find('\n'));
}

TEST(Base64, RoundTrips)
{
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
    for (size_t n : {0u, 1u, 2u, 3u, 57u, 256u}) {
        SCOPED_TRACE(n);
        std::string data = all.substr(0, n);
        EXPECT_EQ(n ? data : "<0>", decoded(encoded(data), 0));
    }
}

TEST(Base64, ReadsLinesOnlyWhenAsked)
{
    struct Case { const char *text; const char *one_line; const char *lines; };
    const Case cases[] = {
        {"Zm9v\nYmFy\n", "<0>", "foobar"},
        {"Zm9v\r\nYmFy", "<0>", "foobar"},
        {"Zm9vYmFy", "foobar", "foobar"},   // one line read as lines too
        {"Zm9vYmFy\n", "foobar", "foobar"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.one_line, decoded(c.text, 0));
        EXPECT_EQ(c.lines, decoded(c.text, 1));
    }
    std::string lines = "Zm9v\nYmFy\n";
    char *data = nullptr;
    t_atom_long length = 0;
    ASSERT_EQ(ZOL_ERR_NONE, base64_decode_lines(lines.data(), lines.size(), &data, &length));
    EXPECT_EQ("foobar", std::string(data, static_cast<size_t>(length)));
    sysmem_freeptr(data);
    ASSERT_EQ(ZOL_ERR_NONE, base64_decode_line("Zm9v", 4, &data, &length));
    EXPECT_EQ("foo", std::string(data, static_cast<size_t>(length)));
    sysmem_freeptr(data);
}

TEST(Base64, InvalidTextDecodesShort)
{
    // The result is still success; the length is what the filter delivered before it stopped.
    struct Case { const char *text; const char *want; };
    const Case cases[] = {
        {"####", "<0>"},
        {"Zm9v!mFy", "<0>"},
        {"Zm9vYmFy!", "foobar"},   // the bad character after the last whole group
        {"Zm9vYm", "foo"},         // an unfinished group is dropped
        {"Z", "<0>"},
        {"", "<0>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.want, decoded(c.text, 0));
    }
}

TEST(Base64, DecodingNeverWritesPastTheTextLength)
{
    // The out block has the text's length; the decoded bytes stay inside it, the rest zeroed.
    std::string text = encoded(std::string(300, 'q'));
    text.resize(text.size() - 3);  // a cut group at the end
    char *data = nullptr;
    t_atom_long length = 0;
    ASSERT_EQ(ZOL_ERR_NONE, base64_decode(text.data(), text.size(), &data, &length, 0));
    Block owner(data);
    ASSERT_EQ(text.size(), sysmem_ptrsize(data));
    ASSERT_GT(length, 0);
    EXPECT_LE(static_cast<size_t>(length), text.size());
    EXPECT_EQ(std::string(static_cast<size_t>(length), 'q'), std::string(data, length));
    for (size_t i = static_cast<size_t>(length); i < text.size(); ++i) EXPECT_EQ(0, data[i]);
}

TEST(Base64, RefusesNullArguments)
{
    char *out = nullptr;
    t_atom_long length = 0;
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, base64_encode(nullptr, 3, &out, &length));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, base64_encode("abc", 3, nullptr, &length));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, base64_decode(nullptr, 4, &out, &length, 0));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, base64_decode("Zm9v", 4, &out, nullptr, 0));
    EXPECT_EQ(nullptr, out);
}

TEST(Crypto, InitAnswersZeroAndLeavesBase64Working)
{
    EXPECT_EQ(0, crypto_init());
    EXPECT_EQ(0, crypto_init());
    EXPECT_EQ("Zm9v", encoded("foo"));
}

}  // namespace

}  // namespace base64_test
}  // namespace
