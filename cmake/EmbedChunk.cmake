# Writes the C++ source that holds one compiled chunk (run by mq_embed_script
# with CHUNK, OUTPUT, SYMBOL, NAME and SOURCE set).
file(READ "${CHUNK}" hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
string(REGEX REPLACE "((0x..,){16})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUTPUT}" "// Generated from ${SOURCE} by mq_embed_script: do not edit.
#include \"core/script/embeddedchunk.h\"

namespace {

const unsigned char kBytes[] = {
    ${bytes}
};

} // namespace

extern const TEmbeddedChunk ${SYMBOL} = {\"${NAME}\", kBytes, sizeof kBytes};
")
