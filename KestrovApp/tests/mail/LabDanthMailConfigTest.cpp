// The mail settings as the preferences hold them: recipients, port override and the two mute lists, each read by
// its own rule, with what a missing or malformed value falls back to.
#include "mail/LabDanthMailConfig.h"
#include "design/settings/Preferences.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrov;
using namespace Qt::StringLiterals;

namespace {

const QStringList deployment{u"lab-admin@uni.example"_s};

class MailSettings : public ::testing::Test {
protected:
    LabDanthMailConfig read(const QStringList& defaults = deployment)
    {
        return LabDanthMailConfig::read(m_preferences, defaults);
    }

    void set(const char* key, const QVariant& value) { m_preferences.setValue(QLatin1StringView(key), value); }

    QTemporaryDir m_dir;
    Preferences m_preferences{m_dir.filePath(u"prefs.conf"_s)};
};

struct RecipientCase {
    const char* name;
    std::optional<QString> stored;
    QStringList expected;
};

class MailRecipients : public MailSettings, public ::testing::WithParamInterface<RecipientCase> { };

TEST_P(MailRecipients, AreCutTrimmedAndFallBackToTheDeployment)
{
    if (GetParam().stored)
        set(PreferenceKey::emailRecipients, *GetParam().stored);
    EXPECT_EQ(read().recipients, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         MailRecipients,
                         ::testing::Values(RecipientCase{"missing", std::nullopt, deployment},
                                           RecipientCase{"empty", u""_s, deployment},
                                           RecipientCase{"onlyCommasAndBlanks", u",, ,"_s, deployment},
                                           RecipientCase{"paddedWithTrailingCommas",
                                                         u"  ana@lab.example , \n bo@lab.example\t,,"_s,
                                                         {u"ana@lab.example"_s, u"bo@lab.example"_s}},
                                           RecipientCase{"duplicatesKept", u"a@x,a@x"_s, {u"a@x"_s, u"a@x"_s}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailSettings, NoDeploymentAddressAndNoneStoredLeavesNoRecipient)
{
    set(PreferenceKey::emailRecipients, u" , "_s);
    EXPECT_TRUE(read({}).recipients.isEmpty());
}

struct PortCase {
    const char* name;
    std::optional<QVariant> stored;
    std::optional<qint64> expected;
};

class MailPortOverride : public MailSettings, public ::testing::WithParamInterface<PortCase> { };

TEST_P(MailPortOverride, HoldsOnlyFromOneUp)
{
    if (GetParam().stored)
        set(PreferenceKey::emailAgentPort, *GetParam().stored);
    EXPECT_EQ(read().agentPortOverride, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Table,
                         MailPortOverride,
                         ::testing::Values(PortCase{"missing", std::nullopt, std::nullopt},
                                           PortCase{"zero", QVariant(0), std::nullopt},
                                           PortCase{"negative", QVariant(-5), std::nullopt},
                                           PortCase{"nineThousand", QVariant(9000), 9000},
                                           // Kept as stored: the request skips the port when it is no port.
                                           PortCase{"seventyThousand", QVariant(70000), 70000},
                                           PortCase{"notANumber", QVariant(u"http"_s), std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MailSettings, MuteKindsTakeOnlyExactRawValues)
{
    set(PreferenceKey::emailMuteKinds, uR"(["runFailed", "RunStart", "sometimes"])"_s);
    EXPECT_EQ(read().muteKinds, QList<LabDanthEventKind>{LabDanthEventKind::runFailed});

    for (const QString& stored : {u"runFailed"_s, uR"({"runFailed": 1})"_s, uR"(["runFailed", 3])"_s}) {
        set(PreferenceKey::emailMuteKinds, stored);
        EXPECT_TRUE(read().muteKinds.isEmpty()) << stored.toStdString();
    }
}

TEST_F(MailSettings, OneMalformedMuteRunIDEmptiesTheSet)
{
    const QUuid run = QUuid::createUuid();
    const QString valid = run.toString(QUuid::WithoutBraces);
    set(PreferenceKey::emailMuteRunIDs, u"[\""_s + valid + u"\"]"_s);
    EXPECT_EQ(read().muteRunIDs, QSet<QUuid>{run});

    set(PreferenceKey::emailMuteRunIDs, u"[\""_s + valid + u"\", \"not-a-uuid\"]"_s);
    EXPECT_TRUE(read().muteRunIDs.isEmpty());
}

TEST_F(MailSettings, MutesAKindOrARunButNotARunlessEvent)
{
    const QUuid run = QUuid::createUuid();
    LabDanthMailConfig config;
    config.muteKinds = {LabDanthEventKind::runFailed};
    config.muteRunIDs = {run};
    EXPECT_TRUE(config.mutes(LabDanthEventKind::runFailed, std::nullopt));
    EXPECT_TRUE(config.mutes(LabDanthEventKind::runStart, run));
    EXPECT_FALSE(config.mutes(LabDanthEventKind::runStart, std::nullopt));
    EXPECT_FALSE(config.mutes(LabDanthEventKind::runStart, QUuid::createUuid()));
}

TEST_F(MailSettings, TheTokenIsTakenAsStored)
{
    set(PreferenceKey::emailNotifyToken, u" it's-a token "_s);
    EXPECT_EQ(read().notifyToken, u" it's-a token "_s);
}

} // namespace
