// What the engine knows of the device: its language, random numbers, and
// opening a URL in the system (only http and https, never through a shell).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace engine {

enum class Language { English, Chinese };

class Device {
  public:
    static Language getLanguage();
    // The device's own language until a host sets another (--lang).
    static void setLanguage(Language language);
    // Reads a locale string such as "zh_CN.UTF-8" (Chinese) or "en_US" (anything else English).
    static Language languageFromLocale(const std::string& locale);

    // Opens an http or https URL with the system's opener (on the desktop started
    // directly with the URL as its one argument). Refuses other schemes with a log line.
    static bool openURL(const std::string& url);
    // True for http:// and https:// URLs with a host and no control characters.
    static bool isOpenableURL(const std::string& url);
    // What openURL has the system run ({"xdg-open", url} on the desktop).
    static std::vector<std::string> openerCommand(const std::string& url);
    // Replaces the opener (the headless runner logs instead; tests record).
    using UrlOpener = std::function<bool(const std::vector<std::string>& argv)>;
    static void setUrlOpener(UrlOpener opener);

    // Hands a file to the player where the system has a way to (a browser
    // downloads it under its own name); false where it has none (the desktop,
    // Android, whose app shares through its own side).
    static bool offerDownload(const std::string& path);
};

// Random numbers for the engine and effects (the game's shuffle uses lrand48 itself).
int randomInt(int min, int max);  // inclusive
float random01();                 // [0, 1)
float randomMinus1To1();          // [-1, 1)

}  // namespace engine
