#include "screens/admin/ODServerEditSheet.h"

#include "concurrent/Chain.h"
#include "design/components/ODDot.h"
#include "design/components/ODEyebrow.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/EnabledDimmer.h"
#include "design/controls/ODButton.h"
#include "design/controls/ODField.h"
#include "design/controls/ODScrollBarStyle.h"
#include "design/controls/ODToggleRow.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/admin/ServerEditBindings.h"
#include "screens/processes/ODProcessSpinner.h"
#include "screens/sheet/ElidedLabel.h"
#include "servers/AccountName.h"
#include "store/TelemetryStore.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrov {

namespace {

using namespace std::chrono_literals;

// How long the account must stay unchanged before its Keychain status is asked again.
constexpr auto statusDelay = 300ms;
constexpr int messageFadeMs = 150;

QVBoxLayout* column(QWidget* widget, int spacing)
{
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* row(const QList<QWidget*>& parts, int spacing, Qt::Alignment alignment = {})
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* part : parts)
        layout->addWidget(part, part->maximumWidth() < QWIDGETSIZE_MAX ? 0 : 1, alignment);
    return widget;
}

ODEyebrow* eyebrow(const QString& text)
{
    return new ODEyebrow({text, std::nullopt, ODColor::teal});
}

void recolour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Puts text into a field without it counting as an edit.
void showText(ODField* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

// Shows the number unless the field already reads as it ("+22" stays as typed); text that reads as no number is
// replaced.
void showInteger(ODField* field, qint64 value)
{
    const QString text = field->text();
    if (ServerEditBindings::integer(text, value) != value || ServerEditBindings::integer(text, value ^ 1) != value)
        showText(field, ServerEditBindings::integerText(value));
}

void showOn(ODToggleRow* row, bool on)
{
    const QSignalBlocker quiet(row);
    row->setOn(on);
}

constexpr int sectionGap = 16;
constexpr int sectionMargin = 20;

// The sheet's height for `sections` below `chrome` (header, action bar and their rules): up to the last section that
// fits whole in the greatest height, with the gap after it.
int wholeSectionsHeight(const QList<QWidget*>& sections, int chrome, int scrollBar)
{
    const int width = ODServerEditSheet::sheetSize.width() - 2 * sectionMargin - scrollBar;
    const int room = ODServerEditSheet::sheetSize.height() - chrome;
    int bottom = sectionMargin;
    int shown = 0;
    for (qsizetype i = 0; i < sections.size(); ++i) {
        QWidget* section = sections[i];
        const int height = section->hasHeightForWidth() ? section->heightForWidth(width) : section->sizeHint().height();
        const bool last = i + 1 == sections.size();
        // A section shows with the gap after it, or the margin after the last one.
        const int end = bottom + height + (last ? sectionMargin : sectionGap);
        if (end > room)
            break;
        shown = end;
        bottom = end;
    }
    // Without room for even the first section, the sheet keeps its greatest height.
    return chrome + (shown > 0 ? shown : room);
}

QString trimmed(const QString& text)
{
    return text.trimmed();
}

} // namespace

