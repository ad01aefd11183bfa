// Tests of YxRegularExpression: groups, invalid patterns, options, long
// subjects, global matching, escaping and use from several threads.
#include <yxstringview.h>
#include <yxtest.h>

#include <yxlogging.h>
#include <yxobject.h>
#include <yxregularexpression.h>
#include <yxstring.h>
#include <yxstringlist.h>
#include <yxtemporarydir.h>
#include <yxtestchildprocess.h>

#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

// With YXTST_RE_CHILD set, this program only uses patterns and prints what
// it saw, before any test runs: missingLibrary() starts it so with a loader
// that finds no usable PCRE2. Every use must fail as an invalid pattern does
// (split gives no parts), none may crash.
struct WithoutLibraryChild
{
    // This runs while withoutLibraryChild is initialised, ahead of main, so a child that has the
    // variable ends here without reaching the test runner. Without the variable it returns at once
    // and the object has no further effect.
    WithoutLibraryChild()
    {
        if (!std::getenv("YXTST_RE_CHILD"))
            return;
        const YxRegularExpression re("a+");
        YxString text("baaa");
        // With a working library, a+ would match "aaa" at 1: indexOf() would give 1 and replace()
        // would turn the text into "bx". replace() edits text in place, so it comes after the
        // calls that need "baaa" untouched. The default-constructed expression counts as invalid
        // here, though invalidPatterns() expects it to be valid when the library loads.
        const bool quiet = !re.isValid() && !re.match(text).hasMatch() && !re.globalMatch(text).hasNext()
                && text.indexOf(re) == -1 && !text.contains(re) && text.split(re).isEmpty()
                && text.replace(re, "x") == "baaa" && re.captureCount() == -1
                && !YxRegularExpression().isValid();
        // missingLibrary() reads this line: it compares the first five characters with "soft|" and
        // looks for the library's file name and the loader's reason in the rest. Keep the two in
        // step.
        std::printf("%s|%s\n", quiet ? "soft" : "not soft", re.errorString().toUtf8().constData());
        // The status is 0 for both verdicts, so the parent's exit code check detects a crash and
        // the text carries the result. std::exit also flushes stdout, without which the line could
        // be lost in a pipe.
        std::exit(0);
    }
} withoutLibraryChild;

} // namespace

class tst_YxRegularExpression : public YxObject
{
    YX_OBJECT
private YX_SLOTS:
    void namedGroups();
    void unmatchedGroups();
    void invalidPatterns();
    void patternOptions();
    void offsetsAndAnchoring();
    void longSubject();
    void runawayBacktracking();
    void invalidUtf16Subject();
    void globalMatch();
    void escape();
    void copiesAndEquality();
    void concurrentMatching();
    void missingLibrary();
};

