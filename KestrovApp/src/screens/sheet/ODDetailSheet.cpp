#include "screens/sheet/ODDetailSheet.h"

#include "design/controls/ControlPaint.h"
#include "design/surfaces/ODBackground.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "views/LineLimitedText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include <algorithm>

namespace kestrov {

namespace {

QPushButton* doneButton()
{
    auto* done = new QPushButton(QStringLiteral("Done"));
    done->setFlat(true);
    done->setCursor(Qt::PointingHandCursor);
    done->setFont(ODFont::title(12, QFont::DemiBold));
    done->setAutoDefault(false);
    done->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0; color: %1; }")
                            .arg(ODColor::teal.name()));
    return done;
}

} // namespace

ODDetailSheet::ODDetailSheet(const Preferences& preferences, QWidget* parent)
    : QDialog(parent)
    , m_backdrop(new ODBackground(preferences, 1.0))
    , m_title(ControlPaint::plainLabel({}, ODFont::title(15, QFont::Bold), ODColor::text))
    , m_subtitle(ControlPaint::plainLabel({}, ODFont::title(11, QFont::Medium), ODColor::textTertiary))
    , m_scroll(new QScrollArea)
    , m_body(new QVBoxLayout)
{
    setWindowModality(Qt::WindowModal);
    // The title keeps to one line whatever its length: the sheet, not the text, decides the width.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_subtitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_title->installEventFilter(this);
    setMinimumSize(minimumSheetSize);
    resize(idealSheetSize);

    ODBackground* backdrop = m_backdrop;
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 0, 0);
    whole->addWidget(backdrop);

    auto* column = new QVBoxLayout(backdrop);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* heading = new QHBoxLayout;
    m_heading = heading;
    heading->setContentsMargins(20, 16, 20, 16);
    heading->setSpacing(10);
    auto* titles = new QVBoxLayout;
    m_titles = titles;
    titles->setSpacing(2);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    heading->addLayout(titles, 1);
    QPushButton* done = doneButton();
    m_done = done;
    heading->addWidget(done, 0, Qt::AlignTop);
    connect(done, &QPushButton::clicked, this, &QDialog::reject);
    column->addLayout(heading);
    column->addWidget(new ODDivider);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    content->setAutoFillBackground(false);
    m_body->setParent(nullptr);
    content->setLayout(m_body);
    m_body->setContentsMargins(20, 20, 20, 20);
    m_body->setSpacing(12);
    m_scroll->setWidget(content);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    column->addWidget(m_scroll, 1);
}

void ODDetailSheet::setSheetSize(const QSize& minimum, const QSize& ideal)
{
    setMinimumSize(minimum);
    resize(ideal);
}

void ODDetailSheet::setHeading(const QString& title, const QString& subtitle)
{
    m_fullTitle = title;
    m_subtitle->setText(subtitle);
    setWindowTitle(title);
    fitTitle();
}

void ODDetailSheet::setLeading(QWidget* widget)
{
    m_heading->insertWidget(0, widget, 0, Qt::AlignVCenter);
    m_heading->setSpacing(12);
    // The title block centres on the leading widget, as "Done" does.
    m_heading->setAlignment(m_titles, Qt::AlignVCenter);
    m_heading->setAlignment(m_done, Qt::AlignVCenter);
}

void ODDetailSheet::setSubtitleWidget(QWidget* widget)
{
    m_subtitle->hide();
    m_titles->addWidget(widget);
}

void ODDetailSheet::setOverline(QWidget* widget)
{
    m_titles->insertWidget(0, widget, 0, Qt::AlignLeft);
    m_titles->setSpacing(4);
}

void ODDetailSheet::setTitleLineLimit(int lines)
{
    m_titleLines = std::max(lines, 1);
    fitTitle();
}

void ODDetailSheet::setTitleElision(Qt::TextElideMode mode)
{
    m_elision = mode;
    fitTitle();
}

QString ODDetailSheet::title() const
{
    return m_fullTitle;
}

QString ODDetailSheet::shownTitle() const
{
    return m_title->text();
}

bool ODDetailSheet::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_title && event->type() == QEvent::Resize)
        fitTitle();
    return QDialog::eventFilter(watched, event);
}

void ODDetailSheet::fitTitle()
{
    // Before the first layout the label has no width yet; the title shows whole until then.
    const int width = m_title->width() > 1 ? m_title->width() : QWIDGETSIZE_MAX;
    if (m_titleLines > 1) {
        m_title->setText(LineLimitedText::wrap(m_fullTitle, m_title->font(), width, m_titleLines).join(u'\n'));
        return;
    }
    m_title->setText(m_title->fontMetrics().elidedText(m_fullTitle, m_elision, width));
}

QString ODDetailSheet::subtitle() const
{
    return m_subtitle->text();
}

void ODDetailSheet::done(int result)
{
    const bool wasVisible = isVisible();
    QDialog::done(result);
    if (wasVisible)
        emit closed();
}

} // namespace kestrov