ODServerEditSheet::ODServerEditSheet(
    TelemetryStore& store, ServerConnectionTest test, const ServerConfig& draft, bool isNewRecord, QWidget* parent)
    : QDialog(parent)
    , m_store(store)
    , m_test(std::move(test))
    , m_draft(draft)
    , m_isNewRecord(isNewRecord)
    , m_statusDelay(new QTimer(this))
{
    setObjectName(QStringLiteral("server-edit-sheet"));
    setWindowModality(Qt::WindowModal);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ODColor::canvas);
    setPalette(palette);

    m_statusDelay->setSingleShot(true);
    m_statusDelay->setInterval(statusDelay);
    connect(m_statusDelay, &QTimer::timeout, this, &ODServerEditSheet::askKeychainStatus);

    auto* sections = new QWidget;
    QVBoxLayout* list = column(sections, sectionGap);
    list->setContentsMargins(sectionMargin, sectionMargin, sectionMargin, sectionMargin);
    const QList<QWidget*> parts{makeIdentitySection(), makeKeychainSection(), makeSudoSection(), makeAgentSection(),
                                makeTestSection()};
    for (QWidget* section : parts)
        list->addWidget(section);
    list->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("server-edit-scroll"));
    scroll->setWidget(sections);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setAutoFillBackground(false);
    sections->setAutoFillBackground(false);
    ODScrollBarStyle::apply(scroll);

    QVBoxLayout* frame = column(this, 0);
    QWidget* header = makeHeader();
    auto* headerRule = new ODDivider;
    auto* barRule = new ODDivider;
    QWidget* bar = makeActionBar();
    frame->addWidget(header);
    frame->addWidget(headerRule);
    frame->addWidget(scroll, 1);
    frame->addWidget(barRule);
    frame->addWidget(bar);

    showDraft();
    showState();
    askKeychainStatus();
    const int chrome = header->sizeHint().height() + headerRule->sizeHint().height() + barRule->sizeHint().height()
        + bar->sizeHint().height();
    setFixedSize(sheetSize.width(),
                 wholeSectionsHeight(parts, chrome, scroll->verticalScrollBar()->sizeHint().width()));
}

ODField* ODServerEditSheet::field(
    const QString& label, const QString& placeholder, bool secure, bool monospaced, const QString& name)
{
    auto* field = new ODField(label, placeholder, secure, monospaced);
    field->setObjectName(name);
    return field;
}

QWidget* ODServerEditSheet::makeHeader()
{
    // A long server name is cut at the end rather than pushing the close button out of the header.
    m_title = new ElidedLabel(Qt::ElideRight, ODFont::title(15, QFont::Bold), ODColor::textBright);
    m_title->setObjectName(QStringLiteral("server-edit-title"));
    auto* close = new ODButton(QStringLiteral("close"), ODButton::Style::ghost);
    close->setObjectName(QStringLiteral("server-edit-close"));
    connect(close, &ODButton::clicked, this, &QDialog::reject);
    QWidget* header = row({m_title, close}, 10, Qt::AlignVCenter);
    static_cast<QHBoxLayout*>(header->layout())->insertStretch(1, 1);
    header->layout()->setContentsMargins(20, 16, 20, 16);
    return header;
}

QWidget* ODServerEditSheet::makeIdentitySection()
{
    m_name = field(QStringLiteral("Name"), QStringLiteral("gpu-lab-a"), false, false, QStringLiteral("server-name"));
    m_host = field(QStringLiteral("Host"), QStringLiteral("10.0.12.40"), false, true, QStringLiteral("server-host"));
    m_user = field(QStringLiteral("User"), AccountName::current(), false, true, QStringLiteral("server-user"));
    m_port = field(QStringLiteral("Port"), QStringLiteral("22"), false, true, QStringLiteral("server-port"));
    m_port->setFixedWidth(90);
    m_identityFile = field(QStringLiteral("Identity File"), QStringLiteral("~/.ssh/id_ed25519"), false, true,
                           QStringLiteral("server-identity-file"));
    m_password = field(QStringLiteral("Password (moved to the keyring on save)"),
                       QStringLiteral("optional \u2014 the keyring is preferred"), true, true,
                       QStringLiteral("server-password"));
    m_tags = field(QStringLiteral("Tags (comma)"), QStringLiteral("h100, lab"), false, false,
                   QStringLiteral("server-tags"));
    m_strictHostKeys = new ODToggleRow(QStringLiteral("Strict Host Key Checking"), std::nullopt, false);
    m_strictHostKeys->setObjectName(QStringLiteral("server-strict-host-keys"));
    m_enabled = new ODToggleRow(QStringLiteral("Record Enabled"), std::nullopt, true);
    m_enabled->setObjectName(QStringLiteral("server-enabled"));

    connect(m_name, &ODField::textEdited, this, [this](const QString& text) {
        m_draft.name = text;
        showState();
    });
    connect(m_host, &ODField::textEdited, this, [this](const QString& text) {
        m_draft.host = text;
        accountEdited();
    });
    connect(m_user, &ODField::textEdited, this, [this](const QString& text) {
        m_draft.user = text;
        accountEdited();
    });
    connect(m_port, &ODField::textEdited, this, [this](const QString& text) {
        m_draft.port = ServerEditBindings::integer(text, m_draft.port);
        accountEdited();
    });
    connect(m_identityFile, &ODField::textEdited, this,
            [this](const QString& text) { m_draft.identityFile = ServerEditBindings::optionalText(text); });
    connect(m_password, &ODField::textEdited, this,
            [this](const QString& text) { m_draft.password = ServerEditBindings::optionalText(text); });
    connect(m_tags, &ODField::textEdited, this,
            [this](const QString& text) { m_draft.tags = ServerEditBindings::list(text); });
    connect(m_strictHostKeys, &ODToggleRow::toggled, this, [this](bool on) { m_draft.strictHostKeyChecking = on; });
    connect(m_enabled, &ODToggleRow::toggled, this, [this](bool on) { m_draft.isEnabled = on; });

    auto* section = new QWidget;
    QVBoxLayout* layout = column(section, 10);
    layout->addWidget(eyebrow(QStringLiteral("Identity")));
    layout->addWidget(row({m_name, m_host}, 10, Qt::AlignTop));
    layout->addWidget(row({m_user, m_port}, 10, Qt::AlignTop));
    layout->addWidget(m_identityFile);
    layout->addWidget(m_password);
    layout->addWidget(m_tags);
    layout->addWidget(row({m_strictHostKeys, m_enabled}, 24, Qt::AlignTop));
    return section;
}

