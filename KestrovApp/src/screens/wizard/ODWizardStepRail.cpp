#include "screens/wizard/ODWizardStepRail.h"

#include "design/controls/ControlPaint.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "screens/wizard/ODWizardStepCircle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kestrov {

ODWizardStepRail::ODWizardStepRail(Form form, QWidget* parent)
    : QWidget(parent)
    , m_form(form)
{
    if (form == Form::column)
        buildColumn();
    else
        buildStrip();
    setStates(
        {WizardRailState::current, WizardRailState::upcoming, WizardRailState::upcoming, WizardRailState::upcoming},
        Motion::none());
}

void ODWizardStepRail::buildColumn()
{
    setObjectName(QStringLiteral("wizard-rail"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 26, 20, 24);
    column->setSpacing(0);
    const QList<WizardStep> steps = allWizardSteps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const bool last = i == steps.size() - 1;
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        auto* marks = new QVBoxLayout;
        marks->setSpacing(0);
        auto* circle = new ODWizardStepCircle(steps[i]);
        m_circles.append(circle);
        marks->addWidget(circle, 0, Qt::AlignHCenter);
        if (!last) {
            auto* connector = new ODWizardConnector(QSizeF(1.5, 40));
            m_connectors.append(connector);
            marks->addWidget(connector, 0, Qt::AlignHCenter);
        }
        marks->addStretch(1);
        row->addLayout(marks);
        auto* texts = new QVBoxLayout;
        texts->setContentsMargins(0, 2, 0, last ? 0 : 28);
        texts->setSpacing(2);
        QLabel* name = ControlPaint::plainLabel(title(steps[i]), ODFont::title(13, QFont::Medium), ODColor::text);
        m_titles.append(name);
        texts->addWidget(name);
        QLabel* subtitle = ControlPaint::plainLabel(WizardFigures::railSubtitle(steps[i]),
                                                    ODFont::title(11, QFont::Medium), ODColor::textDim);
        subtitle->setWordWrap(true);
        texts->addWidget(subtitle);
        texts->addStretch(1);
        row->addLayout(texts, 1);
        column->addLayout(row);
    }
    column->addStretch(1);
}

void ODWizardStepRail::buildStrip()
{
    setObjectName(QStringLiteral("wizard-strip"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 14, 20, 14);
    row->setSpacing(8);
    const QList<WizardStep> steps = allWizardSteps();
    for (qsizetype i = 0; i < steps.size(); ++i) {
        auto* circle = new ODWizardStepCircle(steps[i]);
        m_circles.append(circle);
        row->addWidget(circle);
        QLabel* name = ControlPaint::plainLabel(title(steps[i]), ODFont::title(11, QFont::Medium), ODColor::textDim);
        m_titles.append(name);
        row->addWidget(name);
        if (i < steps.size() - 1) {
            auto* connector = new ODWizardConnector(QSizeF(14, 1.5));
            m_connectors.append(connector);
            row->addWidget(connector);
        }
    }
    row->addStretch(1);
}

void ODWizardStepRail::setStates(const QList<WizardRailState>& states, const Motion& motion)
{
    m_states = states;
    const Motion shown = m_form == Form::column ? motion : Motion::none();
    for (qsizetype i = 0; i < states.size() && i < m_circles.size(); ++i) {
        const WizardRailState state = states[i];
        m_circles[i]->setState(state, shown);
        if (i < m_connectors.size())
            m_connectors[i]->setColor(WizardFigures::connector(state), shown);
        const bool current = state == WizardRailState::current;
        const qreal size = m_form == Form::column ? 13 : 11;
        m_titles[i]->setFont(ODFont::title(size, current ? QFont::DemiBold : QFont::Medium));
        QPalette palette = m_titles[i]->palette();
        palette.setColor(QPalette::WindowText,
                         m_form == Form::column ? WizardFigures::railTitleColor(state)
                                                : WizardFigures::stripTitleColor(state));
        m_titles[i]->setPalette(palette);
    }
}

} // namespace kestrov
