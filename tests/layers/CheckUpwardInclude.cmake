# Compiles a one-line source including HEADER against the include root ROOT
# of LAYER and succeeds only when that fails because HEADER is not found.
# The header exists in the sources and the root shows the layer's own folder,
# so the failure is the root's doing, not a misspelt row.
if(NOT EXISTS ${SOURCE_DIR}/${HEADER})
    message(FATAL_ERROR "${HEADER} is not in the sources: the row checks nothing")
endif()
if(NOT IS_DIRECTORY ${ROOT}/${LAYER})
    message(FATAL_ERROR "the include root ${ROOT} does not show ${LAYER}/")
endif()
file(MAKE_DIRECTORY ${PROBE_DIR})
set(probe ${PROBE_DIR}/probe.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
set(ENV{LC_ALL} C)  # the compiler's message in English, whatever the machine's locale
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only -I${ROOT} ${probe}
                RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(status EQUAL 0)
    message(FATAL_ERROR "${LAYER}/ can include ${HEADER}, a header of a layer above it")
endif()
# GCC says "No such file or directory", Clang "file not found".
if(NOT output MATCHES "No such file|file not found")
    message(FATAL_ERROR "the probe failed for another reason than a missing ${HEADER}:\n${output}")
endif()
