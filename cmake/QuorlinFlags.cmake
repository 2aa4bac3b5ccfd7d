# Compiler settings shared by every target of the project.
#
# The engine's arithmetic is specified to the bit: no fast-math, and no
# contraction of a multiply and an add into one fused rounding.

add_library(quorlin_flags INTERFACE)
target_compile_options(quorlin_flags INTERFACE
    -ffp-contract=off
    -fno-fast-math
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra>)

if(QUORLIN_SANITIZE)
    # float-cast-overflow is not part of "undefined" but guards every
    # float-to-int mapping of values that come from outside.
    add_compile_options(-fsanitize=address,undefined,float-cast-overflow -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined,float-cast-overflow)
    add_link_options(-fsanitize=address,undefined,float-cast-overflow)
endif()

if(QUORLIN_TSAN)
    if(QUORLIN_SANITIZE OR QUORLIN_FUZZ)
        message(FATAL_ERROR "QUORLIN_TSAN cannot be combined with QUORLIN_SANITIZE or QUORLIN_FUZZ")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# A sanitizer's runtime is linked into executables only (clang links it
# statically), so a plug-in module built with one has undefined references
# for the host process to resolve.
if(QUORLIN_SANITIZE OR QUORLIN_TSAN OR QUORLIN_FUZZ)
    set(QUORLIN_SANITIZED ON)
else()
    set(QUORLIN_SANITIZED OFF)
endif()

if(QUORLIN_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUORLIN_FUZZ needs clang (CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()
