#pragma once

#include "servers/ServerConfig.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrov {

class MenuModePill;

// The popover's top row: a tile in the status colour of the snapshot's first server, "OrivDanth V2" over the
// server line, and the mode pill that opens a terminal on the active server record (the two need not be the same
// server).
class MenuHeader : public QWidget {
    Q_OBJECT

public:
    using OpenTerminal = std::function<void(const ServerConfig& server)>;

    explicit MenuHeader(OpenTerminal openTerminal, QWidget* parent = nullptr);

    void setValues(const QColor& statusColor,
                   const QString& serverLine,
                   const QString& modeText,
                   const std::optional<ServerConfig>& server,
                   const QString& pillHelp);

    QString serverLine() const { return m_serverLine; }
    MenuModePill* pill() const { return m_pill; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placePill();

    OpenTerminal m_openTerminal;
    MenuModePill* m_pill;
    QColor m_status;
    QString m_serverLine;
    std::optional<ServerConfig> m_server;
};

} // namespace kestrov