void tst_YxRegularExpression::namedGroups()
{
    // The third group sits inside an optional (?:...) that does not capture, so the count is 3 and
    // not 4.
    const YxRegularExpression re("(?<key>\\w+)\\s*=\\s*(?<value>\\d+)(?:;(?<note>.*))?");
    YXVERIFY(re.isValid());
    YXCOMPARE(re.errorString(), YxString("no error"));
    YXCOMPARE(re.patternErrorOffset(), yxsizetype(-1));
    YXCOMPARE(re.captureCount(), 3);
    // The list is indexed by group number, so it has captureCount() + 1 = 4 entries. Entry 0
    // stands for the whole match and has no name.
    YXCOMPARE(re.namedCaptureGroups(), (YxStringList{YxString(), "key", "value", "note"}));

    // The attempt at 0 takes "set" and two spaces, then finds 'w' where '=' is needed, so the
    // match starts at 5. The digits begin at 13 and the text ends at 21, which is also
    // capturedEnd(): one past the last unit.
    const YxRegularExpressionMatch m = re.match("set  width = 640;wide");
    YXVERIFY(m.isValid() && m.hasMatch());
    YXCOMPARE(m.captured(), YxString("width = 640;wide"));
    YXCOMPARE(m.capturedStart(), yxsizetype(5));
    YXCOMPARE(m.capturedEnd(), yxsizetype(21));
    YXCOMPARE(m.captured("key"), YxString("width"));
    YXCOMPARE(m.captured(1), YxString("width"));
    YXCOMPARE(m.captured("value"), YxString("640"));
    YXCOMPARE(m.capturedStart("value"), yxsizetype(13));
    YXCOMPARE(m.capturedLength("value"), yxsizetype(3));
    YXCOMPARE(m.captured("note"), YxString("wide"));
    YXCOMPARE(m.lastCapturedIndex(), 3);
    YXCOMPARE(m.capturedTexts().join("|"), YxString("width = 640;wide|width|640|wide"));
    YXCOMPARE(m.capturedView(2), YxStringView(u"640"));

    // Groups and offsets count UTF-16 units, a surrogate pair as two.
    const YxRegularExpressionMatch u = YxRegularExpression("(?<w>\\S+)$").match(
            YxStringView(u"\U0001F600 \u00e9t\u00e9").toString());
    // \S+ first takes the emoji at 0, but $ rejects it because a space follows. The emoji fills
    // units 0 and 1 and the space unit 2, so the word starts at 3.
    YXCOMPARE(u.captured("w"), YxStringView(u"\u00e9t\u00e9").toString());
    YXCOMPARE(u.capturedStart("w"), yxsizetype(3));
}

void tst_YxRegularExpression::unmatchedGroups()
{
    // On "xb" the second branch matches. Group 1 belongs to the branch not taken, and group 3,
    // named n, finds no 'c' at the end of the subject, so the two are unset for different reasons
    // but must look the same.
    const YxRegularExpression re("(a)|(b)(?<n>c)?");
    const YxRegularExpressionMatch m = re.match("xb");
    YXVERIFY(m.hasMatch());
    YXVERIFY(!m.hasCaptured(1));
    YXVERIFY(m.captured(1).isNull());
    // An unset group has start and end -1 but length 0, so code that needs to tell it from an
    // empty group must look at the start, at hasCaptured() or at isNull(), not at the length.
    YXCOMPARE(m.capturedStart(1), yxsizetype(-1));
    YXCOMPARE(m.capturedEnd(1), yxsizetype(-1));
    YXCOMPARE(m.capturedLength(1), yxsizetype(0));
    YXCOMPARE(m.captured(2), YxString("b"));
    YXVERIFY(m.captured("n").isNull() && !m.hasCaptured("n"));
    // An unknown name and a number beyond the last group are answered like an unset group, with a
    // null string. captured() alone therefore does not reveal a mistyped name.
    YXVERIFY(m.captured("nosuchgroup").isNull());
    YXVERIFY(m.captured(17).isNull());
    // This is the highest group that took part, 2 here, not the number of groups in the pattern,
    // 3.
    YXCOMPARE(m.lastCapturedIndex(), 2);
    // An empty group that took part is empty, not null.
    const YxRegularExpressionMatch e = YxRegularExpression("x()").match("x");
    YXVERIFY(e.hasCaptured(1) && e.captured(1).isEmpty() && !e.captured(1).isNull());

    const YxRegularExpressionMatch none = re.match("zzz");
    // Valid means that matching could be carried out, whatever its outcome. A failed match has not
    // even group 0, hence the last index -1, while a default-constructed match is not valid at
    // all.
    YXVERIFY(none.isValid() && !none.hasMatch());
    YXVERIFY(none.captured(0).isNull());
    YXCOMPARE(none.lastCapturedIndex(), -1);
    YXVERIFY(!YxRegularExpressionMatch().isValid());
}

