# Compiler settings shared by every target of the project.
#
# The engine's arithmetic is specified to the bit: no fast-math, and no
# contraction of a multiply and an add into one fused rounding.

add_library(quorlin_flags INTERFACE)
target_compile_options(quorlin_flags INTERFACE
    -ffp-contract=off
    -fno-fast-math)

# Our own code builds warning-clean at the framework's recommended warning
# level (its package defines the flags; the framework's module sources in
# quorlin_juce do not get them, and its headers come in as system headers).
# The house's -Wall -Wextra stay on top: the recommended set turns off three
# warnings they had on, and those stay on here.
add_library(quorlin_house_warnings INTERFACE)
target_compile_options(quorlin_house_warnings INTERFACE
    $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wimplicit-fallthrough -Wignored-qualifiers
        $<$<CXX_COMPILER_ID:GNU>:-Wmaybe-uninitialized>>)
target_link_libraries(quorlin_flags INTERFACE juce::juce_recommended_warning_flags quorlin_house_warnings)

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
