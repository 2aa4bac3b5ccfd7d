# Checks that includes run down the layers of the product code and never
# close a circle between folders. Run as a test:
#   cmake -DSOURCE_DIR=<repository> -P CheckLayers.cmake
#
# Layers, from the bottom: concurrency; engine; processor; editor and
# formats; plugin; tools. A file may include its own layer and the ones
# below, so the one tie between the processor and its editor, createEditor,
# lives in plugin/ with the product target (CheckLinks.cmake checks the
# links). concurrency, which the engine and the protocols' base layers share,
# includes nothing of the framework. Inside formats: formats/common includes
# no protocol; a protocol never includes another protocol; a protocol's
# base/ and platform/ never include its glue/; and a base/ includes nothing
# of the framework. The editor reaches the engines only through the
# processor's operations, never by the processor's engine members.

cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/Circles.cmake)

if(NOT SOURCE_DIR)
    message(FATAL_ERROR "pass -DSOURCE_DIR=<repository>")
endif()

set(layers concurrency engine processor editor formats plugin tools)
set(rank_concurrency 0)
set(rank_engine 1)
set(rank_processor 2)
set(rank_editor 3)
set(rank_formats 3)
set(rank_plugin 4)
set(rank_tools 5)

set(problems "")
set(folders "")

function(top_of folder out)
    string(REGEX REPLACE "/.*" "" top "${folder}")
    set(${out} "${top}" PARENT_SCOPE)
endfunction()

# "formats/vst2/glue" -> protocol "vst2", part "glue"; "formats/common" -> "common", "".
function(format_parts folder protocol_out part_out)
    string(REGEX MATCH "^formats/([^/]+)/?([^/]*)" ignored "${folder}")
    set(${protocol_out} "${CMAKE_MATCH_1}" PARENT_SCOPE)
    set(${part_out} "${CMAKE_MATCH_2}" PARENT_SCOPE)
endfunction()

foreach(layer ${layers})
    if(NOT IS_DIRECTORY "${SOURCE_DIR}/${layer}")
        continue()
    endif()

    file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}"
         "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.in"
         "${SOURCE_DIR}/${layer}/*.mm")

    foreach(file ${files})
        get_filename_component(from "${file}" DIRECTORY)
        top_of("${from}" from_top)
        list(APPEND folders "${from}")

        if(from_top STREQUAL "editor")
            file(STRINGS "${SOURCE_DIR}/${file}" engineUses REGEX "(linkedEngine|separateEngine)")

            if(engineUses)
                list(APPEND problems "${file}: the editor drives a processor engine itself")
            endif()
        endif()

        file(STRINGS "${SOURCE_DIR}/${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")

        foreach(line ${lines})
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*" "" included "${line}")

            # Framework headers in a protocol's base layer, or below the engine.
            if(included MATCHES "^<juce" AND from MATCHES "^formats/[^/]+/base")
                list(APPEND problems "${file}: a base layer includes the framework: ${included}")
                continue()
            elseif(included MATCHES "^<juce" AND from_top STREQUAL "concurrency")
                list(APPEND problems "${file}: the lowest layer includes the framework: ${included}")
                continue()
            endif()

            if(NOT included MATCHES "^\"([^\"]+)\"")
                continue()
            endif()

            set(path "${CMAKE_MATCH_1}")
            top_of("${path}" path_top)

            if(path_top MATCHES "^(tests|bench|fuzz)$")
                list(APPEND problems "${file}: product code includes ${path}")
                continue()
            elseif(DEFINED rank_${path_top} AND path MATCHES "/")
                get_filename_component(to "${path}" DIRECTORY)
            else()
                # Relative to the including file (a sibling header).
                get_filename_component(absolute "${SOURCE_DIR}/${from}/${path}" ABSOLUTE)
                file(RELATIVE_PATH relative "${SOURCE_DIR}" "${absolute}")
                get_filename_component(to "${relative}" DIRECTORY)
                top_of("${to}" path_top)

                if(NOT DEFINED rank_${path_top})
                    continue()
                endif()
            endif()

            if(to STREQUAL from)
                continue()
            endif()

            set(edge "${from} -> ${to}")

            if(rank_${path_top} GREATER rank_${from_top})
                list(APPEND problems "${file}: includes up the layers (${edge})")
            endif()

            if(from_top STREQUAL "formats" AND path_top STREQUAL "formats")
                format_parts("${from}" from_protocol from_part)
                format_parts("${to}" to_protocol to_part)

                if(from_protocol STREQUAL "common" AND NOT to_protocol STREQUAL "common")
                    list(APPEND problems "${file}: the common formats layer includes a protocol (${edge})")
                elseif(NOT to_protocol STREQUAL "common" AND NOT from_protocol STREQUAL to_protocol)
                    list(APPEND problems "${file}: one protocol includes another (${edge})")
                elseif(to_part STREQUAL "glue" AND NOT from_part STREQUAL "glue")
                    list(APPEND problems "${file}: a protocol's lower part includes its glue (${edge})")
                endif()
            endif()

            list(APPEND edges "${edge}")
        endforeach()
    endforeach()
endforeach()

# Circles between folders.
list(REMOVE_DUPLICATES folders)
if(edges)
    list(REMOVE_DUPLICATES edges)
endif()

quorlin_nodes_on_circles(folders edges remaining)

if(remaining)
    string(REPLACE ";" ", " circle "${remaining}")
    list(APPEND problems "includes close a circle, which these folders lie on or lead into: ${circle}")
endif()

if(problems)
    string(REPLACE ";" "\n  " report "${problems}")
    message(FATAL_ERROR "Layering problems:\n  ${report}")
endif()

# The order checked, from the lowest layer, for whoever reads the test's output.
set(order "")
foreach(rank RANGE ${rank_tools})
    set(same "")
    foreach(layer ${layers})
        if(rank_${layer} EQUAL rank)
            list(APPEND same "${layer}")
        endif()
    endforeach()
    string(REPLACE ";" " and " same "${same}")
    list(APPEND order "${same}")
endforeach()
string(REPLACE ";" ", " order "${order}")

list(LENGTH folders numFolders)
message(STATUS "Includes run down the layers (from the lowest: ${order}) across ${numFolders} folders.")