void tst_YxRegularExpression::invalidPatterns()
{
    struct Case
    {
        const char *pattern;
        yxsizetype offset;
    };
    // The offset is where compiling stopped, which may be past the cause. "(abc" gives 4, the end,
    // where the closing parenthesis was still awaited; "abc)" gives 3, the stray parenthesis
    // itself; the repeated name gives 12, just after the '>' of the second <n>.
    const Case cases[] = {
        {"(abc", 4}, {"abc)", 3}, {"[a-", 3}, {"a{2,1}", 5}, {"*x", 0}, {"(?<n>a)(?<n>b)", 12},
        {"\\", 1},
    };
    for (const Case &c : cases) {
        const YxRegularExpression re(c.pattern);
        YXVERIFY2(!re.isValid(), c.pattern);
        YXCOMPARE(re.patternErrorOffset(), c.offset);
        YXVERIFY(!re.errorString().isEmpty() && re.errorString() != "no error");
        // -1 separates an invalid pattern from a valid one without groups, which gives 0 as at the
        // end of patternOptions().
        YXCOMPARE(re.captureCount(), -1);
        YXVERIFY(re.namedCaptureGroups().isEmpty());
        // Unlike the failed match in unmatchedGroups(), a match made with an invalid pattern is
        // itself invalid, so callers can tell the two apart.
        const YxRegularExpressionMatch m = re.match(c.pattern);
        YXVERIFY(!m.isValid() && !m.hasMatch());
    }
    YXCOMPARE(YxRegularExpression("(abc").errorString(), YxString("missing closing parenthesis"));
    // A lone surrogate in the pattern is an error, not a crash.
    YxString lone("a");
    // The unit is appended as a YxChar because a UTF-8 literal cannot carry it: decoding turns an
    // encoded surrogate into U+FFFD, which would make the pattern valid.
    lone.append(YxChar(0xd800));
    YXVERIFY(!YxRegularExpression(lone).isValid());

    // Repairing the pattern makes it usable.
    YxRegularExpression re("(abc");
    // setPattern() has to drop the earlier compile result and its error. If either were kept, the
    // expression would stay invalid.
    re.setPattern("(abc)");
    YXVERIFY(re.isValid());
    YXCOMPARE(re.match("xabc").captured(1), YxString("abc"));
    // An empty pattern is valid and matches the empty text at the start of any subject.
    YXVERIFY(YxRegularExpression().isValid() && YxRegularExpression().match("any").hasMatch());
}

void tst_YxRegularExpression::patternOptions()
{
    using RE = YxRegularExpression;
    struct Case
    {
        const char *pattern;
        RE::PatternOptions options;
        const char *subject;
        const char *expected; // null: no match
    };
    // Most rows come in pairs that differ in the option alone, so a failure points at that option.
    // Without Unicode properties \w+ finds just the "t" between the two accented letters; with
    // them it takes the whole word. The extended syntax drops the blank and the comment, leaving
    // "ab", and inverted greediness makes a+ stop after one letter.
    const Case cases[] = {
        {"hello", RE::NoPatternOption, "HeLLo", nullptr},
        {"hello", RE::CaseInsensitiveOption, "HeLLo", "HeLLo"},
        {"^b$", RE::NoPatternOption, "a\nb\nc", nullptr},
        {"^b$", RE::MultilineOption, "a\nb\nc", "b"},
        {"a.c", RE::NoPatternOption, "a\nc", nullptr},
        {"a.c", RE::DotMatchesEverythingOption, "a\nc", "a\nc"},
        {"a b # comment", RE::ExtendedPatternSyntaxOption, "ab", "ab"},
        {"a+", RE::InvertedGreedinessOption, "aaa", "a"},
        {"\\w+", RE::NoPatternOption, "\xc3\xa9t\xc3\xa9!", "t"},       // ASCII classes by default
        {"\\w+", RE::UseUnicodePropertiesOption, "\xc3\xa9t\xc3\xa9!", "\xc3\xa9t\xc3\xa9"},
        {"\xc3\xa9.", RE::NoPatternOption, "x\xc3\xa9\xe2\x82\xac", "\xc3\xa9\xe2\x82\xac"}, // one character
        {"^\\d+$", RE::UseUnicodePropertiesOption, "\xd9\xa1\xd9\xa2", "\xd9\xa1\xd9\xa2"},
        {"^\\d+$", RE::NoPatternOption, "\xd9\xa1\xd9\xa2", nullptr},
        {"(?:x)(y)", RE::DontCaptureOption, "xy", "xy"},
        {"HELLO.WORLD", RE::CaseInsensitiveOption | RE::DotMatchesEverythingOption, "hello\nworld",
         "hello\nworld"},
    };
    for (const Case &c : cases) {
        const RE re(c.pattern, c.options);
        YXVERIFY2(re.isValid(), c.pattern);
        YXCOMPARE(re.patternOptions(), c.options);
        const YxRegularExpressionMatch m = re.match(c.subject);
        YXVERIFY2(m.hasMatch() == (c.expected != nullptr), c.pattern);
        if (c.expected)
            YXCOMPARE(m.captured(), YxString(c.expected));
    }
    // The option makes (y) a plain group. The count is 0 and not -1, because the pattern is still
    // valid.
    YXCOMPARE(RE("(?:x)(y)", RE::DontCaptureOption).captureCount(), 0);
}

