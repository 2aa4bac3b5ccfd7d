# cmake -DINPUT=<file.png> -DOUTPUT=<file.cpp> -DNAME=<identifier> -P EmbedPng.cmake
#
# Writes a C++ source that holds the PNG file's bytes as a constant array and
# defines EmbeddedImages::<NAME> with its address and exact length.

file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hexLength)
math(EXPR byteCount "${hexLength} / 2")

# Sixteen bytes to a line.
string(REPEAT "[0-9a-f]" 32 lineOfHex)
string(REGEX REPLACE "(${lineOfHex})" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")

file(WRITE "${OUTPUT}.tmp"
"// Generated from ${NAME}.png at build time; edit the artwork tool instead.
#include \"editor/artwork/EmbeddedImages.h\"

namespace EmbeddedImages
{
namespace
{
const unsigned char bytes[] = {
${bytes}
};
static_assert (sizeof (bytes) == ${byteCount});
} // namespace

const Png ${NAME} { bytes, (int) sizeof (bytes) };
} // namespace EmbeddedImages
")
file(RENAME "${OUTPUT}.tmp" "${OUTPUT}")
