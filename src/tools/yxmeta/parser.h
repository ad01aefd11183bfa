// parser.h - finds the YX_OBJECT / YX_GADGET classes of a file and reads
// their reflected members. It understands declarations, not expressions:
// function bodies, initialisers and everything outside classes are skipped
// by balancing brackets. What it cannot read in a reflected part it reports
// as a ParseError rather than guessing.
#ifndef YXMETA_PARSER_H
#define YXMETA_PARSER_H

#include "lexer.h"
#include "model.h"

#include <string>
#include <vector>

namespace yxmeta {

struct ParseError
{
    int line;
    std::string message;
};

struct ParsedSource
{
    std::vector<ClassDef> classes;
    std::vector<IncludeDirective> includes; // in the branches that can be taken
    int lastLine = 1;
};

// Throws ParseError (or LexError).
ParsedSource parseSource(const std::string &source);

} // namespace yxmeta

#endif // YXMETA_PARSER_H
