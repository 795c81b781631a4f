#include "screens/admin/ODServersModule.h"

#include "design/components/ODEmptyState.h"
#include "design/components/ODScreenHeading.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ODButton.h"
#include "design/layout/FillGridLayout.h"
#include "design/motion/Motion.h"
#include "design/motion/WidgetFades.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/admin/ODServerCard.h"
#include "store/StoreField.h"
#include "store/TelemetryStore.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr double gridEaseSeconds = 0.25;

ServerConnectionTest programTest()
{
    return [runner = SSHCommandRunner()](const ServerConfig& server, const std::optional<QString>& password) {
        return runner.testConnectionAsync(server, password);
    };
}

} // namespace

ODServersModule::ODServersModule(const ODScreenServices& services,
                                 ServerConnectionTest test,
                                 Clock clock,
                                 QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
    , m_test(test ? std::move(test) : programTest())
    , m_clock(std::move(clock))
    , m_heading(new ODScreenHeading)
    , m_grid(new QWidget)
    , m_gridLayout(new FillGridLayout(ODFillGridLayout{minimumColumnWidth, columnSpacing, std::nullopt}, m_grid))
    , m_fades(new WidgetFades(m_grid))
    , m_empty(new ODCard(17, false))
{
    setObjectName(QStringLiteral("servers"));
    m_grid->setObjectName(QStringLiteral("servers-grid"));
    m_empty->setObjectName(QStringLiteral("servers-empty"));
    m_empty->setContent(new ODEmptyState({QStringLiteral("No servers configured"),
                                          QStringLiteral("Add a machine to start collecting live GPU telemetry over "
                                                         "SSH.")}));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    m_grid->setSizePolicy(policy);

    auto* add = new ODButton(QStringLiteral("+ add server"), ODButton::Style::outlined, ODColor::blue);
    add->setObjectName(QStringLiteral("servers-add"));
    connect(add, &ODButton::clicked, this, &ODServersModule::addServer);
    auto* addRow = new QHBoxLayout;
    addRow->setContentsMargins(0, 14, 0, 0);
    addRow->addStretch(1);
    addRow->addWidget(add);
    QLabel* footer = ControlPaint::plainLabel(
        QStringLiteral("~/.kestrov/servers.json \u00b7 passwords in the keyring \u00b7 ssh multiplex via "
                       "~/.kestrov/ssh-control"),
        ODFont::mono(10), ODColor::textDim);
    footer->setObjectName(QStringLiteral("servers-footer"));
    footer->setContentsMargins(0, 14, 0, 0);
    footer->setWordWrap(true);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_heading);
    column->addWidget(m_grid);
    column->addWidget(m_empty);
    column->addLayout(addRow);
    column->addWidget(footer);
    column->addStretch(1);

    connect(&services.store, &TelemetryStore::changed, this, &ODServersModule::follow);
    showServers();
}

void ODServersModule::setStageContext(const ODStageContext&)
{
    for (ODServerCard* card : m_cards)
        card->refresh();
}

ServerConfig ODServersModule::newRecordTemplate()
{
    ServerConfig record;
    record.id = QUuid::createUuid();
    record.name.clear();
    record.host.clear();
    return record;
}

QList<ODServerCard*> ODServersModule::cards() const
{
    return m_cards;
}

void ODServersModule::addServer()
{
    openEditor(newRecordTemplate(), true);
}

void ODServersModule::edit(const ServerConfig& record)
{
    openEditor(record, false);
}

void ODServersModule::openEditor(const ServerConfig& record, bool isNewRecord)
{
    if (m_editor)
        return;
    m_editor = new ODServerEditSheet(m_services.store, m_test, record, isNewRecord, this);
    connect(m_editor, &QDialog::finished, m_editor, &QObject::deleteLater);
    m_editor->open();
}

void ODServersModule::follow(StoreField field)
{
    if (field == StoreField::configuredServers)
        showServers();
    else if (field == StoreField::snapshot)
        setStageContext({});
}

// Cards follow the list by record id: a record that stays keeps its card and its test state.
void ODServersModule::showServers()
{
    const QList<ServerConfig>& servers = m_services.store.configuredServers();
    m_fades->setMotion(m_services.preferences.reduceMotion() ? Motion::none() : Motion::easeOut(gridEaseSeconds));
    QHash<QUuid, ODServerCard*> kept;
    for (ODServerCard* card : m_cards)
        kept.insert(card->config().id, card);
    QList<ODServerCard*> cards;
    QList<ODServerCard*> entered;
    for (const ServerConfig& server : servers) {
        ODServerCard* card = kept.take(server.id);
        if (card) {
            card->setConfig(server);
        } else if (std::ranges::none_of(cards, [&](const ODServerCard* c) { return c->config().id == server.id; })) {
            card = new ODServerCard(m_services.store, m_services.preferences, m_test, server, m_clock, m_grid);
            connect(card, &ODServerCard::editRequested, this, &ODServersModule::edit);
            entered.append(card);
        } else {
            continue; // a second record with the same id is one record
        }
        cards.append(card);
    }
    for (ODServerCard* gone : kept) {
        m_fades->leave(gone);
        delete gone;
    }
    for (ODServerCard* card : m_cards)
        m_gridLayout->removeWidget(card);
    for (ODServerCard* card : cards)
        m_gridLayout->addWidget(card);
    for (ODServerCard* card : entered) {
        card->show();
        m_fades->enter(card);
    }
    m_cards = cards;
    m_heading->setValue({QStringLiteral("Servers"), QString::number(servers.size()) + QStringLiteral(" configured"),
                         std::nullopt, ODColor::tealSoft});
    m_grid->setVisible(!m_cards.isEmpty());
    m_empty->setVisible(m_cards.isEmpty());
}

} // namespace kestrov
