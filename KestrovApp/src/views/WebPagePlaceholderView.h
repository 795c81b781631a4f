#pragma once

#include "views/WebPagePlaceholder.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace kestrov {

// The placeholder's layout: centred, 8 points apart, the symbol, the title, the body and, with a link, "Open in
// browser", which opens the address in the desktop's default browser.
class WebPagePlaceholderView : public QWidget {
    Q_OBJECT

public:
    explicit WebPagePlaceholderView(QWidget* parent = nullptr);

    void setPlaceholder(const WebPagePlaceholder& placeholder);
    const WebPagePlaceholder& placeholder() const { return m_placeholder; }

private:
    void openLink();

    WebPagePlaceholder m_placeholder;
    QLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_body;
    QPushButton* m_link;
    QWidget* m_linkRow = nullptr;
};

} // namespace kestrov
