#include "screens/wizard/agent/AgentWizardNumberField.h"

#include "design/tokens/SystemPalette.h"
#include "screens/wizard/agent/AgentWizardFigures.h"
#include "screens/wizard/agent/AgentWizardText.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace kestrov {

using namespace AgentWizardFigures;

namespace {

QToolButton* stepButton(Qt::ArrowType arrow, const QString& accessibleName)
{
    auto* button = new QToolButton;
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    button->setAccessibleName(accessibleName);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedSize(22, 16);
    return button;
}

} // namespace

AgentWizardNumberField::AgentWizardNumberField(const QString& title,
                                               AgentWizardSettings::Range range,
                                               qint64 step,
                                               int fieldWidth,
                                               std::function<qint64()> read,
                                               std::function<void(qint64)> write,
                                               QWidget* parent)
    : QWidget(parent)
    , m_range(range)
    , m_step(step)
    , m_read(std::move(read))
    , m_write(std::move(write))
    , m_edit(new QLineEdit)
    , m_up(stepButton(Qt::UpArrow, title + QStringLiteral(" up")))
    , m_down(stepButton(Qt::DownArrow, title + QStringLiteral(" down")))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        AgentWizardText::make(title, textFont(fieldTitleSize, QFont::DemiBold), SystemPalette::secondaryLabel));

    QFont digits = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    digits.setPixelSize(qRound(bodySize));
    m_edit->setFont(digits);
    m_edit->setPlaceholderText(title);
    m_edit->setAccessibleName(title);
    m_edit->setFixedWidth(fieldWidth);
    m_edit->installEventFilter(this);
    connect(m_edit, &QLineEdit::editingFinished, this, &AgentWizardNumberField::commit);

    auto* stepper = new QVBoxLayout;
    stepper->setSpacing(0);
    stepper->addWidget(m_up);
    stepper->addWidget(m_down);
    connect(m_up, &QToolButton::clicked, this, [this] { AgentWizardNumberField::step(m_step); });
    connect(m_down, &QToolButton::clicked, this, [this] { AgentWizardNumberField::step(-m_step); });

    auto* row = new QHBoxLayout;
    row->setSpacing(6);
    row->addWidget(m_edit);
    row->addLayout(stepper);
    row->addStretch(1);
    column->addLayout(row);
    column->addWidget(AgentWizardText::make(rangeCaption(range), textFont(captionSize), SystemPalette::tertiaryLabel));
    refresh();
}

void AgentWizardNumberField::refresh()
{
    if (m_edit->isModified())
        return;
    // Ports, limits and days read as typed: a port grouped into "8,765" is no port the user would write.
    QLocale plain = locale();
    plain.setNumberOptions(plain.numberOptions() | QLocale::OmitGroupSeparator);
    const QString shown = plain.toString(m_read());
    if (m_edit->text() != shown)
        m_edit->setText(shown);
}

// Return clamps and goes no further: it must not reach the sheet's default button.
bool AgentWizardNumberField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            commit();
            store(m_range.clamp(m_read()));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// A committed number is kept as typed; text that is no number gives the field back its value.
void AgentWizardNumberField::commit()
{
    bool ok = false;
    const qint64 typed = locale().toLongLong(m_edit->text().trimmed(), &ok);
    m_edit->setModified(false);
    if (ok)
        store(typed);
    else
        refresh();
}

void AgentWizardNumberField::step(qint64 by)
{
    store(m_range.clamp(m_range.clamp(m_read()) + by));
}

void AgentWizardNumberField::store(qint64 value)
{
    m_write(value);
    m_edit->setModified(false);
    refresh();
    emit edited();
}

} // namespace kestrov
