// yxstringlist.h - YxStringList, a YxList of YxString with the text
// operations lists of strings usually need.
#ifndef YXSTRINGLIST_H
#define YXSTRINGLIST_H

#include "yxlist.h"
#include "yxstring.h"

class YxRegularExpression;

class YX_CORE_EXPORT YxStringList : public YxList<YxString>
{
public:
    YxStringList() noexcept = default;
    YxStringList(std::initializer_list<YxString> init) : YxList<YxString>(init) {}
    YxStringList(const YxList<YxString> &other) : YxList<YxString>(other) {}
    YxStringList(YxList<YxString> &&other) noexcept : YxList<YxString>(static_cast<YxList<YxString> &&>(other)) {}
    explicit YxStringList(const YxString &single) { append(single); }

    YxString join(const YxString &separator) const;
    YxString join(YxChar separator) const;

    bool contains(const YxString &str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    // The entries that contain str, or that the expression matches.
    YxStringList filter(const YxString &str, Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    YxStringList filter(const YxRegularExpression &re) const;
    yxsizetype indexOf(const YxString &str, yxsizetype from = 0,
                       Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    // The first entry the expression matches entirely.
    yxsizetype indexOf(const YxRegularExpression &re, yxsizetype from = 0) const;
    yxsizetype lastIndexOf(const YxString &str, yxsizetype from = -1,
                           Yx::CaseSensitivity cs = Yx::CaseSensitive) const;
    // Keeps the first of every set of equal entries; returns how many went.
    yxsizetype removeDuplicates();
    void sort(Yx::CaseSensitivity cs = Yx::CaseSensitive);
    YxStringList &replaceInStrings(const YxString &before, const YxString &after,
                                   Yx::CaseSensitivity cs = Yx::CaseSensitive);

    YxStringList &operator<<(const YxString &str) { append(str); return *this; }
    YxStringList &operator<<(YxString &&str) { append(static_cast<YxString &&>(str)); return *this; }
    YxStringList &operator<<(const YxList<YxString> &other) { append(other); return *this; }
    YxStringList &operator+=(const YxString &str) { append(str); return *this; }
    YxStringList &operator+=(const YxList<YxString> &other) { append(other); return *this; }
    friend YxStringList operator+(const YxStringList &a, const YxStringList &b)
    {
        YxStringList result(a);
        result.append(b);
        return result;
    }
};

#endif // YXSTRINGLIST_H
