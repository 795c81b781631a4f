#include "views/WebPagePlaceholderView.h"

#include "design/icons/SymbolIcons.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"

#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// The placeholder is set in the system's font, never the bundled faces.
QFont systemFont(qreal size, QFont::Weight weight)
{
    return ODFont::font(ODFace::title, size, weight, false);
}

QLabel* textLabel(const QFont& font, const QColor& color, const QString& name)
{
    auto* label = new QLabel;
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

WebPagePlaceholderView::WebPagePlaceholderView(QWidget* parent)
    : QWidget(parent)
    , m_symbol(new QLabel)
    , m_title(textLabel(systemFont(11, QFont::DemiBold), Qt::white, QStringLiteral("webPagePlaceholderTitle")))
    , m_body(textLabel(systemFont(10, QFont::Normal),
                       ODColor::withOpacity(Qt::white, 0.55),
                       QStringLiteral("webPagePlaceholderBody")))
    , m_link(new QPushButton(QStringLiteral("Open in browser")))
{
    m_symbol->setAlignment(Qt::AlignCenter);
    m_link->setObjectName(QStringLiteral("webPageOpenInBrowser"));
    m_link->setFlat(true);
    m_link->setFont(systemFont(10, QFont::DemiBold));
    m_link->setCursor(Qt::PointingHandCursor);
    connect(m_link, &QPushButton::clicked, this, &WebPagePlaceholderView::openLink);

    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addStretch(1);
    stack->addWidget(m_symbol);
    stack->addWidget(m_title);
    stack->addWidget(m_body);
    // The link sits 2 points further below the body than the stack's spacing.
    auto* linkRow = new QWidget;
    auto* linkLayout = new QVBoxLayout(linkRow);
    linkLayout->setContentsMargins(0, 2, 0, 0);
    linkLayout->addWidget(m_link, 0, Qt::AlignHCenter);
    stack->addWidget(linkRow);
    m_linkRow = linkRow;
    stack->addStretch(1);
}

void WebPagePlaceholderView::setPlaceholder(const WebPagePlaceholder& placeholder)
{
    m_placeholder = placeholder;
    const qreal side = SymbolIcons::sideForPointSize(24);
    m_symbol->setPixmap(
        SymbolIcons::pixmap(placeholder.symbol, side, placeholder.tint, QFont::Light, devicePixelRatioF()));
    m_title->setText(placeholder.title);
    m_body->setText(placeholder.body);

    const qreal linkSide = SymbolIcons::sideForPointSize(10);
    m_link->setIcon(QIcon(SymbolIcons::pixmap(QStringLiteral("arrow.up.right.square"), linkSide, placeholder.tint,
                                              QFont::DemiBold, devicePixelRatioF())));
    m_link->setIconSize(QSize(int(linkSide), int(linkSide)));
    QPalette palette = m_link->palette();
    palette.setColor(QPalette::ButtonText, placeholder.tint);
    m_link->setPalette(palette);
    m_linkRow->setVisible(placeholder.link.has_value());
}

void WebPagePlaceholderView::openLink()
{
    if (m_placeholder.link)
        QDesktopServices::openUrl(*m_placeholder.link);
}

} // namespace kestrov
