#include "screens/story/ODLabStoryScreen.h"

#include "concurrent/Chain.h"
#include "design/components/ODEmptyState.h"
#include "design/components/ODEyebrow.h"
#include "design/controls/ControlPaint.h"
#include "design/controls/ODField.h"
#include "design/layout/FractionRowLayout.h"
#include "design/motion/Motion.h"
#include "design/motion/WidgetFades.h"
#include "design/paint/TextLine.h"
#include "design/settings/Preferences.h"
#include "design/surfaces/ODCard.h"
#include "design/surfaces/ODDivider.h"
#include "design/tokens/ODColor.h"
#include "design/tokens/ODFont.h"
#include "log/Log.h"
#include "mail/LabDanthMailConfig.h"
#include "mail/LabDanthMailer.h"
#include "screens/story/ODStoryButton.h"
#include "screens/story/ODStoryNarrativeCard.h"
#include "screens/story/ODStoryNarrativeText.h"
#include "screens/story/ODStoryTimelineRow.h"
#include "store/TelemetryStore.h"
#include "story/LabStoryStore.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace kestrov {

namespace {

const LogComponent log(logStore, "TelemetryStore");

constexpr double chapterEaseSeconds = 0.25;
constexpr double formEaseSeconds = 0.15;

void tintLabel(QLabel& label, const QColor& color)
{
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, color);
    label.setPalette(colours);
}

QWidget* row(std::initializer_list<QWidget*> widgets, int spacing)
{
    auto* holder = new QWidget;
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    for (QWidget* widget : widgets)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    return holder;
}

} // namespace

