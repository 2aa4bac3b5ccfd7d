# Checks that the chain kernels built for an instruction set a processor may
# lack share no code with the rest of the program: such an object may define
# no global code. A shared inline function (from a standard header, say)
# would be emitted there as a weak symbol, and the linker could hand that AVX
# build of it to code that runs on any processor. (Global data, such as the
# table pointer or a sanitizer's references, runs nothing.)
#   cmake -DNM=<nm> -DOBJECTS=<objects;...> -P CheckKernelSymbols.cmake

set(checked 0)

foreach(object ${OBJECTS})
    if(NOT object MATCHES "ChainKernelsAvx")
        continue()
    endif()

    execute_process(COMMAND ${NM} --defined-only -C "${object}" OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)

    if(failed)
        message(FATAL_ERROR "${NM} failed on ${object}")
    endif()

    string(REPLACE "\n" ";" lines "${symbols}")

    foreach(line ${lines})
        # Global code: T, weak code: W, indirect functions: i.
        if(line MATCHES "^[0-9a-f]* [TWi] ")
            message(FATAL_ERROR "${object} defines global code: ${line}")
        endif()
    endforeach()

    math(EXPR checked "${checked} + 1")
endforeach()

if(checked EQUAL 0)
    message(FATAL_ERROR "no wide kernel objects among ${OBJECTS}")
endif()

message(STATUS "${checked} wide kernel objects define no global code.")
