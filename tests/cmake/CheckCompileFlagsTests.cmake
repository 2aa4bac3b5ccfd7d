# The compile-flag check against small made-up compilation databases, one
# source of ours and one of the framework's each: the check must refuse a
# source that misses a flag or a framework source at our level, and let a
# right set through, whichever way an entry gives its options.
#   cmake -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder> -P CheckCompileFlagsTests.cmake

cmake_minimum_required(VERSION 3.22)

if(NOT SOURCE_DIR OR NOT WORK_DIR)
    message(FATAL_ERROR "pass -DSOURCE_DIR=<repository> -DWORK_DIR=<scratch folder>")
endif()

set(house "-ffp-contract=off -fno-fast-math -Wall -Wshadow -Wimplicit-fallthrough")
set(recommended "-Wall -Wshadow -Wno-implicit-fallthrough")
set(allOfOurs "-O3 ${house} -Wno-implicit-fallthrough")

# name | options of our source | options of the framework's source | "" when the check passes, else a part of its complaint
set(cases
    "everything as it should be|${allOfOurs}|-w -ffp-contract=off|"
    "ours without a recommended warning|-O3 -ffp-contract=off -fno-fast-math -Wall -Wimplicit-fallthrough|-w|/src/Ours.cpp is built without -Wshadow"
    "ours without exact float|-O3 -fno-fast-math -Wall -Wshadow -Wimplicit-fallthrough|-w|/src/Ours.cpp is built without -ffp-contract=off"
    "ours without a house warning the recommended set turns off|-O3 -ffp-contract=off -fno-fast-math -Wall -Wshadow|-w|built without -Wimplicit-fallthrough"
    "the framework at our level|${allOfOurs}|-w -Wshadow|(the framework's) is built with our warnings: -Wshadow"
    "ours given as an argument list|ARGUMENTS -O3 -ffp-contract=off -Wall -Wshadow -Wimplicit-fallthrough|-w|/src/Ours.cpp is built without -fno-fast-math")

# One database entry for a file compiled with these options.
function(quorlin_entry file options outVar)
    if(options MATCHES "^ARGUMENTS (.*)$")
        string(REPLACE " " "\", \"" arguments "c++ ${CMAKE_MATCH_1} -c ${file}")
        set(${outVar} "{ \"directory\": \"/build\", \"arguments\": [\"${arguments}\"], \"file\": \"${file}\" }" PARENT_SCOPE)
    else()
        set(${outVar} "{ \"directory\": \"/build\", \"command\": \"c++ ${options} -c ${file}\", \"file\": \"${file}\" }" PARENT_SCOPE)
    endif()
endfunction()

include(${CMAKE_CURRENT_LIST_DIR}/CheckOutcome.cmake)

set(failures "")
set(index 0)

foreach(case ${cases})
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 ours)
    list(GET fields 2 framework)
    list(GET fields 3 expected)

    math(EXPR index "${index} + 1")
    set(database "${WORK_DIR}/case${index}.json")

    quorlin_entry(/build/probes/House.cpp "${house}" houseEntry)
    quorlin_entry(/build/probes/Recommended.cpp "${recommended}" recommendedEntry)
    quorlin_entry(/src/Ours.cpp "${ours}" oursEntry)
    quorlin_entry(/framework/modules/core/core.cpp "${framework}" frameworkEntry)
    file(WRITE "${database}" "[\n${houseEntry},\n${recommendedEntry},\n${oursEntry},\n${frameworkEntry}\n]\n")

    execute_process(COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${database} -DHOUSE_PROBE=/build/probes/House.cpp
                            -DRECOMMENDED_PROBE=/build/probes/Recommended.cpp -DFRAMEWORK_DIRS=/framework/modules
                            -P ${SOURCE_DIR}/cmake/CheckCompileFlags.cmake
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)

    quorlin_expect_outcome ("${name}" "${expected}" "${result}" "${output}" right)
endforeach()

quorlin_report_failures()
