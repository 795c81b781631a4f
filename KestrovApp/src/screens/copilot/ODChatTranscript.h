#pragma once

#include "copilot/ODChatModel.h"
#include "design/layout/ODChipFlow.h"
#include "stage/AppSection.h"

#include <QHash>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <QVariantAnimation>

#include <functional>

class QVBoxLayout;

namespace kestrov {

class ODChatElidedLabel;
class ODChatEllipsis;
class ODChatEngine;
class ODChip;
class WidgetFades;

// The scrolling middle of the copilot panel: a bubble per message, kept by the message's id so that only
// new and removed ones fade; the thinking row while a question runs; and, before the conversation has
// started, the page's suggestion chips. When the message count changes or a question starts, it brings
// the newest bottom edge into view once the layout has settled.
class ODChatTranscript : public QScrollArea {
    Q_OBJECT

public:
    using Submit = std::function<void(const QString& text)>;

    static constexpr double scrollSeconds = 0.18;
    static constexpr ODChipFlow chipSpacing{6, 6};

    ODChatTranscript(ODChatEngine& engine, Submit submit, QWidget* parent = nullptr);

    void setPage(AppSection section, ODChatModel model);

    QWidget* thinkingRow() const { return m_thinkingRow; }
    QWidget* chipsBlock() const { return m_chips; }
    ODChatEllipsis* ellipsis() const { return m_ellipsis; }
    qsizetype bubbleCount() const { return m_bubbles.size(); }
    QWidget* bubble(const QUuid& messageId) const { return m_bubbles.value(messageId); }
    WidgetFades* fades() const { return m_fades; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void syncMessages();
    // A picture of `bubble`, not yet in the column, at the size it will have there.
    QPixmap pictureAtColumnWidth(QWidget& bubble) const;
    void syncThinking();
    void rebuildChips();
    void scrollToBottomOf(QWidget* target);
    void applyScroll();

    ODChatEngine& m_engine;
    Submit m_submit;
    AppSection m_section = AppSection::dashboard;
    ODChatModel m_model = ODChatModel::sonnet;
    QWidget* m_column;
    QVBoxLayout* m_list;
    QHash<QUuid, QWidget*> m_bubbles;
    QWidget* m_thinkingRow;
    ODChatElidedLabel* m_thinkingText;
    ODChatEllipsis* m_ellipsis;
    QWidget* m_chips;
    QList<ODChip*> m_chipButtons;
    WidgetFades* m_fades;
    QPointer<QWidget> m_scrollTarget;
    // What came in while the transcript was hidden (its panel closed): brought into view when it shows again.
    QPointer<QWidget> m_scrollOnShow;
    QVariantAnimation m_scroll;
    qsizetype m_shownCount = 0;
};

} // namespace kestrov
