// SPDX-License-Identifier: GPL-3.0-or-later
/* Link messages of the web box: which addresses are links, and how a link's text reads as
   atoms, malformed and oversized text included. */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "hosting/web/weblinks.h"
#include "zol_sysmem.h"

namespace weblinks_test {

// Each atom as "l:7", "f:1.5" or "s:text".
std::vector<std::string> atoms_of(const char *text)
{
    // Both results start with values no good call gives, so the checks below show that the call
    // wrote them even when there are no atoms.
    int32_t ac = -1;
    t_atom *av = reinterpret_cast<t_atom *>(1);
    EXPECT_EQ(ZOL_ERR_NONE, weblink_atoms(text, &ac, &av));
    std::vector<std::string> out;
    for (int32_t i = 0; i < ac; ++i) {
        char number[64];
        switch (atom_gettype(&av[i])) {
        case atomtype_long:
            std::snprintf(number, sizeof number, "l:%lld",
                          static_cast<long long>(atom_getlong(&av[i])));
            out.push_back(number);
            break;
        case atomtype_float:
            std::snprintf(number, sizeof number, "f:%g", atom_getfloat(&av[i]));
            out.push_back(number);
            break;
        default: out.push_back(std::string("s:") + atom_getsym(&av[i])->s_name);
        }
    }
    // No atoms means a null pointer, not an empty block.
    if (ac == 0) {
        EXPECT_EQ(nullptr, av);
    }
    // The atom array belongs to the caller, who frees it with sysmem_freeptr; the texts were
    // copied into out before that.
    sysmem_freeptr(av);
    return out;
}

TEST(WebLinks, TextReadsAsAtomsBetweenSlashes)
{
    struct Case {
        const char *text;
        std::vector<std::string> atoms;
    };
    // A plus reads as a space. A backslash keeps the slash after it inside the piece, and both
    // characters stay in the text. A leading slash stays with the first piece, a closing one adds
    // no piece, and a doubled one in the middle gives an empty symbol. A lone minus reads as 0,
    // while a lone dot or a malformed number such as 1.2.3 stays a symbol. Escapes are decoded
    // after the split, so %2F does not divide a piece; incomplete ones stay as written.
    const Case cases[] = {
        {"set/1.5/-2/a+b", {"s:set", "f:1.5", "l:-2", "s:a b"}},
        {"open/help", {"s:open", "s:help"}},
        {"", {}},
        {"/a/b", {"s:/a", "s:b"}},
        {"a\\/b/c", {"s:a\\/b", "s:c"}},
        {"a/b/", {"s:a", "s:b"}},
        {"a/b\\/", {"s:a", "s:b\\/"}},
        {"a//b", {"s:a", "s:", "s:b"}},
        {"-", {"l:0"}},
        {"x/7/-3.5/.", {"s:x", "l:7", "f:-3.5", "s:."}},
        {"1.2.3/12a/--1/3-", {"s:1.2.3", "s:12a", "s:--1", "s:3-"}},
        {"%41%62/%zz/%4/50%", {"s:Ab", "s:%zz", "s:%4", "s:50%"}},
        {"%2F%20x", {"s:/ x"}},
        {"%ff%fe", {"s:\xff\xfe"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.atoms, atoms_of(c.text));
    }
}

TEST(WebLinks, PiecesPastTheLimitsAreDropped)
{
    std::string many;
    // Builds "0/1/2/" and so on up to 1999. Each piece is its own index, so a last atom of 1023
    // shows that the first 1024 were kept.
    for (int i = 0; i < 2000; ++i) many += std::to_string(i) + "/";
    const std::vector<std::string> got = atoms_of(many.c_str());
    ASSERT_EQ(static_cast<size_t>(weblink_most_pieces), got.size());
    EXPECT_EQ("l:0", got.front());
    EXPECT_EQ("l:1023", got.back());

    const std::string long_piece(3000, 'q');
    // Only the middle piece is cut, to weblink_most_piece_bytes. The rest of it is skipped up to
    // the next slash and does not become a piece of its own, so "b" is still third.
    const std::vector<std::string> cut = atoms_of(("a/" + long_piece + "/b").c_str());
    ASSERT_EQ(3u, cut.size());
    EXPECT_EQ("s:" + std::string(weblink_most_piece_bytes, 'q'), cut[1]);
    EXPECT_EQ("s:b", cut[2]);
}

TEST(WebLinks, NoTextAndNoPlaceForTheAtoms)
{
    // Starts at 5 so that the 0 below must come from the call.
    int32_t ac = 5;
    t_atom *av = nullptr;
    EXPECT_EQ(ZOL_ERR_NONE, weblink_atoms(nullptr, &ac, &av));
    EXPECT_EQ(0, ac);
    EXPECT_EQ(nullptr, av);
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, weblink_atoms("a", nullptr, &av));
    EXPECT_EQ(ZOL_ERR_INVALID_PTR, weblink_atoms("a", &ac, nullptr));
}

TEST(WebLinks, KindsOfAddress)
{
    struct Case {
        const char *url;
        int32_t kind;
    };
    // The prefix counts only at the start of the address and in lower case. The search word makes
    // a search only after "zol:"; after "zolmessage:" the address still goes to the outlet. A null
    // address is treated as a page.
    const Case cases[] = {
        {"zol:open/help", WEB_LINK_APPLICATION},
        {"zol:", WEB_LINK_APPLICATION},
        {"zol:db.refwindowsearch/metro", WEB_LINK_SEARCH},
        {"zolmessage:set/1", WEB_LINK_OUTLET},
        {"zolmessage:db.refwindowsearch", WEB_LINK_OUTLET},
        {"https://example.org/zol:open", WEB_LINK_PAGE},
        {"ZOL:open", WEB_LINK_PAGE},
        {"file:///tmp/a.html", WEB_LINK_PAGE},
        {"", WEB_LINK_PAGE},
        {nullptr, WEB_LINK_PAGE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.url ? c.url : "(null)");
        EXPECT_EQ(c.kind, weblink_kind(c.url));
    }
}

}  // namespace weblinks_test
