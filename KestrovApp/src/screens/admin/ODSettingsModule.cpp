#include "screens/admin/ODSettingsModule.h"

#include "copilot/ODChatModel.h"
#include "copilot/ODChatSearchPaths.h"
#include "design/components/ODDot.h"
#include "design/components/ODEyebrow.h"
#include "design/components/ODScreenHeading.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ODField.h"
#include "design/controls/ODSegments.h"
#include "design/controls/ODThemePicker.h"
#include "design/controls/ODToggleRow.h"
#include "design/layout/FractionRowLayout.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "design/tokens/ThemeStore.h"
#include "mail/LabDanthMailConfig.h"
#include "mail/MailAddresses.h"
#include "platform/AppVersion.h"
#include "platform/LaunchAtLogin.h"
#include "screens/admin/OpenRouterKeySetting.h"
#include "screens/admin/SettingsFigures.h"
#include "screens/sheet/ElidedLabel.h"
#include "screens/sheet/SheetParts.h"
#include "store/TelemetryStore.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <array>

namespace kestrov {

namespace {

// The rules' fields in the order of their rows.
constexpr std::array<bool UserNotificationRules::*, 4> ruleFields{
    &UserNotificationRules::trainingStarts,
    &UserNotificationRules::resourcePressure,
    &UserNotificationRules::notebookAndSchedulers,
    &UserNotificationRules::collectionIssues,
};

ODCard* card(QWidget* content)
{
    auto* card = new ODCard(20, true);
    card->setContent(content);
    return card;
}

QVBoxLayout* columnOf(QWidget* widget)
{
    auto* column = new QVBoxLayout(widget);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    return column;
}

QWidget* fractionRow(const QList<qreal>& fractions, const QList<QWidget*>& cards)
{
    auto* row = new QWidget;
    auto* layout = new FractionRowLayout(ODFrRow{fractions, 12}, row);
    for (QWidget* card : cards)
        layout->addWidget(card);
    return row;
}

ODEyebrow* eyebrow(const QString& text)
{
    return new ODEyebrow({text, std::nullopt, ODColor::teal});
}

// A note under a control: wraps, never cut.
QLabel* note(const QString& text, const QFont& font, const QColor& color = ODColor::textDim)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    label->setWordWrap(true);
    return label;
}

ODToggleRow* toggleRow(const SettingsToggleText& text, bool on, const QString& name)
{
    auto* row = new ODToggleRow(text.title, text.detail, on);
    row->setObjectName(name);
    return row;
}

// Puts the row's switch where the value is without telling the row's listeners.
void showOn(ODToggleRow* row, bool on)
{
    const QSignalBlocker quiet(row);
    row->setOn(on);
}

void recolour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QList<ODSegmentOption> modeOptions()
{
    QList<ODSegmentOption> options;
    for (const TelemetryMode mode : allCases<TelemetryMode>())
        options.append({title(mode), rawValue(mode)});
    return options;
}

QList<ODSegmentOption> modelOptions()
{
    QList<ODSegmentOption> options;
    for (const ODChatModel model : allCases<ODChatModel>())
        options.append({title(model), rawValue(model)});
    return options;
}

} // namespace

ODSettingsModule::ODSettingsModule(const ODScreenServices& services, QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
    , m_claudeCandidates([] { return ODChatCLI::searchPaths(QDir::homePath()); })
    , m_themeStore(new ThemeStore(services.preferences, this))
{
    setObjectName(QStringLiteral("settings"));
    if (services.settings.secrets)
        m_key = new OpenRouterKeySetting(services.settings.secrets, services.preferences, std::nullopt, this);

    QVBoxLayout* column = columnOf(this);
    column->addWidget(new ODScreenHeading({QStringLiteral("Settings")}));
    auto* content = new QWidget;
    QVBoxLayout* rows = columnOf(content);
    rows->setSpacing(16);
    rows->addWidget(fractionRow({1, 1, 1}, {makeSourceCard(), makeKeyCard(), makeNotificationsCard()}));
    rows->addWidget(fractionRow({1, 1}, {makeInterfaceCard(), makeAboutCard()}));
    rows->addWidget(fractionRow({1}, {makeThemeCard()}));
    rows->addWidget(makeCopilotCard());
    column->addWidget(content);
    column->addStretch(1);

    connect(&services.store, &TelemetryStore::changed, this, &ODSettingsModule::followStore);
    connect(&services.preferences, &Preferences::valueChanged, this, &ODSettingsModule::followPreference);
    showMode();
    showRules();
    showAbout();
    showModel();
    // Until the screen is first shown (and looks), the tool counts as not found.
    showClaude();
    if (m_key)
        m_key->load();
}

ODSettingsModule::~ODSettingsModule()
{
    // The key setting writes what is still waiting as it goes.
    delete m_key;
}

QWidget* ODSettingsModule::makeSourceCard()
{
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content);
    column->addWidget(eyebrow(QStringLiteral("Data Source")));
    m_mode = new ODSegments(modeOptions(), {}, ODColor::teal);
    m_mode->setObjectName(QStringLiteral("settings-mode"));
    connect(m_mode, &ODSegments::selected, this, [this](const QVariant& value) {
        const std::optional<TelemetryMode> mode = enumFromRawValue<TelemetryMode>(value.toString());
        if (mode && *mode != m_services.store.mode())
            m_services.store.setMode(*mode);
    });
    column->addWidget(m_mode);
    column->addSpacing(18);
    column->addWidget(eyebrow(QStringLiteral("Viewer Role")));
    column->addWidget(
        ControlPaint::plainLabel(SettingsFigures::roleLine(), ODFont::title(11, QFont::Medium), ODColor::green));
    column->addSpacing(6);
    m_scope = ControlPaint::plainLabel({}, ODFont::title(10, QFont::Medium), ODColor::textDim);
    m_scope->setObjectName(QStringLiteral("settings-scope"));
    column->addWidget(m_scope);
    column->addStretch(1);
    return card(content);
}

