# Checks that the project's libraries link without a circle: a library that
# links one that links it back hides a dependency the includes do not show
# and makes the linker repeat libraries. Run as a test:
#   cmake -DGRAPH=<build>/link-graph.txt -P CheckLinks.cmake
# The graph is written at configure time by cmake/LinkGraph.cmake.
#
# The processor names no editor: the product target at the plugin level ties
# the two together with createEditor, and the glue, the tests and the module
# link the product.

cmake_minimum_required(VERSION 3.22)

include(${CMAKE_CURRENT_LIST_DIR}/Circles.cmake)

if(NOT GRAPH OR NOT EXISTS "${GRAPH}")
    message(FATAL_ERROR "pass -DGRAPH=<link graph written at configure time>")
endif()

file(STRINGS "${GRAPH}" edges)
set(targets "")

foreach(edge ${edges})
    if(edge MATCHES "^(.+) -> (.+)$")
        list(APPEND targets "${CMAKE_MATCH_1}" "${CMAKE_MATCH_2}")
    endif()
endforeach()

if(targets)
    list(REMOVE_DUPLICATES targets)
endif()

quorlin_nodes_on_circles(targets edges remaining)

if(remaining)
    # Left are the circles and whatever links into them; peeling the reversed
    # links of those leaves the circles, whose links the report shows.
    set(reversed "")

    foreach(edge ${edges})
        if(edge MATCHES "^(.+) -> (.+)$" AND CMAKE_MATCH_1 IN_LIST remaining AND CMAKE_MATCH_2 IN_LIST remaining)
            list(APPEND reversed "${CMAKE_MATCH_2} -> ${CMAKE_MATCH_1}")
        endif()
    endforeach()

    quorlin_nodes_on_circles(remaining reversed onCircles)
    set(circleEdges "")

    foreach(edge ${edges})
        if(edge MATCHES "^(.+) -> (.+)$" AND CMAKE_MATCH_1 IN_LIST onCircles AND CMAKE_MATCH_2 IN_LIST onCircles)
            list(APPEND circleEdges "${edge}")
        endif()
    endforeach()

    string(REPLACE ";" "\n  " report "${circleEdges}")
    message(FATAL_ERROR "Libraries link in a circle:\n  ${report}")
endif()

list(LENGTH targets numTargets)
message(STATUS "Libraries link without a circle across ${numTargets} targets.")