ODLabStoryScreen::ODLabStoryScreen(const ODScreenServices& services,
                                   LabDanthMailer* mailer,
                                   Clock clock,
                                   QWidget* parent)
    : ODScreen(parent)
    , m_services(services)
    , m_mailer(mailer)
    , m_clock(std::move(clock))
    , m_flashTimer(new QTimer(this))
    , m_sendGroup(new QWidget)
    , m_acknowledgement(ControlPaint::plainLabel({}, ODFont::mono(10), ODColor::green))
    , m_headerButton(new ODStoryButton(QStringLiteral("send digest email"), ODButton::Style::outlined, ODColor::indigo))
    , m_storyRow(new QWidget)
    , m_narrative(new ODStoryNarrativeCard)
    , m_eyebrow(
          ControlPaint::plainLabel({}, TextLine::tracked(ODFont::title(9, QFont::DemiBold), 2.34), ODColor::indigoSoft))
    , m_narrativeText(new ODStoryNarrativeText)
    , m_meta(ControlPaint::plainLabel({}, ODFont::mono(10), ODColor::textDim))
    , m_form(new QWidget)
    , m_recipients(new ODField(
          QStringLiteral("Recipients (comma-separated)"), LabDanthMailConfig::recipientsPlaceholder(), false, true))
    , m_sendButton(new ODStoryButton(QStringLiteral("Send"), ODButton::Style::filled, ODColor::indigo))
    , m_cancel(new ODStoryButton(QStringLiteral("Cancel"), ODButton::Style::ghost, ODColor::text))
    // The timeline's column reaches into the card's padding by the room its dots' halos need, and lays out its
    // eyebrow and rows inset by as much, so that they stand at the padding and every halo is drawn whole.
    , m_timelineCard(new ODCard(17 - ODStoryTimelineRow::haloRoom, true))
    , m_timelineEyebrow(new ODEyebrow({QStringLiteral("Event Timeline"), std::nullopt, ODColor::teal}))
    , m_timelineColumn(new QWidget)
    , m_rowsLayout(new QVBoxLayout)
    , m_noEvents(new ODEmptyState({QStringLiteral("No prior events"),
                                   QStringLiteral("Additional chapters and lab events show up here as they happen.")}))
    , m_empty(new ODCard(17, false))
    , m_storyFades(new WidgetFades(m_storyRow))
    , m_headerFades(new WidgetFades(m_sendGroup))
    , m_formFades(new WidgetFades(m_narrative))
{
    setObjectName(QStringLiteral("lab-story"));
    m_sendGroup->setObjectName(QStringLiteral("lab-story-send-group"));
    m_acknowledgement->setObjectName(QStringLiteral("lab-story-acknowledgement"));
    m_headerButton->setObjectName(QStringLiteral("lab-story-send-digest"));
    m_storyRow->setObjectName(QStringLiteral("lab-story-row"));
    m_narrative->setObjectName(QStringLiteral("lab-story-narrative-card"));
    m_eyebrow->setObjectName(QStringLiteral("lab-story-eyebrow"));
    m_narrativeText->setObjectName(QStringLiteral("lab-story-narrative"));
    m_meta->setObjectName(QStringLiteral("lab-story-meta"));
    m_form->setObjectName(QStringLiteral("lab-story-form"));
    m_recipients->setObjectName(QStringLiteral("lab-story-recipients"));
    m_sendButton->setObjectName(QStringLiteral("lab-story-send"));
    m_cancel->setObjectName(QStringLiteral("lab-story-cancel"));
    m_timelineCard->setObjectName(QStringLiteral("lab-story-timeline-card"));
    m_timelineEyebrow->setObjectName(QStringLiteral("lab-story-timeline-eyebrow"));
    m_timelineColumn->setObjectName(QStringLiteral("lab-story-timeline"));
    m_noEvents->setObjectName(QStringLiteral("lab-story-no-events"));
    m_empty->setObjectName(QStringLiteral("lab-story-empty"));

    const Motion chapterMotion = Motion::easeOut(chapterEaseSeconds);
    m_storyFades->setMotion(chapterMotion);
    m_headerFades->setMotion(chapterMotion);
    m_formFades->setMotion(Motion::easeOut(formEaseSeconds));
    for (WidgetFades* fades : {m_storyFades, m_headerFades, m_formFades})
        fades->setMovesFromTop(true);
    m_flashTimer->setSingleShot(true);
    m_flashTimer->setInterval(flashMs);
    connect(m_flashTimer, &QTimer::timeout, this, [this] {
        m_flashSuccess = false;
        showFormState();
    });

    // Header: the title, and while a chapter is shown the acknowledgement and the button that opens the form.
    auto* title = ControlPaint::plainLabel(QStringLiteral("Lab Story"), ODFont::title(22, QFont::Bold), ODColor::text);
    // The group spans the header right of the title, its members at its right edge, so that a member that moves
    // within it moves as much on screen and can slide there.
    auto* groupLayout = new QHBoxLayout(m_sendGroup);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    groupLayout->setSpacing(10);
    groupLayout->addStretch(1);
    groupLayout->addWidget(m_acknowledgement, 0, Qt::AlignVCenter);
    groupLayout->addWidget(m_headerButton, 0, Qt::AlignVCenter);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addWidget(title, 0, Qt::AlignBottom);
    header->addSpacing(12);
    // Takes the room only while the group is hidden.
    header->addStretch(0);
    header->addWidget(m_sendGroup, 1, Qt::AlignVCenter);
    connect(m_headerButton, &ODButton::clicked, this, &ODLabStoryScreen::toggleForm);

    // The form, inside the narrative card.
    auto* formLayout = new QVBoxLayout(m_form);
    formLayout->setContentsMargins(0, 2, 0, 0);
    formLayout->setSpacing(8);
    formLayout->addWidget(new ODDivider);
    formLayout->addWidget(m_recipients);
    formLayout->addWidget(row({m_sendButton, m_cancel}, 8));
    m_recipients->setText(LabDanthMailConfig::recipientsText(m_services.preferences));
    connect(m_recipients, &ODField::textEdited, this, [this](const QString& text) {
        m_services.preferences.setValue(QLatin1StringView(PreferenceKey::emailRecipients), text);
    });
    connect(m_sendButton, &ODButton::clicked, this, &ODLabStoryScreen::send);
    connect(m_cancel, &ODButton::clicked, this, [this] {
        if (m_sending)
            return;
        m_formOpen = false;
        showFormState();
    });

    m_narrativeText->setFocusPolicy(Qt::ClickFocus);
    m_meta->setWordWrap(true);
    QVBoxLayout* card = m_narrative->content();
    card->addWidget(m_eyebrow);
    card->addWidget(m_narrativeText);
    card->addWidget(new ODDivider);
    card->addWidget(m_meta);
    card->addWidget(m_form);
    m_form->hide();

    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    auto* timelineLayout = new QVBoxLayout(m_timelineColumn);
    const int room = ODStoryTimelineRow::haloRoom;
    timelineLayout->setContentsMargins(room, room, room, room);
    timelineLayout->setSpacing(0);
    timelineLayout->addWidget(m_timelineEyebrow);
    timelineLayout->addLayout(m_rowsLayout);
    timelineLayout->addWidget(m_noEvents, 1, Qt::AlignCenter);
    timelineLayout->addStretch(0);
    m_timelineCard->setContent(m_timelineColumn);
    m_rows = std::make_unique<KeyedRowList<ODStoryTimelineRow>>(m_timelineColumn, m_rowsLayout, [] {
        auto* row = new ODStoryTimelineRow;
        row->setObjectName(QStringLiteral("lab-story-timeline-row"));
        return row;
    });

    auto* storyLayout = new FractionRowLayout(ODFrRow{{1.5, 1.0}, 12, ODFrRow::Empty::zero}, m_storyRow);
    storyLayout->addWidget(m_narrative);
    storyLayout->addWidget(m_timelineCard);
    QSizePolicy rowPolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    rowPolicy.setHeightForWidth(true);
    m_storyRow->setSizePolicy(rowPolicy);

    m_empty->setContent(
        new ODEmptyState({QStringLiteral("No chapters yet"),
                          QStringLiteral("The lab story fills in automatically as snapshot milestones happen during "
                                         "normal polling. Check back once a chapter has been generated.")}));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(int(spacing));
    column->addLayout(header);
    column->addWidget(m_storyRow);
    column->addWidget(m_empty);
    column->addStretch(1);

    connect(&m_services.store.labStoryStore(), &LabStoryStore::entriesChanged, this, &ODLabStoryScreen::redraw);
    connect(&m_services.store, &TelemetryStore::changed, this, &ODLabStoryScreen::redraw);
    redraw();
    showFormState();
}