QWidget* ODSettingsModule::makeKeyCard()
{
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content);
    m_keyField = new ODField(QStringLiteral("OpenRouter API Key"), SettingsFigures::keyPlaceholder(), true, true);
    m_keyField->setObjectName(QStringLiteral("settings-openrouter-key"));
    m_keyField->setEnabled(m_key != nullptr);
    column->addWidget(m_keyField);
    column->addSpacing(6);
    column->addWidget(note(SettingsFigures::keyNote(), ODFont::title(10)));
    m_keyError = note({}, ODFont::title(10, QFont::Medium), ODColor::red);
    m_keyError->setObjectName(QStringLiteral("settings-key-error"));
    m_keyError->hide();
    column->addWidget(m_keyError);
    if (m_key) {
        connect(m_keyField, &ODField::textEdited, m_key, &OpenRouterKeySetting::edit);
        // Leaving the field (or Return) writes at once.
        connect(m_keyField->editor(), &QLineEdit::editingFinished, m_key, &OpenRouterKeySetting::flush);
        connect(m_key, &OpenRouterKeySetting::loaded, m_keyField, &ODField::setText);
        connect(m_key, &OpenRouterKeySetting::errorChanged, this, &ODSettingsModule::showKeyError);
    }
    column->addSpacing(16);
    column->addWidget(eyebrow(QStringLiteral("Startup")));
    LaunchAtLogin* launch = m_services.settings.launchAtLogin;
    m_launch = toggleRow(SettingsFigures::launchAtLogin(), launch && launch->isEnabled(),
                         QStringLiteral("settings-launch-at-login"));
    m_launch->setEnabled(launch != nullptr);
    if (launch) {
        connect(m_launch, &ODToggleRow::toggled, launch, &LaunchAtLogin::setEnabled);
        // A change the desktop refused comes back here as its real state.
        connect(launch, &LaunchAtLogin::enabledChanged, m_launch, [this](bool on) { showOn(m_launch, on); });
    }
    column->addWidget(m_launch);
    column->addStretch(1);
    return card(content);
}

QWidget* ODSettingsModule::makeNotificationsCard()
{
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content);
    column->addWidget(eyebrow(QStringLiteral("Notifications")));
    const QList<SettingsToggleText> texts = SettingsFigures::notificationRows();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        ODToggleRow* row = toggleRow(texts[i], false, QStringLiteral("settings-rule-%1").arg(i));
        const auto field = ruleFields[std::size_t(i)];
        connect(row, &ODToggleRow::toggled, this, [this, field](bool on) {
            UserNotificationRules rules = m_services.store.userNotificationRules();
            rules.*field = on;
            m_services.store.setUserNotificationRules(rules);
        });
        column->addWidget(row);
        m_rules.append(row);
    }
    // Lab mail's addresses, the same field and preference as the lab story's digest form.
    column->addSpacing(6);
    m_recipients = new ODField(QStringLiteral("Recipients (comma-separated)"),
                               LabDanthMailConfig::recipientsPlaceholder(), false, true);
    m_recipients->setObjectName(QStringLiteral("settings-mail-recipients"));
    m_recipients->setText(LabDanthMailConfig::recipientsText(m_services.preferences));
    m_recipientsError = note({}, ODFont::title(10, QFont::Medium), ODColor::red);
    m_recipientsError->setObjectName(QStringLiteral("settings-mail-recipients-error"));
    m_recipientsError->hide();
    // A text that is no list of addresses is not stored: the mailer keeps the last good one meanwhile.
    connect(m_recipients, &ODField::textEdited, this, [this](const QString& text) {
        const std::expected<QStringList, QString> parsed = MailAddresses::parse(text);
        showRecipientsError(parsed ? std::nullopt : std::optional(parsed.error()));
        if (parsed)
            m_services.preferences.setValue(QLatin1StringView(PreferenceKey::emailRecipients), text);
    });
    connect(&m_services.preferences, &Preferences::valueChanged, m_recipients, [this](const QString& key) {
        if (key != QLatin1StringView(PreferenceKey::emailRecipients))
            return;
        // The field's own edit comes back here too: its text, and the cursor in it, stay.
        const QString text = LabDanthMailConfig::recipientsText(m_services.preferences);
        if (m_recipients->text() != text) {
            m_recipients->setText(text);
            showRecipientsError(std::nullopt);
        }
    });
    column->addWidget(m_recipients);
    column->addWidget(m_recipientsError);
    column->addStretch(1);
    return card(content);
}