void tst_YxRegularExpression::offsetsAndAnchoring()
{
    // In "a1b22c" the digits 22 stand at 3 and 4. A negative offset counts from the end, so -3
    // means 6 - 3 = 3. Offset 5 leaves just "c", and 99 lies past the end and gives no match
    // instead of an error.
    const YxRegularExpression re("\\d+");
    YXCOMPARE(re.match("a1b22c", 2).captured(), YxString("22"));
    YXCOMPARE(re.match("a1b22c", -3).captured(), YxString("22")); // from the end
    YXVERIFY(!re.match("a1b22c", 5).hasMatch());
    YXVERIFY(!re.match("a1b22c", 99).hasMatch());
    // Anchoring forbids moving on from the offset: at 2 stands 'b', so this fails, although the
    // same offset without the option found "22" above. At 3 stands a digit, so the next check
    // succeeds.
    YXVERIFY(!re.match("a1b22c", 2, YxRegularExpression::NormalMatch,
                       YxRegularExpression::AnchorAtOffsetMatchOption).hasMatch());
    YXVERIFY(re.match("a1b22c", 3, YxRegularExpression::NormalMatch,
                      YxRegularExpression::AnchorAtOffsetMatchOption).hasMatch());
    // The subject does hold a digit, so it is the match type that suppresses the result.
    YXVERIFY(!re.match("a1", 0, YxRegularExpression::NoMatch).hasMatch());
    // The subject ends after "ab" while the pattern still wants "cd". That is a partial match
    // starting at 2, and it must not count as a full one.
    const YxRegularExpressionMatch partial =
            YxRegularExpression("abcd").match("xxab", 0, YxRegularExpression::PartialPreferCompleteMatch);
    YXVERIFY(partial.hasPartialMatch() && !partial.hasMatch());
    YXCOMPARE(partial.capturedStart(), yxsizetype(2));
    // The alternation has to be grouped before the anchors are put round it. Otherwise each anchor
    // would bind to one branch, and "ab" would match through "a" or "b" alone.
    const YxString anchored = YxRegularExpression::anchoredPattern("a|b");
    YXVERIFY(YxRegularExpression(anchored).match("b").hasMatch());
    YXVERIFY(!YxRegularExpression(anchored).match("ab").hasMatch());
    YxRegularExpressionMatch found;
    YXCOMPARE(YxString("x=42").indexOf(re, 0, &found), yxsizetype(2));
    YXCOMPARE(found.captured(), YxString("42"));
    YXVERIFY(YxString("abc").contains(YxRegularExpression("B", YxRegularExpression::CaseInsensitiveOption)));
}

