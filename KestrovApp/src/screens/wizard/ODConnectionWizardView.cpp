#include "screens/wizard/ODConnectionWizardView.h"

#include "design/controls/ControlPaint.h"
#include "design/controls/ODScrollBarStyle.h"
#include "design/icons/SymbolIcons.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/wizard/ConnectionWizardController.h"
#include "screens/wizard/ODWizardBrandMark.h"
#include "screens/wizard/ODWizardConnectStep.h"
#include "screens/wizard/ODWizardDoneStep.h"
#include "screens/wizard/ODWizardLaunchStep.h"
#include "screens/wizard/ODWizardStepRail.h"
#include "screens/wizard/ODWizardThemeStep.h"
#include "screens/wizard/ODWizardTourStep.h"
#include "screens/wizard/ODWizardVerifyStep.h"
#include "screens/wizard/ODWizardWelcomeStep.h"
#include "screens/wizard/WizardFigures.h"
#include "screens/wizard/WizardParts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace kestrov {

namespace {

// The band of a step's padding its widgets may draw their glows into.
constexpr int glowRoom = 16;

// A hairline of one pixel across (vertical) or along (horizontal) its layout.
QWidget* hairline(Qt::Orientation orientation, QWidget* parent)
{
    auto* line = new QWidget(parent);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, ODColor::hairline);
    line->setPalette(palette);
    if (orientation == Qt::Vertical)
        line->setFixedWidth(1);
    else
        line->setFixedHeight(1);
    return line;
}