QWidget* ODServerEditSheet::makeKeychainSection()
{
    m_statusDot = new ODDot({ODColor::textDim, true, 7});
    m_status = ControlPaint::plainLabel(QString(), ODFont::title(11, QFont::Medium), ODColor::textTertiary);
    m_status->setObjectName(QStringLiteral("server-keychain-status"));
    m_newPassword = field(QStringLiteral("New Password"), QStringLiteral("SSH password"), true, true,
                          QStringLiteral("server-new-password"));
    m_saveKeychain = new ODButton(QStringLiteral("save"), ODButton::Style::outlined, ODColor::green);
    m_saveKeychain->setObjectName(QStringLiteral("server-keychain-save"));
    EnabledDimmer::follow(m_saveKeychain);
    m_clearKeychain = new ODButton(QStringLiteral("clear"), ODButton::Style::outlined, ODColor::red);
    m_clearKeychain->setObjectName(QStringLiteral("server-keychain-clear"));
    m_keychainLine = ControlPaint::plainLabel(QString(), ODFont::title(10.5, QFont::Medium), ODColor::green);
    m_keychainLine->setObjectName(QStringLiteral("server-keychain-message"));
    m_keychainLine->setWordWrap(true);

    connect(m_newPassword, &ODField::textEdited, this, [this] { showState(); });
    connect(m_saveKeychain, &ODButton::clicked, this, &ODServerEditSheet::saveKeychainPassword);
    connect(m_clearKeychain, &ODButton::clicked, this, &ODServerEditSheet::clearKeychainPassword);

    auto* section = new QWidget;
    QVBoxLayout* layout = column(section, 8);
    layout->addWidget(eyebrow(QStringLiteral("Keyring Password")));
    QWidget* status = row({m_statusDot, m_status}, 7, Qt::AlignVCenter);
    static_cast<QHBoxLayout*>(status->layout())->addStretch(1);
    layout->addWidget(status);
    layout->addWidget(row({m_newPassword, m_saveKeychain, m_clearKeychain}, 10, Qt::AlignBottom));
    layout->addWidget(m_keychainLine);
    return section;
}