void tst_YxRegularExpression::longSubject()
{
    // A log of several megabytes with the interesting line at the very end.
    YxString log;
    for (int i = 0; i < 200000; ++i)
        log += YxString("[%1] debug: nothing to see here\n").arg(i);
    log += "[200000] warning: disk almost full (97%)\n";
    // MultilineOption lets ^ match at the last line instead of just at the start of the log. The
    // dot does not match a newline, so "what" ends before the final one.
    const YxRegularExpression warning("^\\[(?<n>\\d+)\\] warning: (?<what>.*)$",
                                      YxRegularExpression::MultilineOption);
    const YxRegularExpressionMatch m = warning.match(log);
    YXVERIFY(m.hasMatch());
    YXCOMPARE(m.captured("n"), YxString("200000"));
    YXCOMPARE(m.captured("what"), YxString("disk almost full (97%)"));

    // Backtracking through every line: deep enough to exhaust a small
    // matcher stack, which must not turn into "no match".
    const YxRegularExpression lazy("^(?:.*\\n)*?\\[200000\\] warning");
    // There is no MultilineOption here, so ^ holds at 0 alone and the lazy group has to repeat
    // 200000 times, once for each line before the last.
    YXVERIFY(lazy.match(log).hasMatch());
    YxString alternating;
    for (int i = 0; i < 300000; ++i)
        alternating += "ab";
    alternating += "c";
    // Each of the 600000 rounds of (a|b)* can leave a point to return to. A repeated group keeps
    // the text of its last round, hence "b" for group 1.
    const YxRegularExpressionMatch deep = YxRegularExpression("^(a|b)*c").match(alternating);
    YXVERIFY(deep.hasMatch());
    YXCOMPARE(deep.capturedLength(), alternating.size());
    YXCOMPARE(deep.captured(1), YxString("b"));

    // Millions of characters each costing a few backtracking steps: more than
    // a fixed budget allows, though the work is linear in the subject.
    YxString longAlternating;
    for (int i = 0; i < 2200000; ++i)
        longAlternating += "ab";
    longAlternating += "c";
    // The subject has 4400001 units. The backtracking limit must let this through and still stop
    // the 31 units of runawayBacktracking(), so a change to it has to satisfy both tests.
    YXVERIFY(YxRegularExpression("^(a|b)*c").match(longAlternating).hasMatch());
}

void tst_YxRegularExpression::runawayBacktracking()
{
    // Exponential backtracking ends at the budget as "no match", with one
    // warning for the pattern however often it is tried; a second warning
    // would fail the test.
    YxString subject(30, YxChar('a'));
    // The final 'b' makes $ fail after every way of dividing the letters among the rounds of
    // (a+)+. Thirty letters alone can be divided in 2^29 ways, over 500 million.
    subject += "b";
    const YxRegularExpression runaway("(a+)+$");
    // Both expectations must be in place before the first match, because that match gives the
    // warning. The text is compared as a whole, so rewording the message means changing it here
    // too.
    YxTest::ignoreMessage(YxWarningMsg, "YxRegularExpression: matching \"(a+)+$\" stopped at the "
                                        "backtracking limit; taken as no match");
    YxTest::failOnWarning(YxRegularExpression("backtracking limit"));
    const YxRegularExpressionMatch m = runaway.match(subject);
    // Reaching the limit is not an error: the match stays valid and reports neither a full nor a
    // partial match.
    YXVERIFY(m.isValid());
    YXVERIFY(!m.hasMatch());
    YXVERIFY(!m.hasPartialMatch());
    // The copy and globalMatch() run into the same limit but must stay silent, so the record that
    // the warning was given has to be shared by copies of an expression.
    const YxRegularExpression copy = runaway;
    YXVERIFY(!copy.match(subject).hasMatch());
    YXVERIFY(!runaway.globalMatch(subject).hasNext());
    // The same pattern still matches where it can.
    YXCOMPARE(runaway.match(YxString("xaaa")).captured(0), YxString("aaa"));
}

void tst_YxRegularExpression::invalidUtf16Subject()
{
    // Subjects are matched as they are, lone surrogates and all.
    YxString subject("before ");
    subject.append(YxChar(0xdc00));
    subject.append(" after 42");
    const YxRegularExpressionMatch m = YxRegularExpression("after (\\d+)").match(subject);
    YXVERIFY(m.hasMatch());
    YXCOMPARE(m.captured(1), YxString("42"));
    // "before " fills units 0 to 6, the lone surrogate unit 7 and the space unit 8. The surrogate
    // counts as one unit and is not replaced, so the offset is 9.
    YXCOMPARE(m.capturedStart(), yxsizetype(9));
}

