# quorlin_nodes_on_circles (<nodes-var> <edges-var> <out-var>)
# Given nodes and edges written "from -> to", sets out-var to the nodes that
# lie on a circle or lead into one: peel off nodes that reach no remaining
# node until none is left; whatever cannot be peeled is on or before a circle.
function(quorlin_nodes_on_circles nodesVar edgesVar outVar)
    set(remaining ${${nodesVar}})
    set(edges ${${edgesVar}})
    set(progress TRUE)

    while(progress)
        set(progress FALSE)

        foreach(node ${remaining})
            set(reachesRemaining FALSE)

            foreach(edge ${edges})
                if(edge MATCHES "^(.+) -> (.+)$" AND CMAKE_MATCH_1 STREQUAL node)
                    list(FIND remaining "${CMAKE_MATCH_2}" found)

                    if(found GREATER -1)
                        set(reachesRemaining TRUE)
                        break()
                    endif()
                endif()
            endforeach()

            if(NOT reachesRemaining)
                list(REMOVE_ITEM remaining "${node}")
                set(progress TRUE)
            endif()
        endforeach()
    endwhile()

    set(${outVar} ${remaining} PARENT_SCOPE)
endfunction()
