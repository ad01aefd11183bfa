// yxregularexpression.h - Perl-compatible regular expressions on YxString.
//
// The pattern is compiled once, when it is set, and the compiled form is
// shared by copies of the expression. match() only reads it and gives every
// call its own match data, so one const expression may be used from several
// threads at once. Matching has no practical recursion, depth or step limit:
// long subjects (whole logs) work. Subjects that are not valid UTF-16 (lone
// surrogates) are matched, never rejected.
#ifndef YXREGULAREXPRESSION_H
#define YXREGULAREXPRESSION_H

#include "yxflags.h"
#include "yxstring.h"
#include "yxstringlist.h"

class YxRegularExpressionPrivate;
class YxRegularExpressionMatchPrivate;
class YxRegularExpressionMatchIteratorPrivate;
class YxRegularExpressionMatch;
class YxRegularExpressionMatchIterator;

class YX_CORE_EXPORT YxRegularExpression
{
public:
    enum PatternOption : unsigned int {
        NoPatternOption = 0x0000,
        CaseInsensitiveOption = 0x0001,
        DotMatchesEverythingOption = 0x0002,
        MultilineOption = 0x0004,
        ExtendedPatternSyntaxOption = 0x0008,
        InvertedGreedinessOption = 0x0010,
        DontCaptureOption = 0x0020,
        UseUnicodePropertiesOption = 0x0040
    };
    using PatternOptions = YxFlags<PatternOption>;

    enum MatchType {
        NormalMatch = 0,
        PartialPreferCompleteMatch,
        PartialPreferFirstMatch,
        NoMatch
    };
    enum MatchOption : unsigned int {
        NoMatchOption = 0x0000,
        AnchorAtOffsetMatchOption = 0x0001,
        DontCheckSubjectStringMatchOption = 0x0002
    };
    using MatchOptions = YxFlags<MatchOption>;

    // An empty pattern: valid, matches everywhere.
    YxRegularExpression();
    explicit YxRegularExpression(const YxString &pattern, PatternOptions options = NoPatternOption);
    YxRegularExpression(const YxRegularExpression &other) noexcept;
    YxRegularExpression(YxRegularExpression &&other) noexcept;
    ~YxRegularExpression();
    YxRegularExpression &operator=(const YxRegularExpression &other) noexcept;
    YxRegularExpression &operator=(YxRegularExpression &&other) noexcept;
    void swap(YxRegularExpression &other) noexcept;

    YxString pattern() const;
    void setPattern(const YxString &pattern);
    PatternOptions patternOptions() const;
    void setPatternOptions(PatternOptions options);

    bool isValid() const;
    // "no error" for a valid pattern, else the compiler's message.
    YxString errorString() const;
    // Offset in the pattern (UTF-16 units) where compiling failed; -1 if valid.
    yxsizetype patternErrorOffset() const;
    // The number of capturing groups; -1 for an invalid pattern.
    int captureCount() const;
    // Entry i is the name of group i (entry 0, the whole match, is empty, as
    // is every unnamed group); empty for an invalid pattern.
    YxStringList namedCaptureGroups() const;

    YxRegularExpressionMatch match(const YxString &subject, yxsizetype offset = 0,
                                   MatchType matchType = NormalMatch,
                                   MatchOptions matchOptions = NoMatchOption) const;
    YxRegularExpressionMatch match(YxStringView subject, yxsizetype offset = 0,
                                   MatchType matchType = NormalMatch,
                                   MatchOptions matchOptions = NoMatchOption) const;
    // Every non-overlapping match from offset on; an empty match advances by
    // one character (a whole surrogate pair).
    YxRegularExpressionMatchIterator globalMatch(const YxString &subject, yxsizetype offset = 0,
                                                 MatchType matchType = NormalMatch,
                                                 MatchOptions matchOptions = NoMatchOption) const;

    // str with every character that has a meaning in a pattern escaped, so
    // that the result matches str literally.
    static YxString escape(const YxString &str);
    // A pattern that matches only the whole of what expression matches.
    static YxString anchoredPattern(const YxString &expression);