QWidget* ODServerEditSheet::makeSudoSection()
{
    m_sudoPassword = field(QStringLiteral("Sudo Password"), QStringLiteral("stored in the keyring"), true, true,
                           QStringLiteral("server-sudo-password"));
    EnabledDimmer::follow(m_sudoPassword);
    m_processCap = field(QStringLiteral("Process Cap"), QStringLiteral("300"), false, true,
                         QStringLiteral("server-process-cap"));
    m_processCap->setFixedWidth(90);
    m_sudo = new ODToggleRow(QStringLiteral("Sudo for Telemetry"), std::nullopt, false);
    m_sudo->setObjectName(QStringLiteral("server-sudo"));

    connect(m_sudoPassword, &ODField::textEdited, this,
            [this](const QString& text) { m_draft.sudoPassword = ServerEditBindings::optionalText(text); });
    connect(m_processCap, &ODField::textEdited, this, [this](const QString& text) {
        m_draft.processLimit = ServerEditBindings::integer(text, m_draft.processLimit);
    });
    connect(m_sudo, &ODToggleRow::toggled, this, [this](bool on) {
        m_draft.sudoEnabled = on;
        showState();
    });

    auto* section = new QWidget;
    QVBoxLayout* layout = column(section, 10);
    layout->addWidget(eyebrow(QStringLiteral("Sudo + Monitoring")));
    layout->addWidget(row({m_sudoPassword, m_processCap}, 10, Qt::AlignBottom));
    layout->addWidget(m_sudo);
    return section;
}

QWidget* ODServerEditSheet::makeAgentSection()
{
    m_agentPort
        = field(QStringLiteral("Agent Port"), QStringLiteral("8765"), false, true, QStringLiteral("server-agent-port"));
    m_agentPort->setFixedWidth(90);
    EnabledDimmer::follow(m_agentPort);
    m_agent = new ODToggleRow(QStringLiteral("Agent API"), std::nullopt, false);
    m_agent->setObjectName(QStringLiteral("server-agent"));
    m_managerPath = field(QStringLiteral("Inference Manager Path"),
                          QStringLiteral("/scratch/\u2026/quarn-inference \u2014 empty = not control-capable"), false,
                          true, QStringLiteral("server-manager-path"));
    m_managerPython = field(QStringLiteral("Manager Python"), QStringLiteral("defaults to <path>/.venv/bin/python"),
                            false, true, QStringLiteral("server-manager-python"));
    m_agentNote = ControlPaint::plainLabel(QString(), ODFont::title(10.5, QFont::Medium), ODColor::textDim);
    m_agentNote->setObjectName(QStringLiteral("server-agent-note"));

    connect(m_agentPort, &ODField::textEdited, this,
            [this](const QString& text) { m_draft.agentPort = ServerEditBindings::integer(text, m_draft.agentPort); });
    connect(m_agent, &ODToggleRow::toggled, this, [this](bool on) {
        m_draft.agentEnabled = on;
        showState();
    });
    connect(m_managerPath, &ODField::textEdited, this, [this](const QString& text) {
        m_draft.inferenceManagerPath = ServerEditBindings::optionalText(text);
        showState();
    });
    connect(m_managerPython, &ODField::textEdited, this,
            [this](const QString& text) { m_draft.inferenceManagerPython = ServerEditBindings::optionalText(text); });

    auto* section = new QWidget;
    QVBoxLayout* layout = column(section, 10);
    layout->addWidget(eyebrow(QStringLiteral("Agent + Inference Manager")));
    layout->addWidget(m_agentPort);
    layout->addWidget(m_agent);
    layout->addWidget(new ODDivider);
    layout->addWidget(m_managerPath);
    layout->addWidget(m_managerPython);
    layout->addWidget(m_agentNote);
    return section;
}

