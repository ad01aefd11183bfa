// yxmeta - the reflection generator.
//
//   yxmeta [--include <header>] -o <output> <input>
//
// Reads <input>, finds its YX_OBJECT and YX_GADGET classes and writes their
// meta-object code to <output>. With --include the output starts with
// #include "<header>" and can be compiled on its own; without it, it is
// meant to be included at the end of the source that declares the classes.
// A source (no --include) that declares such a class must include the
// output: without it the build would end in undefined meta-objects at link
// time, so the generator reports the missing line instead.
// Errors are reported as "file:line: error: message" and give exit code 1;
// no output is written then.
#include "lexer.h"
#include "parser.h"
#include "writer.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: yxmeta [--include <header>] -o <output> <input>\n");
    return 2;
}

bool readFile(const std::string &path, std::string *out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    *out = s.str();
    return true;
}

bool writeFileIfChanged(const std::string &path, const std::string &content)
{
    std::string old;
    if (readFile(path, &old) && old == content)
        return true; // keeps the timestamp, so nothing recompiles needlessly
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out << content;
    return bool(out.flush());
}

std::string fileName(const std::string &path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Whether the source includes the file written to output, by its name
// with or without a directory before it. An include through a macro may
// be that one: it is given the benefit of the doubt.
bool includesOutput(const yxmeta::ParsedSource &parsed, const std::string &output)
{
    const std::string name = fileName(output);
    for (const yxmeta::IncludeDirective &inc : parsed.includes) {
        if (inc.computed || fileName(inc.path) == name)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    std::string input, output, include;
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "-o") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (std::strcmp(a, "--include") == 0 && i + 1 < argc)
            include = argv[++i];
        else if (a[0] == '-' && a[1] != '\0')
            return usage();
        else if (input.empty())
            input = a;
        else
            return usage();
    }
    if (input.empty() || output.empty())
        return usage();

    std::string source;
    if (!readFile(input, &source)) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", input.c_str());
        return 1;
    }
    yxmeta::ParsedSource parsed;
    try {
        parsed = yxmeta::parseSource(source);
    } catch (const yxmeta::LexError &e) {
        std::fprintf(stderr, "%s:%d: error: %s\n", input.c_str(), e.line, e.message.c_str());
        return 1;
    } catch (const yxmeta::ParseError &e) {
        std::fprintf(stderr, "%s:%d: error: %s\n", input.c_str(), e.line, e.message.c_str());
        return 1;
    }
    const std::vector<yxmeta::ClassDef> &classes = parsed.classes;
    if (include.empty() && !classes.empty() && !includesOutput(parsed, output)) {
        const std::string name = fileName(output);
        std::fprintf(stderr,
                     "%s:%d: error: %s declares class %s with %s but ends without #include \"%s\", "
                     "which brings its meta-object code\n",
                     input.c_str(), parsed.lastLine, fileName(input).c_str(), classes.front().qualifiedName.c_str(),
                     classes.front().isObject ? "YX_OBJECT" : "YX_GADGET", name.c_str());
        return 1;
    }
    const std::string code = yxmeta::writeMetaCode(classes, input, include);
    if (!writeFileIfChanged(output, code)) {
        std::fprintf(stderr, "%s: error: cannot write the file\n", output.c_str());
        return 1;
    }
    return 0;
}
