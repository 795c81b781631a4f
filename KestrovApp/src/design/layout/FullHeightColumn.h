#pragma once

#include <QHash>
#include <QVBoxLayout>

namespace kestrov {

// A column that always gives its rows the full height they need at its width. Given less room, it runs past its
// bottom instead of squeezing them: a row of text cut by a pixel loses part of its last line, and in a long list
// every row would move and resize twice whenever one is added (squeezed until the list's widget has grown, then
// back). Its height for a width is measured once and remembered, for each width it is asked about, until one of its
// items changes: a plain box layout remembers one width only, and a scroll area asks about two.
class FullHeightColumn : public QVBoxLayout {
    Q_OBJECT

public:
    explicit FullHeightColumn(QWidget* parent = nullptr);

    int heightForWidth(int width) const override;
    int minimumHeightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    mutable QHash<int, int> m_heights;
};

} // namespace kestrov
