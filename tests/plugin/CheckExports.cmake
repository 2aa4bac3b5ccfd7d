# The plug-in module exports exactly the entries its export list names:
#   cmake -DMODULE=<Quorlin2.so> -DEXPORTS=<exports.map> -P CheckExports.cmake

find_program(NM nm REQUIRED)

file(READ "${EXPORTS}" map)
string(REGEX REPLACE "/\\*[^*]*\\*/" "" map "${map}")
string(REGEX MATCH "global:([^}]*)local:" ignored "${map}")
string(REGEX MATCHALL "[A-Za-z_][A-Za-z0-9_]*" expected "${CMAKE_MATCH_1}")
list(SORT expected)

execute_process(COMMAND ${NM} -D --defined-only --format=posix "${MODULE}"
                OUTPUT_VARIABLE symbols RESULT_VARIABLE result)

if(NOT result EQUAL 0)
    message(FATAL_ERROR "nm could not read ${MODULE}")
endif()

string(REGEX MATCHALL "(^|\n)[^ \n]+" names "${symbols}")
set(exported "")
foreach(name ${names})
    string(STRIP "${name}" name)
    list(APPEND exported "${name}")
endforeach()
list(SORT exported)

if(NOT exported STREQUAL expected)
    message(FATAL_ERROR "The module exports [${exported}], its export list names [${expected}]")
endif()

message(STATUS "Exported: ${exported}")