QWidget* ODSettingsModule::makeInterfaceCard()
{
    Preferences& preferences = m_services.preferences;
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content);
    column->addWidget(eyebrow(QStringLiteral("Interface")));
    m_reduceMotion = toggleRow(SettingsFigures::reduceMotion(), preferences.reduceMotion(),
                               QStringLiteral("settings-reduce-motion"));
    connect(m_reduceMotion, &ODToggleRow::toggled, &preferences, &Preferences::setReduceMotion);
    column->addWidget(m_reduceMotion);
    m_menubarOnly = toggleRow(SettingsFigures::menubarOnly(), preferences.menubarOnlyAtStartup(),
                              QStringLiteral("settings-menubar-only"));
    connect(m_menubarOnly, &ODToggleRow::toggled, this, [this](bool on) {
        m_services.preferences.setMenubarOnlyAtStartup(on);
        if (LaunchAtLogin* launch = m_services.settings.launchAtLogin)
            launch->setMenubarOnlyAtStartup(on);
    });
    column->addWidget(m_menubarOnly);
    column->addStretch(1);
    return card(content);
}

QWidget* ODSettingsModule::makeAboutCard()
{
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content);
    column->addWidget(eyebrow(QStringLiteral("About")));
    // App, Agent, Servers and, while there is an active server, Active.
    for (int i = 0; i < 4; ++i) {
        auto* line = new QWidget;
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 4, 0, 4);
        row->setSpacing(8);
        QLabel* key = SheetParts::caption({});
        key->setFixedWidth(int(SettingsFigures::aboutKeyWidth));
        auto* value = new ElidedLabel(Qt::ElideMiddle, ODFont::mono(11.5), ODColor::textData);
        value->setObjectName(QStringLiteral("settings-about-%1").arg(i));
        row->addWidget(key, 0, Qt::AlignBaseline);
        row->addWidget(value, 1, Qt::AlignBaseline);
        column->addWidget(line);
        m_aboutRows.append(line);
        m_aboutKeys.append(key);
        m_aboutValues.append(value);
    }
    column->addSpacing(10);
    column->addWidget(
        ControlPaint::plainLabel(SettingsFigures::aboutFooter(), ODFont::title(10, QFont::Medium), ODColor::textDim));
    column->addStretch(1);
    return card(content);
}

QWidget* ODSettingsModule::makeThemeCard()
{
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content);
    column->addWidget(eyebrow(QStringLiteral("Theme")));
    auto* picker = new ODThemePicker(*m_themeStore, 4);
    picker->setObjectName(QStringLiteral("settings-theme"));
    column->addWidget(picker);
    column->addSpacing(10);
    column->addWidget(note(SettingsFigures::themeNote(), ODFont::title(10, QFont::Medium)));
    return card(content);
}

QWidget* ODSettingsModule::makeCopilotCard()
{
    auto* content = new QWidget;
    QVBoxLayout* column = columnOf(content);
    column->addWidget(eyebrow(QStringLiteral("Copilot Model")));
    m_model = new ODSegments(modelOptions(), {}, ODColor::purple);
    m_model->setObjectName(QStringLiteral("settings-model"));
    // Only a pick writes: a stored value the copilot does not know stays as it is until then.
    connect(m_model, &ODSegments::selected, this, [this](const QVariant& value) {
        m_services.preferences.setValue(QString::fromLatin1(PreferenceKey::copilotModel), value.toString());
    });
    column->addWidget(m_model);
    column->addSpacing(6);
    m_modelHint = note({}, ODFont::title(10, QFont::Medium));
    m_modelHint->setObjectName(QStringLiteral("settings-model-hint"));
    column->addWidget(m_modelHint);
    column->addSpacing(3);
    m_modelCost = note({}, ODFont::mono(9.5));
    m_modelCost->setObjectName(QStringLiteral("settings-model-cost"));
    column->addWidget(m_modelCost);
    column->addSpacing(16);
    column->addWidget(eyebrow(QStringLiteral("CLI")));
    auto* cli = new QWidget;
    auto* row = new QHBoxLayout(cli);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(7);
    m_cliDot = new ODDot({ODColor::red, false, 6});
    m_cliPath = new ElidedLabel(Qt::ElideLeft, ODFont::mono(10), ODColor::red);
    m_cliPath->setObjectName(QStringLiteral("settings-cli-path"));
    row->addWidget(m_cliDot, 0, Qt::AlignVCenter);
    row->addWidget(m_cliPath, 1);
    column->addWidget(cli);
    column->addSpacing(6);
    column->addWidget(note(SettingsFigures::cliNote(), ODFont::title(10, QFont::Medium)));
    return card(content);
}

