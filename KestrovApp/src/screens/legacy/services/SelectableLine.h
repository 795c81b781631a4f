#pragma once

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QString>

namespace kestrov {

// One line of plain text the user can select, cut in the middle when it does not fit the width it is given.
class SelectableLine : public QLabel {
    Q_OBJECT

public:
    SelectableLine(const QString& text, const QFont& font, const QColor& color, QWidget* parent = nullptr);

    // The whole line, however much of it is shown.
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_fullText;
};

} // namespace kestrov
