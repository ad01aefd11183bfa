/*
 * Text operations on a list of strings: joining, filtering, searching, removing repeats, sorting
 * and replacing. Joining, filtering and searching leave the list as it is and return a new text, a
 * new list or an index, -1 when nothing is found. Removing repeats, sorting and replacing change
 * the list itself.
 */
#include "yxlatin1string.h"
#include "yxstringlist.h"

#include "yxregularexpression.h"

#include <algorithm>

YxString YxStringList::join(const YxString &separator) const
{
    // Counts a separator after the last entry too, which only costs a little room: "a" and "b"
    // joined by ", " reserve 6 for a text of 4.
    yxsizetype total = 0;
    for (const YxString &s : *this)
        total += s.size() + separator.size();
    YxString out;
    out.reserve(total);
    for (yxsizetype i = 0; i < size(); ++i) {
        if (i)
            out.append(separator);
        out.append(at(i));
    }
    // Joining a list of nothing but empty strings still gives a non-null text
    // when the list itself is not empty.
    if (out.isNull() && !isEmpty())
        out = YxString("");
    return out;
}

YxString YxStringList::join(YxChar separator) const
{
    return join(YxString(separator));
}

bool YxStringList::contains(const YxString &str, Yx::CaseSensitivity cs) const
{
    return indexOf(str, 0, cs) >= 0;
}

YxStringList YxStringList::filter(const YxString &str, Yx::CaseSensitivity cs) const
{
    YxStringList out;
    for (const YxString &s : *this) {
        if (s.contains(str, cs))
            out.append(s);
    }
    return out;
}

YxStringList YxStringList::filter(const YxRegularExpression &re) const
{
    YxStringList out;
    for (const YxString &s : *this) {
        if (re.match(s).hasMatch())
            out.append(s);
    }
    return out;
}

yxsizetype YxStringList::indexOf(const YxString &str, yxsizetype from, Yx::CaseSensitivity cs) const
{
    if (from < 0)
        from = from + size() < 0 ? 0 : from + size();
    for (yxsizetype i = from; i < size(); ++i) {
        const YxString &s = at(i);
        if (s.size() == str.size() && s.compare(str, cs) == 0)
            return i;
    }
    return -1;
}

yxsizetype YxStringList::indexOf(const YxRegularExpression &re, yxsizetype from) const
{
    if (from < 0)
        from = from + size() < 0 ? 0 : from + size();
    // Anchored once for the whole search, so that a match inside an entry does not count, as it
    // does in filter(). The options are passed along because the pattern text alone does not carry
    // them.
    const YxRegularExpression whole(YxRegularExpression::anchoredPattern(re.pattern()), re.patternOptions());
    for (yxsizetype i = from; i < size(); ++i) {
        if (whole.match(at(i)).hasMatch())
            return i;
    }
    return -1;
}

yxsizetype YxStringList::lastIndexOf(const YxString &str, yxsizetype from, Yx::CaseSensitivity cs) const
{
    // With 3 entries, -1 starts at index 2, while -5 gives -2 and the loop never runs.
    if (from < 0)
        from += size();
    else if (from >= size())
        from = size() - 1;
    for (yxsizetype i = from; i >= 0; --i) {
        if (at(i).compare(str, cs) == 0)
            return i;
    }
    return -1;
}

yxsizetype YxStringList::removeDuplicates()
{
    YxStringList kept;
    kept.reserve(size());
    // Sorted copy of what was kept, for logarithmic membership tests.
    YxList<YxString> seen;
    for (const YxString &s : *this) {
        // Finds the first kept entry not less than s: either an equal one, or the place where
        // inserting s leaves seen sorted.
        const YxString *pos = std::lower_bound(seen.begin(), seen.end(), s);
        if (pos != seen.end() && *pos == s)
            continue;
        seen.insert(pos - seen.begin(), s);
        kept.append(s);
    }
    const yxsizetype removed = size() - kept.size();
    if (removed)
        swap(kept);
    return removed;
}

void YxStringList::sort(Yx::CaseSensitivity cs)
{
    // Stable, so entries that differ only in case keep their order when cs ignores case.
    std::stable_sort(begin(), end(), [cs](const YxString &a, const YxString &b) {
        return a.compare(b, cs) < 0;
    });
}

YxStringList &YxStringList::replaceInStrings(const YxString &before, const YxString &after,
                                             Yx::CaseSensitivity cs)
{
    for (YxString &s : *this)
        s.replace(before, after, cs);
    return *this;
}
