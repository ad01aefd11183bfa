// yxtesttext.h - small text and file helpers for the project's own tests:
// reading and writing whole files, splitting lines, finding and counting.
//
// Header-only and free of YxCore, like yxtestchildprocess.h, so that tests
// of YxCore, of the library and of the tools can share it.
#ifndef YXTESTTEXT_H
#define YXTESTTEXT_H

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

// The whole file as bytes; empty when it cannot be read.
inline std::string readFile(const std::string &path)
{
    std::string text;
    if (FILE *f = std::fopen(path.c_str(), "rb")) {
        char buffer[65536];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
            text.append(buffer, n);
        std::fclose(f);
    }
    return text;
}

// Replaces the file with text; false when it could not be written whole.
inline bool writeFile(const std::string &path, const std::string &text)
{
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    const bool whole = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && whole;
}

inline bool fileExists(const std::string &path)
{
    return access(path.c_str(), F_OK) == 0;
}

// The lines of text without their line feeds; a last line without one
// counts, an empty text has no lines.
inline std::vector<std::string> splitLines(const std::string &text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    if (start < text.size())
        lines.push_back(text.substr(start));
    return lines;
}

inline bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

inline bool startsWith(const std::string &text, const std::string &prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

inline bool endsWith(const std::string &text, const std::string &suffix)
{
    return text.size() >= suffix.size()
            && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// How often part occurs in text, overlapping occurrences included.
inline int occurrences(const std::string &text, const std::string &part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

#endif // YXTESTTEXT_H
