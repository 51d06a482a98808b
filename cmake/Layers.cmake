# The layers of the game and what each may include. Every layer's sources are
# compiled against an include root of its own, made here in the build tree:
# a folder of links to exactly the source folders the layer may include (its
# own and those below it). An include of a higher layer finds no file there,
# so it fails to compile instead of quietly tangling the layers.
set(KLONDIKE_INCLUDE_ROOTS ${PROJECT_BINARY_DIR}/include-roots)

# klondike_include_root(<name> <folder>...): the root <name> showing <folder>s.
function(klondike_include_root name)
    set(root ${KLONDIKE_INCLUDE_ROOTS}/${name})
    file(MAKE_DIRECTORY ${root})
    # A folder the root no longer shows loses its link (removing a link leaves its target alone).
    file(GLOB shown LIST_DIRECTORIES true RELATIVE ${root} ${root}/*)
    foreach(folder ${shown})
        if(NOT folder IN_LIST ARGN)
            file(REMOVE ${root}/${folder})
        endif()
    endforeach()
    foreach(folder ${ARGN})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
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
