#include "screens/legacy/services/ServiceToastView.h"

#include "design/icons/SymbolIcons.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/SystemFont.h"
#include "design/tokens/SystemPalette.h"
#include "screens/legacy/TextColor.h"
#include "screens/legacy/services/SelectableLine.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace kestrov {

namespace {

constexpr int messageLines = 3;

QColor toastColor(bool isError)
{
    return isError ? SystemPalette::red : SystemPalette::green;
}

} // namespace

ServiceToastView::ServiceToastView(const ServiceToast& toast, std::function<void()> onDismiss, QWidget* parent)
    : QWidget(parent)
    , m_isError(toast.isError)
{
    setObjectName(QStringLiteral("serviceToast"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(8);

    // Caption and caption 2 are both 10 points here.
    const QFont caption = systemFont(10, QFont::Normal);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("toastIcon"));
    icon->setContentsMargins(0, 1, 0, 0);
    icon->setPixmap(SymbolIcons::pixmap(m_isError ? u"exclamationmark.triangle.fill" : u"checkmark.circle.fill",
                                        SymbolIcons::sideForPointSize(10), toastColor(m_isError), QFont::Normal,
                                        devicePixelRatioF()));
    layout->addWidget(icon, 0, Qt::AlignTop);

    auto* message = new QLabel(toast.message);
    message->setObjectName(QStringLiteral("toastMessage"));
    message->setTextFormat(Qt::PlainText);
    message->setFont(caption);
    setTextColor(*message, SystemPalette::secondaryLabel);
    message->setWordWrap(true);
    message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    message->setMaximumHeight(message->fontMetrics().lineSpacing() * messageLines);
    message->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(message, 1, Qt::AlignTop);
    layout->addSpacing(4);

    auto* close = new QToolButton;
    close->setObjectName(QStringLiteral("toastDismiss"));
    close->setAccessibleName(QStringLiteral("Dismiss"));
    close->setAutoRaise(true);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    close->setIcon(QIcon(SymbolIcons::pixmap(u"xmark", SymbolIcons::sideForPointSize(10), SystemPalette::tertiaryLabel,
                                             QFont::Normal, devicePixelRatioF())));
    connect(close, &QToolButton::clicked, this, [onDismiss = std::move(onDismiss)] {
        if (onDismiss)
            onDismiss();
    });
    layout->addWidget(close, 0, Qt::AlignTop);
}

void ServiceToastView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = toastColor(m_isError);
    fill.setAlphaF(0.10f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPath(ContinuousShape::roundedRect(QRectF(rect()), 6));
}

} // namespace kestrov
