# cmake -DTOOL=<quorlin_artwork> -DEXPECTED=<committed png folder> -DOUTPUT=<scratch folder> -P CheckArtwork.cmake
#
# The committed images must be exactly what the artwork tool draws today.

file(REMOVE_RECURSE "${OUTPUT}")
execute_process(COMMAND "${TOOL}" "${OUTPUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "the artwork tool failed (${status})")
endif()

file(GLOB expected RELATIVE "${EXPECTED}" "${EXPECTED}/*.png")
file(GLOB drawn RELATIVE "${OUTPUT}" "${OUTPUT}/*.png")
list(SORT expected)
list(SORT drawn)
if(NOT expected STREQUAL drawn)
    message(FATAL_ERROR "image set differs:\n committed: ${expected}\n drawn:     ${drawn}")
endif()

set(stale)
foreach(name IN LISTS expected)
    file(SHA256 "${EXPECTED}/${name}" committedHash)
    file(SHA256 "${OUTPUT}/${name}" drawnHash)
    if(NOT committedHash STREQUAL drawnHash)
        list(APPEND stale ${name})
    endif()
endforeach()

if(stale)
    message(FATAL_ERROR "committed images differ from the tool's output: ${stale}\n"
                        "regenerate with: quorlin_artwork editor/artwork/png")
endif()
list(LENGTH expected count)
message(STATUS "${count} images regenerate byte for byte")
