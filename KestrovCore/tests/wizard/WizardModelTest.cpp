#include "support/WizardPrinting.h"

#include "wizard/WizardCheck.h"
#include "wizard/WizardCheckID.h"
#include "wizard/WizardConnectDraft.h"
#include "wizard/WizardStateMachine.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using namespace kestrov;

namespace {

using Errors = QSet<WizardFieldError>;

std::string names(const Errors& errors)
{
    std::string out;
    for (const WizardFieldError error : errors)
        out += message(error).toStdString() + " | ";
    return out;
}

WizardConnectDraft filledDraft()
{
    return {QString(),
            QStringLiteral("gpu1.lab.example"),
            QStringLiteral("mara"),
            QStringLiteral("22"),
            WizardAuthMethod::sshKey,
            QStringLiteral("~/.ssh/id_ed25519"),
            QStringLiteral("secret")};
}

struct PortCase {
    const char* label;
    QString text;
    std::optional<qint64> port;
    bool valid;
};

class WizardDraftPort : public ::testing::TestWithParam<PortCase> { };

TEST_P(WizardDraftPort, ParsesAndValidates)
{
    const PortCase& c = GetParam();
    WizardConnectDraft draft = filledDraft();
    draft.portText = c.text;
    EXPECT_EQ(draft.port(), c.port);
    EXPECT_EQ(draft.errors().contains(WizardFieldError::invalidPort), !c.valid) << names(draft.errors());
    EXPECT_EQ(draft.isValid(), c.valid);
}

INSTANTIATE_TEST_SUITE_P(
    Texts,
    WizardDraftPort,
    ::testing::Values(PortCase{"Plain", QStringLiteral("22"), 22, true},
                      PortCase{"SpacesAround", QStringLiteral("  22 "), 22, true},
                      PortCase{"LineBreaksAndUnicodeSpaces", QStringLiteral("\n\u00a022\u2028\t"), 22, true},
                      PortCase{"Highest", QStringLiteral("65535"), 65535, true},
                      PortCase{"PlusSign", QStringLiteral("+443"), 443, true},
                      PortCase{"Zero", QStringLiteral("0"), 0, false},
                      PortCase{"Negative", QStringLiteral("-22"), -22, false},
                      PortCase{"AboveRange", QStringLiteral("65536"), 65536, false},
                      PortCase{"Int64Max", QStringLiteral("9223372036854775807"), 9223372036854775807LL, false},
                      PortCase{"BeyondInt64", QStringLiteral("9223372036854775808"), std::nullopt, false},
                      PortCase{"Decimal", QStringLiteral("22.0"), std::nullopt, false},
                      PortCase{"Letters", QStringLiteral("abc"), std::nullopt, false},
                      PortCase{"LonePlus", QStringLiteral("+"), std::nullopt, false},
                      PortCase{"TwoSigns", QStringLiteral("+-22"), std::nullopt, false},
                      PortCase{"InnerSpace", QStringLiteral("2 2"), std::nullopt, false},
                      PortCase{"ArabicIndicDigits", QStringLiteral("\u0662\u0662"), std::nullopt, false},
                      PortCase{"Empty", QString(), std::nullopt, false},
                      PortCase{"Blank", QStringLiteral("   "), std::nullopt, false}),
    [](const auto& info) { return std::string(info.param.label); });

struct FormCase {
    const char* label;
    WizardConnectDraft draft;
    Errors errors;
};

class WizardDraftErrors : public ::testing::TestWithParam<FormCase> { };

TEST_P(WizardDraftErrors, AreExactlyTheFailingTests)
{
    const FormCase& c = GetParam();
    EXPECT_EQ(c.draft.errors(), c.errors) << names(c.draft.errors());
    EXPECT_EQ(c.draft.isValid(), c.errors.isEmpty());
}

WizardConnectDraft with(std::function<void(WizardConnectDraft&)> change)
{
    WizardConnectDraft draft = filledDraft();
    change(draft);
    return draft;
}

WizardConnectDraft blank(WizardAuthMethod method)
{
    return {QStringLiteral(" "),  QStringLiteral(" "), QStringLiteral("\t"), QStringLiteral(" "), method,
            QStringLiteral("\n"), QStringLiteral(" ")};
}

INSTANTIATE_TEST_SUITE_P(
    Forms,
    WizardDraftErrors,
    ::testing::Values(
        FormCase{"FilledWithBlankName", filledDraft(), {}},
        FormCase{"HostOfSpaces", with([](auto& d) { d.host = QStringLiteral("   "); }), {WizardFieldError::emptyHost}},
        FormCase{"UsernameOfLineBreaks",
                 with([](auto& d) { d.username = QStringLiteral("\r\n"); }),
                 {WizardFieldError::emptyUsername}},
        FormCase{"KeyWithoutPath", with([](auto& d) { d.keyPath.clear(); }), {WizardFieldError::emptyKeyPath}},
        FormCase{"KeyWithoutPassword",
                 with([](auto& d) { d.password = QStringLiteral(" "); }),
                 {WizardFieldError::emptyPassword}},
        FormCase{"AgentIgnoresKeyPathAndPassword",
                 with([](auto& d) {
                     d.authMethod = WizardAuthMethod::agent;
                     d.keyPath.clear();
                     d.password.clear();
                 }),
                 {}},
        FormCase{"AllBlankWithKey",
                 blank(WizardAuthMethod::sshKey),
                 {WizardFieldError::emptyHost, WizardFieldError::emptyUsername, WizardFieldError::invalidPort,
                  WizardFieldError::emptyKeyPath, WizardFieldError::emptyPassword}},
        FormCase{"AllBlankWithAgent",
                 blank(WizardAuthMethod::agent),
                 {WizardFieldError::emptyHost, WizardFieldError::emptyUsername, WizardFieldError::invalidPort}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WizardDraft, EqualityCoversEveryField)
{
    const WizardConnectDraft base = filledDraft();
    EXPECT_EQ(base, filledDraft());
    EXPECT_NE(base, with([](auto& d) { d.name = QStringLiteral("n"); }));
    EXPECT_NE(base, with([](auto& d) { d.authMethod = WizardAuthMethod::agent; }));
    EXPECT_NE(base, with([](auto& d) { d.password = QStringLiteral("other"); }));
}

TEST(WizardTexts, FieldErrorMessages)
{
    EXPECT_EQ(message(WizardFieldError::emptyHost), QStringLiteral("Host is required."));
    EXPECT_EQ(message(WizardFieldError::invalidPort), QStringLiteral("Port must be between 1 and 65535."));
    EXPECT_EQ(message(WizardFieldError::emptyUsername), QStringLiteral("SSH username is required."));
    EXPECT_EQ(message(WizardFieldError::emptyKeyPath), QStringLiteral("SSH key path is required."));
    EXPECT_EQ(message(WizardFieldError::emptyPassword), QStringLiteral("Password is required."));
}

TEST(WizardTexts, CasesInOrderWithTheirTextsAndTitles)
{
    EXPECT_EQ(allCases<WizardAuthMethod>(), (QList{WizardAuthMethod::sshKey, WizardAuthMethod::agent}));
    EXPECT_EQ(rawValue(WizardAuthMethod::sshKey), QStringLiteral("sshKey"));
    EXPECT_EQ(title(WizardAuthMethod::sshKey), QStringLiteral("SSH Key"));
    EXPECT_EQ(title(WizardAuthMethod::agent), QStringLiteral("SSH Agent"));

    EXPECT_EQ(allCases<WizardCheckID>(),
              (QList{WizardCheckID::reachable, WizardCheckID::sshAuth, WizardCheckID::agentHealth,
                     WizardCheckID::agentCapabilities}));
    QStringList titles;
    for (const WizardCheckID id : allCases<WizardCheckID>()) {
        EXPECT_EQ(enumFromRawValue<WizardCheckID>(rawValue(id)), id);
        titles << title(id);
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Reachable"), QStringLiteral("SSH authentication"),
                           QStringLiteral("Telemetry agent"), QStringLiteral("Agent version + capabilities")}));
    EXPECT_EQ(rawValue(WizardCheckID::agentCapabilities), QStringLiteral("agentCapabilities"));
    EXPECT_EQ(enumFromRawValue<WizardCheckID>(u"agent"), std::nullopt);
    EXPECT_EQ(enumFromRawValue<WizardCheckID>(u"SSHAuth"), std::nullopt);

    EXPECT_EQ(allWizardSteps(),
              (QList{WizardStep::welcome, WizardStep::connect, WizardStep::verify, WizardStep::done}));
    titles.clear();
    for (const WizardStep step : allWizardSteps()) {
        EXPECT_EQ(wizardStep(static_cast<qint64>(step)), step);
        titles << title(step);
    }
    EXPECT_EQ(titles,
              (QStringList{QStringLiteral("Welcome"), QStringLiteral("Connect"), QStringLiteral("Verify"),
                           QStringLiteral("Done")}));
    EXPECT_EQ(wizardStep(4), std::nullopt);
    EXPECT_EQ(wizardStep(-1), std::nullopt);
    EXPECT_LT(WizardStep::welcome, WizardStep::connect);
    EXPECT_LT(WizardStep::verify, WizardStep::done);
}

TEST(WizardStatus, EqualityWeighsTheMessageOfFinishedChecksOnly)
{
    const auto ok = WizardCheckStatus::passed(QStringLiteral("fine"));
    EXPECT_EQ(ok, WizardCheckStatus::passed(QStringLiteral("fine")));
    EXPECT_NE(ok, WizardCheckStatus::passed(QStringLiteral("other")));
    EXPECT_NE(ok, WizardCheckStatus::failed(QStringLiteral("fine")));
    EXPECT_EQ(WizardCheckStatus::pending(), WizardCheckStatus::pending());
    EXPECT_EQ(WizardCheckStatus(), WizardCheckStatus::pending());
    EXPECT_NE(WizardCheckStatus::pending(), WizardCheckStatus::running());

    EXPECT_TRUE(ok.isPassed());
    EXPECT_FALSE(ok.isFailed());
    EXPECT_TRUE(WizardCheckStatus::failed(QStringLiteral("x")).isFailed());
    EXPECT_FALSE(WizardCheckStatus::running().isPassed());
    EXPECT_FALSE(WizardCheckStatus::running().isFailed());

    EXPECT_EQ((WizardCheck{WizardCheckID::sshAuth, ok}), (WizardCheck{WizardCheckID::sshAuth, ok}));
    EXPECT_NE((WizardCheck{WizardCheckID::sshAuth, ok}), (WizardCheck{WizardCheckID::sshAuth, {}}));
}

// One call on a machine: where it stands before, the call, and what it gives.
struct MoveCase {
    const char* label;
    WizardStateMachine before;
    enum Call { advance, goBack, returnToEditing } call;
    bool result; // of advance and goBack
    WizardStateMachine after;
};

class WizardStateMachineMoves : public ::testing::TestWithParam<MoveCase> { };

TEST_P(WizardStateMachineMoves, FollowTheTransitionTable)
{
    const MoveCase& c = GetParam();
    WizardStateMachine machine = c.before;
    switch (c.call) {
    case MoveCase::advance:
        EXPECT_EQ(machine.canAdvance(), c.result);
        EXPECT_EQ(machine.advance(), c.result);
        break;
    case MoveCase::goBack:
        EXPECT_EQ(machine.canGoBack(), c.result);
        EXPECT_EQ(machine.goBack(), c.result);
        break;
    case MoveCase::returnToEditing:
        machine.returnToEditingAfterVerifyFailure();
        break;
    }
    EXPECT_EQ(machine.step, c.after.step);
    EXPECT_EQ(machine.isFormValid, c.after.isFormValid);
    EXPECT_EQ(machine.verifySucceeded, c.after.verifySucceeded);
}

using S = WizardStep;

INSTANTIATE_TEST_SUITE_P(
    Table,
    WizardStateMachineMoves,
    ::testing::Values(
        MoveCase{
            "WelcomeAlwaysAdvances", {S::welcome, false, false}, MoveCase::advance, true, {S::connect, false, false}},
        MoveCase{"ConnectWithInvalidFormStays",
                 {S::connect, false, true},
                 MoveCase::advance,
                 false,
                 {S::connect, false, true}},
        MoveCase{"ConnectWithValidFormAdvances",
                 {S::connect, true, false},
                 MoveCase::advance,
                 true,
                 {S::verify, true, false}},
        MoveCase{
            "VerifyBeforeSuccessStays", {S::verify, true, false}, MoveCase::advance, false, {S::verify, true, false}},
        MoveCase{"VerifyAfterSuccessAdvances", {S::verify, true, true}, MoveCase::advance, true, {S::done, true, true}},
        MoveCase{"DoneNeverAdvances", {S::done, true, true}, MoveCase::advance, false, {S::done, true, true}},
        MoveCase{"WelcomeCannotGoBack", {S::welcome, true, true}, MoveCase::goBack, false, {S::welcome, true, true}},
        MoveCase{"ConnectBackToWelcome", {S::connect, true, false}, MoveCase::goBack, true, {S::welcome, true, false}},
        MoveCase{"VerifyBackToConnect", {S::verify, true, true}, MoveCase::goBack, true, {S::connect, true, true}},
        MoveCase{
            "DoneBackToVerifyKeepsSuccess", {S::done, true, true}, MoveCase::goBack, true, {S::verify, true, true}},
        MoveCase{"VerifyFailureReturnsToTheForm",
                 {S::verify, true, true},
                 MoveCase::returnToEditing,
                 false,
                 {S::connect, true, false}},
        MoveCase{"ReturnAtDoneOnlyClearsSuccess",
                 {S::done, true, true},
                 MoveCase::returnToEditing,
                 false,
                 {S::done, true, false}},
        MoveCase{"ReturnAtWelcomeStays",
                 {S::welcome, false, true},
                 MoveCase::returnToEditing,
                 false,
                 {S::welcome, false, false}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(WizardMachine, StartsAtWelcomeWithBothFlagsFalse)
{
    const WizardStateMachine machine;
    EXPECT_EQ(machine, (WizardStateMachine{WizardStep::welcome, false, false}));
    EXPECT_NE(machine, (WizardStateMachine{WizardStep::welcome, true, false}));
}

} // namespace