QWidget* ODServerEditSheet::makeTestSection()
{
    m_testButton = new ODButton(QStringLiteral("test connection"), ODButton::Style::outlined, ODColor::amber);
    m_testButton->setObjectName(QStringLiteral("server-test"));
    EnabledDimmer::follow(m_testButton);
    m_spinner = new ODProcessSpinner;
    m_spinner->setObjectName(QStringLiteral("server-test-spinner"));
    m_testLine = ControlPaint::plainLabel(QString(), ODFont::title(11, QFont::Medium), ODColor::green);
    m_testLine->setObjectName(QStringLiteral("server-test-result"));
    m_testLine->setWordWrap(true);
    m_testDetail = ControlPaint::plainLabel(QString(), ODFont::mono(10.5), ODColor::textDim);
    m_testDetail->setObjectName(QStringLiteral("server-test-detail"));
    m_testDetail->setWordWrap(true);
    connect(m_testButton, &ODButton::clicked, this, &ODServerEditSheet::test);

    auto* section = new QWidget;
    QVBoxLayout* layout = column(section, 8);
    layout->addWidget(eyebrow(QStringLiteral("Test Connection")));
    QWidget* buttons = row({m_testButton, m_spinner}, 8, Qt::AlignVCenter);
    static_cast<QHBoxLayout*>(buttons->layout())->addStretch(1);
    layout->addWidget(buttons);
    auto* result = new QWidget;
    QVBoxLayout* lines = column(result, 3);
    lines->addWidget(m_testLine);
    lines->addWidget(m_testDetail);
    layout->addWidget(result);
    return section;
}

QWidget* ODServerEditSheet::makeActionBar()
{
    m_delete = new ODButton(QStringLiteral("delete"), ODButton::Style::outlined, ODColor::red);
    m_delete->setObjectName(QStringLiteral("server-delete"));
    m_delete->setVisible(!m_isNewRecord);
    m_saveLine = ControlPaint::plainLabel(QString(), ODFont::title(10.5, QFont::Medium), ODColor::green);
    m_saveLine->setObjectName(QStringLiteral("server-save-message"));
    m_saveLine->setWordWrap(true);
    m_saveLine->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_saveButton = new ODButton(QStringLiteral("save server"), ODButton::Style::filled, ODColor::teal);
    m_saveButton->setObjectName(QStringLiteral("server-save"));
    EnabledDimmer::follow(m_saveButton);
    connect(m_delete, &ODButton::clicked, this, &ODServerEditSheet::confirmDelete);
    connect(m_saveButton, &ODButton::clicked, this, &ODServerEditSheet::save);

    auto* bar = new QWidget;
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(20, 14, 20, 14);
    layout->setSpacing(10);
    layout->addWidget(m_delete);
    // The spacer holds delete at the leading edge and save at the trailing one while no message shows.
    layout->addStretch(1);
    layout->addWidget(m_saveLine, 1);
    layout->addWidget(m_saveButton);
    return bar;
}

bool ODServerEditSheet::canSave() const
{
    return !trimmed(m_draft.name).isEmpty() && !trimmed(m_draft.host).isEmpty();
}

QString ODServerEditSheet::title() const
{
    return m_isNewRecord ? QStringLiteral("New Server") : QStringLiteral("Editing ") + m_draft.name;
}

QString ODServerEditSheet::deleteTitle() const
{
    return QStringLiteral("Delete ") + (m_draft.name.isEmpty() ? QStringLiteral("this server") : m_draft.name) + u'?';
}

// The fields show the draft; used when it changes other than by typing.
void ODServerEditSheet::showDraft()
{
    showText(m_name, m_draft.name);
    showText(m_host, m_draft.host);
    showText(m_user, m_draft.user);
    showInteger(m_port, m_draft.port);
    showText(m_identityFile, ServerEditBindings::optionalTextText(m_draft.identityFile));
    showText(m_password, ServerEditBindings::optionalTextText(m_draft.password));
    if (ServerEditBindings::list(m_tags->text()) != m_draft.tags)
        showText(m_tags, ServerEditBindings::listText(m_draft.tags));
    showOn(m_strictHostKeys, m_draft.strictHostKeyChecking);
    showOn(m_enabled, m_draft.isEnabled);
    showText(m_sudoPassword, ServerEditBindings::optionalTextText(m_draft.sudoPassword));
    showInteger(m_processCap, m_draft.processLimit);
    showOn(m_sudo, m_draft.sudoEnabled);
    showInteger(m_agentPort, m_draft.agentPort);
    showOn(m_agent, m_draft.agentEnabled);
    showText(m_managerPath, ServerEditBindings::optionalTextText(m_draft.inferenceManagerPath));
    showText(m_managerPython, ServerEditBindings::optionalTextText(m_draft.inferenceManagerPython));
}