void ODSettingsModule::setStageContext(const ODStageContext& context)
{
    m_context = context;
    showAbout();
}

void ODSettingsModule::setClaudeCandidates(std::function<QStringList()> candidates)
{
    m_claudeCandidates = std::move(candidates);
}

void ODSettingsModule::followStore(StoreField field)
{
    switch (field) {
    case StoreField::mode:
        showMode();
        break;
    case StoreField::viewerRole:
        showMode();
        break;
    case StoreField::userNotificationRules:
        showRules();
        break;
    case StoreField::configuredServers:
        showAbout();
        break;
    default:
        break;
    }
}

void ODSettingsModule::followPreference(const QString& key)
{
    const Preferences& preferences = m_services.preferences;
    if (key == QLatin1StringView(PreferenceKey::copilotModel))
        showModel();
    else if (key == QLatin1StringView(PreferenceKey::reduceMotion))
        showOn(m_reduceMotion, preferences.reduceMotion());
    else if (key == QLatin1StringView(PreferenceKey::menubarOnlyAtStartup))
        showOn(m_menubarOnly, preferences.menubarOnlyAtStartup());
}

void ODSettingsModule::showMode()
{
    m_mode->setSelection(rawValue(m_services.store.mode()));
    m_scope->setText(SettingsFigures::scopeLine(m_services.store.viewerRole()));
}

void ODSettingsModule::showRules()
{
    const UserNotificationRules& rules = m_services.store.userNotificationRules();
    for (qsizetype i = 0; i < m_rules.size(); ++i)
        showOn(m_rules[i], rules.*ruleFields[std::size_t(i)]);
}

void ODSettingsModule::showAbout()
{
    const TelemetryStore& store = m_services.store;
    const QList<SettingsAboutLine> lines
        = SettingsFigures::aboutLines(m_context.snapshot, store.configuredServers(), store.activeServer(),
                                      AppVersion::shortVersion(), AppVersion::buildNumber());
    for (qsizetype i = 0; i < m_aboutRows.size(); ++i) {
        const bool shown = i < lines.size();
        m_aboutRows[i]->setVisible(shown);
        if (!shown)
            continue;
        m_aboutKeys[i]->setText(lines[i].key.toUpper());
        m_aboutValues[i]->setFullText(lines[i].value);
    }
}

void ODSettingsModule::showModel()
{
    const QString stored = m_services.preferences.value(QString::fromLatin1(PreferenceKey::copilotModel)).toString();
    m_model->setSelection(rawValue(ODChatModels::fromStoredValue(stored)));
    const SettingsModelNote notes = SettingsFigures::modelNote(stored);
    m_modelHint->setText(notes.hint);
    m_modelCost->setText(notes.cost);
}

void ODSettingsModule::showRecipientsError(const std::optional<QString>& error)
{
    m_recipients->setInvalid(error.has_value());
    m_recipientsError->setText(error.value_or(QString()));
    m_recipientsError->setVisible(error.has_value());
}

void ODSettingsModule::showKeyError()
{
    const std::optional<QString>& error = m_key->error();
    m_keyError->setText(error.value_or(QString()));
    m_keyError->setVisible(error.has_value());
}

void ODSettingsModule::detectClaude()
{
    m_copilotBinary = ODChatCLI::firstExecutable(m_claudeCandidates());
    showClaude();
}

void ODSettingsModule::showClaude()
{
    m_cliDot->setValue({SettingsFigures::cliColor(m_copilotBinary), false, 6});
    recolour(m_cliPath, SettingsFigures::cliTextColor(m_copilotBinary));
    m_cliPath->setFullText(SettingsFigures::cliText(m_copilotBinary));
}

void ODSettingsModule::showEvent(QShowEvent* event)
{
    ODScreen::showEvent(event);
    detectClaude();
}

void ODSettingsModule::hideEvent(QHideEvent* event)
{
    ODScreen::hideEvent(event);
    if (m_key)
        m_key->flush();
}

} // namespace kestrov