    bool operator==(const YxRegularExpression &other) const;
    bool operator!=(const YxRegularExpression &other) const { return !(*this == other); }

private:
    friend class YxRegularExpressionMatch;
    friend class YxRegularExpressionMatchIterator;
    YxRegularExpressionPrivate *d;
};

YX_DECLARE_OPERATORS_FOR_FLAGS(YxRegularExpression::PatternOptions)
YX_DECLARE_OPERATORS_FOR_FLAGS(YxRegularExpression::MatchOptions)

YX_CORE_FUNCTION_EXPORT size_t yxHash(const YxRegularExpression &key, size_t seed = 0) noexcept;

// The result of one match: which groups took part and where. It keeps the
// subject and the expression alive, so it stays usable on its own.
class YX_CORE_EXPORT YxRegularExpressionMatch
{
public:
    // An invalid match that has no match.
    YxRegularExpressionMatch();
    YxRegularExpressionMatch(const YxRegularExpressionMatch &other);
    YxRegularExpressionMatch(YxRegularExpressionMatch &&other) noexcept;
    ~YxRegularExpressionMatch();
    YxRegularExpressionMatch &operator=(const YxRegularExpressionMatch &other);
    YxRegularExpressionMatch &operator=(YxRegularExpressionMatch &&other) noexcept;
    void swap(YxRegularExpressionMatch &other) noexcept;

    YxRegularExpression regularExpression() const;
    YxRegularExpression::MatchType matchType() const;
    YxRegularExpression::MatchOptions matchOptions() const;

    // False when the expression was invalid (or for a default-made match).
    bool isValid() const;
    bool hasMatch() const;
    bool hasPartialMatch() const;
    // The highest group number that took part in the match; -1 without match.
    int lastCapturedIndex() const;
    // True when group nth (or the named group) took part in the match.
    bool hasCaptured(int nth) const;
    bool hasCaptured(const YxString &name) const;

    // The text of group nth; a null string when the group did not take
    // part or does not exist.
    YxString captured(int nth = 0) const;
    YxString captured(const YxString &name) const;
    YxStringView capturedView(int nth = 0) const;
    YxStringList capturedTexts() const;
    // Offsets in the subject, in UTF-16 units; -1 (length 0) when the group
    // did not take part.
    yxsizetype capturedStart(int nth = 0) const;
    yxsizetype capturedEnd(int nth = 0) const;
    yxsizetype capturedLength(int nth = 0) const;
    yxsizetype capturedStart(const YxString &name) const;
    yxsizetype capturedEnd(const YxString &name) const;
    yxsizetype capturedLength(const YxString &name) const;

private:
    friend class YxRegularExpression;
    friend class YxRegularExpressionMatchIterator;
    explicit YxRegularExpressionMatch(YxRegularExpressionMatchPrivate *dd);
    YxRegularExpressionMatchPrivate *d;
};

// Walks the matches of YxRegularExpression::globalMatch.
class YX_CORE_EXPORT YxRegularExpressionMatchIterator
{
public:
    YxRegularExpressionMatchIterator();
    YxRegularExpressionMatchIterator(const YxRegularExpressionMatchIterator &other);
    YxRegularExpressionMatchIterator(YxRegularExpressionMatchIterator &&other) noexcept;
    ~YxRegularExpressionMatchIterator();
    YxRegularExpressionMatchIterator &operator=(const YxRegularExpressionMatchIterator &other);
    YxRegularExpressionMatchIterator &operator=(YxRegularExpressionMatchIterator &&other) noexcept;

    bool isValid() const;
    bool hasNext() const;
    YxRegularExpressionMatch next();
    YxRegularExpressionMatch peekNext() const;
    YxRegularExpression regularExpression() const;

private:
    friend class YxRegularExpression;
    YxRegularExpressionMatchIteratorPrivate *d;
};

#endif // YXREGULAREXPRESSION_H
