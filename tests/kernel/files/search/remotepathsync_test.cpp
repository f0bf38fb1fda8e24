// SPDX-License-Identifier: GPL-3.0-or-later
/* The remote search-path object: what a peer's construction leaves bound, that freeing
   undoes exactly its own bindings, the top folders pushed to the peer without echoing the
   peer's own changes, and the peer's reading and adding of folders. */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "hosting/remote/raw_peer.h"
#include "hosting/remote/zolserver_internal.h"
#include "kernel/files/search/pathlist_internal.h"
#include "kernel/files/search/remotepathsync_internal.h"
#include "kernel/files/paths/specialfolders_internal.h"
#include "support/atoms.h"
#include "zol_atomarray.h"
#include "zol_attr.h"
#include "zol_path.h"
#include "zol_remote.h"
#include "zol_sysmem.h"

namespace {
namespace remotepathsync_test {

namespace {

t_object *make(const char *remote)
{
    t_atom arg;
    atom_setsym(&arg, gensym(remote ? remote : ""));
    return static_cast<t_object *>(object_new_typed(gensym("nobox"), gensym("remotezolpathsync"),
                                                    remote ? 1 : 0, &arg));
}

TEST(RemotePathSync, LastMadeIsTheInstanceUntilFreed)
{
    remotezolpathsync_initclass();  // once more: a second call keeps the class
    t_symbol *instance = gensym("##remotezolpathsync_instance##");

    t_object *first = make("peer_1");
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(gensym("peer_1"), object_attr_getsym(first, gensym("remoteobjid")));
    t_symbol *local = object_attr_getsym(first, gensym("localobjid"));
    ASSERT_NE(nullptr, local);
    EXPECT_EQ(first, local->s_thing);
    EXPECT_EQ(first, instance->s_thing);

    t_object *second = make(nullptr);
    ASSERT_NE(nullptr, second);
    t_symbol *none = object_attr_getsym(second, gensym("remoteobjid"));
    EXPECT_TRUE(!none || none == gensym(""));
    EXPECT_NE(local, object_attr_getsym(second, gensym("localobjid")));
    EXPECT_EQ(second, remotezolpathsync_instance());

    // Freeing an older one leaves the current instance alone.
    object_free(first);
    EXPECT_EQ(nullptr, local->s_thing);
    EXPECT_EQ(second, instance->s_thing);
    object_free(second);
    EXPECT_EQ(nullptr, instance->s_thing);
    EXPECT_EQ(nullptr, remotezolpathsync_instance());
}

}  // namespace

namespace {

using namespace std::string_literals;

/* A folder tree (a with two subfolders, b) in a temporary folder, a remote path sync object
   made for the peer object "peerobj", and a server whose peer is a scripted raw peer. */
class RemotePathSyncPeer : public testing::Test {
protected:
    void SetUp() override
    {
        root = std::filesystem::temp_directory_path() / ("zol-rsync-" + std::to_string(getpid()));
        for (const char *sub : {"a/s1", "a/s2", "b"})
            std::filesystem::create_directories(root / sub);
        a = (root / "a").string();
        b = (root / "b").string();
        remotezolpathsync_initclass();
        for (t_pathlist_node *n = *pathlist_searchlist(); n; n = n->next) saved.push_back(*n);
    }
    // The search list goes back to what start-up left: the tests add folders of their own and
    // one empties it. With the sync object gone, nothing of this reaches a peer.
    void TearDown() override
    {
        if (sync) object_free(sync);
        if (server) object_free(server);
        remote_test::pump();
        pathlist_clear(pathlist_searchlist());
        for (const t_pathlist_node &n : saved) {
            t_pathlist_node *node = pathlist_newnode(n.id, n.root, n.parent, n.recursive);
            if (node && !pathlist_add(pathlist_searchlist(), node, nullptr)) sysmem_freeptr(node);
        }
        std::filesystem::remove_all(root);
    }
    // The server says the peer listens one port above its own; it never needs to listen.
    void peer_at(const remote_test::RawPeer &peer)
    {
        server = zolserver_new();
        int32_t port = std::stoi(peer.url().substr(peer.url().rfind(':') + 1));
        t_atom at;
        atom_setlong(&at, port - 1);
        zolserver_start(server, 1, &at);
        ASSERT_EQ(peer.url(), zolserver_getremoteurl()->s_name);
    }
    t_zol_err send(const char *selector, std::vector<t_atom> atoms, t_atom *rv)
    {
        return object_method_typed(sync, gensym(selector), static_cast<int32_t>(atoms.size()),
                                   atoms.data(), rv);
    }
    static bool listed(const std::string &folder)
    {
        int16_t id = path_folderid(folder.c_str(), 0);
        return id != 0 && pathlist_find(pathlist_searchlist(), id) != nullptr;
    }
    std::filesystem::path root;
    std::string a, b;
    std::vector<t_pathlist_node> saved;  // the search list's nodes, in order
    t_object *sync = nullptr;
    t_object *server = nullptr;
};

TEST_F(RemotePathSyncPeer, LocalTopFoldersArePushedAndThePeersOwnChangesAreNot)
{
    remote_test::RawPeer peer({
        {"remote message object_get_response 0 7\0\r\n"s, {}},
        {"remote message object_method_typed_response 0 0\0\r\n"s, {}},
        {"remote message object_method_typed_response 0 0\0\r\n"s, {}},
    });
    peer_at(peer);
    sync = make("peerobj");
    t_atom rv;

    // The peer's own change: the folder and its subfolders arrive, nothing goes back.
    EXPECT_EQ(ZOL_ERR_NONE, send("addpath", {sym_atom(a), long_atom(1)}, &rv));
    EXPECT_TRUE(listed(a));
    EXPECT_TRUE(listed(a + "/s1"));
    EXPECT_TRUE(listed(a + "/s2"));

    // A folder added and removed here goes to the peer, with its full name and flag.
    path_addpath(path_folderid(b.c_str(), 0), 0, 0);
    path_removepath(path_folderid(b.c_str(), 0));
    EXPECT_FALSE(listed(b));

    EXPECT_EQ(ZOL_ERR_NONE, send("removepath", {sym_atom(a)}, &rv));
    EXPECT_FALSE(listed(a));
    EXPECT_FALSE(listed(a + "/s1"));

    const std::vector<std::string> want = {
        "remote message object_get \"peerobj\"\0"s,
        "remote message object_method_typed 7 \"addpath\" \"" + b + "\" 0\0"s,
        "remote message object_method_typed 7 \"removepath\" \"" + b + "\" 0\0"s,
    };
    EXPECT_EQ(want, peer.finish());
}

TEST_F(RemotePathSyncPeer, WithoutAPeerPushesDoNothing)
{
    sync = make("peerobj");  // no server: no address for the peer
    path_addpath(path_folderid(b.c_str(), 0), 1, 0);
    EXPECT_TRUE(listed(b));
    path_removepath(path_folderid(b.c_str(), 0));
    EXPECT_FALSE(listed(b));
}

TEST_F(RemotePathSyncPeer, OnlyTheLastMadeWithAPeerIdPushesEachTopFolderOnce)
{
    remote_test::RawPeer peer({
        {"remote message object_get_response 0 7\0\r\n"s, {}},
        {"remote message object_method_typed_response 0 0\0\r\n"s, {}},
    });
    peer_at(peer);
    // Without a peer id nothing reaches the peer: its first request would differ below.
    t_object *anonymous = make(nullptr);
    path_addpath(path_folderid(b.c_str(), 0), 0, 0);
    path_removepath(path_folderid(b.c_str(), 0));
    object_free(anonymous);

    t_object *older = make("other");
    sync = make("peerobj");
    path_addpath(path_folderid(a.c_str(), 0), 1, 0);  // brings s1 and s2 along
    EXPECT_TRUE(listed(a + "/s2"));
    object_free(older);

    const std::vector<std::string> want = {
        "remote message object_get \"peerobj\"\0"s,
        "remote message object_method_typed 7 \"addpath\" \"" + a + "\" 1\0"s,
    };
    EXPECT_EQ(want, peer.finish());
}

TEST_F(RemotePathSyncPeer, PeerNamesThatAreNotFullFolderNamesAddNothing)
{
    sync = make(nullptr);
    std::filesystem::path file = root / "file.txt";
    { std::FILE *f = std::fopen(file.c_str(), "w"); if (f) std::fclose(f); }
    const std::filesystem::path here = std::filesystem::current_path();
    std::filesystem::current_path(root);  // a relative "a" would name a real folder
    struct Case { const char *what; t_atom name; };
    const Case cases[] = {
        {"missing folder", sym_atom((root / "nothere").string())},
        {"relative name", sym_atom("a")},
        {"a file", sym_atom(file.string())},
        {"empty", sym_atom("")},
        {"integer", long_atom(5)},
        {"float", float_atom(1.5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        size_t before = 0;
        for (t_pathlist_node *n = *pathlist_searchlist(); n; n = n->next) ++before;
        t_atom rv;
        EXPECT_EQ(ZOL_ERR_NONE, send("addpath", {c.name, long_atom(1)}, &rv));
        EXPECT_EQ(ZOL_ERR_NONE, send("addpaths", {c.name, long_atom(0)}, &rv));
        size_t after = 0;
        for (t_pathlist_node *n = *pathlist_searchlist(); n; n = n->next) ++after;
        EXPECT_EQ(before, after);
        EXPECT_FALSE(listed(a));
    }
    std::filesystem::current_path(here);
}

TEST_F(RemotePathSyncPeer, ThePeerReadsAndAddsTopFoldersInPairs)
{
    sync = make(nullptr);
    pathlist_clear(pathlist_searchlist());
    t_atom rv;
    atom_setlong(&rv, 99);
    // Called directly: a typed send clears the answer before the method sees it.
    using typed = t_zol_err (*)(t_object *, t_symbol *, int32_t, t_atom *, t_atom *);
    auto getallpaths = reinterpret_cast<typed>(object_getmethod(sync, gensym("getallpaths")));
    ASSERT_NE(nullptr, getallpaths);
    EXPECT_EQ(ZOL_ERR_NONE, getallpaths(sync, gensym("getallpaths"), 0, nullptr, &rv));
    EXPECT_EQ(99, atom_getlong(&rv));  // nothing listed: the answer is left alone

    // Three atoms are one pair; the odd one out is ignored.
    EXPECT_EQ(ZOL_ERR_NONE, send("addpaths", {sym_atom(a), long_atom(1), sym_atom(b)}, &rv));
    EXPECT_TRUE(listed(a + "/s1"));
    EXPECT_FALSE(listed(b));
    EXPECT_EQ(ZOL_ERR_NONE, send("addpath", {sym_atom(b)}, &rv));
    EXPECT_EQ(-1, send("addpath", {}, &rv));
    EXPECT_EQ(-1, send("removepath", {}, &rv));
    EXPECT_EQ(-1, send("addpaths", {sym_atom(a)}, &rv));

    ASSERT_EQ(ZOL_ERR_NONE, send("getallpaths", {}, &rv));
    ASSERT_EQ(atomtype_obj, atom_gettype(&rv));
    auto *list = static_cast<t_atomarray *>(atom_getobj(&rv));
    t_atom_long ac = 0;
    t_atom *av = nullptr;
    atomarray_getatoms(list, &ac, &av);
    ASSERT_EQ(4, ac);  // the two top folders, not a's subfolders
    EXPECT_EQ(a, atom_getsym(&av[0])->s_name);
    EXPECT_EQ(1, atom_getlong(&av[1]));
    EXPECT_EQ(b, atom_getsym(&av[2])->s_name);
    EXPECT_EQ(0, atom_getlong(&av[3]));
    object_free(list);
}

}  // namespace

}  // namespace remotepathsync_test
}  // namespace