QLabel* tracked(const QString& text, qreal size, QFont::Weight weight, qreal spacing, const QColor& color)
{
    QFont font = ODFont::title(size, weight);
    font.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    QLabel* label = ControlPaint::plainLabel(text, font, color);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

ODConnectionWizardView::ODConnectionWizardView(ConnectionWizardController* wizard,
                                               Preferences& preferences,
                                               DesktopArea availableArea,
                                               QWidget* parent)
    : QWidget(parent)
    , m_wizard(wizard)
    , m_preferences(preferences)
    , m_availableArea(std::move(availableArea))
    , m_scroll(new QScrollArea)
    , m_topBand(new QWidget)
    , m_bottomBand(new QWidget)
    , m_column(new QWidget)
    , m_card(new ODCard(0))
    , m_cardBody(new QWidget)
    // Both forms belong to the card from the start: the one a layout never takes is still freed with it.
    , m_rail(new ODWizardStepRail(ODWizardStepRail::Form::column, m_cardBody))
    , m_strip(new ODWizardStepRail(ODWizardStepRail::Form::strip, m_cardBody))
    , m_railLine(hairline(Qt::Vertical, m_cardBody))
    , m_stripLine(hairline(Qt::Horizontal, m_cardBody))
    , m_pane(new QWidget)
    , m_paneLayout(new QVBoxLayout(m_pane))
    , m_page(new QWidget)
{
    setObjectName(QStringLiteral("wizard"));
    m_wizard->setParent(this);

    m_rail->setFixedWidth(WizardFigures::railWidth - 1);
    m_pane->setObjectName(QStringLiteral("wizard-pane"));
    // The pane's padding is 28 by 26; most of it lies inside each step (addStep), so that a glow at a step's edge
    // (the done step's check) is not cut off by the step's bounds.
    m_paneLayout->setContentsMargins(28 - glowRoom, 26 - glowRoom, 28 - glowRoom, 26);
    m_paneLayout->setSpacing(0);
    addStep(WizardPane::welcome, new ODWizardWelcomeStep(*m_wizard));
    addStep(WizardPane::connect, new ODWizardConnectStep(*m_wizard));
    addStep(WizardPane::verify, new ODWizardVerifyStep(*m_wizard));
    addStep(WizardPane::done, new ODWizardDoneStep(*m_wizard, m_preferences));
    addStep(WizardPane::theme, new ODWizardThemeStep(*m_wizard, m_preferences));
    addStep(WizardPane::launch, new ODWizardLaunchStep(*m_wizard, m_preferences));
    addStep(WizardPane::tour, new ODWizardTourStep(*m_wizard, m_preferences));
    m_paneLayout->addStretch(1);
    m_card->setObjectName(QStringLiteral("wizard-card"));
    m_card->setContent(m_cardBody);
    arrangeCard(true);

    m_column->setObjectName(QStringLiteral("wizard-column"));
    m_column->setMaximumWidth(WizardFigures::columnMaxWidth + 2 * WizardFigures::columnMargin);
    auto* column = new QVBoxLayout(m_column);
    m_columnLayout = column;
    m_brandHeader = makeBrandHeader();
    column->addWidget(m_brandHeader);
    column->addWidget(m_card);
    column->addWidget(makeFooterNote());
    column->addStretch(1);
    column->addWidget(new ODWizardUniversityMark, 0, Qt::AlignHCenter);

    auto* page = m_page;
    page->setAutoFillBackground(false);
    auto* pageColumn = new QVBoxLayout(page);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    pageColumn->setSpacing(0);
    pageColumn->addWidget(m_topBand);
    auto* centred = new QHBoxLayout;
    centred->addStretch(0);
    centred->addWidget(m_column, 1);
    centred->addStretch(0);
    pageColumn->addLayout(centred, 1);
    m_bottomBand->setFixedHeight(0);
    pageColumn->addWidget(m_bottomBand);

    m_scroll->setObjectName(QStringLiteral("wizard-scroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A page that must scroll says so: a hidden bar left the way to Back and Continue unseen.
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ODScrollBarStyle::apply(m_scroll);
    m_scroll->setWidgetResizable(true);
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setWidget(page);
    // The backdrop shows through: the scroll area would fill its page.
    page->setAutoFillBackground(false);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_scroll);

    applyChrome(WizardChrome::full, height());
    page->installEventFilter(this);
    connect(m_wizard, &ConnectionWizardController::changed, this, &ODConnectionWizardView::follow);
    follow();
}

QWidget* ODConnectionWizardView::makeBrandHeader()
{
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    m_brandMark = new ODWizardBrandMark;
    column->addWidget(m_brandMark, 0, Qt::AlignHCenter);
    column->addSpacing(8);
    column->addWidget(tracked(QStringLiteral("OrivDanth"), 22, QFont::Bold, 0.44, ODColor::textBright));
    column->addWidget(tracked(QStringLiteral("FIRST-RUN SETUP"), 9, QFont::DemiBold, 2.7, ODColor::textTertiary));
    return header;
}

QWidget* ODConnectionWizardView::makeFooterNote()
{
    auto* footer = new QWidget;
    auto* row = new QHBoxLayout(footer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    const QFont font = ODFont::title(11, QFont::Medium);
    auto* lock = new QLabel;
    const qreal side = SymbolIcons::sideForPointSize(11);
    lock->setPixmap(SymbolIcons::pixmap(u"lock.fill", side, ODColor::textDim, QFont::Medium, devicePixelRatioF()));
    QLabel* note = ControlPaint::plainLabel(QStringLiteral("OrivDanth stays on this screen until a server connects."),
                                            font, ODColor::textDim);
    // One line beside the lock while the column has room for it; wrapped, centred lines below that.
    note->setWordWrap(true);
    note->setAlignment(Qt::AlignHCenter);
    note->setMinimumWidth(std::min(note->fontMetrics().horizontalAdvance(note->text()) + 1, 320));
    row->addStretch(1);
    row->addWidget(lock, 0, Qt::AlignVCenter);
    row->addWidget(note, 0, Qt::AlignVCenter);
    row->addStretch(1);
    return footer;
}

void ODConnectionWizardView::addStep(WizardPane pane, QWidget* step)
{
    m_steps.insert(pane, step);
    step->setVisible(false);
    if (QLayout* column = step->layout())
        column->setContentsMargins(column->contentsMargins() + QMargins(glowRoom, glowRoom, glowRoom, 0));
    m_paneLayout->addWidget(step);
}

// The two forms hold the same widgets in one parent; only the layout changes, so nothing is re-created and the
// pane keeps its focus.
void ODConnectionWizardView::arrangeCard(bool wide)
{
    m_wide = wide;
    delete m_cardBody->layout();
    m_rail->setVisible(wide);
    m_railLine->setVisible(wide);
    m_strip->setVisible(!wide);
    m_stripLine->setVisible(!wide);
    if (wide) {
        auto* row = new QHBoxLayout(m_cardBody);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        row->addWidget(m_rail);
        row->addWidget(m_railLine);
        row->addWidget(m_pane, 1);
    } else {
        auto* column = new QVBoxLayout(m_cardBody);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(m_strip);
        column->addWidget(m_stripLine);
        column->addWidget(m_pane);
    }
}

void ODConnectionWizardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const bool wide = WizardFigures::isWideCard(width());
    if (wide != m_wide)
        arrangeCard(wide);
    fitPage();
}

void ODConnectionWizardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    queueFit();
}

void ODConnectionWizardView::applyChrome(WizardChrome chrome, int room)
{
    m_chrome = chrome;
    const int margin = WizardFigures::columnVerticalMargin(chrome);
    m_columnLayout->setContentsMargins(WizardFigures::columnMargin, margin, WizardFigures::columnMargin, margin);
    m_columnLayout->setSpacing(WizardFigures::columnSpacing(chrome));
    m_brandMark->setVisible(chrome == WizardChrome::full);
    m_brandHeader->setVisible(chrome != WizardChrome::minimal);
    const int inset = WizardFigures::topInset(room, chrome);
    m_topBand->setFixedHeight(inset);
    // The mark sits at the bottom of what shows whenever the content is shorter than that.
    m_column->setMinimumHeight(std::max(room - inset, 0));
    // The layouts and their items keep their heights for a width until told: the next measure must see this frame.
    for (QLayout* layout : {m_brandHeader->layout(), static_cast<QLayout*>(m_columnLayout), m_page->layout()})
        layout->invalidate();
    m_brandHeader->updateGeometry();
    m_column->updateGeometry();
}

bool ODConnectionWizardView::eventFilter(QObject* watched, QEvent* event)
{
    // A step that grew or shrank (an error line, a wrapped text) reaches the page as a layout request once its own
    // layout has settled: then the frame is chosen again. So it is when the window moves, or shows again, and
    // more or less of it lies past the desktop's available area.
    if (watched == m_page && event->type() == QEvent::LayoutRequest)
        queueFit();
    if (watched == m_watchedWindow && (event->type() == QEvent::Move || event->type() == QEvent::Show))
        queueFit();
    return QWidget::eventFilter(watched, event);
}

void ODConnectionWizardView::queueFit()
{
    if (m_fitQueued)
        return;
    m_fitQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_fitQueued = false;
            fitPage();
        },
        Qt::QueuedConnection);
}

