# The browser build (Emscripten): the libraries come from build-web/deps/
# (scripts/build-web-deps.sh), named here as the targets the rest of the build
# expects, so no package's own CMake file (nor Emscripten's ports) is asked.
set(KLONDIKE_WEB_DEPS "${PROJECT_SOURCE_DIR}/build-web/deps" CACHE PATH "The libraries built for the web")
if(NOT EXISTS "${KLONDIKE_WEB_DEPS}/stamps/rapidjson")
    message(FATAL_ERROR "No web libraries in ${KLONDIKE_WEB_DEPS}: run scripts/build-web-deps.sh first")
endif()

# klondike_web_library(<target> <archive> [<linked target>...])
function(klondike_web_library target archive)
    add_library(${target} STATIC IMPORTED GLOBAL)
    # SDL's headers are included as <SDL.h>; the sysroot's own SDL 1.2 headers must not be found first.
    set_target_properties(${target} PROPERTIES
        IMPORTED_LOCATION "${KLONDIKE_WEB_DEPS}/lib/${archive}"
        INTERFACE_INCLUDE_DIRECTORIES "${KLONDIKE_WEB_DEPS}/include;${KLONDIKE_WEB_DEPS}/include/SDL2"
        INTERFACE_LINK_LIBRARIES "${ARGN}")
endfunction()
klondike_web_library(SDL2::SDL2 libSDL2.a)
klondike_web_library(freetype libfreetype.a)
klondike_web_library(SDL2_image::SDL2_image libSDL2_image.a SDL2::SDL2)
klondike_web_library(SDL2_ttf::SDL2_ttf libSDL2_ttf.a SDL2::SDL2 freetype)
klondike_web_library(SDL2_mixer::SDL2_mixer libSDL2_mixer.a SDL2::SDL2)
klondike_web_library(tinyxml2::tinyxml2 libtinyxml2.a)
klondike_web_library(SQLite::SQLite3 libsqlite3.a)
set(RAPIDJSON_INCLUDE_DIRS "${KLONDIKE_WEB_DEPS}/include")
# Single-threaded: nothing to link for threads.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# The bridge compiles against jni.h (the JDK's); no JVM is ever loaded in a page.
find_path(KLONDIKE_JNI_INCLUDE jni.h PATHS /usr/lib/jvm/default-java/include NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(JNI::JNI INTERFACE IMPORTED GLOBAL)
set_target_properties(JNI::JNI PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${KLONDIKE_JNI_INCLUDE};${KLONDIKE_JNI_INCLUDE}/linux")

# Emscripten's own tools are node programs that need Debian's node modules.
set(ENV{NODE_PATH} /usr/share/nodejs)
