#include "shell/ODContentSwitch.h"

#include "shell/SectionScreens.h"

#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace kestrov {

namespace {

// A vertical scroll area without visible bars whose content is the screen at the full width, inset by the margin
// and as tall as it asks to be.
QScrollArea* scrolling(ODScreen* screen)
{
    auto* inset = new QWidget;
    auto* column = new QVBoxLayout(inset);
    column->setContentsMargins(ODContentSwitch::stageMargin, ODContentSwitch::stageMargin, ODContentSwitch::stageMargin,
                               ODContentSwitch::stageMargin);
    column->setSpacing(0);
    column->addWidget(screen);
    column->addStretch(1);

    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    // The backdrop shows through: neither the area nor its viewport paints a background.
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setWidget(inset);
    inset->setAutoFillBackground(false);
    return scroller;
}

} // namespace

ODContentSwitch::ODContentSwitch(ODScreenServices services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_stack(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("contentSwitch"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ODContentSwitch::showSection(AppSection section, const ODStageContext& context)
{
    if (m_section == section && m_screen) {
        setStageContext(context);
        return;
    }
    clear();
    const SectionScreen recipe = SectionScreens::forSection(section, m_mailer);
    ODScreen* screen = recipe.make(m_services);
    screen->setObjectName(QStringLiteral("screen-") + AppSections::key(section));
    screen->setStageContext(context);
    QWidget* page = screen;
    if (!recipe.fillsStage) {
        m_scroller = scrolling(screen);
        m_scroller->setObjectName(QStringLiteral("stage-") + AppSections::key(section));
        page = m_scroller;
    }
    m_section = section;
    m_screen = screen;
    m_page = page;
    m_stack->addWidget(page);
    m_stack->setCurrentWidget(page);
}

void ODContentSwitch::setStageContext(const ODStageContext& context)
{
    if (m_screen)
        m_screen->setStageContext(context);
}

// The screen left behind may be the one whose click asked for the change, so it goes once the event loop is
// back, hidden and unreachable from now on.
void ODContentSwitch::clear()
{
    if (m_page) {
        m_stack->removeWidget(m_page);
        m_page->hide();
        m_page->deleteLater();
    }
    m_page = nullptr;
    m_screen = nullptr;
    m_scroller = nullptr;
    m_section.reset();
}

} // namespace kestrov