// The rows of the view below the desktop's available area: a window manager may place a window, or keep one it
// was given before its frame was known, reaching under a panel or past the screen's bottom.
int ODConnectionWizardView::hiddenHeight() const
{
    if (!isVisible() || !m_availableArea)
        return 0;
    const QRect area = m_availableArea(*this);
    if (area.isEmpty())
        return 0;
    const int bottom = mapToGlobal(QPoint(0, height())).y();
    return std::clamp(bottom - (area.bottom() + 1), 0, height());
}

// The fullest frame whose column fits the part of the window that shows takes it (a window too short for all of them
// scrolls). The scroll area sizes its page by the page's size hint, which knows nothing of wrapped text at the width
// the page gets; the page is held at least as tall as its content needs at that width, so nothing is squeezed.
void ODConnectionWizardView::fitPage()
{
    const int width = m_scroll->viewport()->width();
    const int columnWidth = std::min(width, m_column->maximumWidth());
    const int cardWidth = columnWidth - 2 * WizardFigures::columnMargin;
    const int card = m_card->hasHeightForWidth() ? m_card->heightForWidth(cardWidth) : m_card->sizeHint().height();
    // Trying a frame asks for a layout again: the same window and card need no second choice.
    const int hidden = hiddenHeight();
    const FitKey key{width, height(), hidden, card, m_shown};
    if (key == m_fitKey)
        return;
    m_fitKey = key;
    const int room = height() - hidden;
    m_bottomBand->setFixedHeight(hidden);
    int content = 0;
    for (WizardChrome chrome : WizardFigures::wizardChromes) {
        applyChrome(chrome, room);
        content = m_columnLayout->totalHeightForWidth(columnWidth);
        if (m_topBand->height() + content <= room)
            break;
    }
    // Measured here, not through the page's layout: its item for the column keeps the height of the frame before.
    const int needed = m_topBand->height() + std::max(content, m_column->minimumHeight()) + hidden;
    if (needed > 0 && needed != m_page->minimumHeight())
        m_page->setMinimumHeight(needed);
}

void ODConnectionWizardView::follow()
{
    QList<WizardRailState> states;
    for (WizardStep step : allWizardSteps())
        states.append(m_wizard->railState(step));
    const Motion motion = m_preferences.reduceMotion() ? Motion::none() : Motion::easeOut(0.15);
    m_rail->setStates(states, motion);
    m_strip->setStates(states, Motion::none());
    const WizardPane shown = m_wizard->shownStep();
    if (shown == m_shown && m_steps.value(shown) && m_steps.value(shown)->isVisibleTo(this))
        return;
    for (auto step = m_steps.cbegin(); step != m_steps.cend(); ++step)
        step.value()->setVisible(step.key() == shown);
    m_shown = shown;
    fitPage();
}

} // namespace kestrov
