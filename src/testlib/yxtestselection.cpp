/*
 * Turns the names from the command line, or their absence, into the list of methods to run, then
 * thins that list to one shard. YxTest::testTags is shared state: it arrives parallel to the
 * requested names and is rewritten to be parallel to the selected functions. Sharding reads the
 * rewritten tags, so it must come after the selection.
 */
#include "yxtestselection.h"

#include "yxtestcase.h"
#include "yxtestcase_p.h"
#include "yxtestresult.h"
#include "yxtestrunnerprotocol.h"

#include <yxbytearray.h>
#include <yxmetamethod.h>
#include <yxstring.h>
#include <yxstringlist.h>

#include <stdio.h>
#include <string.h>

namespace YxTestPrivate {

bool matchesWildcard(const char *pattern, const char *name)
{
    // Greedy match with one backtrack point: the last '*' seen. Linear in
    // practice and without recursion, whatever the pattern.
    const char *star = nullptr;
    const char *resume = nullptr;
    while (*name) {
        if (*pattern == '*') {
            star = pattern++;
            resume = name;
        } else if (*pattern == '?' || *pattern == *name) {
            ++pattern;
            ++name;
        } else if (star) {
            // On a mismatch the last '*' swallows one more character and matching restarts behind
            // it. For "*ab" on "aab", 'b' fails against the second 'a', so the star takes the
            // first 'a' and "ab" then matches the rest.
            pattern = star + 1;
            name = ++resume;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain.
    while (*pattern == '*')
        ++pattern;
    return *pattern == '\0';
}

namespace {

bool isPattern(const YxByteArray &name)
{
    return name.contains('*') || name.contains('?');
}

// "parse()" is what -functions prints; it names the function parse.
YxByteArray withoutParentheses(const YxByteArray &name)
{
    // The size test keeps a bare "()" from becoming an empty name.
    if (name.size() > 2 && name.endsWith("()"))
        return name.left(name.size() - 2);
    return name;
}

void reportUnresolved(const YxString &requested)
{
    const YxByteArray name = requested.toLatin1();
    fprintf(stderr, "Unknown test function: '%s'.", name.constData());
    if (!listTestFunctions(stderr, name.constData(), " Possible matches:\n"))
        fputc('\n', stderr);
    // The requested name stands in as the current function so that the failure is reported under
    // it; finishing it closes that entry before the next name is handled.
    YxTestResult::setCurrentTestFunction(name.constData());
    // The name's own bytes, as in the identifier: the command line keeps
    // them unchanged (Latin-1 maps every byte to itself).
    const YxByteArray message = YxByteArray("Function not found: ") + name;
    YxTestResult::addFailure(message.constData(), nullptr, 0);
    YxTestResult::finishedCurrentTestFunction();
}

// Appends the functions that name selects; returns whether there was one.
bool appendMatches(const YxMetaObject *mo, const YxByteArray &name,
                   std::vector<YxMetaMethod> &selected)
{
    if (!isPattern(name)) {
        // Only a method without parameters can match this signature. One that exists but is no
        // test function counts as unknown.
        const YxByteArray signature = name + YxByteArray("()");
        const int index = mo->indexOfMethod(signature.constData());
        if (index < 0 || !isTestFunction(mo->method(index)))
            return false;
        selected.push_back(mo->method(index));
        return true;
    }
    bool found = false;
    const int count = mo->methodCount();
    for (int i = 0; i < count; ++i) {
        const YxMetaMethod method = mo->method(i);
        if (isTestFunction(method) && matchesWildcard(name.constData(), method.rawName())) {
            selected.push_back(method);
            found = true;
        }
    }
    return found;
}

} // namespace

bool selectTestFunctions(const YxMetaObject *mo, std::vector<YxMetaMethod> &selected)
{
    const YxStringList &requested = YxTest::testFunctions;
    if (requested.isEmpty()) {
        const int count = mo->methodCount();
        for (int i = 0; i < count; ++i) {
            const YxMetaMethod method = mo->method(i);
            if (isTestFunction(method))
                selected.push_back(method);
        }
        return true;
    }

    YxStringList tags;
    bool unresolved = false;
    for (yxsizetype i = 0; i < requested.size(); ++i) {
        // Marks where this name's matches start, so each gets the name's tag. If "a*" with tag "x"
        // selects two functions and "b" without a tag selects one, the tags become "x", "x" and an
        // empty string. An unresolved name adds neither function nor tag.
        const size_t before = selected.size();
        if (!appendMatches(mo, withoutParentheses(requested.at(i).toLatin1()), selected)) {
            unresolved = true;
            reportUnresolved(requested.at(i));
            continue;
        }
        const YxString tag = i < YxTest::testTags.size() ? YxTest::testTags.at(i) : YxString();
        for (size_t n = before; n < selected.size(); ++n)
            tags.append(tag);
    }
    YxTest::testTags = tags;

    if (unresolved) {
        const char *app = YxTestResult::currentAppName();
        fprintf(stderr, "\n%s -functions\nlists all available test functions.\n\n", app ? app : "");
    }
    return !selected.empty();
}

void applySharding(std::vector<YxMetaMethod> &selected)
{
    const ShardSettings &shard = shardSettings();
    if (shard.total == 1)
        return;
    std::vector<YxMetaMethod> share;
    YxStringList tags;
    // With a total of 3 and an index of 1, positions 1, 4, 7 and so on are kept. An index past the
    // end of the selection leaves it empty.
    for (size_t i = size_t(shard.index); i < selected.size(); i += size_t(shard.total)) {
        share.push_back(selected[i]);
        // Without names on the command line there may be no tags to carry over.
        if (yxsizetype(i) < YxTest::testTags.size())
            tags.append(YxTest::testTags.at(yxsizetype(i)));
    }
    selected.swap(share);
    YxTest::testTags = tags;
}

} // namespace YxTestPrivate
