#pragma once

#include "screens/admin/ODServerEditSheet.h"
#include "stage/ODScreen.h"
#include "time/Clock.h"

#include <QHash>
#include <QPointer>
#include <QUuid>

class QLabel;

namespace kestrov {

class FillGridLayout;
class ODCard;
class ODScreenHeading;
class ODServerCard;
class WidgetFades;
enum class StoreField;

// The servers section: a card per configured server, keyed by the record's id, in the order of the server list;
// an empty-state card without records; "+ add server", which opens the editor on a new record; and a footer on
// where records and passwords live. Records change only through the editor; the screen follows the store's list.
class ODServersModule : public ODScreen {
    Q_OBJECT

public:
    static constexpr qreal minimumColumnWidth = 340;
    static constexpr qreal columnSpacing = 12;

    // `test` tries a connection for a card or the editor; the program's SSH runner when empty.
    explicit ODServersModule(const ODScreenServices& services,
                             ServerConnectionTest test = {},
                             Clock clock = systemClock(),
                             QWidget* parent = nullptr);

    void setStageContext(const ODStageContext& context) override;

    // The record "+ add server" starts from: the defaults of a new record with a new id and no name or host.
    static ServerConfig newRecordTemplate();

    QList<ODServerCard*> cards() const;
    ODServerEditSheet* editor() const { return m_editor; }
    void addServer();
    void edit(const ServerConfig& record);

private:
    void follow(StoreField field);
    void showServers();
    void openEditor(const ServerConfig& record, bool isNewRecord);

    ODScreenServices m_services;
    ServerConnectionTest m_test;
    Clock m_clock;
    ODScreenHeading* m_heading;
    QWidget* m_grid;
    FillGridLayout* m_gridLayout;
    WidgetFades* m_fades;
    ODCard* m_empty;
    QList<ODServerCard*> m_cards;
    QPointer<ODServerEditSheet> m_editor;
};

} // namespace kestrov
