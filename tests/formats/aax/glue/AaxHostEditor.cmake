# The command-line AAX host's editor mode end to end, on an X display:
# attach the editor to the host's window with a parameter set once it shows,
# reattach new editor objects, write a screenshot, and unload with nothing
# left alive. Run as a test:
#   cmake -DHOST=<aaxhost> -DPLUGIN=<Quorlin2.so> -DWORK=<folder> -DSCREENSHOT=<file.png> -P AaxHostEditor.cmake

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home")
file(REMOVE "${SCREENSHOT}")
set(ENV{HOME} "${WORK}/home")

execute_process(COMMAND "${HOST}" "${PLUGIN}" --editor 0.5 --param 4=0.9 --reopen 3 --screenshot "${SCREENSHOT}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
message(STATUS "${output}")

if(NOT result EQUAL 0)
    message(FATAL_ERROR "aaxhost --editor failed (${result}): ${errors}")
endif()

foreach(expected "Editor: 700 x 340" "1 child window(s), 700 x 340 at 0,0" "reopened and closed 3 more time(s)"
                 "View container: told 700 x 340" "Shut down: 0 objects alive")
    string(FIND "${output}" "${expected}" found)

    if(found EQUAL -1)
        message(FATAL_ERROR "aaxhost did not say \"${expected}\"")
    endif()
endforeach()

if(NOT EXISTS "${SCREENSHOT}")
    message(FATAL_ERROR "no screenshot at ${SCREENSHOT}")
endif()
