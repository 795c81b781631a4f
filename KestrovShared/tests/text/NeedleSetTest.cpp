#include "text/NeedleSet.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kestrov;

namespace {

// What QString::contains says, the rule the automaton keeps.
QList<bool> containedIn(const QStringList& needles, const QStringList& texts, Qt::CaseSensitivity sensitivity)
{
    QList<bool> found;
    for (const QString& needle : needles)
        found << (!needle.isEmpty() && std::ranges::any_of(texts, [&](const QString& text) {
            return text.contains(needle, sensitivity);
        }));
    return found;
}

TEST(NeedleSet, FindsWhatContainsFinds)
{
    const struct {
        const char* name;
        QStringList needles;
        QStringList texts;
    } cases[] = {
        {"needles inside one another", {"he", "she", "his", "hers", "e"}, {"ushers"}},
        {"runs of one letter", {"a", "aa", "aaa", "aaaa", "b"}, {"xaaay", "ab"}},
        {"a needle at the very end and start", {"end", "start"}, {"start to end"}},
        {"a needle split across two texts is not found", {"abcd"}, {"ab", "cd"}},
        {"duplicate and empty needles", {"ok", "", "ok", "zz"}, {"look"}},
        {"case", {"Sweep-7", "ÉCOLE", "straße", "ΣΊΣΥΦΟΣ"}, {"python --run sweep-7", "école", "STRASSE", "σίσυφος"}},
        {"letters outside the first plane", {"\U00010400x", "\U00010428"}, {"a\U00010428X", "\U00010400"}},
        {"a letter beyond ASCII after a failed match", {"aé", "éb", "ψ"}, {"aaéb", "xψ"}},
        {"no texts", {"a"}, {}},
        {"no needles", {}, {"anything"}},
    };
    for (const auto& c : cases) {
        for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            const NeedleSet set(c.needles, sensitivity);
            EXPECT_EQ(set.foundIn(c.texts), containedIn(c.needles, c.texts, sensitivity))
                << c.name << (sensitivity == Qt::CaseSensitive ? " (case)" : " (no case)");
            for (const QString& text : c.texts)
                EXPECT_EQ(set.anyIn(text), containedIn(c.needles, {text}, sensitivity).contains(true))
                    << c.name << ": " << text.toStdString();
        }
    }
}

TEST(NeedleSet, FindsEveryNeedleOfAThousandInLongTextsAtOnce)
{
    QStringList needles;
    QStringList texts;
    QList<bool> expected;
    for (int i = 0; i < 1000; ++i) {
        needles << QStringLiteral("run-%1-").arg(i);
        expected << (i % 3 == 0);
        if (i % 3 == 0)
            texts << QString(4000, u'x') + QStringLiteral("--name=RUN-%1-").arg(i);
    }
    EXPECT_EQ(NeedleSet(needles, Qt::CaseInsensitive).foundIn(texts), expected);
}

// Small sets step by a table for ASCII units and large ones by the tree's edges: both read as contains does,
// letters beyond ASCII and either case in between.
TEST(NeedleSet, SmallAndLargeSetsFindWhatContainsFinds)
{
    const QString letters = QStringLiteral("abAB\u00e9\u00c9-");
    quint32 seed = 7;
    const auto next = [&seed](qsizetype below) {
        seed = seed * 1103515245u + 12345u;
        return qsizetype((seed >> 16) % quint32(below));
    };
    const auto word = [&](qsizetype length) {
        QString text;
        for (qsizetype i = 0; i < length; ++i)
            text += letters[next(letters.size())];
        return text;
    };
    for (const int needleCount : {3, 40, 400}) {
        QStringList needles;
        for (int i = 0; i < needleCount; ++i)
            needles << word(1 + next(6));
        QStringList texts;
        for (int i = 0; i < 30; ++i)
            texts << word(next(60));
        for (const Qt::CaseSensitivity sensitivity : {Qt::CaseSensitive, Qt::CaseInsensitive}) {
            const NeedleSet set(needles, sensitivity);
            EXPECT_EQ(set.foundIn(texts), containedIn(needles, texts, sensitivity)) << needleCount << " needles";
            for (const QString& text : texts)
                EXPECT_EQ(set.anyIn(text), containedIn(needles, {text}, sensitivity).contains(true))
                    << needleCount << " needles: " << text.toStdString();
        }
    }
}

} // namespace
