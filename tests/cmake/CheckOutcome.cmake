# What the tests of the build's own checks share: the outcome of one run of a
# check against the complaint it should make ("" when it should pass), and
# the report of every row that went otherwise.

# quorlin_expect_outcome (name expected result output allowedWord)
# Appends to `failures` in the caller's scope when the run did not go as
# expected; `allowedWord` says what a wrongly refused case is ("allowed").
function(quorlin_expect_outcome name expected result output allowedWord)
    if(expected STREQUAL "")
        if(NOT result EQUAL 0)
            list(APPEND failures "${name}: refused, but is ${allowedWord}:\n${output}")
        endif()
    else()
        string(FIND "${output}" "${expected}" found)

        if(result EQUAL 0 OR found EQUAL -1)
            list(APPEND failures "${name}: expected the complaint \"${expected}\", got:\n${output}")
        endif()
    endif()

    set(failures "${failures}" PARENT_SCOPE)
endfunction()

# Fails the test with every row that went otherwise.
function(quorlin_report_failures)
    if(failures)
        string(REPLACE ";" "\n" report "${failures}")
        message(FATAL_ERROR "${report}")
    endif()
endfunction()