void ODLabStoryScreen::setStageContext(const ODStageContext& context)
{
    m_context = context;
    redraw();
}

QString ODLabStoryScreen::acknowledgement() const
{
    return m_acknowledgement->isHidden() ? QString() : m_acknowledgement->text();
}

void ODLabStoryScreen::redraw()
{
    const std::optional<LabStoryEntry> current
        = LabStoryFigures::currentEntry(m_services.store.labStoryStore().entries());
    const bool changedChapter = (current ? current->id : QUuid()) != (m_shown ? m_shown->id : QUuid());
    const bool hadChapter = m_shown.has_value();
    // The chapter on its way out leaves a picture of its card rising as it fades, over the new one coming down.
    if (changedChapter && hadChapter && current)
        m_storyFades->leave(m_narrative);
    m_shown = current;
    m_storyRow->setVisible(current.has_value());
    m_empty->setVisible(!current);
    m_sendGroup->setVisible(current.has_value());
    if (current) {
        const QDateTime now = m_clock();
        m_eyebrow->setText(LabStoryFigures::narrativeEyebrow(*current, now).toUpper());
        m_narrativeText->setNarrative(current->narrative);
        m_meta->setText(LabStoryFigures::narrativeMeta(*current));
        if (changedChapter && hadChapter)
            m_storyFades->enter(m_narrative);
    }
    showTimeline();
}

void ODLabStoryScreen::showTimeline()
{
    const QList<ODStoryTimelineEntry> items
        = LabStoryFigures::timelineItems(m_services.store.labStoryStore().entries(), m_context.snapshot.labEvents);
    if (items == m_timeline && !m_rows->rows().isEmpty())
        return;
    // The rows come and go one by one when their number changes; at the same number they change at once.
    const bool countChanged = items.size() != m_timeline.size();
    m_timeline = items;
    QList<QString> keys;
    keys.reserve(items.size());
    for (const ODStoryTimelineEntry& item : items)
        keys.append(item.id);
    m_rows->show(
        keys,
        [&](ODStoryTimelineRow* row, qsizetype i) {
            row->setValue({items[i], i == items.size() - 1});
        },
        countChanged ? Motion::easeOut(chapterEaseSeconds) : Motion::none());
    m_noEvents->setVisible(items.isEmpty());
    m_timelineEyebrow->setValue({QStringLiteral("Event Timeline"),
                                 items.isEmpty() ? std::nullopt : std::optional(QString::number(items.size())),
                                 ODColor::teal});
}

void ODLabStoryScreen::toggleForm()
{
    if (m_sending || !m_shown)
        return;
    m_formOpen = !m_formOpen;
    showFormState();
}

