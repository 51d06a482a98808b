#include "engine/platform/Device.h"

#include <cctype>
#include <cmath>
#include <mutex>
#include <random>
#include <utility>

#include "engine/base/Log.h"
#include "engine/platform/Platform.h"

namespace engine {

namespace {

Language& currentLanguage() {
    static Language language = platform::deviceLanguage();
    return language;
}

std::mutex& openerMutex() {
    static std::mutex mutex;
    return mutex;
}

Device::UrlOpener& customOpener() {
    static Device::UrlOpener opener;
    return opener;
}

std::string lowercase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool hasControlOrSpace(const std::string& text) {
    for (unsigned char c : text) {
        if (c <= 0x20 || c == 0x7f) return true;
    }
    return false;
}

// The link as it may appear in a log line: a refused link comes from outside
// and must not be able to forge further lines.
std::string printable(const std::string& text) {
    std::string shown = text.substr(0, 200);
    for (char& c : shown) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
    }
    return shown;
}

// The host part of "scheme://host[:port][/path]": what lies before the first
// '/', '?' or '#', without any "user@" and ":port".
std::string hostOf(const std::string& afterScheme) {
    std::string authority = afterScheme.substr(0, afterScheme.find_first_of("/?#"));
    size_t at = authority.rfind('@');
    if (at != std::string::npos) authority = authority.substr(at + 1);
    return authority.substr(0, authority.find(':'));
}

// A fixed seed: effects look the same on every run, so headless screenshots
// replay exactly. Kept apart from lrand48, which the game's shuffle owns.
std::mt19937& effectsRandom() {
    static std::mt19937 generator;
    return generator;
}

}  // namespace

Language Device::getLanguage() { return currentLanguage(); }

void Device::setLanguage(Language language) { currentLanguage() = language; }

Language Device::languageFromLocale(const std::string& locale) {
    return lowercase(locale).rfind("zh", 0) == 0 ? Language::Chinese : Language::English;
}

bool Device::isOpenableURL(const std::string& url) {
    if (url.empty() || url.front() == '-' || hasControlOrSpace(url)) return false;
    size_t separator = url.find("://");
    if (separator == std::string::npos) return false;
    std::string scheme = lowercase(url.substr(0, separator));
    if (scheme != "http" && scheme != "https") return false;
    return !hostOf(url.substr(separator + 3)).empty();
}

std::vector<std::string> Device::openerCommand(const std::string& url) {
    return platform::urlOpenerCommand(url);
}

bool Device::openURL(const std::string& url) {
    if (!isOpenableURL(url)) {
        engine::log("URL: refused to open '%s' (only http and https links are opened)",
                    printable(url).c_str());
        return false;
    }
    std::vector<std::string> argv = openerCommand(url);
    UrlOpener opener;
    {
        std::lock_guard<std::mutex> lock(openerMutex());
        opener = customOpener();
    }
    return opener ? opener(argv) : platform::startUrlOpener(argv);
}

void Device::setUrlOpener(UrlOpener opener) {
    std::lock_guard<std::mutex> lock(openerMutex());
    customOpener() = std::move(opener);
}

bool Device::offerDownload(const std::string& path) { return platform::offerDownload(path); }

int randomInt(int min, int max) {
    if (max < min) std::swap(min, max);
    return std::uniform_int_distribution<int>(min, max)(effectsRandom());
}

float random01() {
    // generate_canonical may round up to 1.0 for floats; keep the range half-open.
    float value = std::generate_canonical<float, 24>(effectsRandom());
    return value < 1.0f ? value : std::nextafter(1.0f, 0.0f);
}

float randomMinus1To1() { return random01() * 2.0f - 1.0f; }

}  // namespace engine
