#pragma once

#include <QDialog>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace kestrov {

class ODBackground;
class Preferences;

// The frame every detail sheet shares: a title with one line under it and "Done" at the right, a hairline, then
// a scroll area without scroll bars holding the sheet's content 20 pixels in from every edge, all over the
// animated backdrop. At least 720 × 600, opened at 820 × 640. "Done", Escape and closing the window all call
// `closed` once, and the sheet hides; its owner decides whether to delete it.
class ODDetailSheet : public QDialog {
    Q_OBJECT

public:
    static constexpr QSize minimumSheetSize{720, 600};
    static constexpr QSize idealSheetSize{820, 640};

    ODDetailSheet(const Preferences& preferences, QWidget* parent = nullptr);

    void setHeading(const QString& title, const QString& subtitle);
    // A sheet's own least and opening sizes, in place of the shared ones.
    void setSheetSize(const QSize& minimum, const QSize& ideal);
    // A widget before the title block (an avatar), centred on it; the sheet takes it over.
    void setLeading(QWidget* widget);
    // A widget in place of the subtitle's line (a line of several faces); the sheet takes it over.
    void setSubtitleWidget(QWidget* widget);
    // A widget above the title (a row of tags); the sheet takes it over.
    void setOverline(QWidget* widget);
    // Where a title too long for its line is shortened; at its end unless a sheet asks otherwise.
    void setTitleElision(Qt::TextElideMode mode);
    // How many lines a long title wraps onto before it is shortened; one unless a sheet asks for more.
    void setTitleLineLimit(int lines);
    // The title as given, and as its line shows it.
    QString title() const;
    QString shownTitle() const;
    QString subtitle() const;
    // The column the content goes in, 12 pixels between its parts.
    QVBoxLayout* body() const { return m_body; }
    QScrollArea* scrollArea() const { return m_scroll; }
    ODBackground* backdrop() const { return m_backdrop; }

    // Hides a sheet its owner is done with, cuts its signals to the owner and deletes it later, since the owner may
    // be inside the sheet's own close handler; the owner's pointer is left empty.
    template <typename Pointer>
    static void discard(Pointer& sheet, QObject* owner)
    {
        ODDetailSheet* done = sheet;
        sheet = nullptr;
        if (!done)
            return;
        done->disconnect(owner);
        done->hide();
        done->deleteLater();
    }

signals:
    void closed();

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitTitle();

    ODBackground* m_backdrop;
    QLabel* m_title;
    QLabel* m_subtitle;
    QHBoxLayout* m_heading = nullptr;
    QVBoxLayout* m_titles = nullptr;
    QWidget* m_done = nullptr;
    QScrollArea* m_scroll;
    QVBoxLayout* m_body;
    QString m_fullTitle;
    Qt::TextElideMode m_elision = Qt::ElideRight;
    int m_titleLines = 1;
};

} // namespace kestrov
