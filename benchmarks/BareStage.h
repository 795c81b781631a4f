#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace kestrov::bench {

// A plain widget the size of a screen's stage: a column of `rows` labels of a line each in a scroll area, as a
// screen's stage holds a screen. Its update gives every label new text and lays the column out again; its paint
// renders the stage. A screen's own update or paint is measured against it on the same machine at the same moment,
// so the ratio means the same on a busy and a quiet machine.
class BareStage {
public:
    BareStage(QSize size, int rows)
    {
        m_stage.setAttribute(Qt::WA_DontShowOnScreen);
        m_stage.setWidgetResizable(true);
        m_stage.setFrameShape(QFrame::NoFrame);
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        for (int i = 0; i < rows; ++i) {
            m_labels << new QLabel(text(i, 0));
            layout->addWidget(m_labels.constLast());
        }
        m_stage.setWidget(column);
        m_stage.resize(size);
        m_stage.show();
        QCoreApplication::processEvents();
    }

    void update()
    {
        ++m_turn;
        for (int i = 0; i < m_labels.size(); ++i)
            m_labels.at(i)->setText(text(i, m_turn));
        QCoreApplication::sendPostedEvents();
        m_stage.widget()->layout()->activate();
    }

    void paint(QImage& image) { m_stage.render(&image); }

    QSize size() const { return m_stage.size(); }

private:
    static QString text(int row, int turn)
    {
        return QStringLiteral("row %1 · python3 train.py --rank %2 · %3 %")
            .arg(row)
            .arg(turn % 7)
            .arg((row + turn) % 100);
    }

    QScrollArea m_stage;
    QList<QLabel*> m_labels;
    int m_turn = 0;
};

} // namespace kestrov::bench
