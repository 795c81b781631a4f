#include "screens/network/ODNMMapKeyBar.h"

#include "design/controls/ODChip.h"
#include "design/layout/ChipFlowLayout.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/network/NetworkFigures.h"
#include "screens/network/ODNMPalette.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrov {

namespace {

constexpr qreal padding = 16;
constexpr qreal spacing = 14;
constexpr qreal entrySpacing = 13;
constexpr qreal mark = 7;

struct LegendEntry {
    QColor color;
    QString text;
    bool diamond;
};

QList<LegendEntry> legend()
{
    return {{ODColor::teal, QStringLiteral("normal"), false},
            {ODColor::amber, QStringLiteral("elevated"), false},
            {ODColor::red, QStringLiteral("high threat"), false},
            {ODColor::red, QStringLiteral("ssh attack"), true}};
}

QFont legendFont()
{
    return ODFont::mono(10);
}

} // namespace

ODNMMapKeyBar::ODNMMapKeyBar(std::function<void(const QString&)> onSelect, QWidget* parent)
    : QWidget(parent)
    , m_onSelect(std::move(onSelect))
{
    setObjectName(QStringLiteral("network-keybar"));
    setFixedHeight(height);
    m_chipBox = new QWidget(this);
    m_chipBox->setObjectName(QStringLiteral("network-keybar-chips"));
    new ChipFlowLayout(ODChipFlow{6, 6}, m_chipBox);
    m_chipBox->hide();
}

qreal ODNMMapKeyBar::legendWidth()
{
    const QFontMetricsF metrics(legendFont());
    qreal width = 0;
    for (const LegendEntry& entry : legend())
        width += mark + 6 + metrics.horizontalAdvance(entry.text) + entrySpacing;
    return width - entrySpacing;
}

qreal ODNMMapKeyBar::leadingRoom() const
{
    return std::max(qreal(0), width() - 2 * padding - legendWidth() - 12);
}

QString ODNMMapKeyBar::shownHint() const
{
    return TextLine::elided(QString::fromUtf8(NetworkFigures::keyHint), legendFont(), leadingRoom(), Qt::ElideRight);
}

void ODNMMapKeyBar::setServers(const QStringList& servers, const std::optional<QString>& selected)
{
    const QStringList shown = NetworkFigures::keyShowsChips(servers.size()) ? servers : QStringList();
    if (shown != m_servers) {
        m_servers = shown;
        qDeleteAll(m_chips);
        m_chips.clear();
        for (const QString& name : shown) {
            auto* chip = new ODChip({name, false, ODColor::teal}, [this, name] {
                if (m_onSelect)
                    m_onSelect(name);
            });
            chip->setObjectName(QStringLiteral("network-keybar-chip"));
            m_chipBox->layout()->addWidget(chip);
            m_chips.append(chip);
        }
        m_chipBox->setVisible(!m_chips.isEmpty());
        arrange();
    }
    for (ODChip* chip : m_chips)
        chip->setValue({chip->value().label, selected == chip->value().label, ODColor::teal});
    update();
}

void ODNMMapKeyBar::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void ODNMMapKeyBar::arrange()
{
    const int chipsHeight = m_chipBox->layout()->totalHeightForWidth(int(leadingRoom()));
    m_chipBox->setGeometry(int(padding), std::max(0, (height - chipsHeight) / 2), int(leadingRoom()),
                           std::max(chipsHeight, 0));
}

void ODNMMapKeyBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    painter.fillRect(box, ODNM::topbarFill);
    painter.fillRect(QRectF(0, 0, box.width(), 1), ODNM::hairline12);

    const QFont font = legendFont();
    if (m_chips.isEmpty())
        TextLine::draw(painter, QRectF(padding, 0, leadingRoom(), box.height()),
                       QString::fromUtf8(NetworkFigures::keyHint), font, ODColor::textDim);

    const QFontMetricsF metrics(font);
    qreal x = box.width() - padding - legendWidth();
    const qreal mid = box.height() / 2;
    for (const LegendEntry& entry : legend()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(entry.color);
        if (entry.diamond) {
            painter.save();
            painter.translate(x + mark / 2, mid);
            painter.rotate(45);
            painter.drawRect(QRectF(-mark / 2, -mark / 2, mark, mark));
            painter.restore();
        } else {
            painter.drawEllipse(QPointF(x + mark / 2, mid), mark / 2, mark / 2);
        }
        x += mark + 6;
        const qreal textWidth = metrics.horizontalAdvance(entry.text);
        TextLine::draw(painter, QRectF(x, 0, textWidth + 1, box.height()), entry.text, font, ODColor::textTertiary);
        x += textWidth + entrySpacing;
    }
}

} // namespace kestrov