void ODServerEditSheet::showState()
{
    m_title->setFullText(title());
    setWindowTitle(title());

    m_statusDot->setValue({m_hasStoredPassword ? ODColor::green : ODColor::textDim, true, 7});
    m_status->setText(m_hasStoredPassword ? QStringLiteral("saved in the keyring")
                                          : QStringLiteral("no keyring password set"));
    recolour(m_status, m_hasStoredPassword ? ODColor::green : ODColor::textTertiary);
    m_saveKeychain->setEnabled(!m_newPassword->text().isEmpty());
    m_clearKeychain->setVisible(m_hasStoredPassword);
    showMessage(m_keychainLine, m_keychainMessage);

    m_sudoPassword->setEnabled(m_draft.sudoEnabled);
    m_agentPort->setEnabled(m_draft.agentEnabled);
    const bool controlCapable = m_draft.supportsInferenceControl();
    m_agentNote->setText(controlCapable
                             ? QStringLiteral("control-capable \u2014 unlocks Controls + AI Danth.")
                             : QStringLiteral("not control-capable \u2014 set a manager path to unlock Controls."));
    recolour(m_agentNote, controlCapable ? ODColor::green : ODColor::textDim);

    m_testButton->setText(m_testing ? QStringLiteral("testing\u2026") : QStringLiteral("test connection"));
    m_testButton->setEnabled(!m_testing && canSave());
    m_spinner->setVisible(m_testing);
    std::optional<Message> line;
    std::optional<Message> detail;
    if (m_testResult) {
        if (*m_testResult) {
            const SSHConnectionTestResult& result = **m_testResult;
            line = Message{
                QStringLiteral("connected to ") + result.hostname + QStringLiteral(" \u2014 ") + result.message, false};
            detail = Message{result.nvidiaSMIPath ? QStringLiteral("nvidia-smi at ") + *result.nvidiaSMIPath
                                                  : QStringLiteral("nvidia-smi not found"),
                             false};
        } else {
            line = Message{QStringLiteral("connection failed \u2014 ") + description(m_testResult->error()), true};
        }
    }
    showMessage(m_testLine, line);
    m_testDetail->setVisible(detail.has_value());
    m_testDetail->setText(detail ? detail->text : QString());

    m_saveButton->setEnabled(canSave() && !m_saving);
    showMessage(m_saveLine, m_saveMessage);
}

