// Recipient lists as a person types them: entries cut where addresses part, names whole, only the address handed
// on, and a control character anywhere refused.
#include "mail/MailAddresses.h"

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

struct ListCase {
    const char* name;
    QString typed;
    QStringList addresses; // when the list is good
    QString fault = {}; // a part of the message when it is not
};

class RecipientList : public ::testing::TestWithParam<ListCase> { };

TEST_P(RecipientList, GivesTheAddressesOrTheFirstFault)
{
    const std::expected<QStringList, QString> parsed = MailAddresses::parse(GetParam().typed);
    if (GetParam().fault.isEmpty()) {
        ASSERT_TRUE(parsed) << qPrintable(parsed.error());
        EXPECT_EQ(*parsed, GetParam().addresses);
    } else {
        ASSERT_FALSE(parsed) << qPrintable(parsed->join(u" | "_s));
        EXPECT_TRUE(parsed.error().contains(GetParam().fault)) << qPrintable(parsed.error());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Good,
    RecipientList,
    ::testing::Values(
        ListCase{"Empty", u""_s, {}},
        ListCase{"BlanksAndEmptyEntries",
                 u" ana@lab.example ,, \tbo@lab.example , "_s,
                 {u"ana@lab.example"_s, u"bo@lab.example"_s}},
        ListCase{"QuotedNameWithACommaIsOneAddress", u"\"Doe, Ana\" <ana@example.org>"_s, {u"ana@example.org"_s}},
        ListCase{"NamesOfEveryKind",
                 u"Bo Li <bo@lab.example>, \"Ana \\\"A\\\" <x>\" <ana@lab.example>,<cy@lab.example>, Dr. Dee <dee@x>"_s,
                 {u"bo@lab.example"_s, u"ana@lab.example"_s, u"cy@lab.example"_s, u"dee@x"_s}},
        ListCase{"AtomCharactersAndInternationalNames",
                 u"o'neil+lab@sub-1.example.org, j\u00F6rg@m\u00FCller.example"_s,
                 {u"o'neil+lab@sub-1.example.org"_s, u"j\u00F6rg@m\u00FCller.example"_s}},
        ListCase{"RepeatsAndOrderKept", u"b@x, a@x, b@x"_s, {u"b@x"_s, u"a@x"_s, u"b@x"_s}}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Refused,
    RecipientList,
    ::testing::Values(
        ListCase{"LineFeedInsideAnAddress", u"ana@lab.example\nBcc: eve@evil.example"_s, {}, u"(U+000A)"_s},
        ListCase{"CarriageReturnBetweenEntries", u"ana@lab.example,\r bo@lab.example"_s, {}, u"(U+000D)"_s},
        ListCase{"NulInAName", u"\"An\u0000a\" <ana@lab.example>"_s, {}, u"(U+0000)"_s},
        ListCase{"EscapeCharacter", u"ana@lab.example\u001B[2J"_s, {}, u"(U+001B)"_s},
        ListCase{"UnicodeLineSeparator", u"ana@lab.example\u2028bo@x"_s, {}, u"(U+2028)"_s},
        ListCase{"NoDomain", u"ana@lab.example, bo"_s, {}, u"\u201Cbo\u201D is not a mail address"_s},
        ListCase{"CommaNameWithoutQuotesIsCut", u"Doe, Ana <ana@example.org>"_s, {}, u"\u201CDoe\u201D"_s},
        ListCase{"UnclosedQuote", u"\"Doe, Ana <ana@example.org>"_s, {}, u"is not closed"_s},
        ListCase{"SpaceInTheAddress", u"ana maria@lab.example"_s, {}, u"is not a mail address"_s},
        ListCase{"TwoAts", u"<a@b@c>"_s, {}, u"is not a mail address"_s},
        ListCase{"EmptyLocalPart", u"@lab.example"_s, {}, u"is not a mail address"_s},
        ListCase{"DotsOutOfPlace", u"ana.@lab..example"_s, {}, u"is not a mail address"_s},
        ListCase{"HyphenAtALabelsEnd", u"ana@lab-.example"_s, {}, u"is not a mail address"_s},
        ListCase{"AddressAsTheName", u"ana@x <bo@y>"_s, {}, u"is not a mail address"_s},
        ListCase{"TextAfterTheBrackets", u"Ana <ana@x> bo@y"_s, {}, u"is not a mail address"_s}),
    [](const auto& info) { return std::string(info.param.name); });

// A stored list read for a mail: line breaks at an entry's ends are trimmed, and what is no address is left out.
TEST(RecipientListRead, KeepsOnlyTheAddressesOfGoodEntries)
{
    EXPECT_EQ(MailAddresses::validAddresses(u"  ana@lab.example , \n bo@lab.example\t,,"_s),
              (QStringList{u"ana@lab.example"_s, u"bo@lab.example"_s}));
    EXPECT_EQ(MailAddresses::validAddresses(u"ana@x\r\nBcc: eve@evil.example, \"Doe, Ana\" <doe@x>, nobody"_s),
              QStringList{u"doe@x"_s});
}

TEST(RecipientListEntries, AreCutOnlyBetweenAddresses)
{
    EXPECT_EQ(MailAddresses::entries(u" \"Doe, Ana\" <ana@x> ,<b,c@x>, d@x\n,"_s),
              (QStringList{u"\"Doe, Ana\" <ana@x>"_s, u"<b,c@x>"_s, u"d@x\n"_s}));
}

} // namespace
