# One place for the warning flags of every target of ours.
option(KLONDIKE_WERROR "Treat warnings as errors" OFF)
option(KLONDIKE_SANITIZE "Build with AddressSanitizer and UBSan" OFF)

function(klondike_warnings target)
    # Shadowed locals: GCC's own option; clang (the Android NDK's compiler) has
    # no exact match (its -Wshadow flags fields too), so it goes without.
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic $<$<CXX_COMPILER_ID:GNU>:-Wshadow=local>
                                             -Wnon-virtual-dtor -Wno-unused-parameter)
    if(KLONDIKE_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

if(KLONDIKE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
