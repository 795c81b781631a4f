#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace kestrov {

class ODChip;

// The strip under the map: one chip per server with network data (from two servers on) that switches the map,
// else a one-line hint on reading the map, cut at its end; on the right the legend of the map's colours, which
// never shrinks.
class ODNMMapKeyBar : public QWidget {
    Q_OBJECT

public:
    static constexpr int height = 30;

    explicit ODNMMapKeyBar(std::function<void(const QString&)> onSelect, QWidget* parent = nullptr);

    void setServers(const QStringList& servers, const std::optional<QString>& selected);

    const QList<ODChip*>& chips() const { return m_chips; }
    bool showsHint() const { return m_chips.isEmpty(); }
    // The hint as it fits now.
    QString shownHint() const;
    // The legend's natural width.
    static qreal legendWidth();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange();
    qreal leadingRoom() const;

    std::function<void(const QString&)> m_onSelect;
    QStringList m_servers;
    QWidget* m_chipBox = nullptr;
    QList<ODChip*> m_chips;
};

} // namespace kestrov
