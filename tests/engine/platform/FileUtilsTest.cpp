/*
 * Exercises FileUtils on real files in temporary folders: resolving names, reading contents,
 * choosing the writable folder, judging plain names and replacing a file atomically. The asset
 * root and writable path are process-wide, so the fixture points the root at its own folder and
 * resets both afterwards. The atomic write tests need neither setting, as they pass absolute
 * paths, and stand outside that fixture. One of them runs once per Plant, each of which prepares
 * the folder differently before the same write and the same checks.
 */
#include "engine/io/FileUtils.h"

#include <SDL_rwops.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "FifoWatch.h"
#include "TempDir.h"

using engine::FileUtils;

namespace {

// Keeps the process-wide roots of other tests untouched.
class FileUtilsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        _assetRoot = FileUtils::getAssetRoot();
        FileUtils::setAssetRoot(dir.path());
    }
    void TearDown() override {
        FileUtils::setAssetRoot(_assetRoot);
        // An empty path drops the folder a test chose, so the next getWritablePath() works out the
        // default from the environment again.
        FileUtils::setWritablePath("");
    }
    void writeFile(const std::string& name, const std::string& bytes) {
        // An ofstream does not create folders, so those in a name like "music/a.mp3" are made
        // first. The unnamed stream below closes at the end of its statement, so the bytes can be
        // read as soon as writeFile returns.
        std::filesystem::create_directories(std::filesystem::path(dir.file(name)).parent_path());
        std::ofstream(dir.file(name), std::ios::binary) << bytes;
    }

    TempDir dir;

  private:
    std::string _assetRoot;
};

TEST_F(FileUtilsTest, NamesResolveAgainstTheAssetRoot) {
    EXPECT_EQ(FileUtils::fullPathForFilename("ui_res/a.png"), dir.path() + "/ui_res/a.png");
    EXPECT_EQ(FileUtils::fullPathForFilename("/etc/hostname"), "/etc/hostname");
    // A root with a trailing slash must give the same path as one without, not a double slash.
    FileUtils::setAssetRoot(dir.path() + "/");
    EXPECT_EQ(FileUtils::fullPathForFilename("x.json"), dir.path() + "/x.json");
    FileUtils::setAssetRoot("");
    EXPECT_EQ(FileUtils::fullPathForFilename("x.json"), "x.json");  // the current folder
}

TEST_F(FileUtilsTest, ContentsAreReadWholeAndBinarySafe) {
    // The length is given because the text holds NULs: without it the string would end after "PK",
    // 2 bytes instead of 11.
    const std::string bytes("PK\0\x01\xff\n\r\0end", 11);
    writeFile("music/a.mp3", bytes);
    writeFile("empty.txt", "");
    ASSERT_TRUE(FileUtils::isFileExist("music/a.mp3"));
    EXPECT_EQ(FileUtils::getContents("music/a.mp3"), bytes);
    EXPECT_EQ(FileUtils::getContents(dir.file("music/a.mp3")), bytes);  // absolute
    // An empty file gives an empty string, which differs from the nullopt of a missing file or a
    // folder.
    EXPECT_EQ(FileUtils::getContents("empty.txt"), std::string());

    EXPECT_FALSE(FileUtils::isFileExist("missing.txt"));
    EXPECT_EQ(FileUtils::getContents("missing.txt"), std::nullopt);
    EXPECT_FALSE(FileUtils::isFileExist("music"));  // a folder is not a file
    EXPECT_EQ(FileUtils::getContents("music"), std::nullopt);
    EXPECT_FALSE(FileUtils::isFileExist(""));
}

TEST_F(FileUtilsTest, AFifoIsNeitherAFileNorOpened) {
    std::filesystem::create_directories(dir.file("ui_file"));
    FifoWatch fifo(dir.file("ui_file/ui_help.csb"));
    ASSERT_TRUE(fifo.made());
    EXPECT_FALSE(FileUtils::isFileExist("ui_file/ui_help.csb"));
    EXPECT_EQ(FileUtils::getContents("ui_file/ui_help.csb"), std::nullopt);
    // Looked at after both calls, so it covers the existence check as well as the read.
    EXPECT_FALSE(fifo.wasOpened());
}

