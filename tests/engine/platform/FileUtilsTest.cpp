#include "engine/io/FileUtils.h"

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
        FileUtils::setWritablePath("");
    }
    void writeFile(const std::string& name, const std::string& bytes) {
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
    FileUtils::setAssetRoot(dir.path() + "/");
    EXPECT_EQ(FileUtils::fullPathForFilename("x.json"), dir.path() + "/x.json");
    FileUtils::setAssetRoot("");
    EXPECT_EQ(FileUtils::fullPathForFilename("x.json"), "x.json");  // the current folder
}

TEST_F(FileUtilsTest, ContentsAreReadWholeAndBinarySafe) {
    const std::string bytes("PK\0\x01\xff\n\r\0end", 11);
    writeFile("music/a.mp3", bytes);
    writeFile("empty.txt", "");
    ASSERT_TRUE(FileUtils::isFileExist("music/a.mp3"));
    EXPECT_EQ(FileUtils::getContents("music/a.mp3"), bytes);
    EXPECT_EQ(FileUtils::getContents(dir.file("music/a.mp3")), bytes);  // absolute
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
    EXPECT_FALSE(fifo.wasOpened());
}

TEST_F(FileUtilsTest, WritablePathIsMadeOnFirstUseWithTrailingSlash) {
    FileUtils::setWritablePath(dir.file("a/b/c"));
    EXPECT_FALSE(std::filesystem::exists(dir.file("a")));
    EXPECT_EQ(FileUtils::getWritablePath(), dir.file("a/b/c/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("a/b/c")));
}

TEST_F(FileUtilsTest, DefaultWritablePathFollowsXdgThenHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", dir.file("xdg").c_str(), 1);
    FileUtils::setWritablePath("");
    EXPECT_EQ(FileUtils::getWritablePath(), dir.file("xdg/klondike/"));
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdg/klondike")));

    ::unsetenv("XDG_DATA_HOME");
    ::setenv("HOME", dir.file("home").c_str(), 1);
    FileUtils::setWritablePath("");
    EXPECT_EQ(FileUtils::getWritablePath(), dir.file("home/.local/share/klondike/"));

    oldXdg ? ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    oldHome ? ::setenv("HOME", savedHome.c_str(), 1) : ::unsetenv("HOME");
}

TEST(FileUtilsPlainName, AcceptsOnlyNamesThatStayInTheFolder) {
    struct Case {
        std::string name;
        bool plain;
    };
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

}  // namespace
