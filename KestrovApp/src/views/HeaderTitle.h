#pragma once

#include <QWidget>

class QLabel;

namespace kestrov {

// The older heading block: the title in the page-title face over the subtitle in the secondary colour, 6 apart.
class HeaderTitle : public QWidget {
    Q_OBJECT

public:
    HeaderTitle(const QString& title, const QString& subtitle, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }

private:
    QLabel* m_title;
    QLabel* m_subtitle;
};

} // namespace kestrov
