# The layers of the game, and of the engine below it, and what each may
# include. Every layer's sources are
# compiled against an include root of its own, made here in the build tree:
# a folder of links to exactly the source folders the layer may include (its
# own and those below it). An include of a higher layer finds no file there,
# so it fails to compile instead of quietly tangling the layers.
set(KLONDIKE_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)

# klondike_include_root(<name> <folder>...): the root <name> showing <folder>s
# (a folder may be nested: engine/base is linked as engine/base in the root).
function(klondike_include_root name)
    set(root ${KLONDIKE_INCLUDE_ROOTS}/${name})
    file(MAKE_DIRECTORY ${root})
    # A folder the root no longer shows loses its link (removing a link leaves its target alone).
    file(GLOB_RECURSE shown LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    foreach(folder ${shown})
        if(IS_SYMLINK ${root}/${folder} AND NOT folder IN_LIST ARGN)
            file(REMOVE ${root}/${folder})
        endif()
    endforeach()
    foreach(folder ${ARGN})
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
endfunction()

# klondike_engine_layer(<folder> SEES <lower folder>...): the object library
# engine_<folder> of engine/<folder>/*.cpp, compiled against the include root
# engine-<folder>, which shows engine/<folder> and the lower engine/ folders
# named. Of platform/'s own folders only posix/ and the target's
# (KLONDIKE_PLATFORM) are built. The layer joins KLONDIKE_ENGINE_LAYERS.
function(klondike_engine_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SEES")
    set(shown engine/${folder})
    foreach(lower ${layer_SEES})
        list(APPEND shown engine/${lower})
    endforeach()
    klondike_include_root(engine-${folder} ${shown})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/${folder}/*.cpp)
    list(FILTER sources EXCLUDE REGEX "/engine/platform/(desktop|android|web)/")
    if(folder STREQUAL "platform")
        file(GLOB own CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/platform/${KLONDIKE_PLATFORM}/*.cpp)
        list(APPEND sources ${own})
    endif()
    add_library(engine_${folder} OBJECT ${sources})
    target_include_directories(engine_${folder} PRIVATE ${KLONDIKE_INCLUDE_ROOTS}/engine-${folder}
                                                        ${RAPIDJSON_INCLUDE_DIRS})
    target_link_libraries(engine_${folder} PUBLIC ${KLONDIKE_ENGINE_LIBRARIES})
    klondike_warnings(engine_${folder})
    set(KLONDIKE_ENGINE_LAYERS ${KLONDIKE_ENGINE_LAYERS} engine_${folder} PARENT_SCOPE)
endfunction()

# klondike_layer(<folder> SEES <lower folder>...): the object library
# game_<folder> of <folder>/*.cpp, compiled against its own include root. It
# carries the lower layers' usage requirements (SDL, JNI...) but not their objects.
function(klondike_layer folder)
    cmake_parse_arguments(PARSE_ARGV 1 layer "" "" "SEES")
    klondike_include_root(${folder} ${folder} ${layer_SEES})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
    add_library(game_${folder} OBJECT ${sources})
    target_include_directories(game_${folder} PUBLIC ${KLONDIKE_INCLUDE_ROOTS}/${folder})
    foreach(lower ${layer_SEES})
        if(lower STREQUAL "engine")
            target_link_libraries(game_${folder} PUBLIC engine)
        else()
            target_link_libraries(game_${folder} PUBLIC game_${lower})
        endif()
    endforeach()
    klondike_warnings(game_${folder})
endfunction()
