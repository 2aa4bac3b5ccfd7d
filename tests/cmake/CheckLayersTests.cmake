# The layer check against small made-up trees, one include each: the check
# must refuse what breaks a rule and let the allowed includes through.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P CheckLayersTests.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR OR NOT WORK_DIR)
    message(FATAL_ERROR "pass -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>")
endif()

# name | file | what it includes | "" when the check passes, else a part of its complaint
set(cases
    "lowest layer includes the engine|concurrency/Value.h|\"engine/Ramp.h\"|includes up the layers (concurrency -> engine)"
    "lowest layer includes the processor|concurrency/Value.h|\"processor/Table.h\"|includes up the layers (concurrency -> processor)"
    "lowest layer includes the framework|concurrency/Value.h|<juce_core/juce_core.h>|the lowest layer includes the framework"
    "engine includes the lowest layer|engine/Ramp.h|\"concurrency/Value.h\"|"
    "a protocol's base includes the lowest layer|formats/aax/base/Parameter.h|\"concurrency/Value.h\"|"
    "engine includes the processor|engine/Ramp.h|\"processor/Table.h\"|includes up the layers (engine -> processor)"
    "a base includes the framework|formats/aax/base/Parameter.h|<juce_core/juce_core.h>|a base layer includes the framework")

include(${CMAKE_CURRENT_LIST_DIR}/CheckOutcome.cmake)

set(failures "")
set(index 0)

foreach(case ${cases})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 file)
    list(GET fields 2 included)
    list(GET fields 3 expected)

    # One tree per case, every file of it harmless but the one under test.
    math(EXPR index "${index} + 1")
    set(tree "${WORK_DIR}/case${index}")
    file(REMOVE_RECURSE "${tree}")

    foreach(plain concurrency/Value.h engine/Ramp.h processor/Table.h formats/aax/base/Parameter.h)
        file(WRITE "${tree}/${plain}" "#pragma once\n")
    endforeach()

    file(WRITE "${tree}/${file}" "#pragma once\n#include ${included}\n")

    execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${tree} -P ${SOURCE_DIR}/cmake/CheckLayers.cmake
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

    quorlin_expect_outcome ("${name}" "${expected}" "${result}" "${output}" allowed)
endforeach()

quorlin_report_failures()
