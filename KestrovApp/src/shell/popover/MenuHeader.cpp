#include "shell/popover/MenuHeader.h"

#include "design/format/PlainToolTip.h"
#include "design/paint/TextLine.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuModePill.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"

#include <QPainter>

#include <cmath>

namespace kestrov {

namespace {

constexpr qreal tileSide = 40;
constexpr qreal columnGap = 12;
constexpr qreal lineGap = 3;

const QString productTitle = QStringLiteral("OrivDanth V2");

qreal textBlockHeight()
{
    return MenuPaint::lineHeight(MenuText::headerTitle()) + lineGap + MenuPaint::lineHeight(MenuText::headerMeta());
}

} // namespace

MenuHeader::MenuHeader(OpenTerminal openTerminal, QWidget* parent)
    : QWidget(parent)
    , m_openTerminal(std::move(openTerminal))
    , m_pill(new MenuModePill(this))
{
    setObjectName(QStringLiteral("popoverHeader"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(m_pill, &QAbstractButton::clicked, this, [this] {
        if (m_server && m_openTerminal)
            m_openTerminal(*m_server);
    });
}

void MenuHeader::setValues(const QColor& statusColor,
                           const QString& serverLine,
                           const QString& modeText,
                           const std::optional<ServerConfig>& server,
                           const QString& pillHelp)
{
    m_status = statusColor;
    m_serverLine = serverLine;
    m_server = server;
    m_pill->setLook(modeText, statusColor, server.has_value());
    m_pill->setToolTip(PlainToolTip::from(pillHelp));
    placePill();
    update();
}

QSize MenuHeader::sizeHint() const
{
    const qreal height = std::max({tileSide, textBlockHeight(), qreal(m_pill->sizeHint().height())});
    return {398, int(std::ceil(height))};
}

QSize MenuHeader::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void MenuHeader::placePill()
{
    const QSize pill = m_pill->sizeHint();
    m_pill->setGeometry(width() - pill.width(), (height() - pill.height()) / 2, pill.width(), pill.height());
}

void MenuHeader::resizeEvent(QResizeEvent*)
{
    placePill();
}

void MenuHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF tile(0, (height() - tileSide) / 2, tileSide, tileSide);
    MenuPaint::iconTile(painter, tile, QStringLiteral("chart.line.uptrend.xyaxis"), m_status, 20, QFont::DemiBold, 8);
    const qreal left = tileSide + columnGap;
    const qreal width = std::max<qreal>(m_pill->geometry().left() - columnGap - left, 0);
    const qreal titleHeight = MenuPaint::lineHeight(MenuText::headerTitle());
    const qreal top = (height() - textBlockHeight()) / 2;
    TextLine::draw(painter, QRectF(left, top, width, titleHeight), productTitle, MenuText::headerTitle(),
                   SystemPalette::label);
    TextLine::draw(painter,
                   QRectF(left, top + titleHeight + lineGap, width, MenuPaint::lineHeight(MenuText::headerMeta())),
                   m_serverLine, MenuText::headerMeta(), SystemPalette::secondaryLabel);
}

} // namespace kestrov