void tst_YxRegularExpression::globalMatch()
{
    struct Case
    {
        const char *pattern;
        const char16_t *subject;
        const char *joinedMatches;
    };
    // For x* on "axxb" the matches are empty at 0, "xx" at 1, empty at 3 and empty at 4, joined as
    // ",xx,,". For (?=b)|b each 'b' gives an empty match first; the search then asks for a
    // non-empty one at the same place and gets the letter, hence ",b,,b".
    const Case cases[] = {
        {"\\d+", u"a1b22c333", "1,22,333"},
        {"x*", u"axxb", ",xx,,"},                      // empty matches advance
        {"", u"ab", ",,"},
        {"(?=b)|b", u"abb", ",b,,b"},                   // non-empty retry at the same place
        {".", u"\U0001F600z", "\U0001F600,z"},          // never splits a surrogate pair
        {"q", u"abc", ""},
    };
    for (const Case &c : cases) {
        // The expression and the subject are both temporaries that are gone after this statement,
        // so the iterator has to keep what it needs of them itself.
        YxRegularExpressionMatchIterator it =
                YxRegularExpression(c.pattern).globalMatch(YxStringView(c.subject).toString());
        YXVERIFY(it.isValid());
        YxStringList found;
        while (it.hasNext())
            found << it.next().captured();
        YXCOMPARE(found.join(","), YxString(c.joinedMatches));
    }
    YxRegularExpressionMatchIterator it = YxRegularExpression("\\w").globalMatch("ab");
    // peekNext() leaves the position alone, so the next() that follows returns the same match.
    YXCOMPARE(it.peekNext().captured(), YxString("a"));
    YXCOMPARE(it.next().captured(), YxString("a"));
    YXCOMPARE(it.next().captured(), YxString("b"));
    YXVERIFY(!it.hasNext());
    // Calling next() on an exhausted iterator is allowed and gives a result without a match.
    YXVERIFY(!it.next().hasMatch());
}

void tst_YxRegularExpression::escape()
{
    const char *const texts[] = {"a.b*c", "1+1=2 (ok?) [x] {y} ^$|\\", "tab\there", "path/to\\file",
                                 "\xc3\xa9t\xc3\xa9 100%"};
    for (const char *text : texts) {
        const YxRegularExpression literal(YxRegularExpression::escape(text));
        YXVERIFY2(literal.isValid(), text);
        // The markers on both sides show that the match covers the text and nothing more.
        // Unescaped, a text such as "path/to\file" would fail, since \f in a pattern stands for a
        // form feed.
        const YxRegularExpressionMatch m = literal.match(YxString("<<") + text + ">>");
        YXVERIFY2(m.hasMatch(), text);
        YXCOMPARE(m.captured(), YxString(text));
    }
    YXCOMPARE(YxRegularExpression::escape("a.b"), YxString("a\\.b"));
    YXCOMPARE(YxRegularExpression::escape("x_9"), YxString("x_9"));
    // A NUL followed by a digit must stay two characters, not one octal escape.
    const YxString nulDigit = YxString::fromUtf8("\0" "1", 2);
    const YxRegularExpression nul(YxRegularExpression::escape(nulDigit));
    YXVERIFY(nul.isValid());
    YXCOMPARE(nul.match(YxString::fromUtf8("x\0" "1", 3)).capturedStart(), yxsizetype(1));
    // If the NUL were escaped as \0, the digit after it would make \01, the single character with
    // value 1. That is this subject, so a match here would reveal the mistake.
    YXVERIFY(!nul.match(YxString::fromUtf8("\x01", 1)).hasMatch());
}

