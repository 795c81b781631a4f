#include "screens/forecast/ForecastQueueWarning.h"

#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

namespace {

QLabel* label(const QString& text, const QFont& font, const QColor& color)
{
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    label->setWordWrap(true);
    return label;
}

} // namespace

ForecastQueueWarning::ForecastQueueWarning(QWidget* parent)
    : ODTintedBox(ODColor::withOpacity(OrivTheme::velmarDanth().palette.danger, 0.08),
                  ODColor::withOpacity(OrivTheme::velmarDanth().palette.danger, 0.25),
                  OrivTheme::velmarDanth().geometry.cardRadius,
                  parent)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    QFont title = theme.typography.cardBody;
    title.setPixelSize(12);
    title.setBold(true);
    m_body = label({}, theme.typography.cardBody, theme.palette.inkSecondary);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(label(QStringLiteral("Contention Warning"), title, theme.palette.danger));
    texts->addWidget(m_body);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(
        new ODSymbolView(QStringLiteral("exclamationmark.triangle.fill"), 18, theme.palette.danger, QFont::Normal), 0,
        Qt::AlignVCenter);
    row->addLayout(texts, 1);
}

void ForecastQueueWarning::setText(const QString& body)
{
    m_body->setText(body);
}

QString ForecastQueueWarning::text() const
{
    return m_body->text();
}

} // namespace kestrov