// Shows the line, fading it in when its text changes; hides it when there is none.
void ODServerEditSheet::showMessage(QLabel* label, const std::optional<Message>& message)
{
    if (!message) {
        label->clear();
        label->hide();
        return;
    }
    recolour(label, message->isError ? ODColor::red : ODColor::green);
    if (label->text() == message->text && label->isVisibleTo(label->parentWidget()))
        return;
    label->setText(message->text);
    label->show();
    auto* effect = new QGraphicsOpacityEffect(label);
    label->setGraphicsEffect(effect);
    auto* fade = new QPropertyAnimation(effect, "opacity", effect);
    fade->setDuration(messageFadeMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    fade->setEasingCurve(QEasingCurve::OutCubic);
    connect(fade, &QPropertyAnimation::finished, label, [label] { label->setGraphicsEffect(nullptr); });
    fade->start();
}

void ODServerEditSheet::accountEdited()
{
    showState();
    m_statusDelay->start();
}

// Asks whether a password is saved for the draft's account as it is now; only the newest answer counts, and
// until it comes the section reads as having none.
void ODServerEditSheet::askKeychainStatus()
{
    m_statusDelay->stop();
    const quint64 request = ++m_statusRequest;
    m_hasStoredPassword = false;
    showState();
    chain(m_store.savedPassword(m_draft)).then(this, [this, request](const PasswordRead& read) {
        if (request != m_statusRequest)
            return;
        m_hasStoredPassword = read && read->has_value();
        showState();
    });
}

void ODServerEditSheet::save()
{
    m_draft.name = trimmed(m_draft.name);
    m_draft.host = trimmed(m_draft.host);
    showDraft();
    if (!canSave() || m_saving)
        return;
    m_saving = true;
    showState();
    chain(m_store.saveServerKeepingPasswords(m_draft))
        .then(this, [this](const std::expected<ServerConfig, QString>& saved) {
            m_saving = false;
            if (saved) {
                // The record as written: its passwords are in the secret store now.
                m_draft.password = saved->password;
                m_draft.sudoPassword = saved->sudoPassword;
                showDraft();
                m_saveMessage = Message{saved->displayAddress() + QStringLiteral(" saved."), false};
                askKeychainStatus();
            } else {
                m_saveMessage = Message{saved.error(), true};
            }
            showState();
        });
}

void ODServerEditSheet::test()
{
    if (m_testing || !canSave())
        return;
    m_testing = true;
    m_testResult.reset();
    showState();
    const QString typed = m_newPassword->text();
    const std::optional<QString> password = typed.isEmpty() ? m_draft.password : std::optional(typed);
    chain(m_test(m_draft, password)).then(this, [this](const ConnectionTestOutcome& outcome) {
        m_testing = false;
        m_testResult = outcome;
        showState();
    });
}

void ODServerEditSheet::saveKeychainPassword()
{
    const QString password = m_newPassword->text();
    if (password.isEmpty())
        return;
    chain(m_store.savePassword(password, m_draft)).then(this, [this](const PasswordChange& change) {
        if (change) {
            m_keychainMessage = Message{QStringLiteral("password saved to the keyring."), false};
            m_newPassword->setText(QString());
        } else {
            m_keychainMessage = Message{QStringLiteral("save failed \u2014 ") + description(change.error()), true};
        }
        askKeychainStatus();
    });
}

void ODServerEditSheet::clearKeychainPassword()
{
    chain(m_store.deletePassword(m_draft)).then(this, [this](const PasswordChange& change) {
        m_keychainMessage = change
            ? Message{QStringLiteral("Keyring password cleared."), false}
            : Message{QStringLiteral("clear failed \u2014 ") + description(change.error()), true};
        askKeychainStatus();
    });
}

void ODServerEditSheet::confirmDelete()
{
    if (m_confirmation)
        return;
    m_confirmation = new QMessageBox(QMessageBox::Warning, deleteTitle(), QString(), QMessageBox::NoButton, this);
    m_confirmation->setObjectName(QStringLiteral("server-delete-confirmation"));
    m_confirmation->setTextFormat(Qt::PlainText);
    m_confirmation->setText(deleteTitle());
    m_confirmation->setInformativeText(
        QStringLiteral("Removes the record from servers.json and clears its password saved in the keyring. This cannot "
                       "be undone."));
    QPushButton* remove = m_confirmation->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("server-delete-confirm"));
    m_confirmation->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole)
        ->setObjectName(QStringLiteral("server-delete-cancel"));
    connect(m_confirmation, &QMessageBox::finished, this, [this, remove] {
        const bool confirmed = m_confirmation->clickedButton() == remove;
        m_confirmation->deleteLater();
        m_confirmation = nullptr;
        if (confirmed)
            deleteRecord();
    });
    m_confirmation->open();
}

// The record leaves the list and the sheet closes; when the list cannot be written, the sheet stays with the
// store's line in red and the saved passwords stay too.
void ODServerEditSheet::deleteRecord()
{
    const auto removed = m_store.deleteServer(m_draft.id);
    if (!removed) {
        m_saveMessage = Message{m_store.lastError().value_or(removed.error()), true};
        showState();
        return;
    }
    emit deleted();
    accept();
}

} // namespace kestrov