void tst_YxRegularExpression::copiesAndEquality()
{
    const YxRegularExpression a("a+", YxRegularExpression::CaseInsensitiveOption);
    YxRegularExpression b = a;
    YXVERIFY(a == b);
    YXVERIFY(a == YxRegularExpression("a+", YxRegularExpression::CaseInsensitiveOption));
    // The options are part of an expression's identity, not just the pattern text. Equal
    // expressions must also hash alike, or lookups in hashed containers would miss them.
    YXVERIFY(a != YxRegularExpression("a+"));
    YXCOMPARE(yxHash(a), yxHash(b));
    // b started as a copy of a, so changing it must not reach a: the checks below find a's pattern
    // and its results unchanged.
    b.setPattern("b+");
    YXVERIFY(a != b);
    YXCOMPARE(a.pattern(), YxString("a+"));
    YXCOMPARE(a.match("xAAx").captured(), YxString("AA"));
    YXCOMPARE(b.match("xAAbbx").captured(), YxString("bb"));
    // Changing the options must discard what was compiled with the old ones, otherwise "BB" would
    // still match.
    b.setPatternOptions(YxRegularExpression::NoPatternOption);
    YXVERIFY(!b.match("BB").hasMatch());
    // A match keeps its expression and subject alive on its own.
    YxRegularExpressionMatch kept;
    {
        // Both the expression and the subject are destroyed at the closing brace, before kept is
        // read.
        const YxRegularExpression temporary("(?<d>\\d)");
        kept = temporary.match(YxString("x7"));
    }
    YXCOMPARE(kept.captured("d"), YxString("7"));
    YXCOMPARE(kept.regularExpression().pattern(), YxString("(?<d>\\d)"));
}

void tst_YxRegularExpression::concurrentMatching()
{
    // One const expression is shared by the workers without a lock. It is not used before they
    // start, so its first uses may coincide as well.
    const YxRegularExpression re("^(?<level>\\w+): item (?<n>\\d+) done$");
    const int threads = 8;
    const int rounds = 3000;
    std::vector<int> good(threads, 0);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([&, t] {
            for (int i = 0; i < rounds; ++i) {
                // The numbers differ across threads and rounds: with 8 threads, round 2 of thread
                // 3 gives 2 * 8 + 3 = 19. A capture taken from another thread's match would
                // therefore show up as a wrong number.
                const int n = i * threads + t;
                const YxRegularExpressionMatch m = re.match(YxString("info: item %1 done").arg(n));
                if (m.hasMatch() && m.captured("n").toInt() == n && m.captured("level") == "info")
                    ++good[size_t(t)];
            }
        });
    }
    // Each worker writes its own element of good, so no lock is needed. The counts are read after
    // the joins, and the checks run on the main thread.
    for (std::thread &w : workers)
        w.join();
    for (int t = 0; t < threads; ++t)
        YXCOMPARE(good[size_t(t)], rounds);
}

void tst_YxRegularExpression::missingLibrary()
{
    // PCRE2 is loaded by the first pattern; a library that cannot be loaded
    // makes every pattern invalid, and errorString() gives the loader's reason.
    YxTemporaryDir dir;
    YXVERIFY(dir.isValid());
    // The file bears the library's own name, and its directory goes into the child's
    // LD_LIBRARY_PATH, which the loader searches before the system directories.
    const std::string broken = dir.filePath(YX_PCRE2_LIBRARY).toUtf8().constData();
    std::FILE *f = std::fopen(broken.c_str(), "w"); // empty: "file too short"
    YXVERIFY(f && std::fclose(f) == 0);

    YxTestChildOptions options;
    options.env = {"YXTST_RE_CHILD=1", "LD_LIBRARY_PATH=" + std::string(dir.path().toUtf8().constData())};
    // /proc/self/exe names the running program, so the child is this same test, steered into
    // WithoutLibraryChild by the variable.
    const YxTestChildResult run = yxRunChild("/proc/self/exe", {}, options);
    YXVERIFY2(run.exitCode == 0, (run.problem + run.err).c_str());
    YXCOMPARE(run.out.substr(0, 5), std::string("soft|"));
    // A general "cannot load" would not do: the message has to name the library and repeat the
    // loader's own words.
    YXVERIFY2(run.out.find(YX_PCRE2_LIBRARY) != std::string::npos, run.out.c_str());
    YXVERIFY2(run.out.find("too short") != std::string::npos, run.out.c_str());
}

YXTEST_APPLESS_MAIN(tst_YxRegularExpression)
#include "tst_yxregularexpression.yxmeta"