TEST_F(FileUtilsTest, WritablePathIsMadeOnFirstUseWithTrailingSlash) {
    FileUtils::setWritablePath(dir.file("a/b/c"));
    // Setting the path touches no disk; even the topmost folder "a" appears only with the get
    // below.
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
    EXPECT_EQ(FileUtils::getWritablePath(), dir.file("a/b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied because setenv may invalidate what getenv returned. The old pointers serve later only
    // to tell a variable that was unset from one that was set.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    FileUtils::setWritablePath("");
    EXPECT_EQ(FileUtils::getWritablePath(), dir.file("xdg/klondike/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/klondike")));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", dir.file("home").c_str(), 1);
    // Reset after each change of the environment, so that a folder worked out earlier cannot
    // answer for the new one.
    FileUtils::setWritablePath("");
    EXPECT_EQ(FileUtils::getWritablePath(), dir.file("home/.local/share/klondike/"));

    // A variable that was unset is removed again and not set to "", which would be a different
    // state for later tests.
    oldXdg ? ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

TEST(FileUtilsPlainName, AcceptsOnlyNamesThatStayInTheFolder) {
    struct Case {
        // A std::string and not a C string, so that a name can carry a NUL: "a\0b" with length 3
        // stays three bytes, where a C string would be the acceptable name "a".
        std::string name;
        bool plain;
    };
    // Spaces inside a name and UTF-8 bytes pass. Blank names, dots padded with blanks, both kinds
    // of slash and control characters do not.
    const Case cases[] = {
        {"promo.png", true},
        {"promo 2.png", true},
        {"广告.jpg", true},
        {".hidden", true},
        {"", false},
        {"  ", false},
        {"\t", false},
        {".", false},
        {"..", false},
        {" .. ", false},
        {"a/b", false},
        {"../x", false},
        {"/etc/passwd", false},
        {"a\\b", false},
        {"a\nb.png", false},
        {std::string("a\0b", 3), false},
        {"x\x7f", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileUtils::isPlainFileName(c.name), c.plain) << "'" << c.name << "'";
    }
}

// Links and files planted under a name the game writes, or beside it: the
// write replaces the name itself and writes through nothing.
struct Plant {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    void (*plant)(const TempDir& dir);  // around dir/"out.txt"; dir/"elsewhere" is outside
};

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

const Plant kPlants[] = {
    {"link_at_the_name",
     [](const TempDir& dir) {
         std::filesystem::create_symlink(dir.file("elsewhere/target"), dir.file("out.txt"));
     }},
    {"dangling_link_at_the_name",
     [](const TempDir& dir) {
         // Writing through this link would create elsewhere/missing, which the test looks for
         // afterwards.
         std::filesystem::create_symlink(dir.file("elsewhere/missing"), dir.file("out.txt"));
     }},
    {"links_at_the_old_temporary_names",
     [](const TempDir& dir) {
         // A writer that opened one of these fixed names as its temporary file would overwrite
         // elsewhere/target through the link.
         for (const char* suffix : {".part", ".partial", ".tmp"})
             std::filesystem::create_symlink(dir.file("elsewhere/target"),
                                             dir.file(std::string("out.txt") + suffix));
     }},
};

class FileUtilsAtomicWrite : public ::testing::TestWithParam<Plant> {};

TEST_P(FileUtilsAtomicWrite, ReplacesTheNameAndWritesThroughNoLink) {
    TempDir dir;
    std::filesystem::create_directory(dir.file("elsewhere"));
    writeBytes(dir.file("elsewhere/target"), "not yours");
    GetParam().plant(dir);
    const std::string path = dir.file("out.txt");
    // SDL_RWwrite returns the number of items written, here six of one byte, so a short write
    // makes the callback report failure.
    ASSERT_TRUE(FileUtils::writeFileAtomically(
        path, [](SDL_RWops* stream) { return SDL_RWwrite(stream, "placed", 1, 6) == 6; }));
    // is_symlink looks at the name itself without following it, so this shows that the link was
    // replaced and not merely written through.
    EXPECT_FALSE(std::filesystem::is_symlink(path));
    EXPECT_EQ(FileUtils::getContents(path), "placed");
    EXPECT_EQ(FileUtils::getContents(dir.file("elsewhere/target")), "not yours");
    EXPECT_FALSE(std::filesystem::exists(dir.file("elsewhere/missing")));
}

INSTANTIATE_TEST_SUITE_P(Plants, FileUtilsAtomicWrite, ::testing::ValuesIn(kPlants),
                         [](const auto& param) { return std::string(param.param.name); });

TEST(FileUtilsAtomicWriteFailure, AFailedWriteLeavesTheOldFileAndNoTemporary) {
    TempDir dir;
    const std::string path = dir.file("out.txt");
    writeBytes(path, "old");
    // The four bytes are written without error; the callback's false alone must make the write
    // count as failed.
    EXPECT_FALSE(FileUtils::writeFileAtomically(path, [](SDL_RWops* stream) {
        SDL_RWwrite(stream, "half", 1, 4);
        return false;
    }));
    EXPECT_EQ(FileUtils::getContents(path), "old");
    // The empty braces are the end iterator. One entry means that out.txt is alone and no
    // temporary file is left beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
