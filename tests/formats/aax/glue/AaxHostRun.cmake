# The command-line AAX host end to end: render with a parameter set and save
# both chunks, then restore them into a fresh instance and render again; the
# two renders must be the same bytes. Run as a test:
#   cmake -DHOST=<aaxhost> -DPLUGIN=<Quorlin2.so> -DWORK=<folder> -P AaxHostRun.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
set(ENV{HOME} "${WORK}/home")

function(run_host)
    execute_process(COMMAND "${HOST}" "${PLUGIN}" --seconds 1 ${ARGN}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    message(STATUS "${output}")

    if(NOT result EQUAL 0)
        message(FATAL_ERROR "aaxhost ${ARGN} failed (${result}): ${errors}")
    endif()
endfunction()

run_host(--describe)
run_host(--param 4=0.8 --param 7=1 --play --save-state "${WORK}/state" -o "${WORK}/first.wav")
run_host(--load-state "${WORK}/state" --play -o "${WORK}/second.wav")
run_host(--bypass --stems mono:stereo -o "${WORK}/bypassed.wav")

file(SHA256 "${WORK}/first.wav" first)
file(SHA256 "${WORK}/second.wav" second)

if(NOT first STREQUAL second)
    message(FATAL_ERROR "the restored state renders differently")
endif()