void ODLabStoryScreen::showFormState()
{
    // Where the line beside the header button stood, should the button's new label move it.
    const std::optional<QPoint> lineStood
        = m_acknowledgement->isVisible() ? std::optional(m_acknowledgement->pos()) : std::nullopt;
    const bool wasOpen = m_form->isVisibleTo(m_narrative);
    m_form->setVisible(m_formOpen);
    if (m_formOpen && !wasOpen)
        m_formFades->enter(m_form);
    if (m_formOpen != wasOpen)
        m_headerButton->easeChange(Motion::easeOut(formEaseSeconds));
    const bool sendChanged = m_sending != m_shownSending || m_flashSuccess != m_shownFlash;
    m_shownSending = m_sending;
    m_shownFlash = m_flashSuccess;
    if (sendChanged)
        m_sendButton->easeChange(Motion::easeOut(formEaseSeconds));
    m_headerButton->setText(m_formOpen ? QStringLiteral("composing…") : QStringLiteral("send digest email"));
    m_headerButton->setLook(m_formOpen ? ODButton::Style::filled : ODButton::Style::outlined, ODColor::indigo);
    m_headerButton->setEnabled(!m_sending);
    m_headerButton->updateGeometry();

    using Mark = ODStoryButton::Mark;
    if (m_sending) {
        m_sendButton->setText(QStringLiteral("sending…"));
        m_sendButton->setMark(Mark::progress);
    } else if (m_flashSuccess) {
        m_sendButton->setText(QStringLiteral("sent"));
        m_sendButton->setMark(Mark::check);
    } else {
        m_sendButton->setText(QStringLiteral("Send"));
        m_sendButton->setMark(Mark::none);
    }
    m_sendButton->setLook(ODButton::Style::filled, m_flashSuccess && !m_sending ? ODColor::green : ODColor::indigo);
    m_sendButton->setEnabled(!m_sending);
    m_cancel->setEnabled(!m_sending);
    m_recipients->editor()->setReadOnly(m_sending);

    // The group eases its layout: over the line's own 0.25 s when an acknowledgement changed it, else over the
    // form's 0.15 s when the form opened or closed.
    const bool acknowledged = m_acknowledged != m_shownAcknowledged;
    m_shownAcknowledged = m_acknowledged;
    const Motion groupMotion = acknowledged ? Motion::easeOut(chapterEaseSeconds)
        : m_formOpen != wasOpen             ? Motion::easeOut(formEaseSeconds)
                                            : Motion::none();
    m_headerFades->setMotion(Motion::easeOut(chapterEaseSeconds));
    const bool hadLine = !m_acknowledgement->isHidden();
    if (hadLine && !m_failure && !m_sentAt)
        m_headerFades->leave(m_acknowledgement);
    if (m_failure) {
        m_acknowledgement->setText(LabStoryFigures::notSentLine(*m_failure));
        tintLabel(*m_acknowledgement, ODColor::red);
    } else if (m_sentAt) {
        m_acknowledgement->setText(LabStoryFigures::sentLine(*m_sentAt));
        tintLabel(*m_acknowledgement, ODColor::green);
    }
    m_acknowledgement->setVisible(m_failure || m_sentAt);
    if (!hadLine && !m_acknowledgement->isHidden())
        m_headerFades->enter(m_acknowledgement);
    if (lineStood && !m_acknowledgement->isHidden() && groupMotion.animates()) {
        m_headerFades->setMotion(groupMotion);
        m_headerFades->slide(m_acknowledgement, *lineStood);
    }
}

void ODLabStoryScreen::send()
{
    if (m_sending || !m_shown)
        return;
    const LabStoryEntry chapter = *m_shown;
    m_sending = true;
    const quint64 number = ++m_sendNumber;
    m_flashTimer->stop();
    m_flashSuccess = false;
    showFormState();

    const QStringList recipients = LabStoryFigures::recipients(m_recipients->text());
    std::optional<ServerConfig> server;
    for (const ServerConfig& record : m_services.store.configuredServers()) {
        if (record.name == chapter.serverName) {
            server = record;
            break;
        }
    }
    if (!server) {
        log.info() << "sendLabStoryEmail: no server" << chapter.serverName;
        finishSend(number, LabStoryFigures::noServerReason(chapter.serverName));
        return;
    }
    if (!m_mailer) {
        finishSend(number, QStringLiteral("no mailer"));
        return;
    }
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    chain(m_mailer->sendOneOff(chapter.title, LabStoryFigures::digestHtml(chapter), chapter.narrative, recipients,
                               QLatin1StringView(tag), *server))
        .then(this, [this, number, started](const MailOutcome& outcome) {
            const std::optional<QString> failure = outcome
                ? std::nullopt
                : std::optional(outcome.error().isEmpty() ? QStringLiteral("failed") : outcome.error());
            const qint64 left = acknowledgeAfterMs - started->elapsed();
            if (left <= 0) {
                finishSend(number, failure);
                return;
            }
            QTimer::singleShot(int(left), this, [this, number, failure] { finishSend(number, failure); });
        });
}

void ODLabStoryScreen::finishSend(quint64 number, const std::optional<QString>& failure)
{
    if (number != m_sendNumber || !m_sending)
        return;
    acknowledge(failure);
}

void ODLabStoryScreen::acknowledge(const std::optional<QString>& failure)
{
    m_sending = false;
    m_failure = failure;
    ++m_acknowledged;
    if (!failure) {
        m_sentAt = m_clock();
        m_flashSuccess = true;
        m_formOpen = false;
        m_flashTimer->start();
    }
    showFormState();
}

} // namespace kestrov
