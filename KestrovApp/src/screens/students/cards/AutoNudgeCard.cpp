#include "screens/students/cards/AutoNudgeCard.h"

#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/paint/ContinuousShape.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "fairshare/FairShareLedger.h"
#include "screens/students/cards/OrivStyledButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// A hairline at 30 %.
class NudgeDivider : public QWidget {
public:
    NudgeDivider()
    {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), ODColor::withOpacity(ODColor::hairline, 0.3));
    }
};

// The note that confirming sent nothing, on a faint cyan panel.
class ConfirmationNote : public QWidget {
public:
    ConfirmationNote()
    {
        const OrivTheme& theme = OrivTheme::velmarDanth();
        QFont font = theme.typography.cardMeta;
        font.setItalic(true);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 8, 8, 8);
        row->setSpacing(6);
        row->addWidget(new ODSymbolView(QStringLiteral("info.circle"), 12, SystemPalette::cyan, QFont::Normal), 0,
                       Qt::AlignVCenter);
        QLabel* text = ControlPaint::plainLabel(QStringLiteral("v1 stub — actual notification delivery is not "
                                                               "implemented yet. The nudge has been noted."),
                                                font, theme.palette.inkSecondary);
        text->setWordWrap(true);
        text->setObjectName(QStringLiteral("nudge-confirmation"));
        row->addWidget(text, 1);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(ContinuousShape::roundedRect(QRectF(rect()), 6),
                         ODColor::withOpacity(SystemPalette::cyan, 0.08));
    }
};

} // namespace

AutoNudgeCard::AutoNudgeCard(FairShareLedger* ledger, const NudgeSuggestion& nudge, QWidget* parent)
    : QWidget(parent)
    , m_ledger(ledger)
    , m_nudge(nudge)
{
    setObjectName(QStringLiteral("auto-nudge-card"));
    const OrivTheme& theme = OrivTheme::velmarDanth();
    auto* column = new QVBoxLayout(this);
    const int padding = int(theme.geometry.cardInnerPadding);
    column->setContentsMargins(padding, padding, padding, padding);
    column->setSpacing(12);

    auto* header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(new ODSymbolView(QStringLiteral("bell.badge.fill"), 16, SystemPalette::orange, QFont::DemiBold),
                      0, Qt::AlignVCenter);
    header->addWidget(ControlPaint::plainLabel(QStringLiteral("Auto-Nudge Suggestion"), theme.typography.cardTitle,
                                               theme.palette.inkPrimary),
                      0, Qt::AlignVCenter);
    header->addStretch(1);
    auto* close = new QToolButton;
    close->setAutoRaise(true);
    close->setFocusPolicy(Qt::TabFocus);
    close->setCursor(Qt::PointingHandCursor);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; padding: 0; }"));
    close->setAccessibleName(QStringLiteral("Dismiss nudge suggestion"));
    auto* closeSymbol
        = new ODSymbolView(QStringLiteral("xmark.circle.fill"), 14, theme.palette.inkTertiary, QFont::Normal, close);
    close->setFixedSize(16, 16);
    closeSymbol->move(1, 1);
    m_close = close;
    header->addWidget(close, 0, Qt::AlignVCenter);
    column->addLayout(header);

    m_message = ControlPaint::plainLabel(nudge.message, theme.typography.cardBody, theme.palette.inkSecondary);
    m_message->setObjectName(QStringLiteral("nudge-message"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    column->addWidget(m_message);
    column->addWidget(new NudgeDivider);

    m_actions = new QWidget;
    auto* actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(10);
    m_confirm = new OrivStyledButton(OrivStyledButton::Style::primary, QStringLiteral("Confirm & Note"), {});
    m_dismiss = new OrivStyledButton(OrivStyledButton::Style::secondary, QStringLiteral("Dismiss"),
                                     QStringLiteral("Dismiss nudge suggestion"));
    actions->addWidget(m_confirm);
    actions->addWidget(m_dismiss);
    actions->addStretch(1);
    QFont noteFont = theme.typography.micro;
    noteFont.setItalic(true);
    actions->addWidget(ControlPaint::plainLabel(QStringLiteral("v1 — propose only, does not send"), noteFont,
                                                theme.palette.inkTertiary));
    column->addWidget(m_actions);

    m_confirmation = new QWidget;
    auto* confirmation = new QVBoxLayout(m_confirmation);
    confirmation->setContentsMargins(0, 0, 0, 0);
    confirmation->setSpacing(12);
    confirmation->addWidget(new ConfirmationNote);
    m_done = new OrivStyledButton(OrivStyledButton::Style::primary, QStringLiteral("Done"),
                                  QStringLiteral("Dismiss nudge"));
    confirmation->addWidget(m_done, 0, Qt::AlignLeft);
    column->addWidget(m_confirmation);

    connect(m_confirm, &QAbstractButton::clicked, this, [this] {
        m_showConfirmation = true;
        showState();
    });
    connect(m_dismiss, &QAbstractButton::clicked, this, &AutoNudgeCard::dismiss);
    connect(close, &QAbstractButton::clicked, this, &AutoNudgeCard::dismiss);
    connect(m_done, &QAbstractButton::clicked, this, [this] {
        // The owner may take the card away once the nudge is gone.
        const QPointer<AutoNudgeCard> self(this);
        dismiss();
        if (!self)
            return;
        m_showConfirmation = false;
        showState();
    });
    setNudge(nudge);
    showState();
}

void AutoNudgeCard::setNudge(const NudgeSuggestion& nudge)
{
    if (nudge.id != m_nudge.id)
        m_showConfirmation = false;
    m_nudge = nudge;
    m_message->setText(nudge.message);
    m_confirm->setAccessibleName(QStringLiteral("Confirm auto-nudge for ") + nudge.targetUsername);
    showState();
}

void AutoNudgeCard::dismiss()
{
    if (m_ledger)
        m_ledger->dismissNudge();
}

void AutoNudgeCard::showState()
{
    m_actions->setHidden(m_showConfirmation);
    m_confirmation->setHidden(!m_showConfirmation);
}

void AutoNudgeCard::paintEvent(QPaintEvent*)
{
    const OrivTheme& theme = OrivTheme::velmarDanth();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape
        = ContinuousShape::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), theme.geometry.cardRadius);
    painter.fillPath(shape, ODColor::withOpacity(SystemPalette::orange, 0.08));
    painter.strokePath(shape, QPen(ODColor::withOpacity(SystemPalette::orange, 0.25), 1));
}

} // namespace kestrov
