# Checks that no source of ours escapes the flags every one must compile with,
# and that the framework's own sources are not held to our warning level. Run
# as a test:
#   cmake -DCOMMANDS=<build>/compile_commands.json -DHOUSE_PROBE=<file>
#         -DRECOMMENDED_PROBE=<file> -DFRAMEWORK_DIRS=<dir;...> -P CheckCompileFlags.cmake
#
# The probes are empty sources that no build compiles (tests/CMakeLists.txt):
# one with quorlin_flags alone, one with the framework's recommended warning
# flags alone. Their commands in the compilation database say what each gives
# a source: every source of ours must have all the warnings both turn on and
# the exact-float options (a source built without them could fuse a multiply
# and an add, and the audio would no longer be the same to the bit); a source
# under a framework folder must have none of the recommended warnings.

cmake_minimum_required(VERSION 3.22)

foreach(variable COMMANDS HOUSE_PROBE RECOMMENDED_PROBE FRAMEWORK_DIRS)
    if(NOT ${variable})
        message(FATAL_ERROR "pass -D${variable}=...")
    endif()
endforeach()

file(READ "${COMMANDS}" database)
string(JSON count LENGTH "${database}")

# The options of one entry, as the compiler sees them.
function(quorlin_options_of index outVar)
    string(JSON command ERROR_VARIABLE noCommand GET "${database}" ${index} command)

    if(noCommand)
        # An entry may give its arguments as a list instead.
        string(JSON length LENGTH "${database}" ${index} arguments)
        set(command "")
        math(EXPR last "${length} - 1")

        foreach(argument RANGE ${last})
            string(JSON value GET "${database}" ${index} arguments ${argument})
            list(APPEND command "${value}")
        endforeach()
    else()
        separate_arguments(command UNIX_COMMAND "${command}")
    endif()

    set(${outVar} "${command}" PARENT_SCOPE)
endfunction()

# The warnings an option list turns on, and its exact-float options.
function(quorlin_required_of options outVar)
    set(required "")

    foreach(option ${options})
        if((option MATCHES "^-W" AND NOT option MATCHES "^-Wno-") OR option MATCHES "^-ffp-contract=" OR option STREQUAL "-fno-fast-math")
            list(APPEND required "${option}")
        endif()
    endforeach()

    set(${outVar} "${required}" PARENT_SCOPE)
endfunction()

math(EXPR last "${count} - 1")
set(files "")
set(houseRequired "")
set(recommended "")

foreach(index RANGE ${last})
    string(JSON file GET "${database}" ${index} file)
    list(APPEND files "${file}")

    if(file STREQUAL HOUSE_PROBE)
        quorlin_options_of(${index} options)
        quorlin_required_of("${options}" houseRequired)
    elseif(file STREQUAL RECOMMENDED_PROBE)
        quorlin_options_of(${index} options)
        quorlin_required_of("${options}" recommended)
    endif()
endforeach()

if(NOT houseRequired OR NOT recommended)
    message(FATAL_ERROR "the compilation database has no command for a probe (${HOUSE_PROBE}, ${RECOMMENDED_PROBE})")
endif()

set(required ${houseRequired} ${recommended})
list(REMOVE_DUPLICATES required)
list(FILTER recommended INCLUDE REGEX "^-W")

set(complaints "")
set(ours 0)
set(framework 0)

foreach(index RANGE ${last})
    list(GET files ${index} file)

    # The recommended probe has only what it shows.
    if(file STREQUAL RECOMMENDED_PROBE)
        continue()
    endif()

    quorlin_options_of(${index} options)

    set(inFramework FALSE)

    foreach(dir ${FRAMEWORK_DIRS})
        string(FIND "${file}" "${dir}/" at)

        if(at EQUAL 0)
            set(inFramework TRUE)
        endif()
    endforeach()

    set(wrong "")

    if(inFramework)
        math(EXPR framework "${framework} + 1")

        foreach(option ${recommended})
            if(option IN_LIST options)
                list(APPEND wrong "${option}")
            endif()
        endforeach()

        if(wrong)
            string(REPLACE ";" " " wrong "${wrong}")
            list(APPEND complaints "${file} (the framework's) is built with our warnings: ${wrong}")
        endif()
    else()
        math(EXPR ours "${ours} + 1")

        foreach(option ${required})
            if(NOT option IN_LIST options)
                list(APPEND wrong "${option}")
            endif()
        endforeach()

        if(wrong)
            string(REPLACE ";" " " wrong "${wrong}")
            list(APPEND complaints "${file} is built without ${wrong}")
        endif()
    endif()
endforeach()

if(complaints)
    string(REPLACE ";" "\n  " report "${complaints}")
    message(FATAL_ERROR "Sources built with the wrong flags:\n  ${report}")
endif()

message(STATUS "${ours} sources of ours build with the house flags and the recommended warnings; ${framework} of the framework's build without them.")
