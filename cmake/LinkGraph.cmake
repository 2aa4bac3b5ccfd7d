# quorlin_write_link_graph (<file>)
# Writes what each of the project's targets links, one "target -> target"
# line per link between two of them, for cmake/CheckLinks.cmake. Call it
# once every target is defined. Links to targets from outside (the framework,
# system libraries) and linker flags are left out.

function(quorlin_collect_targets directory out)
    get_property(targets DIRECTORY "${directory}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirectories DIRECTORY "${directory}" PROPERTY SUBDIRECTORIES)

    foreach(subdirectory ${subdirectories})
        quorlin_collect_targets("${subdirectory}" nested)
        list(APPEND targets ${nested})
    endforeach()

    set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(quorlin_write_link_graph file)
    quorlin_collect_targets("${PROJECT_SOURCE_DIR}" targets)
    set(lines "")

    foreach(target ${targets})
        get_target_property(type ${target} TYPE)

        # The framework's package defines its module targets in our root
        # folder; their links are its own business.
        if(type STREQUAL "UTILITY" OR target MATCHES "^juce_")
            continue()
        endif()

        get_target_property(direct ${target} LINK_LIBRARIES)
        get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
        set(items "")

        foreach(item IN LISTS direct interface)
            # A static library's private links reach its users as LINK_ONLY;
            # an object library's objects come as TARGET_OBJECTS.
            if(item MATCHES "^\\$<(LINK_ONLY|TARGET_OBJECTS):([^>]+)>$")
                set(item "${CMAKE_MATCH_2}")
            endif()

            if(item IN_LIST targets AND NOT item MATCHES "^juce_" AND NOT item STREQUAL target)
                list(APPEND items "${item}")
            endif()
        endforeach()

        if(items)
            list(REMOVE_DUPLICATES items)
        endif()

        foreach(item ${items})
            string(APPEND lines "${target} -> ${item}\n")
        endforeach()
    endforeach()

    file(WRITE "${file}" "${lines}")
endfunction()
