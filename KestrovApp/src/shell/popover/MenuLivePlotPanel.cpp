#include "shell/popover/MenuLivePlotPanel.h"

#include "design/paint/ContinuousShape.h"
#include "design/paint/Glow.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/OrivTheme.h"
#include "design/tokens/SystemPalette.h"
#include "shell/popover/MenuIdleCapacitySnapshot.h"
#include "shell/popover/MenuLatestNewsPanel.h"
#include "shell/popover/MenuLivePanelHeader.h"
#include "shell/popover/MenuTabButton.h"
#include "shell/popover/MenuUsersSnapshot.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace kestrov {

namespace {

constexpr int stackSpacing = 10;
constexpr int tabSpacing = 10;
constexpr qreal areaRadius = 8;

// The stroke over the content area: a widget of its own above the panels, so that it lies over them.
class AreaStroke : public QWidget {
public:
    explicit AreaStroke(QWidget* parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(ContinuousShape::roundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), areaRadius),
                           QPen(OrivTheme::velmarDanth().palette.surfaceStroke, 1));
    }
};

// The content area: the selected tab's tinted gradient, its panels laid out from the top at the height they ask
// for (what passes the bottom edge is cut there), and the stroke over them.
class ContentArea : public QWidget {
public:
    explicit ContentArea(QWidget* parent)
        : QWidget(parent)
        , m_stroke(new AreaStroke(this))
    {
        setObjectName(QStringLiteral("popoverLiveContent"));
        setFixedHeight(MenuLivePlotPanel::contentHeight);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

    void setTint(const QColor& tint)
    {
        m_tint = tint;
        update();
    }

    void layOut()
    {
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child == m_stroke)
                continue;
            const int wanted = child->hasHeightForWidth() ? child->heightForWidth(width()) : child->sizeHint().height();
            child->setGeometry(0, 0, width(), std::max(height(), wanted));
        }
        m_stroke->setGeometry(rect());
        m_stroke->raise();
    }

protected:
    void resizeEvent(QResizeEvent*) override { layOut(); }

    bool event(QEvent* event) override
    {
        // A panel whose value changed asks for another height.
        if (event->type() == QEvent::LayoutRequest)
            layOut();
        return QWidget::event(event);
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(rect());
        QLinearGradient gradient(box.topLeft(), box.bottomRight());
        gradient.setColorAt(0, ODColor::withOpacity(m_tint, 0.10));
        gradient.setColorAt(0.5, ODColor::withOpacity(SystemPalette::cyan, 0.06));
        gradient.setColorAt(1, ODColor::withOpacity(SystemPalette::label, 0.045));
        painter.fillPath(ContinuousShape::roundedRect(box, areaRadius), gradient);
    }

private:
    AreaStroke* m_stroke;
    QColor m_tint;
};

} // namespace

MenuLivePlotPanel::MenuLivePlotPanel(QWidget* parent)
    : QWidget(parent)
    , m_header(new MenuLivePanelHeader)
{
    setObjectName(QStringLiteral("popoverLivePanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(stackSpacing);
    column->addWidget(m_header);

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(tabSpacing);
    for (const MenuLivePanelMode mode : MenuLivePanelModes::all()) {
        auto* tab = new MenuTabButton(mode);
        connect(tab, &QAbstractButton::clicked, this, [this, mode] { setSelectedMode(mode); });
        tabs->addWidget(tab);
        m_tabs.append(tab);
    }
    column->addLayout(tabs);

    auto* area = new ContentArea(this);
    m_area = area;
    m_news = new MenuLatestNewsPanel(area);
    m_users = new MenuUsersSnapshot(area);
    m_capacity = new MenuIdleCapacitySnapshot(area);
    column->addWidget(area);
    setSelectedMode(MenuLivePanelMode::telemetry);
}

void MenuLivePlotPanel::setSelectedMode(MenuLivePanelMode mode)
{
    m_selected = mode;
    m_header->setValue(mode);
    for (MenuTabButton* tab : m_tabs)
        tab->setChecked(tab->mode() == mode);
    m_news->setVisible(mode == MenuLivePanelMode::telemetry);
    m_users->setVisible(mode == MenuLivePanelMode::users);
    m_capacity->setVisible(mode == MenuLivePanelMode::capacity);
    static_cast<ContentArea*>(m_area)->setTint(MenuLivePanelModes::tint(mode));
    update();
}

void MenuLivePlotPanel::setModel(const MenuPopoverModel& model)
{
    m_news->setValue(model.news);
    m_users->setValue(model.insight.users);
    m_capacity->setValue(model.capacityCells);
    static_cast<ContentArea*>(m_area)->layOut();
}

QWidget* MenuLivePlotPanel::currentContent() const
{
    switch (m_selected) {
    case MenuLivePanelMode::telemetry:
        return m_news;
    case MenuLivePanelMode::users:
        return m_users;
    case MenuLivePanelMode::capacity:
        return m_capacity;
    }
    return m_news;
}

void MenuLivePlotPanel::paintEvent(QPaintEvent*)
{
    // The selected tab's shadow: its tint at 0.16, blurred by 8, 3 down, under the tab.
    for (const MenuTabButton* tab : m_tabs) {
        if (!tab->isChecked())
            continue;
        QPainter painter(this);
        const QPainterPath shape
            = ContinuousShape::roundedRect(QRectF(tab->geometry()).translated(0, 3), MenuTabButton::cornerRadius);
        Glow::drawPath(painter, shape, ODColor::withOpacity(MenuLivePanelModes::tint(m_selected), 0.16), 8);
    }
}

} // namespace kestrov
