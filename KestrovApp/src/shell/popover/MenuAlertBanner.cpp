#include "shell/popover/MenuAlertBanner.h"

#include "design/controls/ControlPaint.h"
#include "design/format/PlainToolTip.h"
#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/paint/TextLine.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuAlertBannerModel.h"
#include "shell/popover/MenuPaint.h"
#include "shell/popover/MenuText.h"
#include "views/LineLimitedText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <limits>

namespace kestrov {

namespace {

constexpr qreal padding = 10;
constexpr qreal columnGap = 8;
constexpr qreal lineGap = 2;
// Above the triage label: the column's spacing and 2 more.
constexpr qreal labelGap = 4;
constexpr qreal severityPoints = 13;
constexpr qreal chevronPoints = 11;
constexpr qreal labelSymbolGap = 4;
constexpr int messageLineLimit = 2;
constexpr int unlimited = std::numeric_limits<int>::max();

qreal severitySide()
{
    return SymbolIcons::sideForPointSize(severityPoints);
}

qreal chevronSide()
{
    return SymbolIcons::sideForPointSize(chevronPoints);
}

qreal lineSpacing(const QFont& font)
{
    return QFontMetricsF(font).lineSpacing();
}

} // namespace

QString MenuAlertBanner::triageLabel()
{
    return QStringLiteral("Triage in live map");
}

MenuAlertBanner::MenuAlertBanner(Triage onTriage, QWidget* parent)
    : ODControl(parent)
    , m_onTriage(std::move(onTriage))
{
    setObjectName(QStringLiteral("popoverAlertBanner"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    connect(this, &QAbstractButton::clicked, this, &MenuAlertBanner::triage);
}

void MenuAlertBanner::setAlert(const KestrovAlert& alert)
{
    if (alert == m_alert)
        return;
    m_alert = alert;
    m_address = MenuAlertBannerModel::triageAddress(alert);
    setToolTip(PlainToolTip::from(MenuAlertBannerModel::helpText(alert)));
    setAccessibleName(alert.title);
    updateGeometry();
    update();
}

MenuAlertBanner::Lines MenuAlertBanner::lines(qreal width) const
{
    const qreal chevron = m_address ? columnGap + chevronSide() : 0;
    const qreal textWidth = std::max<qreal>(width - 2 * padding - severitySide() - columnGap - chevron, 1);
    return {LineLimitedText::wrap(m_alert.title, MenuText::rowTitle(), textWidth, unlimited),
            LineLimitedText::wrap(m_alert.message, MenuText::rowBody(), textWidth, messageLineLimit), textWidth};
}

QStringList MenuAlertBanner::messageLines(int width) const
{
    return lines(width).message;
}

int MenuAlertBanner::heightForWidth(int width) const
{
    const Lines shown = lines(width);
    qreal height = qreal(shown.title.size()) * lineSpacing(MenuText::rowTitle());
    if (!shown.message.isEmpty())
        height += lineGap + qreal(shown.message.size()) * lineSpacing(MenuText::rowBody());
    if (m_address)
        height += labelGap + MenuPaint::lineHeight(MenuText::chip());
    return int(std::ceil(std::max(height, severitySide()) + 2 * padding));
}

QSize MenuAlertBanner::sizeHint() const
{
    return {398, heightForWidth(398)};
}

QSize MenuAlertBanner::minimumSizeHint() const
{
    return {0, heightForWidth(std::max(width(), 1))};
}

void MenuAlertBanner::paintEvent(QPaintEvent*)
{
    const QColor tint = MenuAlertBannerModel::severityColor(m_alert);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isDown() && m_address ? 0.65 : 1);
    const QRectF box(rect());
    const QPainterPath shape = ContinuousShape::roundedRect(box, 8);
    painter.fillPath(shape, ODColor::withOpacity(tint, 0.11));
    if (showsFocusRing())
        ControlPaint::paintFocusRing(painter, shape);

    const Lines shown = lines(box.width());
    const QRectF content = box.adjusted(padding, padding, -padding, -padding);
    const qreal firstLine = lineSpacing(MenuText::rowTitle());
    MenuPaint::symbol(painter,
                      QRectF(content.left(), content.top(), severitySide(), std::max(firstLine, severitySide())),
                      MenuAlertBannerModel::severitySymbol(m_alert), tint, severityPoints, QFont::Normal);

    const qreal left = content.left() + severitySide() + columnGap;
    qreal top = content.top();
    const auto drawLines = [&](const QStringList& lines, const QFont& font, const QColor& color) {
        for (const QString& line : lines) {
            TextLine::draw(painter, QRectF(left, top, shown.textWidth, lineSpacing(font)), line, font, color);
            top += lineSpacing(font);
        }
    };
    drawLines(shown.title, MenuText::rowTitle(), SystemPalette::label);
    if (!shown.message.isEmpty()) {
        top += lineGap;
        drawLines(shown.message, MenuText::rowBody(), SystemPalette::secondaryLabel);
    }
    if (!m_address)
        return;

    // "Triage in live map" with its scope, and the chevron that says the banner can be clicked.
    top += labelGap;
    const qreal labelHeight = MenuPaint::lineHeight(MenuText::chip());
    const qreal scope = SymbolIcons::sideForPointSize(10);
    MenuPaint::symbol(painter, QRectF(left, top, scope, labelHeight), QStringLiteral("scope"), SystemPalette::indigo,
                      10, QFont::Bold);
    TextLine::draw(painter, QRectF(left + scope + labelSymbolGap, top, shown.textWidth, labelHeight), triageLabel(),
                   MenuText::chip(), SystemPalette::indigo);
    MenuPaint::symbol(painter, QRectF(content.right() - chevronSide(), content.top(), chevronSide(), firstLine),
                      QStringLiteral("chevron.right"), SystemPalette::secondaryLabel, chevronPoints, QFont::DemiBold);
}

void MenuAlertBanner::triage()
{
    if (m_address && m_onTriage)
        m_onTriage(*m_address);
}

} // namespace kestrov
