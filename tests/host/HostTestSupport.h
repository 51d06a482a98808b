// Small helpers of the host tests: a scratch folder per test, reading a PNG's
// size, parsing a dump.
#pragma once

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace hosttest {

// A fresh folder for one test, removed afterwards.
class ScratchTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "klondike-host-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        scratch = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(scratch); }

    std::string path(const std::string& name) const { return (scratch / name).string(); }
    std::string writeFile(const std::string& name, const std::string& text) const {
        std::ofstream(path(name), std::ios::binary) << text;
        return path(name);
    }
    std::vector<std::string> filesIn(const std::filesystem::path& folder) const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            names.push_back(entry.path().filename().string());
        }
        return names;
    }

    std::filesystem::path scratch;
};

inline std::string readFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

struct PngSize {
    bool valid = false;
    uint32_t width = 0, height = 0;
};

// From the signature and the IHDR chunk that every PNG starts with.
inline PngSize readPngSize(const std::string& path) {
    const std::string bytes = readFile(path);
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() < 24 || bytes.compare(0, 8, signature, 8) != 0 || bytes.compare(12, 4, "IHDR") != 0) {
        return {};
    }
    auto bigEndian = [&](size_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16) |
               (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    return {true, bigEndian(16), bigEndian(20)};
}

inline bool parseJson(const std::string& text, rapidjson::Document& document) {
    document.Parse(text.c_str(), text.size());
    return !document.HasParseError() && document.IsObject();
}

// True when a node of the dumped tree (this one or one below it) carries the tag.
inline bool hasTag(const rapidjson::Value& node, int tag) {
    if (node["tag"].GetInt() == tag) return true;
    for (const auto& child : node["children"].GetArray()) {
        if (hasTag(child, tag)) return true;
    }
    return false;
}

// The lines of a text, without their newlines (a last empty line is dropped).
inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    return lines;
}

}  // namespace hosttest
