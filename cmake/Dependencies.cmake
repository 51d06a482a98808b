# The libraries the engine and the game are built on, as CMake targets. An app
# that builds them itself (an Android app adds SDL and the rest as
# subprojects) defines the targets before adding this project; otherwise the
# installed packages' own CMake files supply them.
macro(klondike_require target package)
    if(NOT TARGET ${target})
        find_package(${package} REQUIRED ${ARGN})
    endif()
endmacro()

klondike_require(SDL2::SDL2 SDL2 CONFIG)
klondike_require(SDL2_image::SDL2_image SDL2_image CONFIG)
klondike_require(SDL2_ttf::SDL2_ttf SDL2_ttf CONFIG)
klondike_require(SDL2_mixer::SDL2_mixer SDL2_mixer CONFIG)
klondike_require(tinyxml2::tinyxml2 tinyxml2 CONFIG)
klondike_require(SQLite::SQLite3 SQLite3)
klondike_require(Threads::Threads Threads)
# Headers only: RapidJSON for the content tables (an app may set
# RAPIDJSON_INCLUDE_DIRS to its copy), jni.h for the bridge (the NDK's own on
# Android, the JDK's here).
if(NOT DEFINED RAPIDJSON_INCLUDE_DIRS)
    find_package(RapidJSON REQUIRED)
endif()
klondike_require(JNI::JNI JNI)

set(KLONDIKE_ENGINE_LIBRARIES
    SDL2::SDL2 SDL2_image::SDL2_image SDL2_ttf::SDL2_ttf SDL2_mixer::SDL2_mixer
    SQLite::SQLite3 tinyxml2::tinyxml2 Threads::Threads)
if(ANDROID)
    list(APPEND KLONDIKE_ENGINE_LIBRARIES log)  # __android_log_write
endif()
