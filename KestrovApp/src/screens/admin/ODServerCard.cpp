#include "screens/admin/ODServerCard.h"

#include "concurrent/Chain.h"
#include "design/components/ODConfigGrid.h"
#include "design/components/ODDanthDot.h"
#include "design/components/ODDot.h"
#include "design/components/ODSymbolView.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/EnabledDimmer.h"
#include "design/controls/ODButton.h"
#include "design/format/PlainToolTip.h"
#include "design/surfaces/ODCard.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/admin/ODServerDetailSheet.h"
#include "screens/processes/ODProcessSpinner.h"
#include "store/TelemetryStore.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr qreal testingOpacity = 0.7;

void recolour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

ODServerCard::ODServerCard(TelemetryStore& store,
                           const Preferences& preferences,
                           ServerConnectionTest test,
                           ServerConfig config,
                           Clock clock,
                           QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_preferences(preferences)
    , m_testConnection(std::move(test))
    , m_config(std::move(config))
    , m_clock(std::move(clock))
    , m_name(ControlPaint::plainLabel({}, ODFont::title(15, QFont::DemiBold), ODColor::text))
    , m_host(ControlPaint::plainLabel({}, ODFont::mono(10.5), ODColor::textTertiary))
    , m_breathing(new ODDanthDot(ODColor::green, 8))
    , m_dot(new ODDot({ODColor::textDim, true, 8}))
    , m_state(ControlPaint::plainLabel({}, ODFont::mono(10.5), ODColor::textDim))
    , m_rows(new ODConfigGrid)
    , m_buttons(new QHBoxLayout)
    , m_spinner(new ODProcessSpinner)
    , m_edit(new ODButton(QStringLiteral("edit config"), ODButton::Style::ghost))
{
    setObjectName(QStringLiteral("server-card"));
    setCursor(Qt::PointingHandCursor);
    m_name->setObjectName(QStringLiteral("server-card-name"));
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_host->setObjectName(QStringLiteral("server-card-host"));
    m_host->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_breathing->setObjectName(QStringLiteral("server-card-breathing-dot"));
    m_dot->setObjectName(QStringLiteral("server-card-dot"));
    m_state->setObjectName(QStringLiteral("server-card-state"));
    m_rows->setObjectName(QStringLiteral("server-card-rows"));
    m_edit->setObjectName(QStringLiteral("server-card-edit"));
    m_edit->setCursor(Qt::ArrowCursor);
    m_spinner->setObjectName(QStringLiteral("server-card-spinner"));

    auto* titles = new QWidget;
    auto* titleColumn = new QVBoxLayout(titles);
    titleColumn->setContentsMargins(0, 0, 0, 0);
    titleColumn->setSpacing(2);
    titleColumn->addWidget(m_name);
    titleColumn->addWidget(m_host);
    auto* top = new QHBoxLayout;
    top->setSpacing(8);
    top->addWidget(titles, 1, Qt::AlignTop);
    top->addWidget(m_breathing, 0, Qt::AlignVCenter);
    top->addWidget(m_dot, 0, Qt::AlignVCenter);
    top->addWidget(m_state, 0, Qt::AlignVCenter);
    // Room for the corner arrow.
    top->addSpacing(10);

    m_buttons->setSpacing(8);
    m_buttons->addWidget(m_spinner);
    m_buttons->addWidget(m_edit);
    m_buttons->addStretch(1);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addLayout(top);
    column->addWidget(m_rows);
    column->addLayout(m_buttons);
    column->addStretch(1);

    auto* card = new ODCard(18, true);
    card->setContent(content);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(card);

    m_arrow = new ODSymbolView(QStringLiteral("arrow.up.forward"), 9, ODColor::textDim, QFont::DemiBold, this);
    m_arrow->setObjectName(QStringLiteral("server-card-arrow"));
    m_arrow->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_arrow->setFixedSize(12, 12);

    connect(m_edit, &ODButton::clicked, this, [this] { emit editRequested(m_config); });
    refresh();
}

void ODServerCard::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_arrow->move(width() - 10 - m_arrow->width(), 10);
    m_arrow->raise();
}

void ODServerCard::setConfig(const ServerConfig& config)
{
    m_config = config;
    refresh();
}

void ODServerCard::refresh()
{
    ServerCardFigures f = ServerCardFigures::make(m_config, m_store.visibleSnapshot(), m_test, m_clock());
    if (m_shown && f == m_figures)
        return;
    showFigures(f);
    m_figures = std::move(f);
    m_shown = true;
}

void ODServerCard::showFigures(const ServerCardFigures& f)
{
    m_name->setText(f.name);
    m_host->setText(f.host);
    m_breathing->setVisible(f.breathing);
    m_breathing->setValue({f.stateColor, false, 8});
    m_dot->setVisible(!f.breathing);
    m_dot->setValue({f.stateColor, true, 8});
    m_state->setText(f.stateLabel);
    recolour(m_state, f.stateColor);
    m_rows->setValue({f.rows, 2});
    placeTestButton(f);
    m_spinner->setVisible(m_test == ServerCardTest::testing);
    setToolTip(PlainToolTip::from(f.toolTip));
}

// A button's tint is fixed when it is made, so a new tint takes a new button in the same place.
void ODServerCard::placeTestButton(const ServerCardFigures& f)
{
    if (!m_testButton || m_testButton->tint() != f.testTint) {
        auto* button = new ODButton(f.testLabel, ODButton::Style::outlined, f.testTint);
        button->setObjectName(QStringLiteral("server-card-test"));
        button->setCursor(Qt::ArrowCursor);
        connect(button, &ODButton::clicked, this, &ODServerCard::test);
        m_buttons->insertWidget(0, button);
        delete m_testButton;
        m_testButton = button;
    }
    m_testButton->setText(f.testLabel);
    m_testButton->setEnabled(f.testEnabled);
    if (f.testEnabled) {
        m_testButton->setGraphicsEffect(nullptr);
    } else if (!m_testButton->graphicsEffect()) {
        auto* dim = new QGraphicsOpacityEffect(m_testButton);
        dim->setOpacity(testingOpacity);
        m_testButton->setGraphicsEffect(dim);
    }
}

void ODServerCard::test()
{
    if (m_test == ServerCardTest::testing)
        return;
    m_test = ServerCardTest::testing;
    refresh();
    chain(m_testConnection(m_config, std::nullopt)).then(this, [this](const ConnectionTestOutcome& outcome) {
        m_test = outcome ? ServerCardTest::connected : ServerCardTest::failed;
        refresh();
    });
}

void ODServerCard::openDetail()
{
    if (m_detail) {
        m_detail->raise();
        return;
    }
    m_detail = new ODServerDetailSheet(m_store, m_preferences, m_config, m_clock, this);
    connect(m_detail, &ODDetailSheet::closed, this, [this] { ODDetailSheet::discard(m_detail, this); });
    m_detail->open();
}

void ODServerCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openDetail();
    QWidget::mouseReleaseEvent(event);
}

} // namespace kestrov
