// The reflection generator's reader and writer on any source text: it either
// writes a meta-object or reports an error at a line of the input, and it
// never crashes or loops.
#include "lexer.h"
#include "parser.h"
#include "writer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void checkLine(int line, const std::string &source)
{
    const int lines = int(std::count(source.begin(), source.end(), '\n')) + 1;
    if (line < 1 || line > lines) {
        std::fprintf(stderr, "error reported at line %d of a %d-line source\n", line, lines);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string source(reinterpret_cast<const char *>(data), size);
    try {
        const yxmeta::ParsedSource parsed = yxmeta::parseSource(source);
        (void)yxmeta::writeMetaCode(parsed.classes, "fuzz.cpp", "");
    } catch (const yxmeta::LexError &e) {
        checkLine(e.line, source);
    } catch (const yxmeta::ParseError &e) {
        checkLine(e.line, source);
    }
    return 0;
}
